// Storage-type conversions: the one place where a double meets the narrow
// numeric storage types (byte, int, long, float) with their missing-value
// codes, plus the rounding of a double to a 32-bit integer. The conversions
// are pure, branch only on the exponent, and may run in parallel regions.
// (The other numeric utilities of the statistical library are in
// numutil.h.)
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace talvo {

// The missing-value and range constants of the storage types.
inline constexpr float fltmis = 0x1p127f;                         // `.` of float
inline constexpr float fltmis_107 = fltmis, fltmis_110 = fltmis;  // the same under older versions
inline constexpr double misval = 0x1p1023;                        // `.` of double
inline constexpr double misval_110 = misval;
inline constexpr double misval_z = 0x1.01ap1023;                  // `.z`
inline constexpr double misval_107 = 0x1p333;
inline constexpr double max_stdouble = 0x1.fffffffffffffp1022;    // largest double datum
inline constexpr double min_stdouble = -0x1.fffffffffffffp1022;   // smallest double datum
inline constexpr double min_realdouble = -0x1.fffffffffffffp1023;
inline constexpr double smallest_stdouble = 0x1p-1022;            // smallest normal magnitude
inline constexpr double eps_stdouble = 0x1p-52;
inline constexpr double smallest_dndouble = 0x0.0000000000001p-1022;  // smallest denormal
inline constexpr double max_stfloat = 0x1.fffffep126;              // largest float datum
inline constexpr double min_stfloat = -0x1.fffffep126;
inline constexpr double eps_stfloat = 0x1p-23;
inline constexpr double double2p = 0x1.921fb54442d18p2;            // 2 pi

// Missing-value codes of the storage types.
inline constexpr std::int8_t kByteMissing = 101;            // `.` of byte; `.a`.. add 1..26
inline constexpr std::int16_t kIntMissing = 32741;          // `.` of int
inline constexpr std::int32_t kLongMissing = 2147483621;    // `.` of long
inline constexpr std::uint32_t kFloatMissingBits = 0x7f000000u;           // 2^127
inline constexpr std::uint64_t kDoubleMissingBits = 0x7fe0000000000000ull;  // 2^1023

// `.` as a double with the letter code k (0 = `.`, 1..26 = `.a`..`.z`) in
// bits 40-47.
inline double misval_code(unsigned k) noexcept {
    return std::bit_cast<double>(kDoubleMissingBits | (static_cast<std::uint64_t>(k & 0xffu) << 40));
}

namespace convdetail {
inline std::uint64_t bits_of(double x) noexcept { return std::bit_cast<std::uint64_t>(x); }
// Biased exponent field of x (sign ignored).
inline unsigned expfield(std::uint64_t b) noexcept { return static_cast<unsigned>(b >> 52) & 0x7ffu; }
// The letter code of a missing double: bits 40-47.
inline unsigned letter(std::uint64_t b) noexcept { return static_cast<unsigned>(b >> 40) & 0xffu; }
}  // namespace convdetail

// --- double to a narrow storage code ----------------------------------------
// Missing values (exponent field 7FE, either sign) keep their letter (a code
// above 26 is `.`); magnitudes at or beyond the type's range and infinities
// and NaNs give `.`; anything else is truncated toward zero, and a value above
// the largest datum gives `.`.

namespace convdetail {
// The narrow code of x for a type whose `.` is Missing (the largest datum
// one below it) and whose magnitudes stop below 2^Bits.
template <class T, T Missing, int Bits>
inline T narrow_of_stdouble(double x) noexcept {
    const std::uint64_t b = bits_of(x);
    const unsigned ef = expfield(b);
    if (ef == 0x7fe) {
        const unsigned k = letter(b);
        return static_cast<T>(k <= 26 ? Missing + static_cast<std::int32_t>(k) : Missing);
    }
    if (ef >= 1023 + Bits) return Missing;
    const std::int32_t t = static_cast<std::int32_t>(x);
    return t > Missing - 1 ? Missing : static_cast<T>(t);
}
}  // namespace convdetail

inline std::int8_t stbyte_of_stdouble(double x) noexcept {
    return convdetail::narrow_of_stdouble<std::int8_t, kByteMissing, 7>(x);
}

inline std::int16_t stint_of_stdouble(double x) noexcept {
    return convdetail::narrow_of_stdouble<std::int16_t, kIntMissing, 15>(x);
}

inline std::int32_t stlong_of_stdouble(double x) noexcept {
    return convdetail::narrow_of_stdouble<std::int32_t, kLongMissing, 31>(x);
}

// Writes the float code of x to *out: 0 when a number was stored (a
// magnitude below 2^-127 stores +0), 1 when x was missing (the letter moves
// into the float's high fraction bits) or beyond the float range (`.`).
inline int stfloat(float* out, double x) noexcept {
    using namespace convdetail;
    const std::uint64_t b = bits_of(x);
    const unsigned ef = expfield(b);
    if (ef <= 1023 + 126) {
        *out = ef < 1023 - 127 ? 0.0f : static_cast<float>(x);
        return 0;
    }
    if (ef == 0x7fe) {
        const std::uint64_t m = (b & 0x000fffffffffffffull) | (static_cast<std::uint64_t>(1023 + 127) << 52);
        *out = static_cast<float>(std::bit_cast<double>(m));
        return 1;
    }
    *out = std::bit_cast<float>(kFloatMissingBits);
    return 1;
}

// --- narrow storage code to double ------------------------------------------

inline double stdouble_of_stbyte(std::int8_t v) noexcept {
    return v > 100 ? misval_code(static_cast<unsigned>(v - 101)) : static_cast<double>(v);
}

inline double stdouble_of_stint(std::int16_t v) noexcept {
    return v > 32740 ? misval_code(static_cast<unsigned>(v + 27) & 0xffu) : static_cast<double>(v);
}

inline double stdouble_of_stlong(std::int32_t v) noexcept {
    return v > 2147483620 ? misval_code(static_cast<unsigned>(static_cast<std::int64_t>(v) + 27) & 0xffu)
                          : static_cast<double>(v);
}

// The stored float at p (possibly unaligned) as a double: a magnitude in
// [2^127, 2^128) becomes the missing value with the same fraction bits (so
// its letter carries over); infinities and NaNs pass through.
inline double stdouble_of_stfloatp(const void* p) noexcept {
    float f;
    std::memcpy(&f, p, sizeof f);
    const double d = f;
    const std::uint64_t b = convdetail::bits_of(d);
    if (convdetail::expfield(b) == 0x47e) return std::bit_cast<double>((b & 0x000fffffffffffffull) | kDoubleMissingBits);
    return d;
}

// The nearest 32-bit integer (halves upward), clamped to
// [-2147483647, 2147483647]; a missing x (or NaN) gives 2147483647.
int int4ofdouble(double x) noexcept;

}  // namespace talvo
