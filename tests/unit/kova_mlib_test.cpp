// Library files byte by byte: each member stored in both byte orders, and
// a library written most significant byte first read through the copy in
// this machine's order.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/kova/kova_compile.h"
#include "engine/kova/kova_mlib.h"
#include "engine/kova/kova_opcodes.h"
#include "tests/unit/kova_test_support.h"

namespace talvo::kovatest {
namespace {

class KovaMlib : public KovaTest {
protected:
    void SetUp() override {
        KovaTest::SetUp();
        char tmpl[] = "/tmp/kovamlibXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/ltest.mlib";
    }
    void TearDown() override {
        ::unlink(path_.c_str());
        ::rmdir(dir_.c_str());
        KovaTest::TearDown();
    }
    std::string dir_, path_;
};

// Release, a word, two doubles of literals, stop.
std::vector<std::int32_t> samplecode() {
    std::vector<std::int32_t> c = {kKovaRelease, 0, op_dbllits, 2, 0, 0, 0, 0, op_stop};
    const double d[2] = {1.5, -2.0};
    std::memcpy(&c[4], d, sizeof d);
    return c;
}

TEST_F(KovaMlib, MembersAreStoredTwiceAndReadInThisMachinesOrder) {
    ASSERT_EQ(mlib_create(path_.c_str(), false), 0);
    auto dir = std::make_unique<mlibdf>();
    int fd = mlib_init(dir.get(), path_.c_str(), 1, false);
    ASSERT_GE(fd, 0);
    const std::vector<std::int32_t> code = samplecode();
    const auto words = static_cast<std::int32_t>(code.size());
    mobjdf* f = m_mkfcn(0, "fx", words, 0, 0, code.data());
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(mlib_add(fd, dir.get(), f), 0);
    const std::int32_t own = dir->own[0], rev = dir->rev[0];
    EXPECT_EQ(own, mlib_hdrsize(kMlibCap));
    EXPECT_EQ(rev - own, 18 + 4 * words);

    // The byte-reversed copy is the reversal of the code, doubles whole.
    std::vector<std::int32_t> back(code.size());
    ASSERT_EQ(::pread(fd, back.data(), 4 * code.size(), rev + 18), static_cast<ssize_t>(4 * code.size()));
    std::vector<std::int32_t> want = code;
    ASSERT_EQ(reversepgm(want.data(), words), 0);
    EXPECT_EQ(back, want);

    // Made over as a file written most significant byte first: its
    // writer-order copies are the reversed ones.
    std::swap(dir->own[0], dir->rev[0]);
    dir->order = 1;
    ASSERT_EQ(rewriteheader(fd, dir.get()), 0);
    ::close(fd);
    auto again = std::make_unique<mlibdf>();
    fd = mlib_init(again.get(), path_.c_str(), 0, false);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(again->order, 1);
    EXPECT_EQ(again->count, 1);
    mlibeldf hdr;
    std::int16_t release = 0;
    ASSERT_EQ(mlib_load1(fd, again.get(), "fx", &hdr, &release), 0);
    EXPECT_EQ(release, kKovaRelease);
    EXPECT_EQ(hdr.words, words);
    std::vector<std::int32_t> loaded(code.size());
    ASSERT_EQ(mlib_load2(fd, loaded.data(), 4 * words), 0);
    EXPECT_EQ(loaded, code);
    EXPECT_EQ(mlib_load1(fd, again.get(), "nosuch", &hdr, nullptr), -1);
    ::close(fd);
}

TEST_F(KovaMlib, ReversalRefusesUnknownOpcodes) {
    std::vector<std::int32_t> bad = {kKovaRelease, 0, 47};
    EXPECT_EQ(reversepgm(bad.data(), 3), 1);
    EXPECT_NE(printed().find("revpgm: invalid opcode 47"), std::string::npos);
    std::vector<std::int32_t> cut = {kKovaRelease, 0, op_dbllits, 5, 0};
    EXPECT_EQ(reversepgm(cut.data(), 5), 1);
}

}  // namespace
}  // namespace talvo::kovatest
