// The value-label store: entry order and text order, the binary search and
// its insertion codes, which values can be labelled, removal, the entry
// limit, summaries, next codes, the oldest file format, listing, writing as
// commands (with "$" surviving macro expansion), byte reversal, the check of
// tables read from files, and variable labels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/vallab.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Missing code k is stored in a table as the integer 2147483621 + k: .a (k = 1) is 2147483622 and
// .z (k = 26) is 2147483647. Code 0, the system missing value, cannot carry a label.
double dotcode(unsigned k) { return misval_code(k); }

// Each test starts with an empty store from dminit and ends with dmshutdown, so tables made by one
// test are not visible to the next. The helpers build tables through the public insertion path and
// expose their three arrays as plain containers for comparison.
class Vallab : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        saved_vernum_ = verstate.vernum;
        // The version decides the form in which vlwrite writes texts, so it is fixed here.
        // TearDown puts the old value back, which lets a test lower it without touching later
        // tests.
        verstate.vernum = 1010;
        breakflags.stopflag = 0;
        dminit();
    }
    void TearDown() override {
        dmshutdown();
        verstate.vernum = saved_vernum_;
        RoutedStreamTest::TearDown();
    }
    // Adds (value, text) at its insertion position; the new table.
    static vallabdf* add(vallabdf* t, double value, const char* text) {
        // A negative result encodes the insertion position as -position - 1. With 1 and 3 in the
        // table, looking for 2 gives -2, so the new entry goes to index 1. A result of 0 or more
        // would mean the value is already labelled, and the expectation fails.
        const int pos = vlfindval(t, nullptr, 0, value);
        EXPECT_LT(pos, 0) << value;
        vallabdf* nt = vladdlab(t, -pos - 1, text, value);
        EXPECT_NE(nt, nullptr) << value;
        return nt;
    }
    static vallabdf* table(const char* name, std::initializer_list<std::pair<double, const char*>> entries) {
        vallabdf* t = vlallocate(name, 0, 0);
        // Insertion hands back the table to go on with, so t has to be replaced on each pass. The
        // pointer from before an insertion is not used again.
        for (const auto& [v, txt] : entries) t = add(t, v, txt);
        return t;
    }
    // The two pointers select the range constructor, which copies exactly n integers out of the
    // table. The copy stays valid when the table is later changed.
    static std::vector<std::int32_t> values(const vallabdf* t) { return {vlval(t), vlval(t) + t->n}; }
    static std::vector<std::int32_t> offsets(const vallabdf* t) { return {vloff(t), vloff(t) + t->n}; }
    // Built from a range and not from a C string, so the NUL after each text is kept and can be
    // compared.
    static std::string textarea(const vallabdf* t) { return {vltxt(t), vltxt(t) + t->txtlen}; }
    // What vlwrite writes for t.
    static std::string written(const vallabdf* t) {
        // vlwrite takes a file descriptor, so a temporary file catches its output. The bytes
        // bypass the stream's buffer, and the rewind puts the shared file position back to the
        // start before reading.
        std::FILE* f = std::tmpfile();
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(vlwrite(fileno(f), t), 0);
        std::string out;
        std::rewind(f);
        char buf[256];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
        return out;
    }

    std::int16_t saved_vernum_ = 0;
};

TEST_F(Vallab, ValuesInOrderTextsAsAdded) {
    vallabdf* t = table("t", {{3, "three"}, {1, "one"}, {2, "two"}});
    EXPECT_EQ(values(t), (std::vector<std::int32_t>{1, 2, 3}));
    // Texts lie in the order they were added, each with its NUL: 6 + 4 + 4 = 14 bytes.
    EXPECT_EQ(textarea(t), std::string("three\0one\0two\0", 14));
    // Offsets follow the order of the values, not of the texts: value 1 points to "one" at 6, 2 to
    // "two" at 10 and 3 to "three" at 0.
    EXPECT_EQ(offsets(t), (std::vector<std::int32_t>{6, 10, 0}));
    // The block is an 8-byte head, a 4-byte offset and a 4-byte value per entry, then the text
    // area: 8 + 24 + 14 = 46 bytes.
    EXPECT_EQ(dm_length(t), 8 + 8 * 3 + 14);
    EXPECT_EQ(vlfind("t"), t);  // the only table of that name
    EXPECT_EQ(vlgetcount("t"), 3);
    // An unknown name gives -1, which keeps it apart from a table that exists with 0 entries.
    EXPECT_EQ(vlgetcount("nosuch"), -1);
    EXPECT_EQ(vlgetcount(""), -1);
    EXPECT_EQ(vlmaxlen(t), 5);
    EXPECT_EQ(vlmaxlen(nullptr), 0);
}

TEST_F(Vallab, BinarySearchAndCopies) {
    // A missing table is searched like an empty one: -1 means "not found, insert at index 0".
    EXPECT_EQ(vlfindval(nullptr, nullptr, 0, 1), -1);
    vallabdf* empty = vlallocate("e", 0, 0);
    EXPECT_EQ(vlfindval(empty, nullptr, 0, 1), -1);

    vallabdf* t = table("t", {{10, "ten"}, {20, "twenty"}});
    // With 10 and 20 stored, 15 gives -2 (insert at 1) and 25 gives -3 (insert at 2). The missing
    // code .a also gives -3, because it sorts after every ordinary value.
    struct Case {
        double value;
        int result;
    } cases[] = {{5, -1}, {10, 0}, {15, -2}, {20, 1}, {25, -3}, {dotcode(1), -3}};
    for (const auto& c : cases) EXPECT_EQ(vlfindval(t, nullptr, 0, c.value), c.result) << c.value;

    char buf[40000];
    // The size includes the NUL, so a size of 4 leaves three characters of "twenty".
    EXPECT_EQ(vlfindval(t, buf, 4, 20), 1);
    EXPECT_STREQ(buf, "twe");
    EXPECT_EQ(vlfindzval(t, buf, sizeof buf, 20), 1);  // sizes over 32000 copy the whole text
    EXPECT_STREQ(buf, "twenty");
    // A fractional value is not truncated to 20 before the search. No match gives 0 here, where
    // vlfindval would give a negative insertion code.
    EXPECT_EQ(vlfindzval(t, buf, sizeof buf, 20.5), 0);
    EXPECT_EQ(vlfindzval(nullptr, buf, sizeof buf, 20), 0);
    EXPECT_EQ(vlsearch(t, "ten"), 10);
    // The search by text is case-sensitive. Failure is reported as the system missing value, which
    // cannot be mistaken for a result because no entry may have that value.
    EXPECT_EQ(vlsearch(t, "Ten"), dotcode(0));
    EXPECT_EQ(vlsearch(nullptr, "ten"), dotcode(0));
}

TEST_F(Vallab, WhichValuesCanBeLabelled) {
    // Ordinary values must be whole numbers from -2147483647 to 2147483620. The integers above
    // that stand for missing codes, so 2147483621 is refused as a number although .a to .z are
    // accepted.
    struct Case {
        double value;
        int rc;
    } cases[] = {
        {0, 0},           {-2147483647.0, 0}, {2147483620.0, 0}, {dotcode(1), 0},   {dotcode(26), 0},
        {dotcode(0), 198}, {2.5, 198},        {2147483621.0, 198}, {-2147483648.0, 198},
    };
    for (const auto& c : cases) EXPECT_EQ(vlable(0, c.value), c.rc) << c.value;
    EXPECT_EQ(printed(), "");
    // A nonzero first argument adds the message. The loop above passed 0 and printed nothing,
    // while the return code is 198 either way.
    EXPECT_EQ(vlable(1, 2.5), 198);
    EXPECT_EQ(printed(), "may not label 2.5\n");

    // .a and .z sort after the largest integer.
    vallabdf* t = table("m", {{dotcode(26), "z"}, {2147483620.0, "big"}, {dotcode(1), "a"}});
    EXPECT_EQ(values(t), (std::vector<std::int32_t>{2147483620, 2147483622, 2147483647}));
}

TEST_F(Vallab, RemovingLowersOnlyLaterOffsets) {
    vallabdf* t = table("t", {{1, "one"}, {2, "two"}, {3, "three"}});
    // Texts stored one, two, three: removing 2 moves three down by 4.
    t = vlrmlab(t, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(values(t), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(offsets(t), (std::vector<std::int32_t>{0, 4}));
    EXPECT_EQ(textarea(t), std::string("one\0three\0", 10));
    EXPECT_EQ(vlfind("t"), t);
    // A null table gives null, and the reason is left in vlstate.vlrc.
    EXPECT_EQ(vlrmlab(nullptr, 0), nullptr);
    EXPECT_EQ(vlstate.vlrc, 9270);
}

TEST_F(Vallab, FullTableRefusesAnotherEntry) {
    const std::int64_t n = kVlMaxEntries;
    vallabdf* t = vlallocate("big", n, 2 * n);
    ASSERT_NE(t, nullptr);
    // Written straight into the arrays, so the loop itself must keep the table's rules: values
    // ascending and each offset at the start of a NUL-terminated text. Every text takes 2 bytes,
    // so entry i starts at 2 * i.
    for (std::int32_t i = 0; i < n; ++i) {
        vloff(t)[i] = 2 * i;
        vlval(t)[i] = i;
        vltxt(t)[2 * i] = 'x';
        vltxt(t)[2 * i + 1] = '\0';
    }
    // A byte copy of the whole block, compared after the refused insertion to prove that a failure
    // changes neither the entries nor the text area.
    const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(t),
                                            reinterpret_cast<unsigned char*>(t) + vlsize(n, 2 * n));
    EXPECT_EQ(vladdlab(t, static_cast<int>(n), "y", 70000), nullptr);
    EXPECT_EQ(vlstate.vlrc, 134);
    EXPECT_EQ(vlfind("big"), t);
    EXPECT_EQ(std::memcmp(before.data(), t, before.size()), 0);
    // vlwhy reports the reason stored by the last failure, so it is asked before the calls below
    // can store another one.
    EXPECT_EQ(vlwhy(), 134);
    EXPECT_NE(printed(), "");  // the standard message of 134
    EXPECT_EQ(vlallocate("x", n + 1, 0), nullptr);
    EXPECT_EQ(vladdlab(nullptr, 0, "y", 1), nullptr);
    EXPECT_EQ(vlstate.vlrc, 9270);
}

TEST_F(Vallab, Summaries) {
    double mn = 0, mx = 0;
    // The start values differ from every expected result, so an output that vlinfo fails to set
    // shows up.
    int ext = -1, k = -1;
    // The minimum and maximum cover ordinary values alone: .a raises ext and is counted in k, but
    // the maximum stays 5.
    vlinfo(table("a", {{1, "1"}, {5, "5"}, {dotcode(1), "a"}}), &mn, &mx, &ext, &k);
    EXPECT_EQ(mn, 1);
    EXPECT_EQ(mx, 5);
    EXPECT_EQ(ext, 1);
    EXPECT_EQ(k, 3);
    vlinfo(table("b", {{dotcode(2), "b"}}), &mn, &mx, &ext, &k);
    // Without any ordinary value there is no range, and both ends come back as the system missing
    // value.
    EXPECT_EQ(mn, dotcode(0));
    EXPECT_EQ(mx, dotcode(0));
    EXPECT_EQ(ext, 1);
    EXPECT_EQ(k, 1);
    vlinfo(table("c", {{-3, "x"}, {7, "y"}}), &mn, &mx, &ext, &k);
    EXPECT_EQ(mn, -3);
    EXPECT_EQ(mx, 7);
    EXPECT_EQ(ext, 0);
    vlinfo(nullptr, &mn, &mx, &ext, &k);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(mn, dotcode(0));

    double v = 0;
    char buf[64];
    const vallabdf* t = vlfind("a");
    EXPECT_EQ(vlnmappings(t), 3);
    // Mappings are numbered from 0 in value order, so index 2 is .a.
    vlgetmapping(t, 2, &v, buf);
    EXPECT_EQ(v, dotcode(1));
    EXPECT_STREQ(buf, "a");
    // Index 3 is one past the last entry; it yields the system missing value and an empty text
    // instead of reading beyond the arrays.
    vlgetmapping(t, 3, &v, buf);
    EXPECT_EQ(v, dotcode(0));
    EXPECT_STREQ(buf, "");
}

TEST_F(Vallab, NextCodes) {
    // The table "n" does not exist yet: the first call creates it and starts at 1, the second
    // takes the largest value plus one.
    EXPECT_EQ(vladdcode("n", "first"), 1);
    EXPECT_EQ(vladdcode("n", "second"), 2);
    EXPECT_EQ(values(vlfind("n")), (std::vector<std::int32_t>{1, 2}));
    table("neg", {{-5, "m5"}, {-2, "m2"}});
    // The largest value plus one would be -1, but new codes do not start below 1.
    EXPECT_EQ(vladdcode("neg", "x"), 1);
    table("ext", {{3, "3"}, {dotcode(2), "b"}});
    // The next code follows the largest entry even when that is a missing code, so .b leads to .c
    // and the free value 4 is not used.
    EXPECT_EQ(vladdcode("ext", "x"), 2147483621 + 3);  // .c
    table("full", {{dotcode(26), "z"}});
    // Nothing follows .z, so the result is 0 with reason 134 and the table keeps its single entry.
    EXPECT_EQ(vladdcode("full", "x"), 0);
    EXPECT_EQ(vlstate.vlrc, 134);
    EXPECT_EQ(vlnmappings(vlfind("full")), 1);
    EXPECT_EQ(vladdcode("", "x"), 0);
}

TEST_F(Vallab, OldestFormatFirstTextWins) {
    // The value 2 occurs twice; "twoxxxxx" is kept and "late" is dropped. The entries come out
    // sorted although they are given unsorted.
    const std::int16_t vals[] = {2, 1, 2};
    // Each text is a fixed slot of 8 bytes. The first one fills its slot without a NUL, so the
    // reader has to stop at 8 characters.
    const char texts[3][8] = {{'t', 'w', 'o', 'x', 'x', 'x', 'x', 'x'}, {'o', 'n', 'e', 0}, {'l', 'a', 't', 'e', 0}};
    ASSERT_EQ(vloldvlab("o", 3, vals, texts), 0);
    const vallabdf* t = vlfind("o");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(values(t), (std::vector<std::int32_t>{1, 2}));
    char buf[16];
    vlfindval(t, buf, sizeof buf, 2);
    EXPECT_STREQ(buf, "twoxxxxx");
}

TEST_F(Vallab, Listing) {
    ASSERT_EQ(vllist(table("l", {{1, "one"}, {dotcode(1), "miss"}})), 0);
    // Values are right-aligned in 12 columns, and missing codes appear in their dotted form.
    EXPECT_EQ(printed(), "           1 one\n          .a miss\n");
}

TEST_F(Vallab, WrittenAsCommands) {
    vallabdf* t = table("t", {{1, "a`b"}, {dotcode(1), "costs in $US"}});
    EXPECT_EQ(written(t),
              "label define t 1 `\"a\\`b\"', modify\n"
              "label define t .a `\"costs in \\$US\"', modify\n");
    verstate.vernum = 500;
    vallabdf* old = table("o", {{2, "ab\"cdefghi"}});
    // At this version the line has plain quotes, so a quote inside the text becomes "|". The text
    // is also cut to 8 characters: ab"cdefghi turns into ab|cdefg.
    EXPECT_EQ(written(old), "label define o 2 \"ab|cdefg\", modify\n");
    EXPECT_EQ(textarea(vlfind("o")), std::string("ab\"cdefghi\0", 11));  // the table is not changed
    EXPECT_EQ(written(nullptr), "");
    EXPECT_EQ(written(vlallocate("e", 0, 0)), "");
}

// The saved line, run through macro expansion, gives back the text even
// when a global macro of the name after "$" exists.
TEST_F(Vallab, DollarSurvivesMacroExpansion) {
    vallabdf* t = table("t", {{1, "costs in $US"}});
    std::string line = written(t);
    line.pop_back();  // the line end
    std::vector<char> buf(static_cast<std::size_t>(33 * 5000 + 216), '\0');
    char* const saved_console = curcmd.console;
    const int saved_conslen = curcmd.conslen, saved_macrolen = curcmd.macrolen;
    curcmd.console = buf.data();
    curcmd.conslen = static_cast<int>(buf.size());
    curcmd.macrolen = 33 * 5000 + 200;
    cmdloop.procflg = 1;
    // With this macro defined, an unprotected $US in the line would come out as "dollars".
    ASSERT_EQ(macresave("US", "dollars"), 0);
    std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
    const int rc = macexp();
    // The result is copied while the console still points to buf. The old pointer then goes back
    // before the expectations, since buf dies with the test.
    const std::string expanded = curcmd.console;
    curcmd.console = saved_console;
    curcmd.conslen = saved_conslen;
    curcmd.macrolen = saved_macrolen;
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(expanded, "label define t 1 `\"costs in $US\"', modify");
}

// vlrevbytes is applied to tables in the other byte order: n is reversed
// first and the reversed n bounds the loop, so a table from a file comes
// back as the native one. A reversed count that no table can have leaves
// the entries alone instead of running past the block.
TEST_F(Vallab, ReversingTablesOfTheOtherByteOrder) {
    vallabdf* t = table("t", {{3, "c"}, {-1, "a"}, {dotcode(4), "d"}});
    // Three entries and 6 text bytes make 8 + 24 + 6 = 38 bytes, rounded up to 10 words so that
    // the block is aligned for integer access.
    const std::size_t size = static_cast<std::size_t>(vlsize(t->n, t->txtlen));
    std::vector<std::int32_t> words((size + 3) / 4);
    std::memcpy(words.data(), t, size);
    // Eight words are swapped: the two of the head, three offsets and three values. The text is
    // single bytes and has no byte order.
    for (std::size_t w = 0; w < 2 + 2 * 3; ++w) words[w] = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(words[w])));
    auto* f = reinterpret_cast<vallabdf*>(words.data());
    vlrevbytes(f);
    EXPECT_EQ(std::memcmp(f, t, size), 0);
    vlrevbytes(f);  // native to foreign: the reversed count, 3 << 24, is refused
    EXPECT_EQ(f->n, 3 << 24);
    EXPECT_EQ(std::memcmp(vloff(t), words.data() + 2, 4 * 6), 0);
}

// A table from a file, as raw 32-bit words and text bytes.
std::vector<unsigned char> rawtable(std::int32_t n, std::int32_t txtlen, std::vector<std::int32_t> offs,
                                    std::vector<std::int32_t> vals, const std::string& txt) {
    // The head takes n and txtlen as given and does not derive them from the vectors, so a case
    // can claim a count or length that its data does not have.
    std::vector<std::int32_t> words{n, txtlen};
    words.insert(words.end(), offs.begin(), offs.end());
    words.insert(words.end(), vals.begin(), vals.end());
    std::vector<unsigned char> out(words.size() * 4 + txt.size());
    std::memcpy(out.data(), words.data(), words.size() * 4);
    std::memcpy(out.data() + words.size() * 4, txt.data(), txt.size());
    return out;
}

std::vector<unsigned char> swapped(std::vector<unsigned char> raw, std::size_t words) {
    // Exchanging bytes 0 with 3 and 1 with 2 reverses a word. The caller counts the words, 2 + 2 *
    // n, so that the text stays as it is.
    for (std::size_t w = 0; w < words; ++w) std::swap(raw[4 * w], raw[4 * w + 3]), std::swap(raw[4 * w + 1], raw[4 * w + 2]);
    return raw;
}

TEST_F(Vallab, CheckOfTablesFromFiles) {
    const std::string txt("one\0two\0", 8);
    const std::string big(32001, 'x');
    // The good table of two entries is 8 + 16 + 8 = 32 bytes long, and the length must match
    // exactly: 31 and 33 both fail. Each other bad case breaks one rule of the format.
    struct Case {
        const char* what;
        std::vector<unsigned char> raw;
        std::int64_t len;  // -1: the raw size
        int rc;
    } cases[] = {
        {"good", rawtable(2, 8, {4, 0}, {1, 2}, txt), -1, 0},
        {"empty", rawtable(0, 0, {}, {}, ""), -1, 0},
        {"short length", rawtable(2, 8, {4, 0}, {1, 2}, txt), 31, 688},
        {"long length", rawtable(2, 8, {4, 0}, {1, 2}, txt), 33, 688},
        {"too short for a head", rawtable(0, 0, {}, {}, ""), 4, 688},
        {"negative count", rawtable(-1, 0, {}, {}, ""), -1, 688},
        {"negative text length", rawtable(0, -8, {}, {}, ""), -1, 688},
        {"offset past the text", rawtable(2, 8, {8, 0}, {1, 2}, txt), -1, 688},
        {"negative offset", rawtable(2, 8, {-1, 0}, {1, 2}, txt), -1, 688},
        {"no NUL in the text", rawtable(1, 3, {0}, {1}, "abc"), -1, 688},
        {"values descending", rawtable(2, 8, {4, 0}, {2, 1}, txt), -1, 688},
        {"values equal", rawtable(2, 8, {4, 0}, {1, 1}, txt), -1, 688},
        {"the system missing value", rawtable(1, 4, {0}, {2147483621}, std::string("one\0", 4)), -1, 688},
        {"the smallest long", rawtable(1, 4, {0}, {INT_MIN}, std::string("one\0", 4)), -1, 688},
        {"text of 32001", rawtable(1, 32002, {0}, {1}, big + '\0'), -1, 688},
        {"text of 32000", rawtable(1, 32001, {0}, {1}, big.substr(1) + '\0'), -1, 0},
    };
    for (auto& c : cases) {
        const std::int64_t len = c.len < 0 ? static_cast<std::int64_t>(c.raw.size()) : c.len;
        EXPECT_EQ(vallab_validate(c.raw.data(), len, 0), c.rc) << c.what;
    }
    // A count of 65537 is refused before anything else is read.
    std::vector<unsigned char> huge = rawtable(65537, 0, {}, {}, "");
    // The buffer holds just the 8-byte head, while the length passed is the one that fits 65537
    // entries. The length check alone would therefore let it through.
    EXPECT_EQ(vallab_validate(huge.data(), vlsize(65537, 0), 0), 688);

    // The other byte order: checked, then reversed in place.
    std::vector<unsigned char> raw = swapped(rawtable(2, 8, {4, 0}, {1, 2}, txt), 6);
    ASSERT_EQ(vallab_validate(raw.data(), static_cast<std::int64_t>(raw.size()), 1), 0);
    EXPECT_EQ(raw, rawtable(2, 8, {4, 0}, {1, 2}, txt));
    // A wrong length is found before any byte is swapped.
    std::vector<unsigned char> bad = swapped(rawtable(2, 8, {4, 0}, {1, 2}, txt), 6);
    const std::vector<unsigned char> keep = bad;
    // The count must be decoded to work out the expected length, yet the block has to stay
    // untouched until the checks pass.
    EXPECT_EQ(vallab_validate(bad.data(), static_cast<std::int64_t>(bad.size()) - 1, 1), 688);
    EXPECT_EQ(bad, keep);
}

// Variable labels belong to a dataset, so this fixture opens one. Variables are numbered from 1 in
// the order added: weight is 1 and price is 2.
class VarLabels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        ASSERT_EQ(addvar("weight", kTypeFloat), 0);
        ASSERT_EQ(addvar("price", kTypeFloat), 0);
    }
    void TearDown() override {
        testsup::close_dataset();
    }
};

TEST_F(VarLabels, StoreAndCut) {
    // Cleared first so that the 1 below can come from putvarlab alone; storing a label marks the
    // data as changed.
    datastate.newdata = 0;
    ASSERT_EQ(putvarlab(1, "weight in kg"), 0);
    EXPECT_EQ(datastate.newdata, 1);
    char buf[100];
    getvarlab(1, buf);
    EXPECT_STREQ(buf, "weight in kg");
    // The width counts the NUL, so 5 leaves four characters.
    getvarlabshort(1, buf, 5);
    EXPECT_STREQ(buf, "weig");
    EXPECT_STREQ(ptrvarlab("weight"), "weight in kg");
    // A variable without a label gives an empty text when copied, but a null pointer from
    // ptrvarlab, so callers of the latter must test for null.
    getvarlab(2, buf);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(ptrvarlab("price"), nullptr);

    ASSERT_EQ(putvarlab(1, "new"), 0);
    EXPECT_STREQ(ptrvarlab("weight"), "new");
    datastate.newdata = 0;
    // Storing an empty text removes the label, and this too counts as a change to the data.
    ASSERT_EQ(putvarlab(1, ""), 0);
    EXPECT_EQ(ptrvarlab("weight"), nullptr);
    EXPECT_EQ(datastate.newdata, 1);
}

}  // namespace
}  // namespace talvo
