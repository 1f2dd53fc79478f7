// Number texts: the text-to-double conversion against strtod, to the bit,
// over texts that reach every path of the conversion (the exact quotient,
// from_chars, strtod beyond the range, the hexadecimal notation, missing
// values, texts that are not numbers and texts cut by a NUL byte).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/statfn/numtext.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {
namespace {

// The conversion as the checks define it: chkifdblx, then strtod of the
// decimal text with a d exponent read as e (a non-finite result is not a
// number), or the hexadecimal notation; "." and ".a" ... ".z" with missing.
int reference(const std::string& text, double* out, int allowmissing) {
    const char* t = text.c_str();
    if (allowmissing && t[0] == '.') {
        if (t[1] == '\0') {
            *out = misval_code(0);
            return 0;
        }
        if (t[1] >= 'a' && t[1] <= 'z' && t[2] == '\0') {
            *out = misval_code(static_cast<unsigned>(t[1] - 'a' + 1));
            return 0;
        }
    }
    const char* dpos = nullptr;
    switch (chkifdblx(t, &dpos)) {
    case 0: {
        std::string copy = t;
        if (dpos) copy[static_cast<std::size_t>(dpos - t)] = 'e';
        const double x = std::strtod(copy.c_str(), nullptr);
        if (!std::isfinite(x)) return 1;
        *out = x;
        return 0;
    }
    case 1:
        talvo_xtof(out, t);
        return 0;
    default:
        return 1;
    }
}

// The same answer and the same bits from cnvstoz_n over bytes (which may
// hold a NUL) as from the reference over the C string they make: read
// byte by byte, and eight digits at a time with digits and other bytes
// after the text that must not count.
void expect_same(const std::string& bytes) {
    for (int missing = 0; missing <= 1; ++missing) {
        double want = -7;
        const int rw = reference(std::string(bytes.c_str()), &want, missing);
        for (const char* after : {"", "12345678901234567890123456789012345678901234", "7.5e3,.\n\"x  -+"}) {
            const std::string room = bytes + after + std::string(48, '9');
            for (const std::size_t r : {bytes.size(), room.size()}) {
                double got = -7;
                const int rg = cnvstoz_n(room.data(), bytes.size(), &got, missing, r);
                ASSERT_EQ(rg, rw) << '[' << bytes << "] missing " << missing << " room " << r;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
                    << '[' << bytes << "] missing " << missing << " room " << r;
            }
        }
    }
}

TEST(NumText, ConversionMatchesStrtodOnEdgeTexts) {
    const char* const cases[] = {
        "0", "-0", "+0", "-0.0", "00012", "12.", ".5", "-.5", "+.5e3", "1e5", "1E-5", "1d3", "1D+3", "2.5d-2",
        "1e", "1e+", "1d", "e5", ".", "-", "+", "", " ", "  7", "7 ", " -7.25", "1.2.3", "--1", "1-",
        "9007199254740992", "9007199254740993", "9007199254740992.5", "0.1", "0.30000000000000004",
        "123456789012345678", "1234567890123456789", "12345678901234567890", "0.0000000000000000000001",
        "0.00000000000000000000001", "1e22", "1e23", "4.9e-324", "2.4703282292062327e-324", "1e-400",
        "1.7976931348623157e308", "1.7976931348623159e308", "1e309", "-1e400", "8.98846567431158e307",
        "1e0000000000000000000005", "000000000000000000000000000000001.5", "1.00000000000000000000001",
        "3.0000000000000000000000000000000001", ".a", ".z", ".ab", ".A", "..", "+1.8000000000000X+001",
        "+1.0000000000000X-001", "-1.8x+1", "0.000X-3ff", "1.0X+0001", "1.0X+400", " 1.8x+1", "1.8X+1 ", "inf",
        "nan", "0x10", "1,5", "9988.965", "-96848", "2147483647", "2147483648", "-2147483649",
    };
    for (const char* c : cases) ASSERT_NO_FATAL_FAILURE(expect_same(c));
    // A NUL ends the text as it ends a C string.
    ASSERT_NO_FATAL_FAILURE(expect_same(std::string("12\0ab", 5)));
    ASSERT_NO_FATAL_FAILURE(expect_same(std::string(".\0b", 3)));
    ASSERT_NO_FATAL_FAILURE(expect_same(std::string(".b\0", 3)));
    ASSERT_NO_FATAL_FAILURE(expect_same(std::string("1e\0" "5", 4)));
    ASSERT_NO_FATAL_FAILURE(expect_same(std::string("\0" "5", 2)));
    // A long text, beyond any buffer of the conversion.
    ASSERT_NO_FATAL_FAILURE(expect_same("1." + std::string(300, '3')));
    ASSERT_NO_FATAL_FAILURE(expect_same(std::string(320, '9')));
}

TEST(NumText, ConversionMatchesStrtodOnRandomTexts) {
    std::mt19937_64 rng(20260217);
    char buf[64];
    // Numbers as programs write them.
    for (int k = 0; k < 60000; ++k) {
        const double x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 160) - 130) *
                         ((rng() & 1) ? -1 : 1);
        static const char* const forms[] = {"%.17g", "%.15g", "%.3f", "%g", "%.6e", "%.0f", "%.10f", "%a"};
        std::snprintf(buf, sizeof buf, forms[k % 8], x);
        ASSERT_NO_FATAL_FAILURE(expect_same(buf));
    }
    // Digit strings of any length, with a period and exponent anywhere.
    for (int k = 0; k < 60000; ++k) {
        std::string t;
        if (rng() % 4 == 0) t += (rng() & 1) ? '-' : '+';
        const int nd = static_cast<int>(rng() % 26);
        const int at = static_cast<int>(rng() % (nd + 2));
        for (int d = 0; d < nd; ++d) {
            if (d == at) t += '.';
            t += static_cast<char>('0' + rng() % 10);
        }
        if (rng() % 3 == 0) {
            t += "eEdD"[rng() % 4];
            if (rng() & 1) t += (rng() & 1) ? '-' : '+';
            t += std::to_string(rng() % 340);
        }
        ASSERT_NO_FATAL_FAILURE(expect_same(t));
    }
    // Short texts over the characters that matter.
    const char alphabet[] = "0123456789..eEdD+- xXaf";
    for (int k = 0; k < 60000; ++k) {
        std::string t;
        const int n = static_cast<int>(rng() % 9);
        for (int c = 0; c < n; ++c) t += alphabet[rng() % (sizeof alphabet - 1)];
        ASSERT_NO_FATAL_FAILURE(expect_same(t));
    }
}

// The digit readers of the common cells (eight digits a side, then up to 19
// in all and 16 a side) take exactly the texts of digits with at most one
// period within those bounds, and what they take has strtod's value to the
// bit whenever its digits are exact (at most 2^53).
TEST(NumText, DigitReadersTakeTheirTextsExactly) {
    std::mt19937_64 rng(20261228);
    for (int k = 0; k < 300000; ++k) {
        std::string t;
        const int nd = static_cast<int>(rng() % 23);
        const int at = rng() % 5 == 0 ? -1 : static_cast<int>(rng() % (nd + 1));
        for (int d = 0; d <= nd; ++d) {
            if (d == at) t += '.';
            if (d < nd) t += static_cast<char>('0' + rng() % 10);
        }
        if (rng() % 20 == 0 && !t.empty()) t[rng() % t.size()] = "x.-e 9"[rng() % 6];
        int digits = 0, periods = 0, before = 0;
        bool other = false;
        for (const char c : t) {
            if (c == '.') ++periods;
            else if (c < '0' || c > '9') other = true;
            else if (++digits; periods == 0) ++before;
        }
        const bool takes = !other && periods <= 1 && digits >= 1 && digits <= 19 && before <= 16 && digits - before <= 16;
        const std::string room = t + "1234567890.12345678901234567890,\n" + std::string(32, '7');
        const char* p = room.data();
        std::uint64_t N = 0;
        int kk = 0;
        const bool took = shortdigits(p, p + t.size(), N, kk) || longdigits(p, p + t.size(), N, kk);
        ASSERT_EQ(took, takes) << '[' << t << ']';
        if (!took || N > (std::uint64_t{1} << 53)) continue;
        const double want = std::strtod(t.c_str(), nullptr);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(exactvalue(N, kk, false)), std::bit_cast<std::uint64_t>(want)) << '[' << t << ']';
    }
}

}  // namespace
}  // namespace talvo
