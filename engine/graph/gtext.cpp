// Graph text substitution and widths (gtext.h). Registers nothing.
#include "engine/graph/gtext.h"

#include <cstdint>
#include <cstring>

#include "engine/output/latin1.h"
#include "engine/output/tml_directives.h"

namespace talvo {

namespace {

// Widths in hundredths of the font size: codes 0-127, then 128-255 of each
// character set.
constexpr unsigned char fontlen[128] = {
    0,  66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,  //
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,  //
    29, 33, 35, 54, 54, 87, 65, 29, 33, 33, 38, 57, 29, 33, 29, 29,  //
    54, 54, 54, 54, 54, 54, 54, 54, 54, 54, 29, 29, 57, 57, 57, 54,  //
    95, 65, 65, 71, 71, 65, 61, 77, 71, 23, 50, 65, 54, 80, 69, 77,  //
    65, 77, 69, 65, 63, 69, 65, 95, 65, 65, 61, 28, 29, 28, 49, 54,  //
    29, 53, 53, 49, 53, 53, 29, 53, 53, 23, 24, 48, 24, 80, 53, 54,  //
    54, 54, 33, 50, 28, 54, 49, 71, 47, 50, 48, 33, 31, 33, 57, 66,
};

// The upper half for Latin-1, indexed by code minus 128. An accented letter has the width of its
// base letter: code 233 is entry 105, width 53, the same as "e" in fontlen.
constexpr unsigned char fontlen_latin1[128] = {
    65, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,  //
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,  //
    66, 33, 49, 54, 53, 65, 23, 66, 66, 66, 66, 66, 66, 66, 66, 66,  //
    66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 54,  //
    65, 65, 65, 65, 65, 65, 66, 71, 65, 65, 65, 65, 30, 30, 30, 30,  //
    66, 69, 77, 77, 77, 77, 77, 66, 77, 69, 69, 69, 69, 65, 66, 66,  //
    53, 53, 53, 53, 53, 53, 53, 49, 53, 53, 53, 53, 23, 23, 23, 23,  //
    53, 53, 54, 54, 54, 54, 54, 53, 54, 54, 54, 54, 54, 50, 53, 50,
};

// The same index for the other character set, where the order differs: code 142 is entry 14, width
// 53 here but 66 in the Latin-1 table. The table must therefore match the set getsubchar chose its
// code from.
constexpr unsigned char fontlen_mac[128] = {
    65, 66, 71, 65, 69, 77, 69, 53, 53, 53, 53, 66, 66, 49, 53, 53,  //
    53, 53, 23, 23, 23, 23, 53, 54, 54, 54, 54, 54, 54, 54, 54, 54,  //
    66, 66, 66, 54, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 77,  //
    66, 66, 66, 66, 65, 66, 66, 66, 66, 66, 66, 66, 66, 66, 53, 54,  //
    54, 33, 66, 66, 66, 65, 66, 66, 66, 66, 66, 66, 65, 77, 66, 66,  //
    66, 66, 66, 66, 66, 66, 66, 66, 50, 66, 66, 66, 66, 66, 66, 66,  //
    66, 66, 66, 66, 66, 65, 65, 65, 65, 65, 30, 30, 30, 30, 54, 54,  //
    66, 77, 69, 69, 69, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66, 66,
};

constexpr int kMaxCode = 11;

}  // namespace

// The forms are tried in turn: "0x41" gives 4 * 16 + 1 = 65, while a malformed hex code falls
// through to the names and then to the decimal reading.
int getsubchar(const char* code) {
    if (code[0] == '0' && code[1] == 'x') {
        if (std::strlen(code) == 4) {
            const int hi = hexdigit(code[2]), lo = hexdigit(code[3]);
            if (hi >= 0 && lo >= 0) return hi * 16 + lo;
        }
    }
    int latin1 = 0, mac = 0;
    if (tml_charcode(code, &latin1, &mac) != 0) return tmldirs.tmlcharset ? latin1 : mac;
    const int v = mkdecimalnumber(code);
    // Values outside 1-255 become 0, so the narrowing to unsigned char in newchar loses nothing.
    return v >= 1 && v <= 255 ? v : 0;
}

const char* newchar(const char* text, unsigned char* ch) {
    if (text[0] != '{' || text[1] != 'c' || text[2] != ' ') return nullptr;
    const char* p = text + 2;
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p != '\0' && *p != ' ' && *p != '}' && *p != '{') ++p;
    const auto len = static_cast<std::size_t>(p - start);
    // Checked before the copy: 11 characters and the NUL just fill code.
    if (len == 0 || len > kMaxCode) return nullptr;
    while (*p == ' ') ++p;
    if (*p != '}') return nullptr;
    char code[kMaxCode + 1];
    std::memcpy(code, start, len);
    code[len] = '\0';
    const int c = getsubchar(code);
    // Code 0 also covers "0x00": a NUL put into the output would end the drawn text early.
    if (c == 0) return nullptr;
    *ch = static_cast<unsigned char>(c);
    // Points at the brace itself, not past it, because the loop in pfont_sub steps over it with
    // its own increment.
    return p;
}

// "a{c 0x41}b" comes out as "aAb". A brace that newchar refuses is copied as an ordinary
// character, so malformed directives stay visible in the text.
char* pfont_sub(char* out, const char* text) {
    char* o = out;
    // Keeps the last byte for the NUL. Longer text is cut without a sign to the caller; a replaced
    // directive uses one byte of the room.
    char* const end = out + kGtextBuf - 1;
    for (const char* p = text; *p != '\0' && o < end; ++p) {
        unsigned char ch = 0;
        if (*p == '{') {
            if (const char* close = newchar(p, &ch); close != nullptr) {
                *o++ = static_cast<char>(ch);
                p = close;
                continue;
            }
        }
        *o++ = *p;
    }
    *o = '\0';
    return o;
}

unsigned char gtext_ascii(unsigned char c) {
    if (c < 127) return c;
    if (c < 0xC0) return '?';
    // 0xC0-0xFF: the base letters, "?" for the signs among them.
    static constexpr char base[] = "AAAAAAACEEEEIIIIDNOOOOO?OUUUUYTsaaaaaaaceeeeiiiidnooooo?ouuuuyty";
    // The index runs 0-63 over the 64 letters: 0xE9 - 0xC0 = 41 gives "e".
    return static_cast<unsigned char>(base[c - 0xC0]);
}

// Sums one table entry per drawn byte: "Hi" is 71 + 23 = 94, or 0.94 of the font size. Text beyond
// the room of pfont_sub's buffer adds no width.
int pfont_len(const char* text) {
    char buf[kGtextBuf];
    pfont_sub(buf, text);
    const unsigned char* high = tmldirs.tmlcharset ? fontlen_latin1 : fontlen_mac;
    // Measured as drawn: in Latin-1, UTF-8 text is drawn one byte a character.
    const std::string drawn = tmldirs.tmlcharset ? str2isolatin1(buf) : std::string(buf);
    int width = 0;
    for (const char ch : drawn) {
        const auto c = static_cast<unsigned char>(ch);
        width += c < 128 ? fontlen[c] : high[c - 128];
    }
    return width;
}

}  // namespace talvo
