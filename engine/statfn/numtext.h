// Number texts: what a piece of text is as a number and its value. Integers,
// decimal numbers, the hexadecimal floating-point notation and missing-value
// codes; the conversions leave their output unchanged when they fail (except
// ztol, which always stores).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvo {

// The 32-bit range as doubles.
inline constexpr double zmaxlong = 2147483647.0;
inline constexpr double zminlong = -2147483648.0;

// --- numbers -----------------------------------------------------------------

// 0: blanks, an optional sign and one or more digits, nothing else; 1: starts
// like that but other characters follow (a trailing blank counts); 2: no digit
// after the optional sign.
int chkifint(const char* text);

// Decimal number check (blanks, sign, digits with an optional period, an
// optional e/E/d/D exponent): 0 valid, 1 a number followed by other
// characters, 2 not a number. *dpos (when dpos is given) receives the position
// of a d or D exponent letter, null otherwise.
int chkifdbl(const char* text, const char** dpos);

// 0 decimal number, 1 hexadecimal floating-point notation, 2 neither.
int chkifdblx(const char* text, const char** dpos);

// Converts the hexadecimal notation (checked by chkifdblx) to a double.
void talvo_xtof(double* out, const char* text);

// Value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other character.
int getdigit(int c);

// Text to double: 0 done, 1 not a number. Decimal numbers (d/D read as e)
// and the hexadecimal notation convert; with allowmissing "." and ".a" ...
// ".z" give the missing values.
int cnvstoz(const char* text, double* out, int allowmissing);
// cnvstoz of the first n bytes of text (a NUL byte among them ends the text
// as it ends a C string), with the same results to the bit. room (at least
// n) bytes from text on may be read: with 32 or more past the number, its
// digits are read eight at a time.
int cnvstoz_n(const char* text, std::size_t n, double* out, int allowmissing, std::size_t room = 0);

// A decimal number text as chkifdbl accepts it, taken apart. While exact
// (every significant digit in N and no exponent) its value is N / 10^k,
// negated when negative.
struct dectextdf {
    const char* num = nullptr;      // the first digit or period (after blanks and sign)
    const char* end = nullptr;      // just after the number
    const char* dletter = nullptr;  // a d or D exponent letter
    std::uint64_t N = 0;
    int k = 0;  // digits after the period
    bool negative = false, exponent = false, exact = false;
};
// True when the first n bytes of text (a NUL ends them) are a decimal
// number; its parts in d. room as for cnvstoz_n.
bool dectext_n(const char* text, std::size_t n, dectextdf* d, std::size_t room = 0);
// The value of a number taken apart by dectext_n, as cnvstoz gives it;
// false when it lies beyond the doubles (not a number to cnvstoz).
bool dectext_value(const dectextdf& d, double* out);

// --- short numbers, read eight digits at a time ----------------------------------

// The powers of ten that 64 bits hold: 10^0 ... 10^19.
inline constexpr std::uint64_t kTens64[] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull,
                                            10000000000000000000ull};

// The powers of ten that doubles hold exactly.
inline constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of the n <= 8 decimal digits in the low n bytes of x (the
// first digit the lowest byte); false when one of them is not a digit.
// Without branches on n, as the lengths of the cells of a column vary at
// random.
inline bool digits8w(std::uint64_t x, int n, std::uint64_t* v) {
    // The n digits moved to the end of the eight bytes, zeros before them;
    // no digits: eight zeros.
    const int s = 8 * (8 - n);
    const std::uint64_t moved = x << (s & 63), zeros = 0x3030303030303030ull >> ((64 - s) & 63);
    x = (n > 0 ? moved : 0) | (s > 0 ? zeros : 0);
    if ((((x + 0x4646464646464646ull) | (x - 0x3030303030303030ull)) & 0x8080808080808080ull) != 0) return false;
    x = (x & 0x0F0F0F0F0F0F0F0Full) * 2561 >> 8;
    x = (x & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
    *v = (x & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32;
    return true;
}

// The value of the n <= 8 decimal digits at p (eight bytes at p are read).
inline bool digits8(const char* p, int n, std::uint64_t* v) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return digits8w(x, n, v);
}

// A number of at most eight digits before and after an optional period and
// nothing else at p ... e (no sign; 32 bytes from p on may be read): its
// digits as N and the number of them after the period as k. False for any
// other text.
[[gnu::always_inline]] inline bool shortdigits(const char* p, const char* e, std::uint64_t& N, int& k) {
    const auto m = static_cast<int>(e - p);
    if (m < 1 || m > 17) return false;
    if (m <= 8) {
        // One word: the first period found in it (a zero byte of x ^ '.'
        // in each byte; the lowest one found is exact), and the digits
        // after it moved down over it. A second period fails the digits.
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        const std::uint64_t t = x ^ 0x2e2e2e2e2e2e2e2eull;
        const std::uint64_t z = (t - 0x0101010101010101ull) & ~t & 0x8080808080808080ull & (~std::uint64_t{0} >> (64 - 8 * m));
        const int dot = z != 0 ? __builtin_ctzll(z) >> 3 : m;
        const bool has = dot < m;
        const int nd = m - static_cast<int>(has);
        const int sh = 8 * dot & 63;
        const std::uint64_t joined = has ? (x & ((std::uint64_t{1} << sh) - 1)) | ((x >> sh >> 8) << sh) : x;
        k = has ? m - 1 - dot : 0;
        return nd > 0 && digits8w(joined, nd, &N);
    }
    // The first period (a second one fails the digits below); m when none.
#if defined(__SSE2__)
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('.'))));
    bits |= static_cast<unsigned>(p[16] == '.') << 16;
    bits &= (1u << m) - 1;
    const int dot = __builtin_ctz(bits | (1u << m));
#else
    int dot = m;
    for (int i = m - 1; i >= 0; --i)
        if (p[i] == '.') dot = i;
#endif
    const int ni = dot, nf = dot < m ? m - dot - 1 : 0;
    if (ni + nf == 0) return false;
    if (ni + nf <= 8) {
        // At most eight digits in all: those after the period moved up to
        // those before it, and read as one group.
        std::uint64_t lo, hi;
        std::memcpy(&lo, p, 8);
        std::memcpy(&hi, p + ni + 1, 8);
        const int sh = 8 * ni;
        const std::uint64_t keep = sh >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (sh & 63)) - 1;
        const std::uint64_t up = sh >= 64 ? 0 : hi << (sh & 63);
        k = nf;
        return digits8w((lo & keep) | up, ni + nf, &N);
    }
    std::uint64_t a = 0, f = 0;
    if (ni > 8 || nf > 8 || !digits8(p, ni, &a) || !digits8(p + ni + 1, nf, &f)) return false;
    N = a * kTens64[nf] + f;
    k = nf;
    return true;
}

// The value of the n <= 16 decimal digits at p, two groups of eight (the
// larger of n and 8 bytes from p on are read); false when one of them is not
// a digit.
inline bool digits16(const char* p, int n, std::uint64_t* v) {
    if (n <= 8) return digits8(p, n, v);
    std::uint64_t hi, lo;
    if (!digits8(p, n - 8, &hi) || !digits8(p + n - 8, 8, &lo)) return false;
    *v = hi * 100000000 + lo;
    return true;
}

// A number of at most 19 digits, at most 16 of them before and 16 after an
// optional period, and nothing else at p ... e (no sign; 32 bytes from p
// on may be read): shortdigits' result for the longer numbers it leaves.
// Out of line: inlined into the loops that read cells, it slowed their
// common path.
[[gnu::noinline]] inline bool longdigits(const char* p, const char* e, std::uint64_t& N, int& k) {
    const auto m = static_cast<int>(e - p);
    if (m < 1 || m > 20) return false;
    int dot = m;
    for (int i = 0; i < m; ++i)
        if (p[i] == '.') {
            dot = i;
            break;
        }
    const int ni = dot, nf = dot < m ? m - dot - 1 : 0;
    if (ni > 16 || nf > 16 || ni + nf > 19 || ni + nf == 0) return false;
    std::uint64_t a = 0, f = 0;
    if (!digits16(p, ni, &a) || !digits16(p + ni + 1, nf, &f)) return false;
    N = a * kTens64[nf] + f;
    k = nf;
    return true;
}

// shortdigits as the parts of d, which is exact.
inline bool shortdecimal(const char* p, const char* e, dectextdf* d) {
    if (!shortdigits(p, e, d->N, d->k)) return false;
    d->num = p;
    d->end = e;
    d->dletter = nullptr;
    d->exponent = false;
    d->exact = true;
    return true;
}

// The value of an exact N / 10^k with N <= 2^53 and k <= 22 (negated when
// negative): N and 10^k are exact, so the one rounding of the quotient is
// the correct rounding of the decimal number.
inline double exactvalue(std::uint64_t N, int k, bool negative) {
    double x = static_cast<double>(N);
    if (k > 0) x /= kExactTens[k];
    // The sign set without a branch (the signs of a column vary at random).
    std::uint64_t bits;
    std::memcpy(&bits, &x, 8);
    bits ^= static_cast<std::uint64_t>(negative) << 63;
    double y;
    std::memcpy(&y, &bits, 8);
    return y;
}

// chkifint, then the integer value clamped to the 32-bit range; a non-zero
// chkifint result is returned unchanged.
int cnvstoi(const char* text, int* out);
int cnvstol(const char* text, long* out);

// cnvstoz without missing values (1 when that fails); 2 outside the 32-bit
// range; else the value truncated toward zero and 0.
int cnvstoint4(const char* text, std::int32_t* out);

// x truncated to 32 bits; beyond the range (missing values and NaN included)
// clamped to zminlong or zmaxlong with result 1.
int ztol(std::int32_t* out, double x);

}  // namespace talvo
