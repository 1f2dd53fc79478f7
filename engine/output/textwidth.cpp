// The display width of UTF-8 text and the cut of a text to a number of
// columns on a character boundary.
#include "engine/output/textwidth.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace talvo {

namespace {

struct range {
    char32_t lo, hi;
};

// Characters that take no column: combining marks, zero-width characters.
constexpr range kZero[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

// Characters that take two columns: East Asian wide and full-width forms.
constexpr range kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool in(const range (&t)[N], char32_t c) {
    for (const range& r : t)
        if (c >= r.lo && c <= r.hi) return true;
    return false;
}

// The character at t[i]: its byte length and its columns.
struct glyph {
    std::size_t len;
    int cols;
};

glyph next(std::string_view t, std::size_t i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (b < 0x80) return {1, 1};
    std::size_t len;
    char32_t c;
    char32_t least;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, c = b & 0x07, least = 0x10000;
    } else {
        return {1, 1};
    }
    if (i + len > t.size()) return {1, 1};
    for (std::size_t k = 1; k < len; ++k) {
        const auto x = static_cast<unsigned char>(t[i + k]);
        if ((x & 0xC0) != 0x80) return {1, 1};
        c = (c << 6) | (x & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {1, 1};
    if (in(kZero, c)) return {len, 0};
    return {len, in(kWide, c) ? 2 : 1};
}

// The bytes of t before its first byte above 0x7F, eight at a time.
std::size_t asciilen(std::string_view t) {
    std::size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, t.data() + i, 8);
        if (w & 0x8080808080808080ull) break;
    }
    while (i < t.size() && static_cast<unsigned char>(t[i]) < 0x80) ++i;
    return i;
}

}  // namespace

int textwidth(std::string_view t) {
    const std::size_t a = asciilen(t);
    int n = static_cast<int>(a);
    for (std::size_t i = a; i < t.size();) {
        const glyph g = next(t, i);
        n += g.cols;
        i += g.len;
    }
    return n;
}

std::size_t textfit(std::string_view t, int w) {
    if (w <= 0) return 0;
    const std::size_t a = std::min(asciilen(t), static_cast<std::size_t>(w));
    int n = static_cast<int>(a);
    std::size_t i = a;
    while (i < t.size()) {
        const glyph g = next(t, i);
        if (n + g.cols > w) break;
        n += g.cols;
        i += g.len;
    }
    return i;
}

}  // namespace talvo
