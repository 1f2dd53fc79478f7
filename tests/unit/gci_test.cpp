// The legacy primitive layer: the page map, keeping a caller's graph open,
// and a saved graph file whose writes fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/levels.h"
#include "engine/core/startup.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/gdi.h"
#include "engine/graph/graph_hooks.h"
#include "engine/graph/legacy/legacy_using.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

int quiet_renderer(void*, int message) { return message == gop_close ? 1 : 0; }

class Gci : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        ASSERT_TRUE(dir_.make("gci"));
        saved_tmp_ = procenv.tmpdir;
        procenv.tmpdir = dir_.path();
        gi_zap_wins();
        gi_set_renderer(&gwnds, quiet_renderer, nullptr);
    }
    void TearDown() override {
        gciclose(0);
        gcistate = gcistatedf{};
        close_gio(&gwnds.gio);
        gi_zap_wins();
        procenv.tmpdir = saved_tmp_;
        DatasetTest::TearDown();
    }
    testsup::scratch_dir dir_;
    std::string saved_tmp_;
};

TEST_F(Gci, PageMapsOntoTheGraphWithItsMargins) {
    unsigned char wasopen = 9;
    gciopen(&wasopen, 1, 6.0, 4.0);
    EXPECT_EQ(wasopen, 0);
    ASSERT_NE(CurGi, nullptr);
    const regdf& r = CurGi->reg;
    EXPECT_EQ(r.x_metric, 32000);
    EXPECT_EQ(r.y_metric, 21333);
    // column 16000 in the middle of the width; row 0 at the top less the
    // margin, row 23063 at the bottom
    EXPECT_NEAR(r.xalpha + r.xbeta * 16000, 16000, 1e-9);
    EXPECT_NEAR(r.yalpha + r.ybeta * 23063, 0, 1e-9);
    EXPECT_NEAR(r.yalpha, 21333 / 1.01, 1e-6);
    // open again: reported as open, and a close with that flag leaves it
    gciopen(&wasopen, 1, 6.0, 4.0);
    EXPECT_EQ(wasopen, 1);
    EXPECT_EQ(gciclose(wasopen), 0);
    EXPECT_EQ(levelstate.gstate, 1);
    EXPECT_EQ(gciclose(0), 0);
    EXPECT_EQ(levelstate.gstate, 0);
    EXPECT_EQ(CurGi, nullptr);
}

// gph open's saving ends when the graph closes: a write that failed (the
// disk full) gives 699 and keeps the old file.
TEST_F(Gci, AGraphFileWhoseWritesFailKeepsTheOldOneWith699) {
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    const std::string name = dir_.path() + "/g.gph";
    std::ofstream(name) << "x";
    ASSERT_EQ(gci_startsave(name.c_str(), true), 0);
    ASSERT_EQ(::dup2(full, gdl_savefd()), gdl_savefd());
    ::close(full);
    gcistate.FMark = 2;
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, 6.0, 4.0);
    for (int i = 0; i < 200; ++i) gciline(i, i, 2 * i, 3 * i);
    EXPECT_EQ(gciclose(0), 699);
    std::ifstream in(name);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "x");
    EXPECT_EQ(gdl_savefd(), 0);
    EXPECT_EQ(gdl_save_failed(), 0);
    EXPECT_EQ(gcistate.FMark, 0);
}

// An as-is copy of a graph's stream: a descriptor that takes every byte
// gets the stream and the end opcode; one whose writes fail gives 699.
TEST_F(Gci, AsIsCopyOfTheStream) {
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, 6.0, 4.0);
    ginfodf* gi = CurGi;
    for (int i = 0; i < 200; ++i) gciline(i, i, 2 * i, 3 * i);
    EXPECT_EQ(gciclose(0), 0);
    const std::string name = dir_.path() + "/a.gph";
    const int ok = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(ok, 0);
    ASSERT_EQ(rewind_gio(&gi->gio), 0);
    EXPECT_EQ(asis_copy(gi, ok), 0);
    ::close(ok);
    std::ifstream in(name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 512u);  // more than one buffer
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x81);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x84);
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x0F);
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(rewind_gio(&gi->gio), 0);
    EXPECT_EQ(asis_copy(gi, full), 699);
    ::close(full);
}

// The legacy graph command saves as gph open does, but ends the saving
// itself after the graph closed. The drawing goes into a new file beside
// the old one: a failed write (the disk full) gives 699 and keeps the old
// file, a graph that failed keeps it without a message, and neither leaves
// the new file behind; a complete saving replaces the old file.
TEST_F(Gci, ASavingThatFailsKeepsTheOldFile) {
    const std::string name = dir_.path() + "/s.gph";
    auto contents = [&] {
        std::ifstream in(name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto entries = [&] {  // the graph file and any new file beside it
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
            n += e.path().filename().string().find("s.gph") != std::string::npos;
        return n;
    };
    for (const int how : {0, 1, 2}) {  // the disk full, the graph failed, written
        std::ofstream(name) << "old";
        ASSERT_EQ(gci_startsave(name.c_str(), true), 0);
        const int fd = gdl_savefd();
        ASSERT_GT(fd, 0);
        if (how == 0) {
            const int full = ::open("/dev/full", O_WRONLY);
            if (full < 0) GTEST_SKIP() << "no /dev/full";
            ASSERT_EQ(::dup2(full, fd), fd);
            ::close(full);
        }
        unsigned char wasopen = 0;
        gciopen(&wasopen, 1, 6.0, 4.0);
        for (int i = 0; i < 200; ++i) gciline(i, i, 2 * i, 3 * i);
        EXPECT_EQ(gciclose(0), 0);
        EXPECT_EQ(gci_endsave(how == 1), how == 0 ? 699 : 0) << how;
        const std::string now = contents();
        if (how == 2) {
            ASSERT_GT(now.size(), 4u);
            EXPECT_EQ(static_cast<unsigned char>(now[0]), 0x81);
            EXPECT_EQ(static_cast<unsigned char>(now[1]), 0x84);
        } else {
            EXPECT_EQ(now, "old") << how;
        }
        EXPECT_EQ(entries(), 1) << how;
        EXPECT_EQ(gdl_savefd(), 0);
        EXPECT_EQ(gdl_save_failed(), 0);
    }
}

}  // namespace
}  // namespace talvo
