// The checksums behind the data signature (see datasig_kernel.h).
#include "engine/data/datasig_kernel.h"

#include <cstring>

namespace talvo {

namespace {

// Where bit k of a 16-bit value goes: 7 is prime to 16, so this moves
// every position to a different one.
constexpr int shuffled_position(int k) { return (k * 7 + 3) % 16; }
constexpr int kRotation[3] = {0, 7, 13};

}  // namespace

std::vector<std::uint16_t> makeshuffletable() {
    std::vector<std::uint16_t> t(65536);
    for (std::uint32_t v = 0; v < 65536; ++v) {
        std::uint32_t out = 0;
        for (int k = 0; k < 16; ++k)
            if (v & (1u << k)) out |= 1u << shuffled_position(k);
        t[v] = static_cast<std::uint16_t>(out);
    }
    return t;
}

std::uint32_t checksum(int pass, std::uint32_t* w, std::size_t n, const std::uint16_t* table) {
    if (n == 0) return 0;
    const int r = kRotation[pass == 2 ? 2 : 1];
    const std::uint32_t last = w[n - 1];
    for (std::size_t k = n - 1; k > 0; --k) w[k] = (w[k] >> r) | (w[k - 1] << (32 - r));
    w[0] = (w[0] >> r) | (last << (32 - r));
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
        std::uint16_t h[2];
        std::memcpy(h, &w[k], 4);
        h[0] = table[h[0]];
        h[1] = table[h[1]];
        std::memcpy(&w[k], h, 4);
        sum += w[k];
    }
    return sum;
}

void sumfb(unsigned char* p) {
    const unsigned char a = static_cast<unsigned char>(p[1] + p[0]);
    const unsigned char b = static_cast<unsigned char>(p[2] + a);
    const unsigned char c = static_cast<unsigned char>(p[3] + b);
    p[3] = c;
    p[2] = static_cast<unsigned char>(b + c);
    p[1] = static_cast<unsigned char>(a + b + c);
    p[0] = static_cast<unsigned char>(p[0] + a + b + c);
}

}  // namespace talvo
