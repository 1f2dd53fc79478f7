// Files of the older releases, made by a small generator from the format
// description: header sizes and label widths, letter type codes, byte
// order, the single missing values, the old double missing value, names
// with periods and the empty time stamp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/files/use_cmd.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using bytes = std::vector<unsigned char>;

// The letters are all below 128 and string codes start at 128, so `type >= 128` is the test for a
// string throughout. A numeric variable needs one value for each observation; a string leaves
// `values` empty.
struct oldvar {
    std::string name;
    unsigned char type;  // letter ('b', 'i', 'l', 'f', 'd') or 127 + width
    std::vector<double> values;
    std::string text;     // for strings: one value for all observations
};

// Writes the low `n` bytes of `v`. For n = 2 and v = 0x0102 the result is 01 02 with hilo and 02
// 01 without.
void put(bytes& b, std::uint64_t v, int n, bool hilo) {
    for (int k = 0; k < n; ++k) {
        const int shift = hilo ? 8 * (n - 1 - k) : 8 * k;
        b.push_back(static_cast<unsigned char>((v >> shift) & 0xff));
    }
}

// Always `width` bytes: longer text is cut without a NUL and shorter text is padded with zeros. A
// string value that fills its width, such as "abcd" in 4 bytes, therefore has no terminator.
void field(bytes& b, const std::string& s, std::size_t width) {
    bytes f(width, 0);
    std::memcpy(f.data(), s.data(), std::min(s.size(), width));
    b.insert(b.end(), f.begin(), f.end());
}

unsigned char modern(unsigned char letter) {
    switch (letter) {
    case 'b': return 251;
    case 'i': return 252;
    case 'l': return 253;
    case 'f': return 254;
    case 'd': return 255;
    // String codes lose the offset 127, so 131 becomes 4, the plain width.
    default: return static_cast<unsigned char>(letter - 127);
    }
}

// A whole file of the release, its numbers in the given order.
bytes makefile(int release, bool hilo, const std::vector<oldvar>& vars, int nobs, const std::string& stamp) {
    // The parts must come in the order the reader takes them: header, types, names, sort list,
    // formats, value label names, variable labels, expansion fields, data. Nothing marks where
    // most of them start, so one wrong width shifts all that follows.
    bytes b;
    const int nv = static_cast<int>(vars.size());
    b.push_back(static_cast<unsigned char>(release));
    if (release == 102) {
        b.push_back(0);
        b.push_back(1);
        b.push_back(0);
        put(b, nv, 2, false);
        put(b, static_cast<std::uint16_t>(nobs), 2, false);
        field(b, "old", 32);
        // Release 102 has no byte order mark, so the sort list and the data below must also go low
        // byte first, even when the caller asked for the other order.
        hilo = false;
    } else {
        b.push_back(hilo ? 1 : 2);
        b.push_back(1);
        b.push_back(0);
        put(b, nv, 2, hilo);
        put(b, static_cast<std::uint32_t>(nobs), 4, hilo);
        if (release < 107) {
            field(b, "old", 32);
            if (release >= 105) field(b, stamp, 18);
        } else {
            field(b, "newer", 81);
            field(b, stamp, 18);
        }
    }
    // Not a simple threshold: 111 has the numeric codes, 112 goes back to letters, and 113 onward
    // has the numeric codes again.
    const bool modcodes = release == 111 || release >= 113;
    for (const auto& v : vars) b.push_back(modcodes ? modern(v.type) : v.type);
    const std::size_t nw = release >= 110 ? 33 : 9;
    for (const auto& v : vars) field(b, v.name, nw);
    // The list has one entry more than there are variables. With the first entry 1 and zeros after
    // it, the first zero ends the sort order.
    put(b, 1, 2, hilo);  // sorted by the first variable
    for (int k = 0; k < nv; ++k) put(b, 0, 2, hilo);
    const std::size_t fw = release >= 114 ? 49 : release >= 105 ? 12 : 7;
    for (const auto& v : vars) field(b, v.type >= 128 ? "%9s" : "%9.0g", fw);
    // Value label names, left empty, have the same width as variable names.
    for (int k = 0; k < nv; ++k) field(b, "", nw);
    for (int k = 0; k < nv; ++k) field(b, "lab", release >= 107 ? 81 : 32);
    // An ending expansion field, all zero: a type byte and a length, which takes four bytes from
    // release 110 and two before it. Releases before 105 have none.
    if (release >= 105) b.insert(b.end(), release >= 110 ? 5 : 3, 0);
    // Data go observation by observation, with the variables side by side in each row and no
    // padding between them.
    for (int j = 0; j < nobs; ++j)
        for (const auto& v : vars) {
            // Strings have no entry in `values`, so indexing it for them would read past the end.
            const double x = v.type >= 128 ? 0 : v.values[j];
            switch (v.type) {
            case 'b': put(b, static_cast<std::uint8_t>(static_cast<std::int8_t>(x)), 1, hilo); break;
            // Through the signed type first: -5 becomes 0xFFFB as wanted, while converting a
            // negative double straight to an unsigned type is undefined.
            case 'i': put(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(x)), 2, hilo); break;
            case 'l': put(b, static_cast<std::uint32_t>(static_cast<std::int32_t>(x)), 4, hilo); break;
            // The bits are copied into an integer so that put() decides the byte order, whatever
            // the order of the machine running the test.
            case 'f': { float f = static_cast<float>(x); std::uint32_t u; std::memcpy(&u, &f, 4); put(b, u, 4, hilo); break; }
            case 'd': { std::uint64_t u; std::memcpy(&u, &x, 8); put(b, u, 8, hilo); break; }
            default: field(b, v.text, v.type - 127u); break;
            }
        }
    return b;
}

// Writes generated bytes to a file and loads them with the real `use` handler, so the header
// reader and the conversions are tested together through the dataset they leave behind.
class DtaOld : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        line_.install();
        // Without a data area no load can work, so a failure here ends the set-up at once.
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(16 << 20));
        memlimits.maxvar = 5000;
        datastate.talvo_varabbrev = 1;
        bystate.byvar = 0;
        verstate.vernum = 1010;
        datastate.updata = 0;
    }
    void TearDown() override {
        unlink(path_.c_str());
        // The macros outlive a load; left in place, a stamp from this test could be seen by a
        // later one that expects none.
        macerase("S_FN");
        macerase("S_FNDATE");
        testsup::close_dataset();
        line_.restore();
        RoutedStreamTest::TearDown();
    }
    int load(const bytes& f) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before `use` opens it. Truncating matters because each load reuses the path
        // and a shorter file must not keep an old tail.
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
        // `clear` lets a load replace the data of the one before it. The result is the return code
        // of the command.
        return testsup::run_handler(cmd_, use, (path_ + ", clear").c_str());
    }
    testsup::console_line line_;
    std::string cmd_;
    // The process number keeps test programs running at the same time from overwriting each
    // other's file.
    std::string path_ = "/tmp/dta_old_test_" + std::to_string(getpid()) + ".dta";
};

TEST_F(DtaOld, EveryReleaseLoads) {
    const double dot = misval_code(0);
    const double big = 0x1p1023;
    for (int release : {102, 103, 104, 105, 106, 107, 108, 110, 111, 112, 113, 114})
        for (bool hilo : {false, true}) {
            // Old releases have a single missing value, the largest number of the type: 127 for a
            // byte. Newer ones start their missing values lower, at 101, so that code is used for
            // them.
            const bool smv = release < 112;
            // The first observation holds ordinary numbers and the second the missing code of each
            // type in that release. For doubles the code is 2^333 before 108 and 2^1023 from 108
            // on; for floats it is 2^127 throughout.
            const std::vector<oldvar> vars = {
                {"b", 'b', {1, smv ? 127.0 : 101.0}, ""},
                {"i", 'i', {-5, smv ? 32767.0 : 32741.0}, ""},
                {"l", 'l', {70000, smv ? 2147483647.0 : 2147483621.0}, ""},
                {"f", 'f', {0.5, 0x1p127}, ""},
                {"d", 'd', {-2.25, release < 108 ? std::ldexp(1.0, 333) : big}, ""},
                {"s", 127 + 4, {}, "abcd"},
            };
            // The failure text runs release and order together: 1021 is release 102 with the high
            // byte first.
            ASSERT_EQ(load(makefile(release, hilo, vars, 2, " 5 Mar 2001 10:20")), 0) << release << hilo;
            ASSERT_EQ(dataset.nvar, 6) << release;
            ASSERT_EQ(dataset.nobs, 2) << release;
            EXPECT_EQ(talvo_data(1, 1), 1) << release;
            EXPECT_EQ(talvo_data(2, 1), -5) << release;
            EXPECT_EQ(talvo_data(3, 1), 70000) << release;
            EXPECT_EQ(talvo_data(4, 1), 0.5) << release;
            EXPECT_EQ(talvo_data(5, 1), -2.25) << release;
            // Whatever code the file used, all five numeric types must come out as the same
            // missing value.
            for (std::int32_t v = 1; v <= 5; ++v) EXPECT_EQ(talvo_data(v, 2), dot) << release << " var " << v;
            char buf[8];
            EXPECT_STREQ(stalvo_data(6, 1, buf), "abcd") << release;
            for (std::int32_t v = 1; v <= 6; ++v) EXPECT_TRUE(dataset.typlist[v - 1] <= 244 || dataset.typlist[v - 1] >= 251) << release;
            EXPECT_EQ(dataset.srtlist[0], 1) << release;
            const char* stamp = macptr("S_FNDATE");
            // Releases 102 to 104 have no stamp in the header, so `use` leaves the macro undefined
            // and does not set it to an empty string.
            if (release >= 105) {
                ASSERT_NE(stamp, nullptr) << release;
                EXPECT_STREQ(stamp, " 5 Mar 2001 10:20");
            } else {
                EXPECT_EQ(stamp, nullptr) << release;
            }
            printed();
        }
}

TEST_F(DtaOld, OldConversions) {
    // 2^333 is missing in release 107 only; a number in 108.
    const double v333 = std::ldexp(1.0, 333);
    const std::vector<oldvar> dv = {{"d", 'd', {v333, 1}, ""}};
    ASSERT_EQ(load(makefile(107, false, dv, 2, " 1 Jan 2000 00:00")), 0);
    EXPECT_EQ(talvo_data(1, 1), misval_code(0));
    EXPECT_EQ(dataset.srtlist[0], 0);  // the sorted variable changed
    EXPECT_NE(printed().find("Warning:  old-format data was sorted by d"), std::string::npos);
    ASSERT_EQ(load(makefile(108, false, dv, 2, " 1 Jan 2000 00:00")), 0);
    EXPECT_EQ(talvo_data(1, 1), v333);
    // Periods in names of releases before 107.
    const std::vector<oldvar> pv = {{"a.b", 'b', {1}, ""}, {"a_b", 'b', {2}, ""}};
    ASSERT_EQ(load(makefile(105, false, pv, 1, " 1 Jan 2000 00:00")), 0);
    EXPECT_STREQ(dataset.varlist[0], "a1b");
    EXPECT_STREQ(dataset.varlist[1], "a_b");
    EXPECT_NE(printed().find("Warning:  renamed a.b to a1b"), std::string::npos);
    // A byte above 100 in an old release widens the variable.
    const std::vector<oldvar> bv = {{"x", 'b', {120, 127}, ""}};
    ASSERT_EQ(load(makefile(111, false, bv, 2, " 1 Jan 2000 00:00")), 0);
    EXPECT_EQ(dataset.typlist[0], kTypeInt);
    EXPECT_EQ(talvo_data(1, 1), 120);
    EXPECT_EQ(talvo_data(1, 2), misval_code(0));
    // Release 102 counts observations in 16 bits; 109 does not exist.
    bytes f = makefile(102, false, bv, 2, "");
    ASSERT_EQ(load(f), 0);
    EXPECT_EQ(dataset.nobs, 2);
    // Only the release byte changes, so the refusal comes from the number 109 itself and not from
    // damage elsewhere.
    f[0] = 109;
    EXPECT_EQ(load(f), 610);
}

}  // namespace
}  // namespace talvo
