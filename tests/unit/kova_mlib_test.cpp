// Library files byte by byte: each member stored in both byte orders, and
// a library written most significant byte first read through the copy in
// this machine's order.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_mlib.h"
#include "engine/kova/compiler/kova_opcodes.h"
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
    static std::int64_t filesize(const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    }
    // An add refused because the library is full: 611, its message, and
    // the file left at its size.
    void expectfull(int rc, const std::string& p, std::int64_t size) {
        EXPECT_EQ(rc, 611);
        EXPECT_NE(printed().find("library is full"), std::string::npos);
        EXPECT_EQ(filesize(p), size);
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

// An object file holds two members; a third is refused and the file stays
// as it was.
TEST_F(KovaMlib, AnObjectFileHoldsTwoMembers) {
    const std::string mo = dir_ + "/f.mo";
    ASSERT_EQ(mlib_create(mo.c_str(), true), 0);
    EXPECT_EQ(filesize(mo), mlib_hdrsize(kMoCap));
    EXPECT_EQ(mlib_hdrsize(kMoCap), 98);
    auto dir = std::make_unique<mlibdf>();
    const int fd = mlib_init(dir.get(), mo.c_str(), 1, false);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(dir->capacity, 2);
    std::vector<std::int32_t> code = samplecode();
    const auto words = static_cast<std::int32_t>(code.size());
    for (const char* name : {"f1", "f2", "f3"}) {
        mobjdf* f = m_mkfcn(0, name, words, 0, 0, code.data());
        ASSERT_NE(f, nullptr);
        const std::int64_t before = filesize(mo);
        const int rc = mlib_add(fd, dir.get(), f);
        if (std::strcmp(name, "f3") != 0) {
            EXPECT_EQ(rc, 0) << name;
            continue;
        }
        expectfull(rc, mo, before);
    }
    EXPECT_EQ(dir->count, 2);
    ::close(fd);
    ::unlink(mo.c_str());
}

// The release a member was compiled by decides whether it can be loaded:
// older than 890 is 1, newer than 1010 is 2, in between 0.
TEST_F(KovaMlib, TheLoaderTellsOldAndNewMembersApart) {
    ASSERT_EQ(mlib_create(path_.c_str(), false), 0);
    auto dir = std::make_unique<mlibdf>();
    const int fd = mlib_init(dir.get(), path_.c_str(), 1, false);
    ASSERT_GE(fd, 0);
    const struct {
        const char* name;
        std::int32_t release;
        int want;
    } cases[] = {{"old", 880, 1}, {"first", 890, 0}, {"last", 1010, 0}, {"new", 1020, 2}};
    for (const auto& c : cases) {
        std::vector<std::int32_t> code = samplecode();
        code[0] = c.release;
        mobjdf* f = m_mkfcn(0, c.name, static_cast<std::int32_t>(code.size()), 0, 0, code.data());
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(mlib_add(fd, dir.get(), f), 0) << c.name;
    }
    for (const auto& c : cases) {
        mlibeldf hdr;
        std::int16_t release = 0;
        EXPECT_EQ(mlib_load1(fd, dir.get(), c.name, &hdr, &release), c.want) << c.name;
        EXPECT_EQ(release, c.release) << c.name;
    }
    ::close(fd);
}

// Offsets are 32-bit: an add that would carry the file past 2147483647
// bytes is refused before anything is written.
TEST_F(KovaMlib, AnAddPastTheOffsetLimitIsRefusedFirst) {
    ASSERT_EQ(mlib_create(path_.c_str(), false), 0);
    auto dir = std::make_unique<mlibdf>();
    const int fd = mlib_init(dir.get(), path_.c_str(), 1, false);
    ASSERT_GE(fd, 0);
    const std::vector<std::int32_t> code = samplecode();
    const auto words = static_cast<std::int32_t>(code.size());
    const std::int64_t need = 2 * (18 + 4 * static_cast<std::int64_t>(words));
    // A sparse tail takes the file to just below and to just at the limit.
    for (const std::int64_t end : {2147483647 - need, 2147483647 - need + 1}) {
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(end)), 0);
        const bool fits = end == 2147483647 - need;
        mobjdf* f = m_mkfcn(0, fits ? "fits" : "over", words, 0, 0, code.data());
        ASSERT_NE(f, nullptr);
        const int rc = mlib_add(fd, dir.get(), f);
        if (fits) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(filesize(path_), 2147483647);
            continue;
        }
        expectfull(rc, path_, end);
    }
    EXPECT_EQ(dir->count, 1);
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
