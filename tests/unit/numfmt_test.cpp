// Number formatting: a table of formats and values with their texts (the
// general, significant-digit, fixed and exponential kinds, commas, the
// decimal comma, missing values, hexadecimal dumps, wide formats), the
// format-text operations, and oracle runs of 10^5 random values against
// python3's own formatting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {
namespace {

// A run of n blanks, so an expected text shows its padding as a count: b(1) + "3.141593" is 9
// characters, the full width of %9.0g. n must not be negative, since the cast would turn it into a
// huge length.
std::string b(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The decimal-comma setting is shared state that outlives a test, so it is put back to 0 on both
// sides of each test that uses this fixture.
class NumFmt : public ::testing::Test {
protected:
    void SetUp() override { numfmtstate.talvo_dpc = 0; }
    // DecimalComma ends with the setting at 1; without this reset, tests outside the fixture that
    // run later would inherit it.
    void TearDown() override { numfmtstate.talvo_dpc = 0; }
};

// Texts are compared whole, padding included. The rows show what gives way when a width is too
// small: 123456.5 under %9.2fc would need 10 characters as 123,456.50, so the commas go and
// 123456.50 fills the 9. 1234567.5 under %9.2f needs 10 even without commas, so the exponential
// form is expected.
TEST_F(NumFmt, WorkedExamples) {
    struct Case {
        const char* fmt;
        double z;
        std::string text;
    } cases[] = {
        {"%9.0g", 3.14159265, b(1) + "3.141593"},
        {"%9.0g", 1.0 / 3, b(1) + ".3333333"},
        {"%9.0g", 2.0 / 3, b(1) + ".6666667"},
        {"%9.0g", 0.5, b(7) + ".5"},
        {"%9.0g", 1234567, b(2) + "1234567"},
        {"%9.0g", 12345678, b(1) + "1.23e+07"},
        {"%9.0g", -1234.5678, "-1234.568"},
        {"%9.0g", 0.0000123456, b(1) + ".0000123"},
        {"%9.0g", 0.00000123456, b(1) + "1.23e-06"},
        {"%9.0g", 99999995, b(1) + "1.00e+08"},
        {"%9.0g", 1e-300, b(1) + "1.0e-300"},
        {"%8.0g", 1e100, b(1) + "1.e+100"},
        {"%12.0gc", 1234567.891, b(1) + "1,234,567.9"},
        {"%9.0gc", 1234567, b(2) + "1234567"},
        {"%9.3g", 12345.6, b(4) + "12346"},
        {"%9.3g", 3.14159, b(5) + "3.14"},
        {"%9.3g", 0.00123456, b(3) + ".00123"},
        {"%10.4g", 2.0 / 3, b(5) + ".6667"},
        {"%4.2f", 123.45, "123.45"},
        {"%9.2f", 1234567.5, b(1) + "1.23e+06"},
        {"%9.2fc", 123456.5, "123456.50"},
        {"%12.2fc", 1234.5, b(4) + "1,234.50"},
        {"%-12.2fc", 1234.5, "1,234.50" + b(4)},
        {"%09.2f", 3.14159, "000003.14"},
        {"%6.2f", -0.001, b(1) + "-0.00"},
        {"%10.3e", 1234.5678, b(1) + "1.235e+03"},
        {"%10.0e", 1234.5678, b(1) + "1.235e+03"},
        {"%-9.0g", 3.5, "3.5" + b(6)},
        {"%9,2f", 1234.5, b(2) + "1234,50"},
        {"%21x", 1.0, "+1.0000000000000X+000"},
        {"%21x", 0.0, "+0.0000000000000X-3ff"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the format and value
    // in the message identify the row.
    for (const auto& c : cases) EXPECT_EQ(sreforms(c.fmt, c.z), c.text) << c.fmt << " " << c.z;
}

TEST_F(NumFmt, EdgeCases) {
    const double dotz = misval_code(26);
    // One step past .z, the last lettered code; such a value is expected to print as .z_.
    const double above_z = misval_code(27);
    // Adding 1 to the bit pattern gives the neighbouring double, which is no longer equal to the
    // .a code; the trailing underscore in .a_ marks that.
    const double between_a_b = std::bit_cast<double>(std::bit_cast<std::uint64_t>(misval_code(1)) + 1);
    // Some rows sit on either side of a limit. Under %4.2f, 12345.5 may overrun its width because
    // 12345.50 is exactly 8 characters, while 123456.5 would need 9 and turns exponential. Under
    // %5.1f, -9.99 rounds up to an extra digit, and -10.0 still fits.
    struct Case {
        const char* fmt;
        double z;
        std::string text;
    } cases[] = {
        // zero never shows a sign, and no zero stands before the point
        {"%9.0g", 0.0, b(8) + "0"},
        {"%9.0g", -0.0, b(8) + "0"},
        {"%9.2f", -0.0, b(5) + "0.00"},
        {"%9.0g", -0.5, b(6) + "-.5"},
        {"%10.0g", 1.0 / 3, b(1) + ".33333333"},
        {"%9.0g", 0.1, b(7) + ".1"},
        {"%9.0g", -12345678, "-1.23e+07"},
        {"%9.0g", 1e15, b(1) + "1.00e+15"},
        // fixed stops widening at 8 characters
        {"%4.2f", 12345.5, "12345.50"},
        {"%4.2f", 123456.5, b(1) + "1.2e+05"},
        {"%4.0f", -9999999, "-9999999"},
        {"%5.1f", -9.99, "-10.0"},
        {"%9.2f", 2.675, b(5) + "2.67"},  // the binary value, not the decimal text
        {"%-9.2f", 3.14159, "3.14" + b(5)},
        {"%-09.2f", 3.14159, "000003.14"},
        {"%09.2f", -3.14159, "-00003.14"},
        {"%12.2fc", -1234567.5, b(1) + "-1234567.50"},  // commas do not fit,
        {"%-13.2fc", -1234.5, "-1,234.50" + b(4)},
        // exponential digits and three-digit exponents
        {"%10.2e", 1234.5678, b(2) + "1.23e+03"},
        {"%-10.2e", -1234.5678, "-1.23e+03" + b(1)},
        {"%10.3e", -1.5e-200, "-1.50e-200"},
        {"%6.0e", 1.5, b(1) + "1.5e+00"},
        {"%9.0e", 9.996e99, b(1) + "1.00e+100"},
        // significant digits
        {"%9.2g", 123.456, b(6) + "123"},
        {"%9.1g", 0.25, b(6) + ".25"},  // at least two digits
        {"%12.4g", 1.23456e-50, b(3) + "1.235e-50"},
        {"%12.4g", 1.23456e-150, b(2) + "1.235e-150"},
        {"%10.4g", 123456789, b(1) + "1.235e+08"},
        {"%12.2gc", 1234567, b(3) + "1,234,567"},
        {"%-10.4g", 2.0 / 3, ".6667" + b(5)},
        // general with commas when they fit, and negative left-justified
        {"%-12.0gc", -1234567.891, "-1,234,567.9"},
        {"%-9.0g", -3.5, "-3.5" + b(5)},
        // width above 26
        {"%30.0g", 1.0 / 3, b(10) + ".3333333333333333148"},  // all 19 digits,
        {"%30.2f", 3.14159, b(26) + "3.14"},
        {"%-30.2f", 3.14159, "3.14" + b(26)},
        {"%30.3e", 1234.5678, b(21) + "1.235e+03"},
        {"%30.5g", 3.14159265, b(24) + "3.1416"},
        // missing values in any width and justification
        {"%9.0g", misval_code(0), b(8) + "."},
        {"%9.0g", misval_code(1), b(7) + ".a"},
        {"%-9.2f", dotz, ".z" + b(7)},
        {"%9.0g", above_z, b(6) + ".z_"},
        {"%9.0g", between_a_b, b(6) + ".a_"},
        {"%12.0gc", misval_code(0), b(11) + "."},
        {"%9.0g", std::nan(""), b(8) + "."},
        // hexadecimal kinds, "-" changing nothing, missing values as bits
        {"%-21x", 1.0, "+1.0000000000000X+000"},
        {"%21x", -2.5, "-1.4000000000000X+001"},
        {"%21x", 0x1p-1074, "+0.0000000000001X-3ff"},
        {"%21x", 0x1.8p-20, "+1.8000000000000X-014"},
        {"%21x", misval_code(0), "+1.0000000000000X+3ff"},
        {"%16H", 1.0, "3ff0000000000000"},
        {"%16L", 1.0, "000000000000f03f"},
        {"%-16H", -0.0, "0000000000000000"},
        {"%16H", misval_code(0), "7fe0000000000000"},
        {"%8H", 1.0, "3f800000"},
        {"%8L", 1.0, "0000803f"},
        {"%8H", misval_code(0), "7f800000"},
        // date formats floor a day number
        {"%td", 12.5, "13jan1960"},
    };
    for (const auto& c : cases) EXPECT_EQ(sreforms(c.fmt, c.z), c.text) << c.fmt << " " << c.z;
}

// A decimal comma can come from the setting or from a comma in the format itself, and having both
// gives the same text as either one. The thousands separator then becomes a point, as in 1.234,50,
// but the dot of a missing value stays a dot.
TEST_F(NumFmt, DecimalComma) {
    struct Case {
        unsigned char dpc;
        const char* fmt;
        double z;
        std::string text;
    } cases[] = {
        {1, "%12.2fc", 1234.5, b(4) + "1.234,50"},
        {1, "%9.0g", 1.0 / 3, b(1) + ",3333333"},
        {1, "%12.0gc", 1234567.891, b(1) + "1.234.567,9"},
        {1, "%10.3e", 1234.5678, b(1) + "1,235e+03"},
        {1, "%9,2f", 1234.5, b(2) + "1234,50"},
        {0, "%9,2f", 1234.5, b(2) + "1234,50"},
        {0, "%12,2fc", 1234.5, b(4) + "1.234,50"},
        {1, "%9.0g", misval_code(0), b(8) + "."},
    };
    for (const auto& c : cases) {
        // Must come before the call: sreforms takes only the format and the value, so the setting
        // reaches it through the shared state.
        numfmtstate.talvo_dpc = c.dpc;
        // The cast makes the message show 0 or 1; an unsigned char would be streamed as a raw
        // character.
        EXPECT_EQ(sreforms(c.fmt, c.z), c.text) << c.fmt << " dp " << int(c.dpc);
    }
}

TEST_F(NumFmt, MissingValueTexts) {
    EXPECT_STREQ(mvprform(misval_code(0)), ".");
    EXPECT_STREQ(mvprform(misval_code(2)), ".b");
    EXPECT_STREQ(mvprform(misval_code(26)), ".z");
    EXPECT_STREQ(mvprform(misval_code(200)), ".z_");
    // Setting low bits in the pattern of .c moves the value off the exact code but not as far as
    // .d, so the text keeps the letter and gains the underscore.
    EXPECT_STREQ(mvprform(std::bit_cast<double>(std::bit_cast<std::uint64_t>(misval_code(3)) | 0x123)), ".c_");
}

// A marker text is planted in the shared line buffer and checked again after the calls that write
// to a caller's buffer. A formatter that used outbuf as scratch space without restoring it would
// damage a line still being built.
TEST_F(NumFmt, SavingFormattersKeepOutbuf) {
    std::strcpy(outtext.outbuf, "a line being built");
    char dest[512];
    EXPECT_STREQ(safereforms(dest, "%9.2f", 3.14159), "     3.14");
    EXPECT_STREQ(outtext.outbuf, "a line being built");
    EXPECT_STREQ(safereforml(dest, "%9.0g", nullptr, 0.5), "       .5");
    EXPECT_STREQ(outtext.outbuf, "a line being built");
    char small[5];
    // The size includes the terminator, so 5 bytes hold four characters. The full text is five
    // blanks and 3.14, and its first four characters are all blanks.
    EXPECT_STREQ(async_reforms(small, sizeof small, "%9.2f", 3.14159), "    ");
    EXPECT_STREQ(async_reforms(dest, sizeof dest, "%-9.2f", 3.14159), "3.14     ");
    EXPECT_STREQ(outtext.outbuf, "a line being built");
    // This call follows the last check of outbuf, so the test makes no promise that sreforml
    // leaves that buffer alone.
    EXPECT_STREQ(sreforml("%9.0g", nullptr, 2), "        2");
}

// The text without its leading blanks (what a delimited file gets) is the
// planned text with them dropped, for every kind and width, whole numbers at
// the edge of a width, values that round up into the next digit, missing
// values and the values of float variables.
TEST_F(NumFmt, BareTextIsThePlannedTextWithoutLeadingBlanks) {
    std::vector<std::string> fmts = {"%9.2f", "%10.3e", "%-9.0g", "%9.0gc", "%9,0g", "%10.4g", "%21x", "%td",
                                     "%8.0f", "%-12.0g", "%030.0g"};
    // Widths 1 to 30 take in those too narrow for most values as well as those above 26, where the
    // wide formats begin.
    for (int w = 1; w <= 30; ++w) fmts.push_back("%" + std::to_string(w) + ".0g");
    std::vector<double> zs = {0.0, -0.0, 0.5, -0.5, 1, -1, 9.5, 99.5, 0.0001, 0.00012345, 1e-5, 123456.5,
                              9999999.5, 0.99999995, 1e15, 1e15 - 1, 1e16, 1e19, 1e20, 1e22, -1e22, 1e300,
                              -8.9e307, misval_code(0), misval_code(2), 0.1, 2.0 / 3, -2.0 / 3};
    // Each power of ten comes with its neighbours, where the digit count changes: k = 1 gives 9,
    // 10, 11, -9, -10, 9.5 and 3.33. At k = 16 doubles near p are up to 2 apart, so p - 1 and p +
    // 1 both round to p and merely repeat it.
    for (int k = 1; k <= 16; ++k) {
        const double p = std::pow(10.0, k);
        zs.insert(zs.end(), {p - 1, p, p + 1, -(p - 1), -p, p - 0.5, p / 3});
    }
    // The fixed seed gives the same generator sequence on every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int k = 0; k < 4000; ++k) {
        // The shift leaves 53 bits, which a double holds exactly, and the power of two runs from
        // -90 to 19. Magnitudes therefore stay below 2^72, about 4.7e21, and the float conversion
        // below can neither overflow nor turn a nonzero value into zero.
        const double x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 110) - 90);
        zs.push_back((rng() & 1) ? x : -x);
        zs.push_back(static_cast<float>(x));
        zs.push_back(std::round(x));
    }
    char want[512], got[512];
    for (const std::string& f : fmts) {
        numfmtplan plan;
        // The plan is made once per format and passed to both writers, so a difference between
        // them cannot come from reading the format twice.
        makefmtplan(f.c_str(), &plan);
        for (const double z : zs) {
            reforms_plan_into(want, plan, z);
            // Only leading blanks are skipped. The trailing blanks of a left-justified format
            // count as text: 0.5 under %-9.0g must come back as .5 with 7 blanks, and a length of
            // 9.
            const char* t = want;
            while (*t == ' ') ++t;
            const int n = reforms_plan_bare(got, plan, z);
            // ASSERT stops at the first mismatch; with 41 formats and over 12,000 values, one
            // mistake could otherwise flood the log.
            ASSERT_STREQ(got, t) << f << ' ' << z;
            ASSERT_EQ(n, static_cast<int>(std::strlen(t))) << f << ' ' << z;
        }
    }
}

// format_mem_amt uses M only for whole megabytes: 10485760 is 10 * 1048576 and gives 10M, but 1024
// bytes more gives 10241k. Kilobytes are cut, not rounded up, so 1500 gives 1k. The
// sreforms_memval texts keep three decimals instead, so half a megabyte is 0.500M.
TEST_F(NumFmt, MemoryAmounts) {
    char buf[24];
    EXPECT_STREQ(format_mem_amt(buf, 10485760), "10M");
    EXPECT_STREQ(format_mem_amt(buf, 0), "0M");
    EXPECT_STREQ(format_mem_amt(buf, 10485760 + 1024), "10241k");
    EXPECT_STREQ(format_mem_amt(buf, 1500), "1k");
    EXPECT_STREQ(sreforms_memval(1048576.0 * 1234.5), "1,234.500M");
    EXPECT_STREQ(sreforms_memval(524288.0), "0.500M");
    EXPECT_STREQ(sreforms_memval_u(2.25, "G"), "2.250G");
}

TEST_F(NumFmt, FormatTexts) {
    char d[49];
    struct StrCase {
        const char* fmt;
        // In these rows 0 keeps the justification of the format, 1 drops the minus sign and -1
        // adds one. A format that cannot be used, such as bad or %9.9f, falls back to %9s.
        int mode;
        const char* out;
    } sc[] = {
        {"%9.2f", 0, "%9s"},     {"%-9.2f", 0, "%-9s"},  {"%-9.2f", 1, "%9s"},
        {"%9.2f", -1, "%-9s"},   {"%12s", 0, "%12s"},    {"%~12s", 0, "%12s"},
        {"%21x", 0, "%21s"},     {"bad", 0, "%9s"},      {"%9.9f", 0, "%9s"},
    };
    for (const auto& c : sc) EXPECT_STREQ(strfmt(c.fmt, d, c.mode), c.out) << c.fmt << " " << c.mode;
    EXPECT_EQ(strfmtwid("%-14.2fc"), 14);
    EXPECT_EQ(strfmtwid("%x"), 9);
    EXPECT_EQ(std::string(blanksoffmt("%5s")), b(5));
    EXPECT_EQ(std::string(blanksoffmt("nonsense")), b(9));

    // The result takes its width from var and its decimals, kind and commas from req: %12.0g with
    // %8.3gc gives %12.3gc. A left-justifying minus in var is dropped. An exponential or invalid
    // request leaves var as it is, and a date request replaces it whole.
    struct SuCase {
        const char* var;
        const char* req;
        const char* out;
    } su[] = {
        {"%9.0g", "%5.2f", "%9.2f"},  {"%12.0g", "%8.3gc", "%12.3gc"}, {"%9.0g", "%10.2e", "%9.0g"},
        {"%9.0g", "%td", "%td"},      {"%9.0g", "bad", "%9.0g"},      {"%-8.0g", "%5.1f", "%8.1f"},
    };
    for (const auto& c : su) EXPECT_STREQ(suform(c.var, c.req, d), c.out) << c.var << " " << c.req;
    EXPECT_STREQ(suformd("%9.0g", "%td", d), "%td");                          // 9 wide: fits
    EXPECT_STREQ(suformd("%8.0g", "%tc", d), "%tc09");                        // clamped up to 9
    EXPECT_STREQ(suformd("%12.0g", "%tC", d), "%tC012");                      // chopped to 12

    // fixfmt only widens: asking for 5 leaves %9.0g alone, and 300 is capped at 244. Widening also
    // drops the minus and the leading zero, while a string format is left unchanged.
    struct FixCase {
        const char* fmt;
        int width;
        const char* out;
    } fx[] = {
        {"%9.0g", 12, "%12.0g"},   {"%-09.2f", 15, "%15.2f"}, {"%9,2fc", 11, "%11,2fc"},
        {"%9.0g", 5, "%9.0g"},     {"%9s", 20, "%9s"},        {"%9.0g", 300, "%244.0g"},
    };
    for (const auto& c : fx) {
        char f[49];
        // fixfmt rewrites its argument in place, so the literal is first copied into a writable
        // buffer with room for the longer width.
        std::strcpy(f, c.fmt);
        fixfmt(f, c.width);
        EXPECT_STREQ(f, c.out) << c.fmt << " " << c.width;
    }

    // rjust also works in place. A width below the present length changes nothing, but a result
    // never exceeds 79 characters here: a width of 120 puts the x at index 78, and a 100-character
    // text is cut to 79 although only 5 was asked for.
    char t[128];
    std::strcpy(t, "abc");
    rjust(t, 6);
    EXPECT_STREQ(t, "   abc");
    rjust(t, 2);
    EXPECT_STREQ(t, "   abc");
    std::strcpy(t, "x");
    rjust(t, 120);
    EXPECT_EQ(std::strlen(t), 79u);
    EXPECT_EQ(t[78], 'x');
    std::string longer(100, 'y');
    std::strcpy(t, longer.c_str());
    rjust(t, 5);
    EXPECT_EQ(std::strlen(t), 79u);
}

// --- oracles ------------------------------------------------------------------

constexpr const char* kPython = "/usr/bin/python3";

// Runs python3 on script with the bit patterns of xs (one hexadecimal
// integer per line); returns its output lines.
std::vector<std::string> python_lines(const std::string& script, const std::vector<double>& xs) {
    // The process id in the folder name keeps test processes that run at the same time from
    // overwriting each other's files.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("numfmt_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in.txt", out = dir / "out.txt", py = dir / "oracle.py";
    {
        // The inner block closes the file, and so flushes it, before python3 reads it; the unnamed
        // stream that writes the script closes at the end of its own statement for the same
        // reason.
        std::ofstream f(in);
        char line[24];
        for (double x : xs) {
            // Bits rather than decimal text make both sides format the identical double: 1.0 is
            // sent as 3ff0000000000000. Sixteen digits, the newline and the terminator take 18 of
            // the 24 bytes.
            std::snprintf(line, sizeof line, "%016llx\n",
                          static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)));
            f << line;
        }
    }
    std::ofstream(py) << script;
    const std::string cmd = std::string(kPython) + " " + py.string() + " <" + in.string() + " >" + out.string();
    std::vector<std::string> lines;
    // A failed run returns no lines, which compare detects as a count mismatch.
    if (std::system(cmd.c_str()) != 0) return lines;
    std::ifstream f(out);
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    std::filesystem::remove_all(dir);
    return lines;
}

// The '>d' layout is big-endian and matches the hexadecimal lines, which start with the most
// significant digit. Scripts are appended to this text and find the values in xs.
const char* kReadValues =
    "import struct, sys\n"
    "xs = [struct.unpack('>d', bytes.fromhex(l.strip()))[0] for l in sys.stdin]\n";

class NumFmtOracle : public NumFmt {
protected:
    // The base reset runs first, so the setting is 0 before the check for python3. Skipping inside
    // SetUp also keeps the test body from running.
    void SetUp() override {
        NumFmt::SetUp();
        if (::access(kPython, X_OK) != 0) GTEST_SKIP() << "no " << kPython;
    }
    // The script must print exactly one line per value, since lines are paired with values by
    // position. Reporting stops after 10 mismatches per format.
    void compare(const char* fmt, const std::vector<double>& xs, const std::string& script) {
        const auto want = python_lines(script, xs);
        ASSERT_EQ(want.size(), xs.size()) << "python3 failed for " << fmt;
        int bad = 0;
        for (std::size_t k = 0; k < xs.size() && bad < 10; ++k) {
            const std::string got = sreforms(fmt, xs[k]);
            if (got != want[k]) {
                ++bad;
                ADD_FAILURE() << fmt << " of " << std::hexfloat << xs[k] << ": got [" << got << "] python ["
                              << want[k] << "]";
            }
        }
    }
};

// Values whose integer part fits the width (python never switches to the
// exponential form): magnitudes from 1e-8 up to 10^maxdigits, both signs,
// plus exact halves in the last decimal.
std::vector<double> fixed_values(int maxdigits, int decimals, std::uint64_t seed) {
    std::mt19937_64 gen(seed);
    // Drawing the exponent evenly spreads the values over all the decades; plain uniform values
    // would nearly all have the largest digit count. The factor below 1 keeps magnitudes under
    // 10^maxdigits.
    std::uniform_real_distribution<double> mant(0.0, 1.0), mag(-8.0, maxdigits);
    std::vector<double> xs;
    xs.reserve(100000);
    while (xs.size() < 90000) {
        double x = mant(gen) * std::pow(10.0, mag(gen));
        if (gen() & 1) x = -x;
        if (x != 0.0) xs.push_back(x);
    }
    std::uniform_int_distribution<int> ints(-99999, 99999);
    const double unit = std::pow(10.0, -decimals);
    while (xs.size() < 100000) {
        // With two decimals, 12 gives 0.125, halfway between 0.12 and 0.13, where a rounding slip
        // shows. Many such products are not exact in binary, so the true side of the half has to
        // decide.
        const double x = (ints(gen) + 0.5) * unit;
        if (x != 0.0) xs.push_back(x);
    }
    return xs;
}

TEST_F(NumFmtOracle, FixedAgainstPython) {
    struct Case {
        const char* fmt;
        int maxdigits;  // digits of the integer part that fit with a sign
        int decimals;
    } cases[] = {{"%9.2f", 5, 2}, {"%12.4f", 6, 4}, {"%-10.3f", 5, 3}};
    std::uint64_t seed = 20240;
    for (const auto& c : cases) {
        const auto xs = fixed_values(c.maxdigits, c.decimals, seed++);
        // The same format text goes to python's % operator, so width and left justification are
        // compared along with the digits.
        compare(c.fmt, xs, std::string(kReadValues) + "for x in xs: print('" + c.fmt + "' % x)\n");
    }
}

// Random bit patterns, without infinities, NaNs and negative zero.
std::vector<double> random_bits(std::uint64_t seed) {
    std::mt19937_64 gen(seed);
    std::vector<double> xs;
    xs.reserve(100000);
    // Zero and the smallest subnormal are put in by hand, since random patterns would hardly ever
    // hit them.
    xs.push_back(0.0);
    xs.push_back(0x1p-1074);
    xs.push_back(-0x1.fffffffffffffp-1023);
    while (xs.size() < 100000) {
        const std::uint64_t u = gen();
        // An exponent field of all ones means infinity or NaN. Negative zero is left out because
        // the %16H kind prints it as all zeros, as EdgeCases expects, while python would keep the
        // sign bit.
        if (((u >> 52) & 0x7ff) == 0x7ff || u == 0x8000000000000000ull) continue;
        xs.push_back(std::bit_cast<double>(u));
    }
    return xs;
}

// Python writes zero with exponent 0 and subnormals with -1022, both with lead digit 0. The script
// maps that digit to -1023, which prints as the expected -3ff.
TEST_F(NumFmtOracle, HexAgainstPython) {
    const auto xs = random_bits(777);
    // float.hex gives [-]0x<lead>.<hex>p<dec exp>; the same bits written as
    // sign, lead digit, 13 mantissa digits and the biased exponent - 1023.
    compare("%21x", xs,
            std::string(kReadValues) +
                "for x in xs:\n"
                "    h = x.hex()\n"
                "    sign = '-' if h.startswith('-') else '+'\n"
                "    h = h.lstrip('-')[2:]\n"
                "    mant, e = h.split('p')\n"
                "    lead, frac = mant.split('.')\n"
                "    e = int(e) if lead == '1' else -1023\n"
                "    print('%s%s.%sX%s%03x' % (sign, lead, frac.ljust(13, '0'), '-' if e < 0 else '+', abs(e)))\n");
    compare("%16H", xs, std::string(kReadValues) + "for x in xs: print(struct.pack('>d', x).hex())\n");
}

}  // namespace
}  // namespace talvo

namespace talvo {
namespace {

// The 19-digit expansion agrees with the C library's "%.18e" on whole
// numbers, float values, doubles of every magnitude and exact ties at the
// 20th digit (a 14-digit whole number plus an odd multiple of 1/64).
TEST(DecExpand19, MatchesPrintf) {
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> xs = {0.0, 1.0, 0.1, 0.15, 9.5, 1e-4, 0.99999999999999999, 9007199254740991.0,
                              9007199254740993.0, 1e300, 5e-324, 123456789012345.5};
    for (int k = 0; k < 200000; ++k) {
        // Magnitudes run from 1e-8 up to 1e18, spread evenly by decade.
        const double mag = std::pow(10.0, -8.0 + 26.0 * u(g));
        xs.push_back(mag * u(g));
        xs.push_back(static_cast<float>(mag * u(g)));
        xs.push_back(std::floor(mag * u(g)));
        // The whole part has 14 digits and an odd multiple of 1/64 has six decimals ending in 5
        // (1/64 = 0.015625), so the 20th and last digit is 5: an exact tie. Values below 9e13 need
        // at most 47 bits, which leaves room for the 6 fraction bits, so the sum is exact.
        const double whole = std::floor(1e13 + 8e13 * u(g));
        xs.push_back(whole + static_cast<double>(2 * (g() % 32) + 1) / 64.0);
    }
    for (const double x : xs) {
        // The reference is built from the absolute value, so decexpand19 must give the same digits
        // and exponent for both signs.
        for (const double z : {x, -x}) {
            char ref[64];
            std::snprintf(ref, sizeof ref, "%.18e", std::fabs(z));
            // Skipping the point at index 1 joins the lead digit to the 18 decimals: 9.5 gives 95
            // followed by 17 zeros, with exponent 0.
            std::string want = std::string(1, ref[0]) + std::string(ref + 2, 18);
            const int wantx = std::atoi(std::strchr(ref, 'e') + 1);
            char got[20];
            const int gotx = decexpand19(z, got);
            ASSERT_EQ(want, std::string(got)) << z;
            ASSERT_EQ(wantx, gotx) << z;
        }
    }
}

}  // namespace
}  // namespace talvo
