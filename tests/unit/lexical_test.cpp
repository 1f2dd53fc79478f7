// The lexical checks and conversions: one table of texts with the result
// each routine gives and the message it prints, plus the hexadecimal
// notation and display-format descriptions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "engine/lang/lexical.h"
#include "engine/lang/strutil.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Routes the output of one test to a recorder; messages() joins the lines.
class LexicalTest : public testsup::RoutedStreamTest {
protected:
    // The base set-up runs first because it puts the recorder in place. c_outlev is then set to 0,
    // so that each test starts from the same level whatever ran before it.
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
    }
    // Gives only what was printed since the last call. The table depends on this: a case that
    // expects "" may follow one that printed an error.
    std::string messages() { return printed(); }
};

// Puts the return code and the value into one string, so one comparison covers both. 17
// significant digits identify a double exactly, which is why 99.99 appears as 99.989999999999995,
// while %g still prints 0.5 as plain 0.5.
std::string num(int rc, double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %.17g", rc, x);
    return buf;
}

// Compares doubles by their bit pattern, because == can't tell -0 from 0.
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
// The pattern that "." converts to. It is an ordinary finite double, 2^1023, and not a NaN; the
// lettered codes add the letter's place in the alphabet, shifted left by 40 bits.
constexpr std::uint64_t kDot = 0x7fe0000000000000ULL;

// Names on both sides of the limit: 32 characters pass and 33 are refused. The limit for local
// macro names is 31, because chklmname puts "_" in front and the result then has 32.
const std::string kName32(32, 'a');
const std::string kName33(33, 'a');
const std::string kLocal31(31, 'm');
const std::string kLocal32(32, 'm');

TEST_F(LexicalTest, ChecksAndConversions) {
    // The call is held in a function and not made while the table is built, so that its output can
    // be fetched straight after it and matched to its own case.
    struct Case {
        const char* what;
        std::function<std::string()> run;  // the routine's result as text
        std::string result;
        std::string message;
    };
    // The inner lambdas here keep the bare pointer, so the text must outlive the table; string
    // literals do.
    const auto ifint = [](const char* t) { return [t] { return std::to_string(chkifint(t)); }; };
    // x starts at -7, a value no successful case gives. "1 -7" therefore shows both that the text
    // was refused and that the caller's variable was left alone.
    const auto toz = [](const char* t, int missing) {
        return [t, missing] {
            double x = -7;
            const int rc = cnvstoz(t, &x, missing);
            return num(rc, x);
        };
    };
    // The same marker as in toz: "x" gives "2 -7" and "12a" gives "1 -7", so the two kinds of
    // refusal differ in code but neither stores a value.
    const auto toi = [](const char* t) {
        return [t] {
            int v = -7;
            const int rc = cnvstoi(t, &v);
            return std::to_string(rc) + " " + std::to_string(v);
        };
    };
    const auto name = [](std::string t, int noisy) { return [t, noisy] { return std::to_string(chkname(t.c_str(), noisy)); }; };
    // The cases show how kinds narrows the answer: 1 refuses %9s, 2 refuses %9.0g and %td, and 3
    // takes both numeric and string formats. The centring "~" of %~12s passes with 13 but not with
    // 3.
    const auto fmt = [](const char* f, int kinds) { return [f, kinds] { return std::to_string(chkfmt(f, kinds)); }; };
    // The result is copied into a std::string because out ends with the call.
    const auto port = [](const char* f) {
        return [f] {
            char out[49];
            portablefmt(out, f);
            return std::string(out);
        };
    };
    // Refused levels leave x at -7, so the expected text "198 -7" also checks that no half-read
    // number gets out.
    const auto level = [](const char* t) {
        return [t] {
            double x = -7;
            const int rc = chkcilevel(&x, t, 1);
            return num(rc, x);
        };
    };

    // Hexadecimal texts are a base-16 fraction times a power of two: +1.8000000000000X+001 is 1.5
    // * 2 = 3, and X-001 halves 1 to 0.5. The integer 4294967297 would wrap to 1 in 32 bits, so
    // 2147483647 proves the clamp. The name with multi-byte letters is split before its final "e",
    // since "e" is a hex digit and would otherwise join the \x9f escape. "chklmname 32" fills o
    // with "x" first to show that a refused name leaves it untouched.
    const Case cases[] = {
        // integers
        {"chkifint leading blanks", ifint("  12"), "0", ""},
        {"chkifint trailing blank", ifint("12 "), "1", ""},
        {"chkifint lone sign", ifint("-"), "2", ""},
        {"chkifint exponent", ifint("1e3"), "1", ""},
        // cnvstoi clamps instead of wrapping
        {"cnvstoi", toi("-42"), "0 -42", ""},
        {"cnvstoi 2^32+1", toi("4294967297"), "0 2147483647", ""},
        {"cnvstoi -(2^32+1)", toi("-4294967297"), "0 -2147483648", ""},
        {"cnvstoi beyond 64 bits", toi("99999999999999999999999"), "0 2147483647", ""},
        {"cnvstoi not a number", toi("x"), "2 -7", ""},
        {"cnvstoi trailing text", toi("12a"), "1 -7", ""},
        // doubles
        {"cnvstoz d exponent", toz("1d3", 0), "0 1000", ""},
        {"cnvstoz .5", toz(".5", 0), "0 0.5", ""},
        {"cnvstoz 5.", toz("5.", 0), "0 5", ""},
        {"cnvstoz .", toz(".", 0), "1 -7", ""},
        {"cnvstoz .b without missing", toz(".b", 0), "1 -7", ""},
        {"cnvstoz .ab", toz(".ab", 1), "1 -7", ""},
        {"cnvstoz hex 3", toz("+1.8000000000000X+001", 0), "0 3", ""},
        {"cnvstoz hex 0.5", toz("+1.0000000000000X-001", 0), "0 0.5", ""},
        {"cnvstoz hex short fraction", toz("-1.8x+1", 0), "0 -3", ""},
        {"cnvstoz hex zero", toz("0.000X-3ff", 0), "0 0", ""},
        {"cnvstoz hex exponent 4 digits", toz("1.0X+0001", 0), "1 -7", ""},
        {"cnvstoz hex exponent 400", toz("1.0X+400", 0), "1 -7", ""},
        {"cnvstoz overflow", toz("1e400", 0), "1 -7", ""},
        // names
        {"chkname 32 characters", name(kName32, 1), "0", ""},
        {"chkname 33 characters", name(kName33, 1), "198", kName33 + " invalid name\n"},
        {"chkname leading digit", name("1x", 1), "198", "1x invalid name\n"},
        {"chkname period", name("a.b", 1), "198", "a.b invalid name\n"},
        {"chkname empty", name("", 1), "198", "nothing found where name expected\n"},
        {"chkname quiet", name("a-b", 0), "198", ""},
        {"chkname underscore", name("_a", 1), "0", ""},
        {"chkname _n", name("_n", 1), "0", ""},
        {"chkname multi-byte letter", name("gr\xc3\xb6\xc3\x9f" "e", 1), "198", "gr\xc3\xb6\xc3\x9f" "e invalid name\n"},
        {"chkname control character", name("a\tb", 0), "198", ""},
        {"chkreserved _n", [] { return std::to_string(chkreserved("_n")); }, "198",
         "_n invalid name (reserved word)\n"},
        {"chkreserved byte", [] { return std::to_string(chkreserved("byte")); }, "198",
         "byte invalid name (reserved word)\n"},
        {"chkreserved bytes", [] { return std::to_string(chkreserved("bytes")); }, "0", ""},
        {"chkreskeywrds using", [] { return std::to_string(chkreskeywrds("using")); }, "198",
         "using invalid name (reserved word)\n"},
        {"chklmname 31", [] { char o[34]; int rc = chklmname(o, kLocal31.c_str()); return std::to_string(rc) + " " + o; },
         "0 _" + kLocal31, ""},
        {"chklmname 32", [] { char o[34] = "x"; int rc = chklmname(o, kLocal32.c_str()); return std::to_string(rc) + " " + o; },
         "198 x", "local macro name " + kLocal32 + " too long\n"},
        {"cls_chkname new", [] { return std::to_string(cls_chkname(1, "new", 1)); }, "198",
         "new invalid member variable identifier\n"},
        {"cls_chkname News", [] { return std::to_string(cls_chkname(0, "News", 1)); }, "0", ""},
        // display formats
        {"chkfmt %9.2fc", fmt("%9.2fc", 3), "0", ""},
        {"chkfmt %-12s", fmt("%-12s", 3), "0", ""},
        {"chkfmt %21x", fmt("%21x", 3), "0", ""},
        {"chkfmt %16H", fmt("%16H", 3), "0", ""},
        {"chkfmt %~12s kinds 13", fmt("%~12s", 13), "0", ""},
        {"chkfmt %~12s kinds 3", fmt("%~12s", 3), "1", ""},
        {"chkfmt %9.9f", fmt("%9.9f", 3), "1", ""},
        {"chkfmt %245s", fmt("%245s", 3), "1", ""},
        {"chkfmt %~9.2f", fmt("%~9.2f", 13), "1", ""},
        {"chkfmt %10.2ec", fmt("%10.2ec", 3), "1", ""},
        {"chkfmt %20x", fmt("%20x", 3), "1", ""},
        {"chkfmt string for numeric kinds", fmt("%9s", 1), "1", ""},
        {"chkfmt numeric for string kinds", fmt("%9.0g", 2), "1", ""},
        {"chkfmt %td", fmt("%td", 3), "0", ""},
        {"chkfmt %td for string kinds", fmt("%td", 2), "1", ""},
        {"chkfmt %tdDD_Mon_CCYY", fmt("%tdDD_Mon_CCYY", 3), "0", ""},
        {"chkfmt %tq with a bad code", fmt("%tqZ", 3), "1", ""},
        {"portablefmt %-9.2fc", port("%-9.2fc"), "%9.2f", ""},
        {"portablefmt %9,2f", port("%9,2f"), "%9.2f", ""},
        {"portablefmt %-18s", port("%-18s"), "%18s", ""},
        {"portablefmt %~18s", port("%~18s"), "%18s", ""},
        {"portablefmt %-td", port("%-td"), "%td", ""},
        {"portablefmt %10.0g", port("%10.0g"), "%10.0g", ""},
        {"portablefmt invalid", port("%q"), "%9.0g", ""},
        // confidence levels
        {"chkcilevel 95", level("95"), "0 95", ""},
        {"chkcilevel 095", level(" 095 "), "0 95", ""},
        {"chkcilevel +97.5", level("+97.5"), "0 97.5", ""},
        {"chkcilevel 99.99", level("99.99"), "0 99.989999999999995", ""},
        {"chkcilevel 9.5", level("9.5"), "198 -7", "level() must be between 10 and 99.99 inclusive\n"},
        {"chkcilevel 100", level("100"), "198 -7", "level() must be between 10 and 99.99 inclusive\n"},
        {"chkcilevel 95.125", level("95.125"), "198 -7",
         "level() can have at most two digits after the decimal point\n"},
        {"chkcilevel 99.995", level("99.995"), "198 -7",
         "level() can have at most two digits after the decimal point\n"},
        {"chkcilevel 9-5", level("9-5"), "198 -7", "9-5 found where number expected\n"},
        {"chkcilevel long", level("123456789012345678901234567890123"), "198 -7", "level too long\n"},
        {"cistrofz 95", [] { char b[16]; return std::string(cistrofz(b, 95)); }, "95", ""},
        {"cistrofz 97.5", [] { char b[16]; return std::string(cistrofz(b, 97.5)); }, "97.5", ""},
        {"cistrofz 99.95", [] { char b[16]; return std::string(cistrofz(b, 99.95)); }, "99.95", ""},
    };
    // The order matters: run() produces the output that messages() then takes. Messages are
    // fetched for quiet cases too, so unexpected output fails at the case that caused it.
    for (const auto& c : cases) {
        EXPECT_EQ(c.run(), c.result) << c.what;
        EXPECT_EQ(messages(), c.message) << c.what;
    }
}

// The last argument of 1 lets cnvstoz accept missing-value codes; with 0 the table above has ".b"
// refused.
TEST(Lexical, MissingValueCodes) {
    double x = 0;
    ASSERT_EQ(cnvstoz(".", &x, 1), 0);
    EXPECT_EQ(bits(x), kDot);
    ASSERT_EQ(cnvstoz(".b", &x, 1), 0);
    // b is the second letter: 2 << 40 added to the base gives 0x7fe0020000000000.
    EXPECT_EQ(bits(x), kDot | (2ULL << 40));
    ASSERT_EQ(cnvstoz(".z", &x, 1), 0);
    EXPECT_EQ(bits(x), kDot | (26ULL << 40));
    // Zero keeps its sign, which leaves bit 63 as the only one set.
    ASSERT_EQ(cnvstoz("-0.0000000000000X-3ff", &x, 0), 0);
    EXPECT_EQ(bits(x), 1ULL << 63);
    // The hexadecimal notation reaches the same bits as "." even with missing codes turned off:
    // exponent 3ff is 1023, and with the bias of 1023 the exponent field becomes 2046, or 0x7fe.
    ASSERT_EQ(cnvstoz("1.0000000000000X+3ff", &x, 0), 0);
    EXPECT_EQ(bits(x), kDot);
}

TEST(Lexical, DoubleChecks) {
    const char* dpos = nullptr;
    const char* t = "12.5D-3";
    EXPECT_EQ(chkifdbl(t, &dpos), 0);
    // The pointer is set to the exponent letter: "12.5" takes offsets 0 to 3, so D is at 4.
    EXPECT_EQ(dpos, t + 4);
    EXPECT_EQ(chkifdbl("1e", &dpos), 1);
    // A refused text resets the pointer, which still held t + 4 from the call before.
    EXPECT_EQ(dpos, nullptr);
    EXPECT_EQ(chkifdbl(".", &dpos), 2);
    EXPECT_EQ(chkifdblx("1.fX-3ff", nullptr), 1);
    // The exponent is limited to 3ff in size, so the same digits with 4ff get a different code.
    EXPECT_EQ(chkifdblx("1.fX-4ff", nullptr), 2);
    EXPECT_EQ(chkifdblx("0.0X-3fe", nullptr), 2);
}

// v is carried from call to call on purpose, so that a later check can show that a refused text
// didn't change it.
TEST(Lexical, Int4Conversions) {
    std::int32_t v = 5;
    // Fractions are cut toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(cnvstoint4("-2.9", &v), 0);
    EXPECT_EQ(v, -2);
    EXPECT_EQ(cnvstoint4("2147483648", &v), 2);
    EXPECT_EQ(cnvstoint4(".", &v), 1);
    // Covers both refusals above, the number one past the 32-bit maximum and the missing value.
    EXPECT_EQ(v, -2);
    // Unlike cnvstoint4, ztol stores the nearest limit when the value is out of range, and reports
    // that with 1.
    EXPECT_EQ(ztol(&v, 3e10), 1);
    EXPECT_EQ(v, 2147483647);
    EXPECT_EQ(ztol(&v, -3e10), 1);
    EXPECT_EQ(v, -2147483647 - 1);
    EXPECT_EQ(ztol(&v, -7.9), 0);
    EXPECT_EQ(v, -7);
}

TEST(Lexical, FormatDescriptions) {
    // just is -1 for left, 1 for right and 0 for centred. e, L, x and date formats share kind 'g'
    // and are told apart by letter. Widths may be implied: %-tc names none and gets 18.
    struct Case {
        const char* format;
        int just, width, decimals;
        char kind, letter, datetype, comma;
        unsigned char dpcomma;
    } cases[] = {
        {"%-9,2fc", -1, 9, 2, 'f', 'f', 0, 'c', 1},
        {"%10.3e", 1, 10, 3, 'g', 'e', 0, ' ', 0},
        {"%~20s", 0, 20, 0, 's', 's', 0, ' ', 0},
        {"%8L", 1, 8, 0, 'g', 'L', 0, ' ', 0},
        {"%21x", 1, 21, 0, 'g', 'x', 0, ' ', 0},
        {"%-tc", -1, 18, 0, 'g', 't', 'c', ' ', 0},
        {"%td012", 1, 12, 0, 'g', 't', 'd', ' ', 0},
    };
    for (const auto& c : cases) {
        // A fresh, zeroed description for each format, so no field can pass on a value left by the
        // one before.
        fmtdescdf d{};
        ASSERT_EQ(chkfmt(c.format, 13, &d), 0) << c.format;
        EXPECT_EQ(d.just, c.just) << c.format;
        EXPECT_EQ(d.width, c.width) << c.format;
        EXPECT_EQ(d.decimals, c.decimals) << c.format;
        EXPECT_EQ(d.kind, c.kind) << c.format;
        EXPECT_EQ(d.letter, c.letter) << c.format;
        EXPECT_EQ(d.datetype, c.datetype) << c.format;
        EXPECT_EQ(d.comma, c.comma) << c.format;
        EXPECT_EQ(d.dpcomma, c.dpcomma) << c.format;
    }
    EXPECT_EQ(stfmtwidth("%-12s"), 12);
    EXPECT_EQ(stfmtwidth("%~12s"), -1);
    char out[49];
    // Formats that are not dates come back unchanged, as does %tq, while %tC and %tg become
    // general numeric formats and a %td with a display pattern shrinks to %d.
    for (auto [in, want] : {std::pair{"%tC", "%15.0g"}, {"%tdnn/dd", "%d"}, {"%d", "%d"},
                            {"%tq", "%tq"}, {"%tg", "%10.0g"}, {"%9.2f", "%9.2f"}}) {
        get113fmt(out, in);
        EXPECT_STREQ(out, want) << in;
    }
}


TEST(StringUtil, ThousandsSeparators) {
    struct Case {
        const char* text;
        int width;
        const char* want;
    } cases[] = {
        {"10485760", 16, "      10,485,760"},
        {"0", 16, "               0"},
        {"-1234", 8, "  -1,234"},
        {"1234567890123", 20, "    1234,567,890,123"},  // at most three separators
        {"12345", 5, "12345"},                          // does not fit: unchanged
        {"", 9, ""},
    };
    for (const auto& c : cases) {
        // inscomma edits the text in place, so each literal is copied to a buffer with room for
        // commas and padding. 10485760 grows from 8 to 10 characters and gets six blanks to fill
        // 16; 12345 would need 6 and has only 5.
        char buf[80];
        std::strcpy(buf, c.text);
        EXPECT_STREQ(inscomma(buf, c.width), c.want) << c.text;
    }
    char out[80];
    // Ten digits and three commas fill the width of 13 exactly, so there is no padding.
    EXPECT_STREQ(sprcomma(out, 4294967295ul, 13), "4,294,967,295");
}

}  // namespace
}  // namespace talvo
