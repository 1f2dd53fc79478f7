// Number formatting: decoding display formats, the decimal expansion of a
// double and its half-up rounding, the general, significant-digit, fixed and
// exponential kinds, thousands commas, the decimal comma, the hexadecimal
// dumps, missing values, value labels, and the format-text operations.
//
// Nothing here allocates: the digit work uses fixed buffers within the
// working width of 26 and every result goes to outbuf. Conversions go
// through std::to_chars, which never looks at the locale.
#include "engine/output/numfmt.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/vallab.h"
#include "engine/output/bytecopy.h"
#include "engine/output/datefmt.h"
#include "engine/output/output.h"
#include "engine/output/textwidth.h"

namespace talvo {

numfmtstatedf numfmtstate;

namespace {

// The text of the last missing value formatted by mvprform.
char retdotbuf[8] = ".";

constexpr double kMisval = 0x1p1023;  // "." : the smallest missing value
constexpr int kMaxWork = 26;           // the widest text the digit rules build
constexpr int kWorkBuf = 96;           // room for any text built at the working width
constexpr int kMaxLabel = 244;
// 10^k, exact, for k = 0 ... 15.
constexpr double kExactPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The decimal expansion |value| = 0.d1d2d3... x 10^exponent.
struct decnumdf {
    std::int32_t exponent;
    char digits[26];        // NUL-terminated
    unsigned char sign;     // 1 when negative
    std::int32_t ndigits;   // digits before the NUL
};

bool isdig(char c) { return c >= '0' && c <= '9'; }

// Reads one to three digits at p; false when there are none or more.
bool digits3(const char*& p, int* out) {
    int v = 0, n = 0;
    while (isdig(*p) && n < 3) {
        v = v * 10 + (*p - '0');
        ++p;
        ++n;
    }
    *out = v;
    return n > 0 && !isdig(*p);
}

// Decodes an "e", "f" or "g" format; false for any other text.
bool unloadf(const char* fmt, numfmtdf* f) {
    const char* p = fmt;
    if (*p++ != '%') return false;
    f->just = 1;
    if (*p == '-') {
        f->just = -1;
        ++p;
    }
    const bool firstzero = *p == '0';
    int w = 0, d = 0;
    if (!digits3(p, &w) || w < 1 || w > 244) return false;
    if (*p != '.' && *p != ',') return false;
    f->fmtcomma = *p == ',' ? 1 : 0;
    ++p;
    if (!digits3(p, &d)) return false;
    const char letter = *p++;
    if (letter != 'e' && letter != 'f' && letter != 'g') return false;
    char comma = ' ';
    if (letter != 'e' && *p == 'c') {
        comma = 'c';
        ++p;
    }
    if (*p != '\0') return false;
    f->width = std::min(w, kMaxWork);
    f->xwidth = w > kMaxWork ? w - kMaxWork : 0;
    f->decimals = d > f->width ? 0 : d;
    f->letter = letter;
    f->comma = comma;
    f->dpcomma = (f->fmtcomma || numfmtstate.talvo_dpc) ? 1 : 0;
    f->lzero = (firstzero && letter == 'f' && comma != 'c') ? 1 : 0;
    return true;
}

// 19 significant digits of z, as "%25.18e" prints them.
void unloadz(double z, decnumdf* out) {
    out->sign = z < 0 ? 1 : 0;
    out->exponent = decexpand19(z, out->digits) + 1;
    out->ndigits = 19;
}

// The first n digits of in (1 <= n <= 25), rounded half-up on the digit
// after them; a carry out of the first digit raises the exponent.
void refround(const decnumdf& in, int n, decnumdf* out) {
    n = std::clamp(n, 1, 25);
    const int have = in.ndigits;
    out->sign = in.sign;
    out->exponent = in.exponent;
    out->ndigits = n;
    for (int k = 0; k < n && k < have; ++k) out->digits[k] = in.digits[k];
    for (int k = have; k < n; ++k) out->digits[k] = '0';
    out->digits[n] = '\0';
    if (n < have && in.digits[n] >= '5') {
        int k = n - 1;
        while (k >= 0 && out->digits[k] == '9') out->digits[k--] = '0';
        if (k >= 0) {
            ++out->digits[k];
        } else {
            out->digits[0] = '1';
            ++out->exponent;
        }
    }
}

// The length of a text just built (a byte loop: the text's bytes were
// written a moment ago, and a wide read of them would wait for the writes).
int builtlen(const char* text) {
    int n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

void blanks(char* out, int n) {
    if (n > 16) std::memset(out, ' ', static_cast<std::size_t>(n));
    else
        for (int k = 0; k < n; ++k) out[k] = ' ';
}

// Places text of len characters justified in width into out (blanks on the
// left for just 1, on the right for -1); out is terminated and does not
// overlap text. Returns the length.
int place(char* out, const char* text, int len, int width, int just) {
    const int pad = std::max(0, width - len);
    int k = 0;
    if (just >= 0) {
        blanks(out, pad);
        k = pad;
    }
    copy_bytes(out + k, text, static_cast<std::size_t>(len));
    k += len;
    if (just < 0) {
        blanks(out + k, pad);
        k += pad;
    }
    out[k] = '\0';
    return k;
}

// The text without its leading and trailing blanks, justified in width;
// never cut. out may be text.
void lrjustify(char* out, const char* text, int width, int just) {
    while (*text == ' ') ++text;
    int len = static_cast<int>(std::min(std::strlen(text), static_cast<std::size_t>(kWorkBuf * 4 - 1)));
    while (len > 0 && text[len - 1] == ' ') --len;
    char tmp[kWorkBuf * 4];
    std::memcpy(tmp, text, static_cast<std::size_t>(len));
    place(out, tmp, len, width, just);
}

// Thousands commas in the integer part of text (in place). The commas take
// the place of leading blanks; for a left-justified text the blanks freed
// go behind it. Returns the new length.
int addfcommas_u(char* text, int just) {
    const int len = static_cast<int>(std::strlen(text));
    int p = 0;
    while (text[p] == ' ') ++p;
    const int blanks = p;
    const int signpos = p;
    if (text[p] == '+' || text[p] == '-') ++p;
    const int dstart = p;
    while (isdig(text[p])) ++p;
    const int ndig = p - dstart;
    const int ncomma = ndig > 0 ? (ndig - 1) / 3 : 0;
    char out[kWorkBuf * 4];
    if (ncomma == 0 || len + ncomma >= static_cast<int>(sizeof out)) return len;
    int k = 0;
    const int keep = std::max(0, blanks - ncomma);  // blanks the commas did not use
    if (just >= 0) {
        std::memset(out, ' ', static_cast<std::size_t>(keep));
        k = keep;
    }
    for (int q = signpos; q < dstart; ++q) out[k++] = text[q];
    const int first = (ndig - 1) % 3 + 1;
    for (int q = 0; q < ndig; ++q) {
        if (q > 0 && (q - first) % 3 == 0) out[k++] = ',';
        out[k++] = text[dstart + q];
    }
    for (int q = p; q < len; ++q) out[k++] = text[q];
    if (just < 0) {
        std::memset(out + k, ' ', static_cast<std::size_t>(keep));
        k += keep;
    }
    std::memcpy(text, out, static_cast<std::size_t>(k));
    text[k] = '\0';
    return k;
}

// The exponential kind at working width wc with d decimals (0: as many as
// fit), justified in max(wc, 8) characters.
void inefmt(char* out, const decnumdf& z, int wc, int d, int just) {
    const int wp = std::max(wc, 8);
    const int x0 = z.exponent - 1;
    const int k = (x0 >= -99 && x0 <= 99) ? 7 : 8;
    int nd = wp - k;
    if (d > 0 && d < nd) nd = d;
    decnumdf r;
    refround(z, nd + 1, &r);
    const int x = r.exponent - 1;
    char text[kWorkBuf];
    int n = 0;
    if (z.sign) text[n++] = '-';
    text[n++] = r.digits[0];
    text[n++] = '.';
    std::memcpy(text + n, r.digits + 1, static_cast<std::size_t>(nd));
    n += nd;
    text[n++] = 'e';
    text[n++] = x < 0 ? '-' : '+';
    const int ax = std::abs(x);
    if (ax >= 100) text[n++] = static_cast<char>('0' + ax / 100);
    text[n++] = static_cast<char>('0' + ax / 10 % 10);
    text[n++] = static_cast<char>('0' + ax % 10);
    if (just >= 0 && !z.sign) {
        // the sign position
        std::memmove(text + 1, text, static_cast<std::size_t>(n));
        text[0] = ' ';
        ++n;
    }
    place(out, text, n, wp, just);
}

// The general kind in fixed notation at width wc; false when the value does
// not fit in fixed notation.
bool gfixed(char* out, const decnumdf& z, int wc, bool commas, int just) {
    const int e = z.exponent;
    const int lz = e < 0 ? -e : 0;
    int n = wc - 2 - lz;
    if (commas && e > 3) n -= (e - 1) / 3;
    if (n < 1) return false;
    if (n < std::max(wc - 6, 2) || e > n) return false;
    decnumdf r;
    refround(z, n, &r);
    const int ep = r.exponent;
    if (ep > n) return false;

    char ipart[48];
    int il = 0;
    for (int k = 0; k < ep; ++k) ipart[il++] = r.digits[k];
    if (commas && il > 3) {
        char withc[48];
        int cl = 0;
        const int first = (il - 1) % 3 + 1;
        for (int k = 0; k < il; ++k) {
            if (k > 0 && (k - first) % 3 == 0) withc[cl++] = ',';
            withc[cl++] = ipart[k];
        }
        if (cl <= wc - 1) {
            std::memcpy(ipart, withc, static_cast<std::size_t>(cl));
            il = cl;
        }
    }
    // The fraction: the digits after the integer part, trailing zeros removed.
    const int fstart = std::max(ep, 0);
    int fend = n;
    while (fend > fstart && r.digits[fend - 1] == '0') --fend;
    const int fl = fend - fstart;
    const int zeros = fl > 0 ? std::max(0, -ep) : 0;
    const int len = 1 + il + (fl > 0 ? 1 + zeros + fl : 0);
    if (len > wc) return false;

    char text[kWorkBuf];
    int k = 0;
    if (just >= 0 || z.sign) text[k++] = z.sign ? '-' : ' ';
    std::memcpy(text + k, ipart, static_cast<std::size_t>(il));
    k += il;
    if (fl > 0) {
        text[k++] = '.';
        for (int q = 0; q < zeros; ++q) text[k++] = '0';
        std::memcpy(text + k, r.digits + fstart, static_cast<std::size_t>(fl));
        k += fl;
    }
    place(out, text, k, wc, just);
    return true;
}

// %w.0g.
void ingfmt(char* out, const decnumdf& z, const numfmtdf& f) {
    if (f.comma == 'c' && gfixed(out, z, f.width, true, f.just)) return;
    if (gfixed(out, z, f.width, false, f.just)) return;
    inefmt(out, z, f.width, 0, f.just);
}

// The general kind without commas at width u, else exponential; true when
// the text is in fixed notation.
bool callgfmt(char* out, const decnumdf& z, int u) {
    if (gfixed(out, z, u, false, 1)) return true;
    inefmt(out, z, u, 0, 1);
    return false;
}

// %w.dg with d > 0: d significant digits.
void insigfigfmt(char* out, const decnumdf& z, const numfmtdf& f) {
    const int wc = std::max(f.width, 4);
    const int d = std::max(std::min(f.decimals, wc - 2), 2);
    const int e = z.exponent;
    const int lz = -e;
    int u = 0;
    bool conj = false;
    if (e > 0) {
        if (e <= wc - 2) {
            const int m = std::min(d + 2, wc);
            u = e <= m - 2 ? m : e + 2;
        } else {
            conj = true;
        }
    } else if (d > wc - 6) {
        if (d + 2 + lz <= wc)
            u = d + 2 + lz;
        else if (lz <= 6)
            u = wc;
        else
            conj = true;
    } else if (lz <= 4 && d + 2 + lz <= wc) {
        u = d + 2 + lz;
    } else {
        conj = true;
    }

    char text[kWorkBuf * 2];
    if (conj) {
        // Exponential with d significant digits.
        const int x0 = e - 1;
        int we = (x0 >= -99 && x0 <= 99) ? d + 6 : d + 7;
        if (we > wc) we = wc;
        inefmt(text, z, we, 0, 1);
    } else {
        const bool fixed = callgfmt(text, z, u);
        if (f.comma == 'c' && fixed && static_cast<int>(std::strlen(text)) < wc) {
            char c[kWorkBuf * 2];
            std::strcpy(c, text);
            int len = static_cast<int>(std::strlen(c));
            while (len > 0 && c[len - 1] == ' ') c[--len] = '\0';
            if (addfcommas_u(c, 1) <= wc) std::strcpy(text, c);
        }
    }
    lrjustify(out, text, wc, f.just);
}

// The standard fixed conversion of z with d decimals, right-justified in
// width (zero-padded with zeropad), into out; the length.
int fixedconv(char* out, std::size_t room, double z, int width, int d, bool zeropad) {
    char digits[kWorkBuf * 4];
    const auto r = std::to_chars(digits, digits + sizeof digits, z, std::chars_format::fixed, d);
    if (r.ec != std::errc{}) return std::snprintf(out, room, zeropad ? "%0*.*f" : "%*.*f", width, d, z);
    int len = static_cast<int>(r.ptr - digits);
    if (static_cast<std::size_t>(std::max(len, width)) >= room) {
        return std::snprintf(out, room, zeropad ? "%0*.*f" : "%*.*f", width, d, z);
    }
    const int pad = std::max(0, width - len);
    if (zeropad && pad > 0) {
        int k = 0;
        int src = 0;
        if (digits[0] == '-') {
            out[k++] = '-';
            src = 1;
        }
        std::memset(out + k, '0', static_cast<std::size_t>(pad));
        k += pad;
        std::memcpy(out + k, digits + src, static_cast<std::size_t>(len - src));
        k += len - src;
        out[k] = '\0';
        return k;
    }
    return place(out, digits, len, width, 1);
}

// %w.df.
void inffmt(char* out, double value, const decnumdf& z, const numfmtdf& f) {
    int wc = f.width;
    const int d = f.decimals;
    const int neg = value < 0 ? 1 : 0;
    if (z.exponent > 0 && z.exponent > wc - d - 1 - neg + (d == 0 ? 1 : 0)) {
        const int need = z.exponent + neg + d + (d > 0 ? 1 : 0);
        if (need > 8) {
            inefmt(out, z, wc, d, f.just);
            return;
        }
        wc = need;
    }
    char text[kWorkBuf * 4];
    if (f.comma == 'c') {
        fixedconv(text, sizeof text, value, wc, d, false);
        char c[kWorkBuf * 4];
        std::strcpy(c, text);
        if (addfcommas_u(c, 1) <= wc) std::strcpy(text, c);
        if (f.just < 0)
            lrjustify(out, text, wc, -1);
        else
            std::strcpy(out, text);
        return;
    }
    const bool zeropad = f.lzero != 0;
    fixedconv(text, sizeof text, value, wc, d, zeropad);
    if (f.just < 0 && !zeropad)
        lrjustify(out, text, wc, -1);
    else
        std::strcpy(out, text);
}

char hexdigit(unsigned v) { return "0123456789abcdef"[v & 0xfu]; }

// The hexadecimal kind of fmt: 1 "%21x", 2 "%16H", 3 "%16L", 4 "%8H", 5
// "%8L" (each also with "-"), 0 for any other text.
int hexkindof(const char* fmt) {
    if (fmt[0] != '%') return 0;
    const char* p = fmt + 1;
    if (*p == '-') ++p;
    static const char* const kinds[] = {"21x", "16H", "16L", "8H", "8L"};
    for (int k = 0; k < 5; ++k)
        if (std::strcmp(p, kinds[k]) == 0) return k + 1;
    return 0;
}

// z written in the hexadecimal kind (1-5) into out.
void hexwrite(int kind, double z, char* out) {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(z);
    if (kind == 1) {
        out[0] = (b >> 63) ? '-' : '+';
        const int be = static_cast<int>((b >> 52) & 0x7ffu);
        out[1] = be == 0 ? '0' : '1';
        out[2] = '.';
        for (int k = 0; k < 13; ++k) out[3 + k] = hexdigit(static_cast<unsigned>(b >> (48 - 4 * k)));
        const int ue = be - 1023;
        std::snprintf(out + 16, 8, "X%c%03x", ue < 0 ? '-' : '+', static_cast<unsigned>(std::abs(ue)));
        return;
    }
    if (kind == 2 || kind == 3) {
        const bool h16 = kind == 2;
        for (int k = 0; k < 8; ++k) {
            const int byte = h16 ? 7 - k : k;
            const auto v = static_cast<unsigned>(b >> (8 * byte));
            out[2 * k] = hexdigit(v >> 4);
            out[2 * k + 1] = hexdigit(v);
        }
        out[16] = '\0';
        return;
    }
    const bool h8 = kind == 4;
    float f;
    if (std::isnan(z))
        f = std::nanf("");
    else if (std::fabs(z) >= 0x1.ffffffp127)  // rounds beyond the largest float
        f = std::copysign(HUGE_VALF, static_cast<float>(std::signbit(z) ? -1 : 1));
    else
        f = static_cast<float>(z);
    const std::uint32_t fb = std::bit_cast<std::uint32_t>(f);
    for (int k = 0; k < 4; ++k) {
        const int byte = h8 ? 3 - k : k;
        const auto v = static_cast<unsigned>(fb >> (8 * byte));
        out[2 * k] = hexdigit(v >> 4);
        out[2 * k + 1] = hexdigit(v);
    }
    out[8] = '\0';
}

// A date or time format ("%t...", "%d...", after "-" or "~").
bool isdatefmt(const char* fmt) {
    if (fmt[0] != '%') return false;
    const char* p = fmt + 1;
    if (*p == '-' || *p == '~') ++p;
    return *p == 'd' || *p == 't';
}

// Keeps the 512 bytes of outbuf and puts them back on scope exit.
class outbuf_keeper {
public:
    outbuf_keeper() { std::memcpy(saved_, outtext.outbuf, sizeof saved_); }
    ~outbuf_keeper() { std::memcpy(outtext.outbuf, saved_, sizeof saved_); }
    outbuf_keeper(const outbuf_keeper&) = delete;
    outbuf_keeper& operator=(const outbuf_keeper&) = delete;

private:
    char saved_[sizeof outtext.outbuf];
};

// The label of z cut for fmt, or null when vltab has none.
const char* cutlabel(const char* fmt, const vallabdf* vltab, double z, char* buf) {
    if (vltab == nullptr) return nullptr;
    if (vlfindzval(vltab, buf, kMaxLabel + 1, z) == 0) return nullptr;
    long w = fmt[0] == '%' ? std::strtol(fmt + 1, nullptr, 10) : 0;
    if (w >= 1 && w <= 32000) buf[textfit(buf, static_cast<int>(w))] = '\0';
    return buf;
}

}  // namespace

namespace {

// The decimal digits of 0 ... 99 in pairs.
constexpr auto kPairs = [] {
    std::array<char, 200> t{};
    for (int v = 0; v < 100; ++v) {
        t[static_cast<std::size_t>(2 * v)] = static_cast<char>('0' + v / 10);
        t[static_cast<std::size_t>(2 * v + 1)] = static_cast<char>('0' + v % 10);
    }
    return t;
}();

void put2(char* p, unsigned v) {
    p[0] = kPairs[2 * v];
    p[1] = kPairs[2 * v + 1];
}

// The eight digits of v < 10^8, with leading zeros.
void put8(char* p, std::uint32_t v) {
    const std::uint32_t hi = v / 10000, lo = v % 10000;
    put2(p, hi / 100);
    put2(p + 2, hi % 100);
    put2(p + 4, lo / 100);
    put2(p + 6, lo % 100);
}

// The 19 digits of 10^18 <= n < 10^19 (as std::to_chars writes them, with
// fewer divisions of the 64-bit number).
void put19(char* p, std::uint64_t n) {
    constexpr std::uint64_t e16 = 10000000000000000ull;
    const auto top = static_cast<unsigned>(n / e16);  // below 1000
    const std::uint64_t rest = n % e16;
    p[0] = static_cast<char>('0' + top / 100);
    put2(p + 1, top % 100);
    put8(p + 3, static_cast<std::uint32_t>(rest / 100000000));
    put8(p + 11, static_cast<std::uint32_t>(rest % 100000000));
}

}  // namespace

int decexpand19(double z, char* digits) {
    const double a = std::fabs(z);
    if (a < 0x1p53 && a == std::trunc(a)) {
        // A whole number below 2^53 is exact: its digits, then zeros.
        const auto r = std::to_chars(digits, digits + 19, static_cast<std::uint64_t>(a));
        const int nd = static_cast<int>(r.ptr - digits);
        std::memset(digits + nd, '0', static_cast<std::size_t>(19 - nd));
        digits[19] = '\0';
        return nd - 1;
    }
    if (a >= 1e-4 && a < 0x1p53) {
        // a = m / 2^s exactly; a * 10^q for q <= 22 fits in 128 bits, so the
        // 19 digits are that product divided by 2^s, ties to even.
        const auto bits = std::bit_cast<std::uint64_t>(a);
        const int be = static_cast<int>(bits >> 52) - 1022;  // a = f * 2^be, f in [0.5, 1)
        const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int s = 53 - be;
        using u128 = unsigned __int128;
        constexpr std::uint64_t lo19 = 1000000000000000000ull;  // 10^18
        static const auto pow10 = [] {
            std::array<u128, 23> t{};
            t[0] = 1;
            for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
            return t;
        }();
        // floor(log10 a) or one less: (be - 1) * log10(2), by 78913 / 2^18.
        int x = ((be - 1) * 78913) >> 18;
        for (int tries = 0; tries < 3; ++tries) {
            const int q = 18 - x;
            if (q < 0 || q > 22 || s <= 0 || s > 120) break;
            const u128 num = static_cast<u128>(m) * pow10[static_cast<std::size_t>(q)];
            u128 n = num >> s;
            if (n >= static_cast<u128>(lo19) * 10) {
                ++x;
                continue;
            }
            if (n < lo19) {
                --x;
                continue;
            }
            const u128 rem = num & ((static_cast<u128>(1) << s) - 1);
            const u128 half = static_cast<u128>(1) << (s - 1);
            if (rem > half || (rem == half && (n & 1) != 0)) ++n;
            if (n == static_cast<u128>(lo19) * 10) {
                n = lo19;
                ++x;
            }
            put19(digits, static_cast<std::uint64_t>(n));
            digits[19] = '\0';
            return x;
        }
    }
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, 18);
    *r.ptr = '\0';
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 18);
    digits[19] = '\0';
    const char* e = std::strchr(buf, 'e');
    return e ? std::atoi(e + 1) : 0;
}

// ---------------------------------------------------------------------------
// the formatter

namespace {

void planfmt(const char* fmt, numfmtplan* plan, bool withmiss) {
    plan->fmt = fmt;
    plan->kind = hexkindof(fmt);
    if (plan->kind == 0 && isdatefmt(fmt)) plan->kind = 6;
    plan->missfmt[0] = '\0';
    if (withmiss) strfmt(fmt, plan->missfmt, 0);
    plan->f = numfmtdf{};
    if (plan->kind == 0 && !unloadf(fmt, &plan->f)) unloadf("%9.0g", &plan->f);
}

}  // namespace

void makefmtplan(const char* fmt, numfmtplan* plan) { planfmt(fmt, plan, true); }

char* sreforms_plan(const numfmtplan& plan, double z) { return reforms_plan_into(outtext.outbuf, plan, z); }

constexpr std::size_t kOutSize = sizeof outtext.outbuf;

char* reforms_plan_into(char* dest, const numfmtplan& plan, double z) {
    z = sendto0(z);
    if (plan.kind >= 1 && plan.kind <= 5) {
        hexwrite(plan.kind, z, dest);
        return dest;
    }
    if (plan.kind == 6) {
        // Dates and times; text longer than the buffer holds is cut.
        char text[datetext_size];
        pctfmtdate(text, plan.fmt, z);
        const std::size_t n = std::min(std::strlen(text), kOutSize - 1);
        std::memcpy(dest, text, n);
        dest[n] = '\0';
        return dest;
    }
    if (!(z < kMisval) || std::isinf(z)) {
        char sf[16], mv[8];
        const char* mf = plan.missfmt[0] != '\0' ? plan.missfmt : strfmt(plan.fmt, sf, 0);
        std::snprintf(dest, kOutSize, mf, mvprform_into(z, mv));
        return dest;
    }
    const numfmtdf& f = plan.f;
    decnumdf dz;
    unloadz(z, &dz);

    char text[kWorkBuf * 4];
    if (f.letter == 'f')
        inffmt(text, z, dz, f);
    else if (f.letter == 'g' && f.decimals > 0)
        insigfigfmt(text, dz, f);
    else if (f.letter == 'g')
        ingfmt(text, dz, f);
    else
        inefmt(text, dz, f.width, f.decimals, f.just);

    place(dest, text, builtlen(text), f.width + f.xwidth, f.just);
    if (f.dpcomma) {
        for (char* p = dest; *p; ++p) {
            if (*p == '.')
                *p = ',';
            else if (*p == ',')
                *p = '.';
        }
    }
    return dest;
}

namespace {

// The digits of the whole number v (|v| < 10^18), with its sign; the length.
int wholetext(char* out, std::int64_t v) {
    char buf[24];
    int k = sizeof buf;
    std::uint64_t u = v < 0 ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
    while (u >= 100) {
        const std::uint64_t q = u / 100;
        k -= 2;
        put2(buf + k, static_cast<unsigned>(u - q * 100));
        u = q;
    }
    if (u >= 10) {
        k -= 2;
        put2(buf + k, static_cast<unsigned>(u));
    } else {
        buf[--k] = static_cast<char>('0' + u);
    }
    if (v < 0) buf[--k] = '-';
    const int n = static_cast<int>(sizeof buf) - k;
    std::memcpy(out, buf + k, static_cast<std::size_t>(n));
    out[n] = '\0';
    return n;
}

// The general kind at working width wc without commas, right-justified, in
// fixed notation, written without its justifying blanks (gfixed's text from
// the 19 digits of |z|, rounded half-up to the digits that fit): its length,
// or -1 when the value does not fit in fixed notation. z finite, not 0.
int gfixed_bare(char* out, double z, int wc) {
    char d[20];
    const int e = decexpand19(z, d) + 1;  // digits before the period
    if (e > 19) return -1;
    const int lz = e < 0 ? -e : 0;
    const int n = wc - 2 - lz;
    if (n < 1 || n < std::max(wc - 6, 2) || e > n) return -1;
    int ep = e;
    if (n < 19 && d[n] >= '5') {
        int k = n - 1;
        while (k >= 0 && d[k] == '9') d[k--] = '0';
        if (k >= 0) {
            ++d[k];
        } else {
            d[0] = '1';
            ++ep;
        }
    }
    if (ep > n) return -1;
    const int il = std::max(ep, 0);
    int fend = std::min(n, 19);
    while (fend > il && d[fend - 1] == '0') --fend;
    const int fl = fend - il;
    const int zeros = fl > 0 ? std::max(0, -ep) : 0;
    if (1 + il + (fl > 0 ? 1 + zeros + fl : 0) > wc) return -1;
    int k = 0;
    if (z < 0) out[k++] = '-';
    copy_bytes(out + k, d, static_cast<std::size_t>(il));
    k += il;
    if (fl > 0) {
        out[k++] = '.';
        for (int q = 0; q < zeros; ++q) out[k++] = '0';
        copy_bytes(out + k, d + il, static_cast<std::size_t>(fl));
        k += fl;
    }
    out[k] = '\0';
    return k;
}

}  // namespace

int reforms_plan_bare(char* dest, const numfmtplan& plan, double z) {
    z = sendto0(z);
    const numfmtdf& f = plan.f;
    if (plan.kind == 0 && f.letter == 'g' && f.decimals == 0 && f.comma != 'c' && f.just == 1 && !f.dpcomma &&
        z < kMisval && z > -kMisval) {
        // %w.0g, right-justified, without commas: a whole number that fits is
        // its digits; another number in fixed notation its digits that fit.
        const double a = std::fabs(z);
        if (a < 1e15 && a == std::trunc(a) && f.width >= 4 && a < kExactPow10[std::min(f.width - 2, 15)])
            return wholetext(dest, static_cast<std::int64_t>(z));
        if (z != 0)
            if (const int n = gfixed_bare(dest, z, f.width); n >= 0) return n;
    }
    reforms_plan_into(dest, plan, z);
    const char* t = dest;
    while (*t == ' ') ++t;
    const auto n = static_cast<int>(std::strlen(t));
    if (t != dest) std::memmove(dest, t, static_cast<std::size_t>(n) + 1);
    return n;
}

char* sreforms(const char* fmt, double z) {
    numfmtplan plan;
    planfmt(fmt, &plan, false);
    return sreforms_plan(plan, z);
}

int reforms(const char* fmt, double z) {
    sreforms(fmt, z);
    return spout21o();
}

char* sreforml(const char* fmt, const vallabdf* vltab, double z) {
    char lab[kMaxLabel + 1];
    if (const char* t = cutlabel(fmt, vltab, z, lab)) {
        // The field's width in columns: a label in UTF-8 takes more bytes.
        char sf[16];
        const int n = std::atoi(strfmt(fmt, sf, 0) + 1);
        const int extra = static_cast<int>(std::strlen(t)) - textwidth(t);
        std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%*s", n < 0 ? n - extra : n + extra, t);
        return outtext.outbuf;
    }
    return sreforms(fmt, z);
}

int reforml(const char* fmt, const vallabdf* vltab, double z) {
    sreforml(fmt, vltab, z);
    return spout21o();
}

char* safereforms(char* dest, const char* fmt, double z) {
    numfmtplan plan;
    planfmt(fmt, &plan, false);
    return reforms_plan_into(dest, plan, z);
}

char* safereforml(char* dest, const char* fmt, const vallabdf* vltab, double z) {
    outbuf_keeper keep;
    std::strcpy(dest, sreforml(fmt, vltab, z));
    return dest;
}

char* async_reforms(char* dest, std::size_t len, const char* fmt, double z) {
    if (len == 0) return dest;
    outbuf_keeper keep;
    const char* t = sreforms(fmt, z);
    std::size_t n = std::strlen(t);
    if (len < sizeof outtext.outbuf) n = std::min(n, len - 1);
    std::memcpy(dest, t, n);
    dest[n] = '\0';
    return dest;
}

int reformld(const char* fmt, const vallabdf* vltab, int width, double z) {
    char text[sizeof outtext.outbuf];
    char lab[kMaxLabel + 1];
    if (const char* t = cutlabel(fmt, vltab, z, lab)) {
        // Cut and padded by columns, not bytes.
        const std::string_view cut = width >= 0 ? textcut(t, width) : std::string_view(t);
        const int pad = std::min(textpad(cut, width), 79);
        std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%*s%.*s", pad, "", static_cast<int>(cut.size()), cut.data());
        return spout21o();
    }
    std::strcpy(text, sreforms(fmt, z));
    rjust(text, width);
    std::strcpy(outtext.outbuf, text);
    return spout21o();
}

int reformint(long n) {
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%ld", n);
    return spout21o();
}

int reformptr(const void* p) {
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
    return spout21o();
}

char* format_mem_amt(char* buf, std::uint64_t bytes) {
    constexpr std::uint64_t mb = 1u << 20;
    if (bytes % mb == 0)
        std::snprintf(buf, 24, "%luM", static_cast<unsigned long>(bytes / mb));
    else
        std::snprintf(buf, 24, "%luk", static_cast<unsigned long>(bytes / 1024));
    return buf;
}

char* sreforms_memval_u(double amount, const char* suffix) {
    sreforms("%20.3fc", amount);
    const char* b = outtext.outbuf;
    while (*b == ' ') ++b;
    std::size_t n = std::strlen(b);
    while (n > 0 && b[n - 1] == ' ') --n;
    std::memmove(outtext.outbuf, b, n);
    outtext.outbuf[n] = '\0';
    std::strncat(outtext.outbuf, suffix, sizeof outtext.outbuf - n - 1);
    return outtext.outbuf;
}

char* sreforms_memval(double bytes) { return sreforms_memval_u(bytes / 1048576.0, "M"); }

int reforms_memval(double bytes) {
    sreforms_memval(bytes);
    return spout21o();
}

// ---------------------------------------------------------------------------
// format texts

char* strfmt(const char* fmt, char* dest, int mode) {
    fmtdescdf d;
    if (chkfmt(fmt, 13, &d) != 0) {
        std::strcpy(dest, "%9s");
        return dest;
    }
    int n = d.width;
    if (mode == -1)
        n = -n;
    else if (mode == 0 && d.just < 0)
        n = -n;
    std::snprintf(dest, 8, "%%%ds", n);
    return dest;
}

int strfmtwid(const char* fmt) {
    fmtdescdf d;
    return chkfmt(fmt, 13, &d) == 0 ? d.width : 9;
}

char* blanksoffmt(const char* fmt) {
    const int n = std::min(strfmtwid(fmt), static_cast<int>(sizeof outtext.outbuf) - 1);
    std::memset(outtext.outbuf, ' ', static_cast<std::size_t>(n));
    outtext.outbuf[n] = '\0';
    return outtext.outbuf;
}

char* mvprform_into(double z, char* buf) {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(z);
    const unsigned code = static_cast<unsigned>(b >> 40) & 0xffu;
    const bool between = (b & 0xffffffffffull) != 0;
    if (code > 26) {
        std::strcpy(buf, ".z_");
        return buf;
    }
    int k = 0;
    buf[k++] = '.';
    if (code > 0) buf[k++] = static_cast<char>('a' + code - 1);
    if (between) buf[k++] = '_';
    buf[k] = '\0';
    return buf;
}

const char* mvprform(double z) { return mvprform_into(z, retdotbuf); }

char* suform(const char* varfmt, const char* reqfmt, char* dest) {
    fmtdescdf v, r;
    const bool ok = chkfmt(varfmt, 13, &v) == 0 && chkfmt(reqfmt, 13, &r) == 0;
    if (ok && (r.letter == 'f' || r.letter == 'g')) {
        std::snprintf(dest, 49, "%%%d.%d%c%s", v.width, r.decimals, r.letter, r.comma == 'c' ? "c" : "");
        return dest;
    }
    if (ok && r.letter == 't') {
        std::snprintf(dest, 49, "%s", reqfmt);
        return dest;
    }
    std::snprintf(dest, 49, "%s", varfmt);
    return dest;
}

char* suformd(const char* varfmt, const char* reqfmt, char* dest) {
    suform(varfmt, reqfmt, dest);
    fmtdescdf v, r;
    if (chkfmt(varfmt, 13, &v) == 0 && chkfmt(reqfmt, 13, &r) == 0 && r.letter == 't' && r.width > v.width)
        fmttchopped(dest, r.datetype, v.width);
    return dest;
}

void fixfmt(char* fmt, int width) {
    numfmtdf f;
    if (!unloadf(fmt, &f)) return;
    const int target = std::min(width, 244);
    const int declared = f.width + f.xwidth;
    if (declared >= target) return;
    // The decimals as written (unloadf may have cleared them for a wide format).
    const char* p = std::strpbrk(fmt, ".,");
    const int d = p ? std::atoi(p + 1) : f.decimals;
    std::snprintf(fmt, 49, "%%%d%c%d%c%s", target, f.fmtcomma ? ',' : '.', d, f.letter, f.comma == 'c' ? "c" : "");
}

void fixfmts(std::int32_t first, std::int32_t last) {
    for (std::int32_t i = first; i <= last; ++i) {
        if (dataset.typlist[i - 1] <= kStrMax || dataset.lbllist[i - 1][0] == '\0') continue;
        const vallabdf* tab = vlfind(dataset.lbllist[i - 1]);
        if (tab == nullptr) continue;
        fixfmt(dataset.fmtlist[i - 1], vlmaxlen(tab));
    }
}

void rjust(char* text, int width) {
    constexpr int kMax = 79;
    width = std::min(width, kMax);
    int len = static_cast<int>(std::strlen(text));
    if (len > kMax) {
        text[kMax] = '\0';
        len = kMax;
    }
    if (len >= width) return;
    const int pad = width - len;
    std::memmove(text + pad, text, static_cast<std::size_t>(len) + 1);
    std::memset(text, ' ', static_cast<std::size_t>(pad));
}

// ---------------------------------------------------------------------------
// display formats

namespace {
char getint_buf[49];
}  // namespace

const char* getint(const char* p, int* out) {
    // p may point into the buffer itself (a second read of the same copy).
    const std::size_t n = strnlen(p, 48);
    std::memmove(getint_buf, p, n);
    getint_buf[n] = '\0';
    const char* q = getint_buf;
    int value = 0, digits = 0;
    while (isdig(*q)) {
        if (digits < 4) value = value * 10 + (*q - '0');
        ++digits;
        ++q;
    }
    *out = (digits == 0 || digits > 3) ? -1 : value;
    return q;
}

int chkfmt(const char* format, int kinds, fmtdescdf* desc) {
    fmtdescdf d{};
    d.comma = ' ';
    if (format[0] != '%' || std::strlen(format) >= 49) return 1;
    const int base = kinds % 10;
    const bool centring = kinds >= 10;

    const char* p = format + 1;
    const char c1 = (p[0] == '-' || p[0] == '~') ? p[1] : p[0];
    if (c1 == 't' || c1 == 'd') {
        if (base == 2) return 1;
        datefmtdf rec;
        if (compile_date_fmt(&rec, format) != 0) return 1;
        d.just = rec.justification;
        d.width = static_cast<int>(rec.width);
        d.decimals = 0;
        d.kind = 'g';
        d.letter = 't';
        d.datetype = rec.letter;
        if (desc) *desc = d;
        return 0;
    }

    d.just = 1;
    if (*p == '-') {
        d.just = -1;
        ++p;
    } else if (*p == '~') {
        if (!centring) return 1;
        d.just = 0;
        ++p;
    }
    int width = 0;
    p = getint(p, &width);
    if (width < 1 || width > 244) return 1;
    d.width = width;

    const bool numeric_ok = base != 2 && d.just != 0;
    if (*p == 's') {
        if (p[1] != '\0' || base == 1) return 1;
        d.kind = d.letter = 's';
    } else if (*p == '.' || *p == ',') {
        if (!numeric_ok) return 1;
        d.dpcomma = *p == ',' ? 1 : 0;
        int decimals = 0;
        p = getint(p + 1, &decimals);
        if (decimals < 0 || decimals > width - 1) return 1;
        d.decimals = decimals;
        const char letter = *p;
        if (letter != 'e' && letter != 'f' && letter != 'g') return 1;
        ++p;
        if (letter != 'e' && *p == 'c') {
            d.comma = 'c';
            ++p;
        }
        if (*p != '\0') return 1;
        d.kind = letter == 'f' ? 'f' : 'g';
        d.letter = letter;
    } else if (*p == 'H' || *p == 'L') {
        if (!numeric_ok || (width != 8 && width != 16) || p[1] != '\0') return 1;
        d.kind = 'g';
        d.letter = *p;
    } else if (*p == 'x') {
        if (!numeric_ok || width != 21 || p[1] != '\0') return 1;
        d.kind = 'g';
        d.letter = 'x';
    } else {
        return 1;
    }
    if (desc) *desc = d;
    return 0;
}

int stfmtwidth(const char* format) {
    fmtdescdf d;
    return chkfmt(format, 3, &d) == 0 ? d.width : -1;
}

void portablefmt(char* out, const char* format) {
    fmtdescdf d;
    char work[49];
    if (chkfmt(format, 13, &d) != 0) {
        std::strcpy(out, "%9.0g");
        return;
    }
    std::strcpy(work, format);  // chkfmt accepted it: shorter than 49
    if (d.dpcomma) {
        *std::strchr(work, ',') = '.';
        if (chkfmt(work, 13, &d) != 0 || d.dpcomma) {
            std::strcpy(out, "%9.0g");
            return;
        }
    }
    if (d.just == 1 && d.comma != 'c') {
        std::strcpy(out, work);
        return;
    }
    if (d.letter == 's' || d.letter == 't') {
        if (d.just != 1) std::memmove(work + 1, work + 2, std::strlen(work + 2) + 1);
        std::strcpy(out, work);
        return;
    }
    std::snprintf(out, 49, "%%%d.%d%c", d.width, d.decimals, d.letter);
}

void get113fmt(char* out, const char* format) {
    if (format[0] != '\0' && format[1] == 'd') {
        std::strcpy(out, "%d");
        return;
    }
    if (format[0] == '%' && format[1] == 't') {
        switch (format[2]) {
        case 'c':
        case 'C': std::strcpy(out, "%15.0g"); return;
        case 'd': std::strcpy(out, "%d"); return;
        case 'h':
        case 'm':
        case 'q':
        case 'w':
        case 'y':
            std::snprintf(out, 49, "%%t%c", format[2]);
            return;
        default: std::strcpy(out, "%10.0g"); return;
        }
    }
    std::snprintf(out, 49, "%s", format);
}

}  // namespace talvo
