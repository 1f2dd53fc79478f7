// Number texts: integer and decimal checks, the hexadecimal floating-point
// notation, missing-value codes, and the conversions of text to numbers and
// of numbers to 32-bit integers.
#include "engine/statfn/numtext.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Turns number text into doubles and 32-bit integers in two stages, recognising first and
// computing after. cnvstoz_n tries the missing-value codes if allowed, then dectext_n, whose parts
// go to dectext_value, and last parse_hex, which also backs chkifdblx and talvo_xtof.
// dectext_value may run only after dectext_n returned true, and while the text is still alive,
// since the parts hold pointers into it. cnvstoi and cnvstol take an integer-only route through
// chkifint, while cnvstoint4 goes by way of the double. No state is kept between calls.
bool isdig(char c) { return c >= '0' && c <= '9'; }

// Hexadecimal floating-point notation: the position after a valid text, or
// null. Fills sign, fraction (top-aligned 52 bits) and the signed exponent.
struct hexparts {
    bool negative = false;
    bool zero = false;
    std::uint64_t fraction = 0;
    int exponent = 0;
};

// Needs a NUL-terminated text and skips no leading blanks. On false, h may already hold the sign,
// so callers drop it.
bool parse_hex(const char* p, hexparts* h) {
    if (*p == '+' || *p == '-') {
        h->negative = *p == '-';
        ++p;
    }
    if (p[0] == '0' && p[1] == '.') {
        p += 2;
        int n = 0;
        while (*p == '0') {
            ++p;
            ++n;
        }
        // Zero is written with 1 to 13 zeros and the fixed exponent -3ff, as in 0.0x-3ff; the sign
        // is kept, so negative zero survives.
        if (n < 1 || n > 13) return false;
        if (*p != 'x' && *p != 'X') return false;
        ++p;
        // The tests stop at the first mismatch, so a text that ends early is not read past its
        // terminator.
        if (p[0] != '-' || (p[1] != '3') || (p[2] != 'f' && p[2] != 'F') ||
            (p[3] != 'f' && p[3] != 'F') || p[4] != '\0')
            return false;
        h->zero = true;
        return true;
    }
    if (p[0] != '1' || p[1] != '.') return false;
    p += 2;
    int n = 0;
    std::uint64_t frac = 0;
    while (getdigit(static_cast<unsigned char>(*p)) >= 0) {
        // 13 hexadecimal digits fill the 52 fraction bits; a 14th would not fit.
        if (++n > 13) return false;
        frac = (frac << 4) | static_cast<std::uint64_t>(getdigit(static_cast<unsigned char>(*p)));
        ++p;
    }
    if (n < 1) return false;
    // Moves a short fraction to the top of the 52 bits: in 1.8x+0 the 8 shifts left by 48, which
    // gives 1.5.
    frac <<= 4 * (13 - n);
    if (*p != 'x' && *p != 'X') return false;
    ++p;
    if (*p != '+' && *p != '-') return false;
    const bool negexp = *p == '-';
    ++p;
    int e = 0, k = 0;
    const char* first = p;
    while (getdigit(static_cast<unsigned char>(*p)) >= 0) {
        if (++k > 3) return false;
        e = e * 16 + getdigit(static_cast<unsigned char>(*p));
        ++p;
    }
    if (k < 1 || *p != '\0') return false;
    // Holds the exponent within -3ff to +3ff, so that adding the bias of 1023 gives 0 to 2046 and
    // never 2047, the field of infinities and NaNs.
    if (k == 3 && (*first < '0' || *first > '3')) return false;
    h->fraction = frac;
    h->exponent = negexp ? -e : e;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// numbers

int chkifint(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!isdig(*p)) return 2;
    while (isdig(*p)) ++p;
    return *p == '\0' ? 0 : 1;
}

int chkifdbl(const char* text, const char** dpos) {
    if (dpos) *dpos = nullptr;
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') ++p;
    // Counts digits on both sides of the period together, so "5." and ".5" pass while "." alone
    // gives 2.
    int digits = 0;
    while (isdig(*p)) {
        ++p;
        ++digits;
    }
    if (*p == '.') {
        ++p;
        while (isdig(*p)) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0) return 2;
    if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
        const char* letter = p;
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        // The exponent is taken only when a digit follows. Otherwise p stays on the letter, and
        // "1e+" ends as 1, a number with other characters after it.
        if (isdig(*q)) {
            while (isdig(*q)) ++q;
            p = q;
            if (dpos && (*letter == 'd' || *letter == 'D')) *dpos = letter;
        }
    }
    return *p == '\0' ? 0 : 1;
}

int chkifdblx(const char* text, const char** dpos) {
    if (chkifdbl(text, dpos) == 0) return 0;
    // chkifdbl can set dpos and still fail: in 1.8d3x+0 it reads d3 as an exponent before it meets
    // the x, though here the d is a hexadecimal digit.
    if (dpos) *dpos = nullptr;
    hexparts h;
    return parse_hex(text, &h) ? 1 : 2;
}

int getdigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void talvo_xtof(double* out, const char* text) {
    hexparts h;
    if (!parse_hex(text, &h)) return;
    std::uint64_t bits = h.negative ? (1ULL << 63) : 0;
    if (!h.zero) {
        bits |= static_cast<std::uint64_t>(h.exponent + 1023) << 52;
        bits |= h.fraction;
    }
    *out = std::bit_cast<double>(bits);
}

namespace {

// A decimal number that chkifdbl accepts, converted: strtod's correctly
// rounded value of [num, end) (its sign apart), with a d or D exponent read
// as e. from_chars gives the same value; strtod is asked only where it
// cannot answer (values beyond the range of doubles, for one).
double convert_decimal(const char* num, const char* end, const char* dletter) {
    double x = 0;
    if (dletter == nullptr) {
        // (the bytes as they lie: from_chars needs no terminator)
        const auto r = std::from_chars(num, end, x, std::chars_format::general);
        if (r.ec == std::errc{} && r.ptr == end) return x;
    }
    char local[64];
    std::string big;
    const auto len = static_cast<std::size_t>(end - num);
    char* copy = local;
    // A text of 64 characters or more goes to the string, which leaves local room for the
    // terminator that strtod needs.
    if (len >= sizeof local) {
        big.assign(num, len);
        copy = big.data();
    } else {
        std::memcpy(local, num, len);
        local[len] = '\0';
    }
    // Only the copy is changed; the caller's text keeps its d. 1d5 becomes 1e5, or 100000.
    if (dletter) copy[dletter - num] = 'e';
    const auto r = std::from_chars(copy, copy + len, x, std::chars_format::general);
    if (r.ec == std::errc{} && r.ptr == copy + len) return x;
    return std::strtod(copy, nullptr);
}

}  // namespace

bool dectext_n(const char* text, std::size_t n, dectextdf* d, std::size_t room) {
    const char* p = text;
    const char* const e = text + n;
    while (p < e && *p == ' ') ++p;
    d->negative = false;
    if (p < e && (*p == '+' || *p == '-')) {
        d->negative = *p == '-';
        ++p;
    }
    d->num = p;
    // The fast path may read 32 bytes from p, and p can be as far as text + n, hence n + 32. When
    // it fails, the scan below starts again from p and sets N and k anew.
    if (room >= n + 32 && shortdecimal(p, e, d)) return true;
    // The digits as one integer N, exact while it has at most 19 significant
    // digits, and the count k of those after the period.
    const auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10; };
    const char* const ibegin = p;
    while (p < e && *p == '0') ++p;
    const char* const isig = p;  // the first significant digit of the integer part
    std::uint64_t N = 0;
    for (; p < e && digit(*p); ++p) N = N * 10 + static_cast<std::uint64_t>(*p - '0');
    int digits = static_cast<int>(p - ibegin);
    int significant = static_cast<int>(p - isig);
    int k = 0;
    if (p < e && *p == '.') {
        ++p;
        const char* const fbegin = p;
        // With no significant digit before the period, zeros just after it are not significant
        // either, but they still count in k: 0.00123 gives N = 123, k = 5 and three significant
        // digits.
        if (significant == 0)
            while (p < e && *p == '0') ++p;
        const char* const fsig = p;
        // Past 19 significant digits N may wrap around; exact is then false, and dectext_value
        // converts from the text instead.
        for (; p < e && digit(*p); ++p) N = N * 10 + static_cast<std::uint64_t>(*p - '0');
        k = static_cast<int>(p - fbegin);
        digits += k;
        significant += static_cast<int>(p - fsig);
    }
    d->dletter = nullptr;
    d->exponent = false;
    if (digits > 0 && p < e && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
        const char* q = p + 1;
        if (q < e && (*q == '+' || *q == '-')) ++q;
        if (q < e && isdig(*q)) {
            while (q < e && isdig(*q)) ++q;
            if (*p == 'd' || *p == 'D') d->dletter = p;
            d->exponent = true;
            p = q;
        }
    }
    if (digits == 0 || (p < e && *p != '\0')) return false;
    d->end = p;
    d->N = N;
    d->k = k;
    d->exact = !d->exponent && significant <= 19;
    return true;
}

int cnvstoz_n(const char* text, std::size_t n, double* out, int allowmissing, std::size_t room) {
    // Reads as NUL past n, so the tests for codes work on a text without a terminator.
    const auto at = [&](std::size_t k) { return k < n ? text[k] : '\0'; };
    if (allowmissing && at(0) == '.') {
        if (at(1) == '\0') {
            *out = misval_code(0);
            return 0;
        }
        if (at(1) >= 'a' && at(1) <= 'z' && at(2) == '\0') {
            *out = misval_code(static_cast<unsigned>(at(1) - 'a' + 1));
            return 0;
        }
    }
    dectextdf d;
    if (!dectext_n(text, n, &d, room)) {
        // Not a decimal number: perhaps the hexadecimal notation.
        const std::string copy(text, strnlen(text, n));
        hexparts h;
        // Checked here because talvo_xtof leaves out alone on a bad text and reports nothing.
        if (!parse_hex(copy.c_str(), &h)) return 1;
        talvo_xtof(out, copy.c_str());
        return 0;
    }
    return dectext_value(d, out) ? 0 : 1;
}

bool dectext_value(const dectextdf& d, double* out) {
    double x;
    // 12.5 arrives as N = 125, k = 1 and becomes 125 / 10. A larger N or k would not be exact as a
    // double, and the division could round twice.
    if (d.exact && d.N <= (std::uint64_t{1} << 53) && d.k < static_cast<int>(std::size(kExactTens))) {
        *out = exactvalue(d.N, d.k, d.negative);
        return true;
    }
    x = convert_decimal(d.num, d.end, d.dletter);
    // An overflow such as 1e999 comes back from strtod as infinity; it is refused before out is
    // written.
    if (!std::isfinite(x)) return false;
    *out = d.negative ? -x : x;
    return true;
}

int cnvstoz(const char* text, double* out, int allowmissing) {
    // room stays 0, which turns off the eight-byte reads that could run past the terminator.
    return cnvstoz_n(text, std::strlen(text), out, allowmissing);
}

namespace {
// chkifint, then the value clamped to the 32-bit range.
int cnvst32(const char* text, std::int32_t* out) {
    const int rc = chkifint(text);
    if (rc != 0) return rc;
    // Too large is not an error: 99999999999 gives 2147483647 with result 0, where cnvstoint4
    // returns 2.
    const long long v = std::strtoll(text, nullptr, 10);  // saturates at the 64-bit limits
    *out = static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return 0;
}
}  // namespace

int cnvstoi(const char* text, int* out) {
    std::int32_t v = 0;
    const int rc = cnvst32(text, &v);
    if (rc == 0) *out = v;
    return rc;
}

// Clamps to 32 bits even where long is wider.
int cnvstol(const char* text, long* out) {
    std::int32_t v = 0;
    const int rc = cnvst32(text, &v);
    if (rc == 0) *out = v;
    return rc;
}

int cnvstoint4(const char* text, std::int32_t* out) {
    double x = 0;
    if (cnvstoz(text, &x, 0) != 0) return 1;
    // Tested before truncation, so 2147483647.5 is out of range too. The test also keeps the cast
    // defined.
    if (x < zminlong || x > zmaxlong) return 2;
    *out = static_cast<std::int32_t>(std::trunc(x));
    return 0;
}

int ztol(std::int32_t* out, double x) {
    // NaN needs its own test, as it compares false with both limits and would reach the cast; it
    // stores the maximum.
    if (std::isnan(x) || x > zmaxlong) {
        *out = INT32_MAX;
        return 1;
    }
    if (x < zminlong) {
        *out = INT32_MIN;
        return 1;
    }
    *out = static_cast<std::int32_t>(std::trunc(x));
    return 0;
}

}  // namespace talvo
