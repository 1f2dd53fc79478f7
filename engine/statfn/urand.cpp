// The uniform generator: its four state words, one step, seeding from an
// integer and restoring from (and writing) the 37-character state text.
#include "engine/statfn/urand.h"

#include <cassert>
#include <cstring>
#include <omp.h>

namespace talvo {

namespace {

// The state; a run that never seeds starts here (the state of seed 123456789).
constexpr std::uint32_t x0 = 123456789u, y0 = 521288629u, z0 = 362436069u, w0 = 2262615u;
std::uint32_t x = x0, y = y0, z = z0, w = w0;
constexpr std::uint32_t c69069 = 69069u, c1234567 = 1234567u, c65184 = 65184u, c63663 = 63663u;
constexpr double d2p32 = 4294967296.0;
constexpr char hexcharof[] = "0123456789abcdef";

inline std::uint32_t step() noexcept {
    // Draws belong to the interpreter thread: a parallel region never draws.
    assert(!omp_in_parallel());
    x = c69069 * x + c1234567;
    y ^= y << 13;
    y ^= y >> 17;
    y ^= y << 5;
    z = c65184 * (z & 65535u) + (z >> 16);
    w = c63663 * (w & 65535u) + (w >> 16);
    return x + y + z + (w << 16);
}

}  // namespace

double urnuni() { return static_cast<double>(step()) / d2p32; }
std::uint32_t iurnuni() { return step(); }

void seturnseed_i4(std::int32_t seed) {
    // |seed| as a 32-bit word: -2^31 becomes 2^31 without signed overflow.
    const std::uint32_t u = static_cast<std::uint32_t>(seed);
    x = seed < 0 ? 0u - u : u;
    y = y0;
    z = z0;
    w = w0;
    if (x != x0)
        for (int i = 0; i < 100; ++i) (void)step();
}

int valueofdigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

void transin(char* dest, const void* value, int nbytes) {
    // value is an unsigned integer of nbytes bytes; most significant first.
    std::uint64_t v = 0;
    std::memcpy(&v, value, static_cast<std::size_t>(nbytes));  // little-endian host
    for (int i = 2 * nbytes - 1; i >= 0; --i) {
        dest[i] = hexcharof[v & 15u];
        v >>= 4;
    }
}

void transout(void* dest, const char* digits, int nbytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < 2 * nbytes; ++i) v = v * 16 + static_cast<std::uint64_t>(valueofdigit(digits[i]));
    std::memcpy(dest, &v, static_cast<std::size_t>(nbytes));
}

std::uint32_t gethash(const char* text) {
    std::uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) h = h * 31u + *p;
    return h % 20009u;
}

char* geturnseed(char* buf) {
    buf[0] = 'X';
    transin(buf + 1, &x, 4);
    transin(buf + 9, &y, 4);
    transin(buf + 17, &z, 4);
    transin(buf + 25, &w, 4);
    buf[33] = '\0';
    const std::uint16_t h = static_cast<std::uint16_t>(gethash(buf));
    transin(buf + 33, &h, 2);
    buf[37] = '\0';
    return buf;
}

int seturnseed(const char* text) {
    if (std::strlen(text) != 37 || text[0] != 'X') return 1;
    for (int i = 1; i < 37; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 1;
    }
    char head[34];
    std::memcpy(head, text, 33);
    head[33] = '\0';
    std::uint16_t check = 0;
    transout(&check, text + 33, 2);
    if (check != gethash(head)) return 1;
    transout(&x, text + 1, 4);
    transout(&y, text + 9, 4);
    transout(&z, text + 17, 4);
    transout(&w, text + 25, 4);
    return 0;
}

void umatunif_fill(double* out, long rows, long cols) {
    for (long i = 0; i < rows * cols; ++i) out[i] = urnuni();
}

}  // namespace talvo
