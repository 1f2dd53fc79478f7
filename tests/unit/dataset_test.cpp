// The dataset store: cell codecs of every storage type with their missing
// codes, the string accessors, adding, finding and removing variables, the
// identity-map fast path, and cells surviving exch, sortmapj and
// repartitions.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Doubles are compared as bit patterns because == would treat -0.0 and 0.0 as equal, fail on NaN,
// and report a failed missing code only as a huge number.
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
// Code 0 is the plain missing value and 1 to 26 are the extended ones, so dotcode(26) is the last
// valid code.
double dotcode(unsigned k) { return misval_code(k); }

// A fresh store: 5000 variable slots and the default 10 MB data area.
class Dataset : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed open ends SetUp here, before the shared state below is touched.
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        // These globals outlive a single test, so they are set again each time. Otherwise the
        // abbreviation setting or counters left by one test would change the results of the next.
        datastate.talvo_varabbrev = 1;
        datastate.updata = 0;
        dataarea.repart_cnt = dataarea.shift_cnt = 0;
    }
    void TearDown() override {
        testsup::close_dataset();
    }

    // ASSERT_EQ only returns from this helper. After a failed add the calling test still
    // continues, so the first reported failure is the one to read.
    static void add(const char* name, unsigned char type) { ASSERT_EQ(addvar(name, type), 0) << name; }
};

// Raw bytes of variable 1, observation 1, as an unsigned number.
std::uint64_t rawcell(unsigned char type) {
    // Only the field's own bytes are copied, so v must start at zero. The copied bytes land in the
    // low end of v on a little-endian machine, which is what the narrowing casts rely on.
    std::uint64_t v = 0;
    std::memcpy(&v, dtaptr(1, 1), static_cast<std::size_t>(bytlenc(type)));
    if (bytlenc(type) == 1) return static_cast<std::uint8_t>(v);
    if (bytlenc(type) == 2) return static_cast<std::uint16_t>(v);
    if (bytlenc(type) == 4) return static_cast<std::uint32_t>(v);
    return v;
}

TEST_F(Dataset, CellsStoreAndReadByType) {
    // Missing values have exponent 7FE with the code from bit 40 upward. Code 200 is beyond 26, so
    // each type tested with it must fall back to missing code 0, whatever the low bits 0x1234
    // hold.
    const double bigcode200 = std::bit_cast<double>(0x7fe0000000000000ull | (200ull << 40) | 0x1234);
    const double negdotb = std::bit_cast<double>(0xffe0020000000000ull);  // sign set, exponent 7FE, code 2
    struct Case {
        unsigned char type;
        double x;
        std::uint64_t stored;  // raw field bits
        double back;           // what talvo_data gives
    } cases[] = {
        {kTypeByte, 100, 100, 100},
        {kTypeByte, 100.9, 100, 100},
        {kTypeByte, 101, 101, dotcode(0)},
        {kTypeByte, -127.9, static_cast<std::uint8_t>(-127), -127},
        {kTypeByte, -128, 101, dotcode(0)},
        {kTypeByte, dotcode(3), 104, dotcode(3)},
        {kTypeByte, dotcode(26), 127, dotcode(26)},
        {kTypeByte, bigcode200, 101, dotcode(0)},
        {kTypeByte, negdotb, 103, dotcode(2)},
        {kTypeInt, 1e10, 32741, dotcode(0)},
        {kTypeInt, 32740.5, 32740, 32740},
        {kTypeInt, dotcode(3), 32744, dotcode(3)},
        {kTypeInt, bigcode200, 32741, dotcode(0)},
        {kTypeInt, std::numeric_limits<double>::quiet_NaN(), 32741, dotcode(0)},
        {kTypeLong, dotcode(3), 2147483624, dotcode(3)},
        {kTypeLong, 2147483621, 2147483621, dotcode(0)},
        {kTypeLong, -2147483648.0, 2147483621, dotcode(0)},
        {kTypeLong, -2147483647.0, static_cast<std::uint32_t>(-2147483647), -2147483647.0},
        {kTypeLong, bigcode200, 2147483621, dotcode(0)},
        {kTypeFloat, dotcode(3), 0x7f001800, dotcode(3)},
        {kTypeFloat, 1e-40, 0, 0},
        {kTypeFloat, 3e38, 0x7f000000, dotcode(0)},
        {kTypeFloat, 0x1.ffffffp126, 0x7f000000, dotcode(0)},  // rounds up to 2^127
        {kTypeFloat, 1.5, 0x3fc00000, 1.5},
        {kTypeFloat, -0.0, 0, 0},
        {kTypeDouble, dotcode(7), bits(dotcode(7)), dotcode(7)},
        {kTypeDouble, -1.25, bits(-1.25), -1.25},
    };
    // The integer types place their missing codes directly above the largest ordinary value: byte
    // uses 101 + k, int 32741 + k and long 2147483621 + k, so code 3 in an int is 32744. Floats
    // use 0x7f000000 + k * 0x800, giving 0x7f001800 for code 3. Fractions are cut toward zero, so
    // 100.9 becomes 100 and -127.9 becomes -127.
    for (const Case& c : cases) {
        // Emptying the dataset makes the next variable number 1 again, the one rawcell reads.
        drop_all(0);
        add("x", c.type);
        dataset.nobs = 1;
        store(1, 1, c.x);
        // The raw field and the value read back are checked separately, so that matching errors in
        // the store and load paths cannot cancel out.
        EXPECT_EQ(rawcell(c.type), c.stored) << exvtype(c.type) << " " << c.x;
        EXPECT_EQ(bits(talvo_data(1, 1)), bits(c.back)) << exvtype(c.type) << " " << c.x;
    }
}

TEST_F(Dataset, ConversionEdges) {
    EXPECT_EQ(bits(stdouble_of_stint(32742)), bits(dotcode(1)));
    EXPECT_EQ(bits(stdouble_of_stbyte(127)), bits(dotcode(26)));
    EXPECT_EQ(stint_of_stdouble(dotcode(26)), 32767);
    const std::uint32_t fa = 0x7f000800;
    EXPECT_EQ(bits(stdouble_of_stfloatp(&fa)), bits(dotcode(1)));
    float f = 0;
    // The result is 1 when the float ends up missing, either because the input was missing or
    // because it was too large, and 0 when an ordinary number was stored, including one flushed to
    // zero.
    EXPECT_EQ(stfloat(&f, dotcode(2)), 1);
    EXPECT_EQ(bits(stdouble_of_stfloatp(&f)), bits(dotcode(2)));
    EXPECT_EQ(stfloat(&f, 1e39), 1);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(f), kFloatMissingBits);
    // The limit 2^-127 is about 5.88e-39, so 1e-39 lies just below it and 6e-39 just above.
    EXPECT_EQ(stfloat(&f, 1e-39), 0);
    EXPECT_EQ(f, 0.0f);  // below 2^-127
    EXPECT_EQ(stfloat(&f, 6e-39), 0);
    EXPECT_EQ(f, 6e-39f);  // at or above 2^-127: kept (a subnormal float)
    // Halves round upward, not away from zero: 2.5 gives 3 but -2.5 gives -2. Results are held
    // within plus or minus 2147483647, so missing, being a huge positive double, gives the upper
    // limit.
    EXPECT_EQ(int4ofdouble(2.5), 3);
    EXPECT_EQ(int4ofdouble(-2.5), -2);
    EXPECT_EQ(int4ofdouble(dotcode(0)), 2147483647);
    EXPECT_EQ(int4ofdouble(-3e9), -2147483647);
}

TEST_F(Dataset, OldSingleMissingTypes) {
    struct Case {
        unsigned char type;
        double x;
        std::uint64_t stored;
        double back;
    } cases[] = {
        {246, 127, 127, dotcode(0)}, {246, 200, 127, dotcode(0)}, {246, -5.5, static_cast<std::uint8_t>(-5), -5},
        {247, 1e6, 32767, dotcode(0)}, {248, dotcode(4), 2147483647, dotcode(0)},
        {249, 1e-37, 0, 0}, {249, 1e38, 0x7f000000, dotcode(0)}, {250, dotcode(1), bits(dotcode(1)), dotcode(0)},
    };
    // Types 246 to 250 have one missing value each, at the top of the integer range: 127, 32767 or
    // 2147483647. Extended codes therefore collapse to code 0. The double case shows that this can
    // happen on reading, since the stored bits still hold code 1.
    for (const Case& c : cases) {
        drop_all(0);
        add("x", c.type);
        dataset.nobs = 1;
        store(1, 1, c.x);
        EXPECT_EQ(rawcell(c.type), c.stored) << int(c.type) << " " << c.x;
        EXPECT_EQ(bits(talvo_data(1, 1)), bits(c.back)) << int(c.type) << " " << c.x;
    }
}

TEST_F(Dataset, StringAccessors) {
    add("n", kTypeDouble);
    // A string type's code is its width in bytes, so 5 declares a five-byte field.
    add("s", 5);
    dataset.nobs = 1;
    char buf[250];
    // The old contents show that reading a numeric variable as a string really writes an empty
    // string to the buffer.
    std::strcpy(buf, "junk");
    EXPECT_STREQ(stalvo_data(1, 1, buf), "");
    EXPECT_EQ(bits(talvo_data(2, 1)), bits(dotcode(0)));

    // The x filler reveals which bytes the next store touches. Storing "ab" writes three bytes,
    // including the NUL, and leaves the last two alone, so bytes after the NUL carry no meaning.
    std::memcpy(dtaptr(2, 1), "xxxxx", 5);
    safe_sstore(2, 1, "ab");
    EXPECT_EQ(std::memcmp(dtaptr(2, 1), "ab\0xx", 5), 0);
    safe_sstore(2, 1, "abcdefg");
    EXPECT_EQ(std::memcmp(dtaptr(2, 1), "abcde", 5), 0);
    EXPECT_STREQ(stalvo_data(2, 1, buf), "abcde");  // a full field has no NUL
    safe_sstore(1, 1, "zz");                       // numeric: nothing written
    store(2, 1, 3.0);                              // string: nothing written
    EXPECT_STREQ(stalvo_data(2, 1, buf), "abcde");
}

// sstore never reads past the NUL of a short source: the source sits at the
// end of a page whose successor is not readable.
TEST_F(Dataset, SstoreBoundedBySource) {
    add("s", 244);
    dataset.nobs = 1;
    const long page = sysconf(_SC_PAGESIZE);
    void* area = mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(area) + page, static_cast<std::size_t>(page), PROT_NONE), 0);
    // The three bytes "ab" plus NUL end exactly at the page boundary. A copy that read the whole
    // field width of 244 would run into the protected page and fault.
    char* src = static_cast<char*>(area) + page - 3;
    std::memcpy(src, "ab", 3);
    // With no NUL in the old cell, reading back "ab" proves that the store wrote the terminator
    // too.
    std::memset(dtaptr(1, 1), 'q', 244);
    sstore(1, 1, src);
    char buf[250];
    EXPECT_STREQ(stalvo_data(1, 1, buf), "ab");
    munmap(area, static_cast<std::size_t>(2 * page));
}

TEST_F(Dataset, AddvarNamesAndFormats) {
    // Each name breaks a naming rule: it looks like a string type, is reserved, starts with a
    // digit, contains a dot or, in the last case, has 33 characters. By contrast "str" and "strx"
    // are accepted further down, because no digits follow the prefix.
    for (const char* bad : {"str12", "_n", "byte", "using", "1x", "a.b", "abcdefghijabcdefghijabcdefghijabc"})
        EXPECT_EQ(addvar(bad, kTypeFloat), 198) << bad;
    // A refused name must leave no half-added variable behind.
    EXPECT_EQ(dataset.nvar, 0);
    struct Case {
        const char* name;
        unsigned char type;
        const char* fmt;
    } cases[] = {
        {"str", kTypeFloat, "%9.0g"}, {"strx", kTypeDouble, "%10.0g"}, {"b", kTypeByte, "%8.0g"},
        {"i", kTypeInt, "%8.0g"},     {"l", kTypeLong, "%12.0g"},      {"s3", 3, "%9s"},
        {"s20", 20, "%20s"},          {"__tmp", kTypeFloat, "%9.0g"},
    };
    // Cleared first, so the 1 checked after the loop has to come from adding the names in the
    // table.
    datastate.hastmp_vars = 0;
    for (const Case& c : cases) {
        add(c.name, c.type);
        EXPECT_STREQ(dataset.fmtlist[dataset.nvar - 1], c.fmt) << c.name;
        EXPECT_STREQ(dataset.lbllist[dataset.nvar - 1], "");
    }
    EXPECT_EQ(datastate.hastmp_vars, 1);
    EXPECT_EQ(addvar("str", kTypeFloat), 110);  // already defined
    // A new variable is appended straight after the existing fields, without alignment padding.
    // The eight widths sum to 46, so the last float starts at 42.
    EXPECT_EQ(dataset.mapi[dataset.nvar - 1], usedwidth() - 4);
    EXPECT_EQ(usedwidth(), 4 + 8 + 1 + 2 + 4 + 3 + 20 + 4);
    // System variables skip the name checks.
    datastate.sysflag = 1;
    EXPECT_EQ(addvar("_n", kTypeByte), 0);
    // Duplicates are allowed for system variables, which makes the search direction matter: with
    // ten variables now defined, the forward search finds number 9 and the search from the end
    // finds number 10.
    EXPECT_EQ(addvar("_n", kTypeByte), 0);
    datastate.sysflag = 0;
    EXPECT_EQ(sysfindvar("_n"), dataset.nvar - 1);
    EXPECT_EQ(sysfindvarfromend("_n"), dataset.nvar);
}

TEST_F(Dataset, FindvarAbbreviations) {
    // Mode 1 looks for an existing variable and mode 0 asks for a new name. Success in mode 0
    // gives the position the variable would take, nvar + 1, and errors come back as negative
    // codes.
    EXPECT_EQ(talvo_findvar("price", 1, 0), -111);  // no variables defined
    EXPECT_EQ(talvo_findvar("price", 0, 0), 1);
    add("prices", kTypeFloat);
    add("price", kTypeFloat);
    add("weight", kTypeFloat);
    struct Case {
        const char* name;
        int mode, noab;
        unsigned char abbrev;
        int want;
    } cases[] = {
        {"price", 1, 0, 1, 2},   // exact wins over an earlier longer name
        {"pri", 1, 0, 1, -111},  // ambiguous
        {"pri", 1, 0, 0, -111},  // abbreviation off: not found
        {"wei", 1, 0, 1, 3},     {"wei", 1, 1, 1, -111}, {"wei", 1, 0, 0, -111},
        {"wei", 11, 0, 0, 4},    // tolerant: a new name
        {"price", 0, 0, 1, -110}, {"newname", 0, 0, 1, 4}, {"price", 10, 0, 1, 2},
        {"1abc", 1, 0, 1, -198},
    };
    // Mode 0 rejects an existing name with -110, while mode 10 returns its position. Mode 11
    // accepts an unknown name and gives the next free position, here 4. An abbreviation matches
    // only if it fits one variable, the global setting is on and noab is 0.
    for (const Case& c : cases) {
        datastate.talvo_varabbrev = c.abbrev;
        EXPECT_EQ(talvo_findvar(c.name, c.mode, c.noab), c.want) << c.name << " mode " << c.mode;
    }
    datastate.talvo_varabbrev = 1;
    EXPECT_EQ(findvarnoab("weight", 1), 3);
    EXPECT_EQ(findvarnoab("wei", 0), -111);
    // The test is one-sided: the first argument must be a leading part of the second, so the
    // longer name does not match the shorter one.
    EXPECT_TRUE(strhit("pri", "price"));
    EXPECT_FALSE(strhit("prices", "price"));
}

TEST_F(Dataset, MaxvarLimitsUserButNotSystemVariables) {
    char name[16];
    // User variables may fill all but one of the 5000 slots, since the last is kept for a system
    // variable.
    for (int k = 1; k <= 4999; ++k) {
        std::snprintf(name, sizeof name, "v%d", k);
        ASSERT_EQ(addvar(name, kTypeByte), 0) << k;
    }
    EXPECT_EQ(memlimits.maxvar, 5000);
    EXPECT_EQ(addvar("v5000", kTypeByte), 900);
    EXPECT_EQ(dataset.nvar, 4999);
    // The system flag opens the last slot but does not lift the limit itself, so the second system
    // variable is refused as well.
    datastate.sysflag = 1;
    EXPECT_EQ(addvar("(e)", kTypeByte), 0);
    EXPECT_EQ(addvar("(f)", kTypeByte), 900);
    datastate.sysflag = 0;
    EXPECT_EQ(dataset.nvar, 5000);
}

TEST_F(Dataset, RemvarKeepsUnmarked) {
    add("a", kTypeByte);
    add("b", 7);
    add("c", kTypeDouble);
    add("d", 3);
    dataset.nobs = 3;
    for (int j = 1; j <= 3; ++j) {
        store(1, j, j);
        safe_sstore(2, j, ("row" + std::to_string(j)).c_str());
        store(3, j, j * 1.5);
        safe_sstore(4, j, "zz");
    }
    // Markers 1, 0, 1, 1 in the marker row.
    store(1, 4, 1);
    // A string variable needs its marker as text, because store writes nothing to a string field.
    safe_sstore(2, 4, "0");
    store(3, 4, 1);
    safe_sstore(4, 4, "1");
    // remvar takes the last observation as the marker row, so the row must be counted before the
    // call. A nonzero marker removes the variable, and remvar drops the row again, bringing nobs
    // back to 3.
    ++dataset.nobs;
    remvar();
    EXPECT_EQ(dataset.nobs, 3);
    ASSERT_EQ(dataset.nvar, 1);
    EXPECT_STREQ(dataset.varlist[0], "b");
    EXPECT_EQ(dataset.typlist[0], 7);
    // The kept field moves from offset 1 to offset 0, so the rows read below also show that its
    // bytes moved with it.
    EXPECT_EQ(dataset.mapi[0], 0);
    char buf[16];
    for (int j = 1; j <= 3; ++j) EXPECT_STREQ(stalvo_data(1, j, buf), ("row" + std::to_string(j)).c_str());
}

TEST_F(Dataset, RemvarMiddleMovesTail) {
    for (const char* n : {"a", "b", "c", "d", "e"}) add(n, kTypeInt);
    dataset.nobs = 2;
    // Each value names its own origin: variable 4, observation 1 holds 41. A cell taken from the
    // wrong place is then recognizable.
    for (int v = 1; v <= 5; ++v)
        for (int j = 1; j <= 2; ++j) store(v, j, 10 * v + j);
    // Only a and d are kept. The first stays in place and d must close the gap of two removed int
    // fields, moving from offset 6 to offset 2.
    const double marks[] = {0, 1, 1, 0, 1};
    for (int v = 1; v <= 5; ++v) store(v, 3, marks[v - 1]);
    ++dataset.nobs;
    remvar();
    ASSERT_EQ(dataset.nvar, 2);
    EXPECT_STREQ(dataset.varlist[1], "d");
    EXPECT_EQ(talvo_data(2, 1), 41);
    EXPECT_EQ(talvo_data(2, 2), 42);
    EXPECT_EQ(talvo_data(1, 2), 12);
}

TEST_F(Dataset, WideningByHalfTheHeadroom) {
    // With observations present, widening a record uses space that the 1000 rows also need, so the
    // width eventually reaches a limit.
    dataset.nobs = 1000;
    int widenings = 0;
    char name[16];
    int rc = 0;
    for (int k = 1; k <= 2000 && rc == 0; ++k) {
        // These figures must be read before addvar, which changes them when it widens the record.
        const std::int32_t before = dataset.syslrecl;
        const std::int32_t cnt = dataarea.repart_cnt;
        const std::int32_t headroom = (reparmaxwidth() - dataset.syslrecl) / 2;
        // The extra 1 means that a record keeps a spare byte: with width 100 and 92 bytes used,
        // another double would fit exactly, yet need is 1 and the record is widened.
        const std::int32_t need = usedwidth() + 8 + 1 - dataset.syslrecl;
        std::snprintf(name, sizeof name, "d%d", k);
        rc = addvar(name, kTypeDouble);
        if (rc != 0) {
            // The record cannot grow by the 8 bytes any more.
            EXPECT_EQ(rc, 902);
            EXPECT_LT(headroom, 8);
            EXPECT_EQ(dataset.syslrecl, before);
        } else if (need > 0) {
            ++widenings;
            EXPECT_EQ(dataarea.repart_cnt, cnt + 1);
            // The growth is the largest of the bytes needed, 8 and half the remaining headroom,
            // rounded up to an even number; a headroom of 101 gives 102. Growing in such large
            // steps keeps repartitions rare.
            std::int32_t want = std::max({need, 8, headroom});
            want += want % 2;
            EXPECT_EQ(dataset.syslrecl - before, want) << "variable " << k;
        } else {
            EXPECT_EQ(dataset.syslrecl, before);
        }
    }
    EXPECT_EQ(rc, 902);
    EXPECT_EQ(dataarea.repart_cnt, widenings);
    EXPECT_GE(widenings, 3);
    EXPECT_LT(widenings, dataset.nvar / 10);  // far fewer repartitions than variables
    // Widening trades observations for width but must leave room for the rows already there.
    EXPECT_GE(dataset.maxobs, 1000);
}

TEST_F(Dataset, FixOldVartypes) {
    add("ob", 246);
    add("of", 249);
    add("od", 250);
    add("op", 246);
    dataset.nobs = 3;
    const double ob[] = {5, 127, -3};
    for (int j = 1; j <= 3; ++j) {
        std::int8_t b = static_cast<std::int8_t>(ob[j - 1]);
        // The raw copy puts the old representation in place directly, without relying on the store
        // conversion for old types.
        std::memcpy(dtaptr(1, j), &b, 1);
    }
    store(2, 1, 2.5);
    // The largest finite float and infinity both lie above the old float range, so both must turn
    // into missing.
    const std::uint32_t fbig = 0x7f7fffff, finf = 0x7f800000;
    std::memcpy(dtaptr(2, 2), &fbig, 4);
    std::memcpy(dtaptr(2, 3), &finf, 4);
    store(3, 1, 1e300);
    const std::uint64_t dbig = 0x7fefffffffffffffull;
    std::memcpy(dtaptr(3, 2), &dbig, 8);
    // The old double has a single missing value, so extended code 5 must come out as code 0 after
    // the conversion.
    store(3, 3, dotcode(5));
    // Only 120 forces the wider type. The 127 beside it is the old missing code and must become an
    // int missing value, not the number 127.
    const std::int8_t op[] = {120, 127, 1};
    for (int j = 1; j <= 3; ++j) std::memcpy(dtaptr(4, j), &op[j - 1], 1);

    ASSERT_EQ(fix_old_vartypes(), 0);
    EXPECT_EQ(dataset.typlist[0], kTypeByte);
    EXPECT_EQ(talvo_data(1, 1), 5);
    EXPECT_EQ(bits(talvo_data(1, 2)), bits(dotcode(0)));
    EXPECT_EQ(*dtaptr(1, 2), 101);
    EXPECT_EQ(talvo_data(1, 3), -3);
    EXPECT_EQ(dataset.typlist[1], kTypeFloat);
    EXPECT_EQ(talvo_data(2, 1), 2.5);
    EXPECT_EQ(bits(talvo_data(2, 2)), bits(dotcode(0)));
    EXPECT_EQ(bits(talvo_data(2, 3)), bits(dotcode(0)));
    EXPECT_EQ(dataset.typlist[2], kTypeDouble);
    EXPECT_EQ(talvo_data(3, 1), 1e300);
    EXPECT_EQ(bits(talvo_data(3, 2)), bits(dotcode(0)));
    EXPECT_EQ(bits(talvo_data(3, 3)), bits(dotcode(0)));
    // 120 does not fit a modern byte: the variable is promoted to int.
    EXPECT_EQ(dataset.typlist[3], kTypeInt);
    EXPECT_EQ(talvo_data(4, 1), 120);
    EXPECT_EQ(bits(talvo_data(4, 2)), bits(dotcode(0)));
    EXPECT_EQ(talvo_data(4, 3), 1);
}

TEST_F(Dataset, TypeNamesAndWidths) {
    struct Case {
        unsigned char code;
        const char* name;
        int width;
    } cases[] = {{251, "byte", 1}, {252, "int", 2}, {253, "long", 4}, {254, "float", 4}, {255, "double", 8},
                 {246, "byte", 1}, {250, "double", 8}, {17, "str17", 17},  {244, "str244", 244}};
    for (const Case& c : cases) {
        EXPECT_STREQ(exvtype(c.code), c.name);
        EXPECT_EQ(bytlenc(c.code), c.width);
        // The old codes 246 to 250 share their names with the modern types, so a name such as
        // "byte" can only convert back to the modern code, 251.
        if (c.code > 250 || c.code < 245) {
            EXPECT_EQ(cvtype(c.name), c.code);
        }
    }
    for (const char* bad : {"str0", "str245", "str", "string", "str1x", "Byte"}) EXPECT_EQ(cvtype(bad), 0) << bad;
    unsigned char codes[] = {251, 255, 20, 248};
    // The array is converted in place. Modern numeric codes drop by 5, as 251 to 246, while string
    // widths and codes that are already old stay as they are.
    map_vartypes_to_old(codes, 4);
    EXPECT_EQ(codes[0], 246);
    EXPECT_EQ(codes[1], 250);
    EXPECT_EQ(codes[2], 20);
    EXPECT_EQ(codes[3], 248);
    EXPECT_EQ(modernvartype(248), 253);
}

TEST_F(Dataset, ChangeCounter) {
    add("x", kTypeFloat);
    add("_t", kTypeFloat);
    // Starting just below the limit shows the wrap: 32765 goes to 32766 and then to 1, so the
    // counter does not return to 0. A change to the second variable, _t, does not count at all.
    datastate.updata = 32765;
    s_updata(1);
    EXPECT_EQ(datastate.updata, 32766);
    s_updata(1);
    EXPECT_EQ(datastate.updata, 1);
    s_updata(2);
    EXPECT_EQ(datastate.updata, 1);
}

TEST(DatasetLayout, OffsetsAreSixtyFourBit) {
    // Observation 10^7 at width 400: slot 9,999,999.
    EXPECT_EQ(cell_offset(9999999, 400, 396), 3999999996LL);
    // The LL suffix makes the expected product 64-bit as well. The result is far beyond 32 bits,
    // so any narrower step inside cell_offset would show.
    EXPECT_EQ(cell_offset(2147483646, 60000, 59999), 2147483646LL * 60000 + 59999);
    EXPECT_EQ(alignof(datasetdf), 64u);
}

// ---------------------------------------------------------------------------
// Cells under reordering and repartitioning: a random mixed dataset, a copy
// of every cell, and the checks that both access paths agree bit for bit.

class DatasetCells : public Dataset {
protected:
    // The mixed widths leave later numeric fields off their natural alignment. Packed in order,
    // the long starts at byte 22 and the last double at 58.
    std::vector<unsigned char> types{kTypeDouble, kTypeFloat, 9, kTypeByte, kTypeLong, kTypeInt, 30, kTypeDouble};
    // Variables count from 0 and observations from 1 here, so element 0 of each inner vector is
    // unused.
    std::vector<std::vector<std::uint64_t>> num;  // by variable, observation
    std::vector<std::vector<std::string>> str;

    void fill(std::int32_t n, unsigned seed) {
        std::mt19937_64 rng(seed);
        std::uniform_real_distribution<double> u(-1e6, 1e6);
        char name[24];
        for (std::size_t v = 0; v < types.size(); ++v) {
            std::snprintf(name, sizeof name, "v%zu", v + 1);
            add(name, types[v]);
        }
        dataset.nobs = n;
        for (std::int32_t j = 1; j <= n; ++j)
            for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
                if (isstrtype(dataset.typlist[v - 1])) {
                    // Lengths run from 0 to the full width inclusive, so both empty cells and full
                    // cells without a NUL occur.
                    std::string s(rng() % (dataset.typlist[v - 1] + 1), 'a');
                    for (char& c : s) c = static_cast<char>('a' + rng() % 26);
                    safe_sstore(v, j, s.c_str());
                } else {
                    const double x = rng() % 10 == 0 ? dotcode(static_cast<unsigned>(rng() % 27)) : u(rng);
                    store(v, j, x);
                }
            }
        // The reference copy holds what the cells read back as, not the generated numbers. A value
        // near 1e6 stored in a byte becomes missing, and that missing value is then what has to
        // survive.
        snapshot();
    }
    void snapshot() {
        num.assign(dataset.nvar, std::vector<std::uint64_t>(dataset.nobs + 1));
        str.assign(dataset.nvar, std::vector<std::string>(dataset.nobs + 1));
        char buf[250];
        for (std::int32_t v = 1; v <= dataset.nvar; ++v)
            for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
                // Both accessors are used on every variable, with no look at its type. The one
                // that does not fit gives missing or an empty string, which stays constant and
                // compares equal later.
                num[v - 1][j] = bits(talvo_data(v, j));
                str[v - 1][j] = stalvo_data(v, j, buf);
            }
    }
    void expect_unchanged(const char* when) {
        char buf[250];
        // Stopping after five mismatches keeps a layout error from printing a failure for every
        // cell.
        int bad = 0;
        for (std::int32_t v = 1; v <= dataset.nvar && bad < 5; ++v)
            for (std::int32_t j = 1; j <= dataset.nobs && bad < 5; ++j) {
                if (bits(talvo_data(v, j)) != num[v - 1][j] || str[v - 1][j] != stalvo_data(v, j, buf)) {
                    ADD_FAILURE() << when << ": variable " << v << " observation " << j;
                    ++bad;
                }
            }
    }
    void expect_fast_path_agrees() {
        // Column access steps from one observation to the next without consulting mapj, so it is
        // valid only while observation j sits in slot j - 1.
        ASSERT_TRUE(dataset.mapj_identity);
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
            const datacolumn col = data_column(v);
            for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
                ASSERT_EQ(bits(col.get(j)), bits(talvo_data(v, j))) << v << "," << j;
                ASSERT_EQ(col.ptr(j), dtaptr(v, j));
            }
        }
    }
    void shuffle(unsigned seed) {
        std::mt19937 rng(seed);
        for (std::int32_t j = dataset.nobs; j > 1; --j) {
            // k is drawn from 1 to j, so every position can be chosen, including j itself, which
            // needs no exchange.
            const auto k = static_cast<std::int32_t>(rng() % static_cast<unsigned>(j)) + 1;
            if (k == j) continue;
            exch(j, k);
            // The reference copy is swapped along with the dataset, so expect_unchanged compares
            // against the new order rather than the original one.
            for (std::size_t v = 0; v < num.size(); ++v) {
                std::swap(num[v][j], num[v][k]);
                std::swap(str[v][j], str[v][k]);
            }
        }
    }
};

TEST_F(DatasetCells, FastPathAgreesAndCellsSurviveReordering) {
    fill(3000, 7);
    expect_fast_path_agrees();
    shuffle(11);
    EXPECT_FALSE(dataset.mapj_identity);
    expect_unchanged("after exch");
    ASSERT_EQ(sortmapj(), 0);
    EXPECT_TRUE(dataset.mapj_identity);
    // The whole map up to tmaxobs must be restored, not just the entries of the 3000 observations
    // in use.
    for (std::int32_t k = 0; k < dataset.tmaxobs; ++k) ASSERT_EQ(dataset.mapj[k], k);
    expect_unchanged("after sortmapj");
    expect_fast_path_agrees();
    // Storing through the fast path reads back through the accessor.
    const datacolumn col = data_column(2);
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) col.put(j, j * 0.25);
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) ASSERT_EQ(talvo_data(2, j), j * 0.25);
}

TEST_F(DatasetCells, CellsSurviveEveryRepartition) {
    fill(2000, 3);
    shuffle(5);  // records out of order: the moves must follow the map
    // Each pair is a change in record width and a change in observation count. Steps that alter
    // only the count must still give a different width, as the check in the loop shows.
    const std::int64_t steps[][2] = {{300, 0}, {0, 5000}, {-100, 0}, {2000, 0}, {0, 40000}, {0, -30000}, {1, 0}};
    for (const auto& s : steps) {
        const std::int32_t w = dataset.syslrecl;
        ASSERT_EQ(repart(s[0], s[1]), 0) << s[0] << "," << s[1];
        EXPECT_NE(dataset.syslrecl, w);
        expect_unchanged("after repart");
        // When the number of slots shrinks, rows in high slots must move down, and their map
        // entries must then point below the new maxobs.
        for (std::int32_t k = 0; k < dataset.nobs; ++k) ASSERT_LT(dataset.mapj[k], dataset.maxobs);
    }
    // A refused repartition changes nothing.
    const std::int32_t w = dataset.syslrecl, mo = dataset.maxobs, tm = dataset.tmaxobs;
    unsigned char* start = dataset.xtraptr;
    // The request would leave a width two bytes below what the variables occupy. The next two
    // would leave no observations at all and push the count beyond 32 bits.
    EXPECT_EQ(repart(-(w - usedwidth() + 2), 0), 901);  // below the used width
    EXPECT_EQ(repart(0, -dataset.maxobs), 1010);
    EXPECT_EQ(repart(0, 2147483647), 901);
    EXPECT_EQ(dataset.syslrecl, w);
    EXPECT_EQ(dataset.maxobs, mo);
    EXPECT_EQ(dataset.tmaxobs, tm);
    EXPECT_EQ(dataset.xtraptr, start);
    expect_unchanged("after refusals");
    ASSERT_EQ(sortmapj(), 0);
    expect_unchanged("after sortmapj");
    expect_fast_path_agrees();
}

// Debug builds stop at an accessor given a variable or observation outside
// the dataset, or a raw access wider than the field; release builds carry
// no checks at all.
TEST_F(Dataset, AccessorsAssertBoundsAndWidthsInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "accessor assertions exist in debug builds only";
#else
    // In this style the child process runs the test program anew up to the death statement,
    // instead of continuing from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    add("b", kTypeByte);
    add("l", kTypeLong);
    add("s", 3);
    ASSERT_EQ(repartobs(1), 0);
    dataset.nobs = 2;
    // The upper bound for an observation is maxobs, not nobs. Writing beyond the current rows is
    // needed, for instance, to fill the marker row before remvar.
    store(2, dataset.maxobs, 1.0);  // the last record slot is in the area
    EXPECT_DEATH(talvo_data(0, 1), "var_exists");
    EXPECT_DEATH(talvo_data(4, 1), "var_exists");
    EXPECT_DEATH(store(1, 0, 1.0), "obs_in_area");
    EXPECT_DEATH(store(1, dataset.maxobs + 1, 1.0), "obs_in_area");
    EXPECT_DEATH(sstore(3, dataset.maxobs + 1, "ab"), "obs_in_area");
    EXPECT_DEATH(exch(1, dataset.maxobs + 1), "obs_in_area");
    EXPECT_DEATH(istore(1, 1, 7), "cell_width");  // a byte field holds no 4-byte value
    EXPECT_DEATH(idata(3, 1), "cell_width");
    istore(2, 1, 7);
    EXPECT_EQ(idata(2, 1), 7);
    // Type 245 lies between the widest string, 244, and the first old numeric type, 246, so it
    // belongs to neither group.
    dataset.typlist[0] = 245;
    EXPECT_DEATH(store(1, 1, 1.0), "245");
    // The valid type is put back so that teardown does not meet the bad code.
    dataset.typlist[0] = kTypeByte;
#endif
}

}  // namespace
}  // namespace talvo
