// The byte hash shared by Kova's hash1() and the exact-test tables of the
// conditional-likelihood estimators: one-at-a-time mixing of bytes into a
// 32-bit state, and the finishing step that maps the state to a slot.
#pragma once
#include <cstdint>

namespace talvo {

// The state after mixing in len bytes. order 2 takes the bytes as they lie;
// any other order reverses a value of at most 8 bytes first. len <= 0 leaves
// the state as it is.
inline std::uint32_t hashcode(std::uint32_t h, int order, const void* bytes, std::int64_t len) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    const bool rev = order != 2 && len <= 8;
    for (std::int64_t i = 0; i < len; ++i) {
        h += rev ? p[len - 1 - i] : p[i];
        h += h << 10;
        h ^= h >> 6;
    }
    return h;
}

// Finishes the hash: a slot from 0 to n - 1, or the full 32-bit value when
// n is 0.
inline std::uint32_t hashcode_epilog(std::uint32_t h, std::uint32_t n) {
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    if (n == 0) return h;
    if (h == 4294967295u) return n - 1;
    return static_cast<std::uint32_t>(static_cast<double>(h) * (static_cast<double>(n) / 4294967295.0));
}

}  // namespace talvo
