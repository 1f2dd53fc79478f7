// The matrix file format byte by byte: a pointer to itself, an empty real,
// a file in the other byte order, nesting far deeper than the machine stack
// would allow, and the refusals of malformed files, sizes beyond the file
// included.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/kova/builtins/kova_moio.h"
#include "tests/unit/kova_test_support.h"

namespace talvo::kovatest {
namespace {

using bytes = std::string;

// Copies the machine's own bytes, so the least significant comes first only where the machine
// stores it so; i32be() reverses them. The value 2 gives 02 00 00 00 here.
bytes i32le(std::int32_t v) { return bytes(reinterpret_cast<const char*>(&v), 4); }
bytes i32be(std::int32_t v) {
    bytes b = i32le(v);
    return bytes(b.rbegin(), b.rend());
}
// The closing NUL is part of a tag in the file, so "MAT" takes 4 bytes.
bytes tag(const char* t) { return bytes(t, std::strlen(t) + 1); }
// 42 bytes with a 4-byte key: the tag, a kind byte of 1, 33 zero bytes and the key, which the
// caller has already put in the file's byte order.
bytes objhead(const bytes& key) { return tag("OBJ") + bytes(1, '\1') + bytes(33, '\0') + key; }
// 8 bytes, the last of them the byte order: 2 for least significant byte first, 1 for most.
bytes top(char order) { return tag("MOTOP") + bytes(1, '\0') + bytes(1, order); }
bytes ends() { return tag("TAM") + tag("JBO"); }

class KovaMoio : public KovaTest {
protected:
    void SetUp() override {
        KovaTest::SetUp();
        f_ = std::tmpfile();
        ASSERT_NE(f_, nullptr);
        // Reads and writes go through the descriptor alone, so the stream's buffer never gets out
        // of step. f_ is kept because closing it closes the descriptor and removes the file.
        fd_ = fileno(f_);
    }
    void TearDown() override {
        std::fclose(f_);
        KovaTest::TearDown();
    }
    // Leaves the offset at the end of the file, so a test must seek back to 0 before it calls
    // read().
    bytes contents() {
        bytes b;
        ::lseek(fd_, 0, SEEK_SET);
        char buf[4096];
        ssize_t r;
        while ((r = ::read(fd_, buf, sizeof buf)) > 0) b.append(buf, static_cast<std::size_t>(r));
        return b;
    }
    void put(const bytes& b) {
        // Truncating first keeps the tail of a longer earlier file from showing behind a shorter
        // one. It doesn't move the offset, hence the seek that follows.
        ASSERT_EQ(::ftruncate(fd_, 0), 0);
        ::lseek(fd_, 0, SEEK_SET);
        ASSERT_EQ(::write(fd_, b.data(), b.size()), static_cast<ssize_t>(b.size()));
        ::lseek(fd_, 0, SEEK_SET);
    }
    int read(mobjdf** out) { return moio_read(fd_, out); }
    std::FILE* f_ = nullptr;
    int fd_ = -1;
};

mobjdf** cellsof(const mobjdf* m) { return static_cast<mobjdf**>(m->data); }

TEST_F(KovaMoio, APointerToItselfIsWrittenOnceAndReadBackPointingToItself) {
    mobjdf* p = m_mkmat(m_tname, kElPointer, 1, 1);
    pelreplace(p, 0, p);
    ASSERT_EQ(moio_write(fd_, p), 0);
    // The only cell is a KEY naming object 1, the record still being written, and not a nested NEW
    // record. That back reference is what ends the walk.
    const bytes want = top(2) + objhead(i32le(1)) + tag("MAT") + "P" + i32le(1) + i32le(1) + tag("KEY") + i32le(1) +
                       ends() + tag("POTOM");
    EXPECT_EQ(contents(), want);
    ::lseek(fd_, 0, SEEK_SET);
    mobjdf* q = nullptr;
    ASSERT_EQ(read(&q), 0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->eltype, kElPointer);
    // Key 1 has to be known to the reader before the object's own cells are read.
    EXPECT_EQ(cellsof(q)[0], q);
    EXPECT_FALSE(moiostate.moio_sysinuse);
}

TEST_F(KovaMoio, AnEmptyRealHasNoDataBytes) {
    mobjdf* e = m_mkmat(m_tname, kElReal, 0, 3);
    ASSERT_EQ(moio_write(fd_, e), 0);
    // Both sizes are kept although there are no elements: the closing tags follow the 3 directly.
    EXPECT_EQ(contents(), top(2) + objhead(i32le(1)) + tag("MAT") + "R" + i32le(0) + i32le(3) + ends() + tag("POTOM"));
    ::lseek(fd_, 0, SEEK_SET);
    mobjdf* r = nullptr;
    ASSERT_EQ(read(&r), 0);
    EXPECT_EQ(r->rows, 0);
    EXPECT_EQ(r->cols, 3);
    mo_freemat(e);
    mo_freemat(r);
}

// Most significant byte first: sizes, lengths and numbers are turned round,
// keys are matched as they stand.
TEST_F(KovaMoio, TheOtherByteOrderIsConverted) {
    const double x = 1.5;
    bytes xb(reinterpret_cast<const char*>(&x), 8);
    xb = bytes(xb.rbegin(), xb.rend());
    const bytes real = objhead(i32be(2)) + tag("MAT") + "R" + i32be(1) + i32be(1) + xb + ends();
    // A string is stored as its length and then its characters with no NUL, so the 2 covers just
    // "ab".
    const bytes str = objhead(i32be(3)) + tag("MAT") + "S" + i32be(1) + i32be(1) + i32be(2) + "ab" + ends();
    put(top(1) + objhead(i32be(1)) + tag("MAT") + "P" + i32be(1) + i32be(3) + tag("NEW") + real + tag("KEY") +
        i32be(2) + tag("NEW") + str + ends() + tag("POTOM"));
    mobjdf* p = nullptr;
    ASSERT_EQ(read(&p), 0);
    ASSERT_EQ(p->cols, 3);
    mobjdf* r = cellsof(p)[0];
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<double*>(r->data)[0], 1.5);
    // The second cell was KEY 2, so it must be the very object the first cell brought in, not an
    // equal copy.
    EXPECT_EQ(cellsof(p)[1], r);
    const mobjdf* s = cellsof(p)[2];
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(mstr_text(static_cast<mstrdf**>(s->data)[0]), "ab");
    mo_freemat(p);
}

// Each nested record once cost a level of the machine stack.
TEST_F(KovaMoio, DeepChainsAreWalkedWithoutRecursion) {
    // Each level adds 67 bytes, about 13 MB in all, and the closing tags of all the open records
    // pile up at the end of the file.
    constexpr int depth = 200000;
    mobjdf* head = m_mkmat(m_tname, kElReal, 1, 1);
    static_cast<double*>(head->data)[0] = 7;
    for (int k = 0; k < depth; ++k) {
        mobjdf* p = m_mkmat(m_tname, kElPointer, 1, 1);
        pelreplace(p, 0, head);
        head = p;
    }
    ASSERT_EQ(moio_write(fd_, head), 0);
    ::lseek(fd_, 0, SEEK_SET);
    mobjdf* r = nullptr;
    ASSERT_EQ(read(&r), 0);
    const mobjdf* at = r;
    for (int k = 0; k < depth; ++k) at = cellsof(at)[0];
    EXPECT_EQ(at->eltype, kElReal);
    EXPECT_EQ(static_cast<double*>(at->data)[0], 7);
    mo_freemat(r);
    mo_freemat(head);
}

TEST_F(KovaMoio, MalformedFilesAreRefusedAndNothingIsLeft) {
    const bytes ok = top(2) + objhead(i32le(1)) + tag("MAT") + "R" + i32le(1) + i32le(1) + bytes(8, '\0') + ends() +
                     tag("POTOM");
    bytes fnkind = ok;
    // Offset 12 is the kind byte: 8 bytes of file header and the 4 of "OBJ" come before it. Offset
    // 7, changed below, is the byte order.
    fnkind[12] = 2;
    bytes order3 = ok;
    order3[7] = 3;
    bytes negrows = top(2) + objhead(i32le(1)) + tag("MAT") + "R" + i32le(-1) + i32le(1);
    bytes zerokey = top(2) + objhead(i32le(0)) + tag("MAT") + "R" + i32le(1) + i32le(1);
    // Well formed to the end, but no object has key 9, which gets a status of its own.
    const bytes undefined = top(2) + objhead(i32le(1)) + tag("MAT") + "P" + i32le(1) + i32le(1) + tag("KEY") +
                            i32le(9) + ends() + tag("POTOM");
    const bytes badtag = top(2) + objhead(i32le(1)) + tag("MAT") + "P" + i32le(1) + i32le(1) + tag("XYZ");
    // "TAMX" is as long as the proper tag with its NUL, so only the terminator is wrong and "JBO"
    // stays in place.
    const bytes unterminated = top(2) + objhead(i32le(1)) + tag("MAT") + "R" + i32le(1) + i32le(1) + bytes(8, '\0') +
                               "TAMX" + tag("JBO");
    // Sizes the rest of the file cannot hold: refused before any memory is
    // claimed for them.
    const bytes hugeptr = top(2) + objhead(i32le(1)) + tag("MAT") + "P" + i32le(956301313) + i32le(3) + tag("NUL");
    // 2^30 x 2 is 2147483648, one more than the largest signed 32-bit number.
    const bytes hugestr = top(2) + objhead(i32le(1)) + tag("MAT") + "S" + i32le(1 << 30) + i32le(2) + i32le(0);
    const bytes hugereal = top(2) + objhead(i32le(1)) + tag("MAT") + "R" + i32le(1 << 20) + i32le(1 << 10) + bytes(64, '\0');
    struct {
        const char* what;
        bytes file;
        int rc;
    } cases[] = {
        {"pointers beyond the file", hugeptr, kMoioFormat},
        {"strings beyond the file", hugestr, kMoioFormat},
        {"reals beyond the file", hugereal, kMoioFormat},
        {"empty", "", kMoioEnd},
        {"short header", "MOT", kMoioFormat},
        {"not MOTOP", "MOTOX" + ok.substr(5), kMoioFormat},
        {"byte order 3", order3, kMoioFormat},
        {"function kind", fnkind, kMoioFunction},
        {"negative rows", negrows, kMoioFormat},
        {"key 0", zerokey, kMoioFormat},
        {"truncated data", ok.substr(0, ok.size() - 20), kMoioFormat},
        {"key not defined", undefined, kMoioKey},
        {"unknown tag", badtag, kMoioFormat},
        {"trailer without NUL", unterminated, kMoioFormat},
    };
    // Objects built before a refusal must be given back, so the count has to return to this value
    // after every case.
    const int before = mo_cnt();
    for (const auto& c : cases) {
        put(c.file);
        // A non-null start value, never dereferenced, shows that read() itself sets the result to
        // null.
        mobjdf* r = reinterpret_cast<mobjdf*>(1);
        EXPECT_EQ(read(&r), c.rc) << c.what;
        EXPECT_EQ(r, nullptr) << c.what;
        EXPECT_EQ(mo_cnt(), before) << c.what;
        EXPECT_EQ(xrcstate.m_xrc, 0) << c.what;
    }
    // The unaltered file must still load, which ties the refusals to the changed bytes and shows
    // the reader usable after them.
    put(ok);
    mobjdf* r = nullptr;
    EXPECT_EQ(read(&r), 0);
    mo_freemat(r);
}

}  // namespace
}  // namespace talvo::kovatest
