// The graph I/O stream: short recordings stay in the buffer, full buffers
// spill, values never straddle a spill, byte order, sticky errors, and the
// file's privacy and removal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/startup.h"
#include "engine/graph/gio.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class Gio : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.make("gio"));
        procenv.tmpdir = dir_.path();
        g_ = std::make_unique<giodf>();
    }
    void TearDown() override {
        close_gio(g_.get());
        procenv.tmpdir = saved_;
    }
    off_t filesize() {
        struct stat st {};
        return ::stat(g_->filename, &st) == 0 ? st.st_size : -1;
    }
    std::string saved_ = procenv.tmpdir;
    testsup::scratch_dir dir_;
    std::unique_ptr<giodf> g_;
};

TEST_F(Gio, ShortRecordingStaysInTheBuffer) {
    init_gio(g_.get(), 0);
    ASSERT_EQ(g_->err, 0);
    EXPECT_EQ(g_->mode, kGioIdle);
    EXPECT_EQ(rewind_gio(g_.get()), 1);  // idle: nothing to replay
    clear_gio(g_.get());
    for (int k = 0; k < 10; ++k) putgiob(g_.get(), static_cast<unsigned char>(k + 1));
    // replayed twice, the same bytes each time
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(rewind_gio(g_.get()), 0);
        EXPECT_EQ(g_->byteswritten, 0);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(getgiob(g_.get()), k + 1);
        EXPECT_EQ(getgiob(g_.get()), -1);
        EXPECT_EQ(g_->err, kGioErrEnd);
        // errors are sticky: getgiostr leaves the buffer alone
        char buf[4] = "xyz";
        getgiostr(g_.get(), buf, 2);
        EXPECT_STREQ(buf, "xyz");
    }
    EXPECT_EQ(filesize(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(g_->filename, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Gio, FullBufferSpillsOnceAndReadsBack) {
    init_gio(g_.get(), 0);
    clear_gio(g_.get());
    for (int k = 0; k < kGioBuf; ++k) putgiob(g_.get(), static_cast<unsigned char>(k * 7));
    EXPECT_EQ(g_->byteswritten, kGioBuf);
    EXPECT_EQ(g_->gioend, 0);
    ASSERT_EQ(rewind_gio(g_.get()), 0);
    EXPECT_EQ(filesize(), kGioBuf);
    for (int k = 0; k < kGioBuf; ++k) ASSERT_EQ(getgiob(g_.get()), (k * 7) & 0xff) << k;
    EXPECT_EQ(getgiob(g_.get()), -1);
    // a new recording over the same file replaces the old one
    clear_gio(g_.get());
    putgioli(g_.get(), 77);
    ASSERT_EQ(rewind_gio(g_.get()), 0);
    EXPECT_EQ(getgioli(g_.get()), 77);
    EXPECT_EQ(getgiob(g_.get()), -1);
}

TEST_F(Gio, ValuesDoNotStraddleASpill) {
    init_gio(g_.get(), 0);
    clear_gio(g_.get());
    for (int k = 0; k < kGioBuf - 2; ++k) putgiob(g_.get(), 0);
    putgiosi(g_.get(), -2);  // at fill 16382: spills first
    EXPECT_EQ(g_->byteswritten, kGioBuf - 2);
    EXPECT_EQ(g_->gioend, 2);
    putgiodb(g_.get(), 2.5);
    putgioptr(g_.get(), 0x0102030405060708ull);
    putgiostr(g_.get(), "ab", 2);
    ASSERT_EQ(rewind_gio(g_.get()), 0);
    for (int k = 0; k < kGioBuf - 2; ++k) ASSERT_EQ(getgiob(g_.get()), 0);
    EXPECT_EQ(getgiosi(g_.get()), -2);
    EXPECT_EQ(getgiodb(g_.get()), 2.5);
    EXPECT_EQ(getgioptr(g_.get()), 0x0102030405060708ull);
    char buf[3];
    getgiostr(g_.get(), buf, 2);
    EXPECT_STREQ(buf, "ab");
}

TEST_F(Gio, ByteOrderOfTheReader) {
    const std::string path = dir_ / "g.gph";
    {
        std::ofstream f(path, std::ios::binary);
        f.write("\x01\x02\x01\x02", 4);
    }
    g_->readonly = 1;
    ASSERT_EQ(open_gio(g_.get(), path.c_str()), 0);
    EXPECT_EQ(getgiosi(g_.get()), 0x0201);
    g_->border = 1;
    EXPECT_EQ(getgiosi(g_.get()), 0x0102);
    EXPECT_EQ(getgiob(g_.get()), -1);
    EXPECT_EQ(g_->err, kGioErrEnd);
    EXPECT_EQ(open_gio(g_.get(), path.c_str()), 1);  // already attached
    EXPECT_EQ(g_->err, kGioErrOpen);
    close_gio(g_.get());
    // a file opened by path is the caller's: closing never deletes it
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);
}

TEST_F(Gio, PutsOutsideWriteModeAndGetsOutsideReadMode) {
    init_gio(g_.get(), 0);
    putgiob(g_.get(), 1);  // idle: ignored
    EXPECT_EQ(g_->gioend, 0);
    clear_gio(g_.get());
    EXPECT_EQ(getgiob(g_.get()), -1);
    EXPECT_EQ(g_->err, kGioErrNotRead);
    init_gio(g_.get(), 0);
    EXPECT_EQ(g_->err, kGioErrOpen);
    const std::string name = g_->filename;
    close_gio(g_.get());
    EXPECT_NE(::access(name.c_str(), F_OK), 0);  // the stream's own file is gone
}

TEST_F(Gio, ATakenNameIsNeverOpened) {
    // a link planted under the stream's name is left alone
    init_gio(g_.get(), 5);
    const std::string first = g_->filename;
    close_gio(g_.get());
    const std::string target = dir_ / "target";
    { std::ofstream(target) << "keep"; }
    ASSERT_EQ(::symlink(target.c_str(), first.c_str()), 0);
    init_gio(g_.get(), 5);
    ASSERT_EQ(g_->err, 0);
    EXPECT_NE(std::string(g_->filename), first);
    clear_gio(g_.get());
    putgiob(g_.get(), 9);
    std::ifstream in(target);
    std::string s;
    in >> s;
    EXPECT_EQ(s, "keep");
}

}  // namespace
}  // namespace talvo
