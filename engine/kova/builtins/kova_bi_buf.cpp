// Kova binary buffers: bufput packs reals or texts into a string at a byte
// offset in a stated binary type and byte order, bufget unpacks them into a
// new value, bufbfmtlen and bufbfmtisnum describe a format text. Integer
// types "%4b", "%2b" and "%1b" carry the storage types' missing-value codes.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/kova/builtins/kova_bicheck.h"

namespace talvo {

using namespace kovabi;

namespace {

// Moves values between Kova matrices and the raw bytes of a string. bufargs validates the
// arguments and turns the control vector and the format text into a bcontroldf and a bfmtdf, whose
// type number then selects the conversion. checkbuflen must pass before a byte is touched. bufput
// writes into its buffer argument in place through bufnumput, while bufget builds a new matrix
// through bufnumget; these two switches mirror each other, so a change to one type has to be made
// in both. The two format queries only parse the text.
struct bcontroldf {
    i32 version = 0;
    i32 order = 0;
    std::uint8_t swap = 0;
};

// Types 1 and 2 are the 8- and 4-byte floating types, 3 to 5, 6 to 8 and 9 to 11 the integers of
// 4, 2 and 1 bytes, each as with missing codes, signed and unsigned; 12 and 13 are the texts s and
// S.
struct bfmtdf {
    i32 type = 0;
    i32 width = 0;
    std::uint8_t numeric = 0;
};

constexpr bool kHostLsb = std::endian::native == std::endian::little;

// A matrix, a string, 1x1 and an array, in that order.
bool notstrscalar(const mobjdf* m) { return notmat(m) || strarg(m) || not1x1(m) || notarray(m); }
// A matrix, real, 1x1 and an array, in that order.
bool notrealscalar(const mobjdf* m) { return notmat(m) || notrealarg(m) || not1x1(m) || notarray(m); }

std::string text0(const mobjdf* m) {
    // Needs a matrix with at least one element, which callers ensure through notstrscalar. The
    // stored length is used, so zero bytes inside the text are kept.
    const mstrdf* c = cells(m)[0];
    return std::string(ctext(c), static_cast<std::size_t>(clen(c)));
}

bool procbcontrol(const mobjdf* c, bcontroldf* out) {
    if (c->rows != 2) return false;
    const double o = dbl(c)[0];
    const double v = std::round(dbl(c)[1]);
    // The order must be exactly 1 or 2, while the version is rounded first. Writing the range as a
    // negated test also rejects NaN.
    if ((o != 1.0 && o != 2.0) || !(v >= 100.0 && v <= 1010.0)) return false;
    out->order = static_cast<i32>(o);
    out->version = static_cast<i32>(v);
    // Order 1 is most significant byte first, 2 least significant first. On a little-endian host
    // order 1 gives false != true and swaps, and order 2 does not.
    out->swap = (out->order == 2) != kHostLsb;
    return true;
}

bool procbfmt(const std::string& f, bfmtdf* out) {
    const std::size_t n = f.size();
    if (n < 2 || n > 19 || f[0] != '%') return false;
    const char last = f[n - 1];
    // The test for b keeps integer formats such as %4bs out of the text branch.
    if ((last == 's' && f[n - 2] != 'b') || last == 'S') {
        const std::string mid = f.substr(1, n - 2);
        const char* s = mid.c_str();
        while (*s == ' ') ++s;
        if (!*s) return false;
        char* end = nullptr;
        const double w = std::strtod(s, &end);
        // The whole middle part must be a number. %12s gives width 12, a fraction is cut off so
        // %2.7s gives 2, and width 0 is accepted.
        if (*end || !(w > -2147483649.0 && w < 2147483648.0) || std::trunc(w) < 0.0) return false;
        out->type = last == 's' ? 12 : 13;
        out->width = static_cast<i32>(std::trunc(w));
        out->numeric = 0;
        return true;
    }
    if (n < 3) return false;
    out->numeric = 1;
    if (f[2] == 'z') {
        if (f == "%8z") return out->type = 1, out->width = 8, true;
        if (f == "%4z") return out->type = 2, out->width = 4, true;
        return false;
    }
    if (f[2] != 'b') return false;
    // The base is the type with missing codes; s adds 1 and u adds 2, so %4bu becomes 3 + 2 = 5
    // with width 4.
    const int base = f[1] == '4' ? 3 : f[1] == '2' ? 6 : f[1] == '1' ? 9 : 0;
    if (!base) return false;
    out->width = f[1] - '0';
    if (n == 3) return out->type = base, true;
    if (n == 4 && f[3] == 's') return out->type = base + 1, true;
    if (n == 4 && f[3] == 'u') return out->type = base + 2, true;
    return false;
}

std::uint64_t bitsof(double x) { return std::bit_cast<std::uint64_t>(x); }
int expof(double x) { return static_cast<int>((bitsof(x) >> 52) & 0x7ff) - 1023; }
// The missing-value code sits in bits 40 to 47 of the double; misswithcode puts it back in the
// same place.
int misscode(double x) { return static_cast<int>((bitsof(x) >> 40) & 0xff); }

template <typename T>
void reversed(T& v) {
    auto* p = reinterpret_cast<unsigned char*>(&v);
    // Swaps from both ends towards the middle; for a one-byte type the loop does not run, so
    // swapping has no effect.
    for (std::size_t i = 0; i < sizeof v / 2; ++i) std::swap(p[i], p[sizeof v - 1 - i]);
}

template <typename T>
void putbytes(char* at, T v, bool swap) {
    if (swap) reversed(v);
    // Copied bytewise because a buffer offset need not be aligned for T.
    std::memcpy(at, &v, sizeof v);
}

template <typename T>
T getbytes(const char* at, bool swap) {
    T v;
    std::memcpy(&v, at, sizeof v);
    if (swap) reversed(v);
    return v;
}

// The integer of x in a type of W bits with missing values: largest
// number L, the "." code L + 1.
std::int64_t withmissing(double x, int W, std::int64_t L) {
    // The codes fill the top of the type: for 16 bits L is 32740, the dot is 32741 and code 26
    // gives 32767, the largest value that fits.
    const std::int64_t dot = L + 1;
    if (kova_ismissing(x) && std::isfinite(x)) {
        const int k = misscode(x);
        return k <= 26 ? dot + k : dot;
    }
    const double lim = std::ldexp(1.0, W - 1);
    // The negated comparison also catches NaN and infinities, which become the dot like other
    // values out of range.
    if (!(std::fabs(x) < lim)) return dot;
    const auto t = static_cast<std::int64_t>(x);
    // A number between L and the top would read back as a missing code, so 32750 in 16 bits is
    // stored as 32741.
    return t > L ? dot : t;
}

std::int64_t saturated(double x, int W) {
    const double lim = std::ldexp(1.0, W - 1);
    if (std::fabs(x) < lim) return static_cast<std::int64_t>(x);
    // The range is symmetric: with 8 bits, 1000 gives 127 and -128 gives -127.
    const auto top = static_cast<std::int64_t>(lim) - 1;
    return x < 0 ? -top : top;
}

std::uint64_t unsignedof(double x, int W) {
    if (x < 0) return 0;
    const double lim = std::ldexp(1.0, W);
    // Fractions are cut off, so 200.9 gives 200; missing or too large values take the top value,
    // 255 for 8 bits.
    if (x < lim && !kova_ismissing(x)) return static_cast<std::uint64_t>(x);
    return static_cast<std::uint64_t>(lim) - 1;
}

float floatof(double x) {
    const int E = expof(x);
    if (E >= -127 && E <= 126) return static_cast<float>(x);
    // Missing values have exponent 1023. Scaling by 2^-896 moves them to 2^127, the float's
    // missing range, and keeps the code in the mantissa; bufnumget undoes this with its shift by
    // 29.
    if (E == 1023) return static_cast<float>(std::ldexp(x, -896));
    if (E < -127) return 0.0f;
    // Too large for an ordinary number: stored as 2^127, which reads back as the dot.
    return std::bit_cast<float>(std::uint32_t{0x7f000000});
}

// The limits passed to withmissing are one below the dots given to fromdot in bufnumget; each pair
// must change together.
void bufnumput(char* at, int type, double x, bool swap) {
    switch (type) {
    case 1: return putbytes(at, x, swap);
    case 2: return putbytes(at, floatof(x), swap);
    case 3: return putbytes(at, static_cast<std::int32_t>(withmissing(x, 32, 2147483620)), swap);
    case 4: return putbytes(at, static_cast<std::int32_t>(saturated(x, 32)), swap);
    case 5: return putbytes(at, static_cast<std::uint32_t>(unsignedof(x, 32)), swap);
    case 6: return putbytes(at, static_cast<std::int16_t>(withmissing(x, 16, 32740)), swap);
    case 7: return putbytes(at, static_cast<std::int16_t>(saturated(x, 16)), swap);
    case 8: return putbytes(at, static_cast<std::uint16_t>(unsignedof(x, 16)), swap);
    case 9: return putbytes(at, static_cast<std::int8_t>(withmissing(x, 8, 100)), swap);
    case 10: return putbytes(at, static_cast<std::int8_t>(saturated(x, 8)), swap);
    default: return putbytes(at, static_cast<std::uint8_t>(unsignedof(x, 8)), swap);
    }
}

double misswithcode(std::int64_t k) { return std::bit_cast<double>(bitsof(kKovaMisval) | (static_cast<std::uint64_t>(k) << 40)); }
// With dot 101, a stored 100 is the number 100 and a stored 103 is missing code 2.
double fromdot(std::int64_t v, std::int64_t dot) { return v < dot ? static_cast<double>(v) : misswithcode(v - dot); }

double bufnumget(const char* at, int type, bool swap) {
    switch (type) {
    case 1: return getbytes<double>(at, swap);
    case 2: {
        const auto f = getbytes<float>(at, swap);
        if (f < 0x1p127f) return f;
        const std::uint64_t mant = std::bit_cast<std::uint32_t>(f) & 0x7fffffu;
        return std::bit_cast<double>(bitsof(kKovaMisval) | (mant << 29));
    }
    case 3: return fromdot(getbytes<std::int32_t>(at, swap), 2147483621);
    case 4: return getbytes<std::int32_t>(at, swap);
    case 5: return getbytes<std::uint32_t>(at, swap);
    case 6: return fromdot(getbytes<std::int16_t>(at, swap), 32741);
    case 7: return getbytes<std::int16_t>(at, swap);
    case 8: return getbytes<std::uint16_t>(at, swap);
    case 9: return fromdot(getbytes<std::int8_t>(at, swap), 101);
    case 10: return getbytes<std::int8_t>(at, swap);
    default: return getbytes<std::uint8_t>(at, swap);
    }
}

// The offset rounded, or -1 with 3300.
i64 procoffset(const mobjdf* o) {
    const double x = std::round(first(o));
    // The upper bound lies below 2^63, so the cast cannot overflow; NaN fails the test as well.
    if (!(x >= 0.0 && x < 9.0e18)) {
        fail(3300);
        return -1;
    }
    return static_cast<i64>(x);
}

// Elements at bytes o .. o + n*w - 1 of a buffer of len bytes; else 3300.
bool checkbuflen(i64 n, i64 w, i64 o, i64 len) {
    i64 bytes, end;
    // Both steps are checked for overflow before the comparison. Three elements of 4 bytes at
    // offset 2 end at 14, so len must be at least 14; with no elements the offset itself must
    // still not exceed len.
    if (m_canmultiply(&bytes, n, w) || m_canadd(&end, o, bytes) || len < end) return !fail(3300);
    return true;
}

// The checks shared by bufput and bufget, in their order; arguments from
// the fifth on are r and c (bufget), or X (bufput, put).
bool bufargs(int n, bool put, bcontroldf* ctl, bfmtdf* fmt, i64* off) {
    const mobjdf* C = arg(n, 0);
    if (notmat(C) || notrealarg(C) || (C->cols != 1 && fail(3203)) || notarray(C)) return false;
    if (notstrscalar(arg(n, 1)) || notrealscalar(arg(n, 2)) || notstrscalar(arg(n, 3))) return false;
    if (put) {
        const mobjdf* X = arg(n, 4);
        if (notmat(X) || (!isreal(X) && !isstr(X) && fail(3255))) return false;
    } else {
        for (int k = 4; k < n; ++k)
            if (notrealscalar(arg(n, k))) return false;
    }
    // Contents are examined only after all argument types and shapes have passed, which fixes the
    // error reported when several things are wrong.
    if (!procbcontrol(C, ctl) && fail(3300)) return false;
    if (!procbfmt(text0(arg(n, 3)), fmt) && fail(3302)) return false;
    *off = procoffset(arg(n, 2));
    return *off >= 0;
}

void bibufput(int n) {
    mvm.m_xeqerrid = "bufput()";
    const mobjdf* X = arg(n, 4);
    bcontroldf ctl;
    bfmtdf fmt;
    i64 off;
    if (!bufargs(n, true, &ctl, &fmt, &off)) return;
    if (fmt.numeric ? notrealarg(X) : strarg(X)) return;
    mobjdf* B = arg(n, 1);
    mstrdf* bc = cells(B)[0];
    const i64 cnt = nel(X);
    if (!checkbuflen(cnt, fmt.width, off, clen(bc))) return;
    char* at = cnt > 0 && fmt.width > 0 ? bc->text + off : nullptr;
    // Doubles have the buffer's layout already, so they are copied in one block and, if needed,
    // rewritten in swapped order. Objects with vkind set go through rel below.
    if (fmt.type == 1 && !X->vkind) {
        std::memcpy(at, dbl(X), static_cast<std::size_t>(cnt) * 8);
        if (ctl.swap)
            for (i64 k = 0; k < cnt; ++k) putbytes(at + k * 8, dbl(X)[k], true);
    } else if (fmt.numeric) {
        for (i64 k = 0; k < cnt; ++k) bufnumput(at + k * fmt.width, fmt.type, rel(X, k), ctl.swap);
    } else {
        for (i64 k = 0; k < cnt; ++k) {
            const strel e(X, k);
            char* to = at + k * fmt.width;
            // Longer text is cut and shorter text padded with zeros: abc becomes ab under %2s and
            // abc with two zero bytes under %5s.
            const i64 take = std::min<i64>(e.len, fmt.width);
            std::memcpy(to, e.text, static_cast<std::size_t>(take));
            std::memset(to + take, 0, static_cast<std::size_t>(fmt.width - take));
        }
    }
    resultvoid(n);
}

void bibufget(int n) {
    mvm.m_xeqerrid = "bufget()";
    bcontroldf ctl;
    bfmtdf fmt;
    i64 off;
    if (!bufargs(n, false, &ctl, &fmt, &off)) return;
    // The result is 1x1 by default. A single extra argument is the number of columns; with two,
    // the first is rows and the second columns.
    i64 R = 1, C = 1;
    for (int k = 4; k < n; ++k) {
        const double x = std::round(first(arg(n, k)));
        // The bound matches the cast to i32 when the matrix is made.
        if (!(x >= 0.0 && x <= 2147483647.0) && fail(3300)) return;
        (n == 5 || k == 5 ? C : R) = static_cast<i64>(x);
    }
    const mstrdf* bc = cells(arg(n, 1))[0];
    i64 cnt;
    if (m_canmultiply(&cnt, R, C) && fail(3300)) return;
    if (!checkbuflen(cnt, fmt.width, off, clen(bc))) return;
    mobjdf* r = m_mkmat(m_tname, fmt.numeric ? kElReal : kElString, static_cast<i32>(R), static_cast<i32>(C));
    if (!r) return;
    const char* at = cnt > 0 && fmt.width > 0 ? bc->text + off : nullptr;
    for (i64 k = 0; k < cnt; ++k) {
        const char* from = at + k * fmt.width;
        if (fmt.numeric) {
            dbl(r)[k] = bufnumget(from, fmt.type, ctl.swap);
            continue;
        }
        i64 len = fmt.width;
        // s ends at the first zero byte, so abc stored under %5s comes back as abc; S returns all
        // five bytes.
        if (fmt.type == 12) {
            const void* z = std::memchr(from, '\0', static_cast<std::size_t>(len));
            if (z) len = static_cast<const char*>(z) - from;
        }
        // On failure the new matrix is freed here, because it has not yet been handed over as the
        // result.
        if (len > 0 && selreplace(r, k, from, len)) return void(mo_freemat(r));
    }
    result(n, r);
}

template <typename F>
void bfmtinfo(int n, const char* name, F f) {
    mvm.m_xeqerrid = name;
    const mobjdf* b = arg(n, 0);
    if (notstrscalar(b)) return;
    bfmtdf fmt;
    // An invalid format fails with 3302 before f is called, so f sees only a completely filled
    // fmt; %4bu gives length 4 and isnum 1, %12s gives 12 and 0.
    if (!procbfmt(text0(b), &fmt) && fail(3302)) return;
    resultdbl(n, f(fmt));
}
void bibufbfmtlen(int n) { bfmtinfo(n, "bufbfmtlen()", [](const bfmtdf& f) { return double(f.width); }); }
void bibufbfmtisnum(int n) { bfmtinfo(n, "bufbfmtisnum()", [](const bfmtdf& f) { return double(f.numeric); }); }

}  // namespace

void kova_bi_buf_install() {
    cbilist[310] = bibufput;
    cbilist[311] = bibufget;
    cbilist[312] = bibufbfmtlen;
    cbilist[313] = bibufbfmtisnum;
}

}  // namespace talvo
