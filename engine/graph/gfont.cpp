// The built-in stroke font (gcoord.h): glyphs of codes 32-130 drawn as line
// segments, their widths and the legacy layer's text widths. Registers
// nothing.
//
// Table layout: glyph c occupies fonttbl[fontep[c-32]] up to fonttbl[fontep[c-31]];
// its first byte is the advance width (1/255 of a full-width glyph), the rest
// are (x, y) pairs, x in 1/255 of the glyph's width and y downward from 200
// (the baseline) in 1/255 of the text height; (255, 255) lifts the pen.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/graph/gcoord.h"

namespace talvo {

// Draws text as line segments from a built-in glyph table. The first lookup compiles the grid
// drawings into one byte table, which fntep and fnt then read for both measuring and drawing. All
// calls share the stick state in fntstick, so fnt_setstick has to set height, angle and alignment
// before fnt_stringwidth or fnt_drawstick gives a meaningful result. fnt_drawstick measures the
// string, works out the aligned and rotated start, then sends moves and lines to a renderer
// call-back through the operands in gi->opt. topad and fntswid measure text separately, from the
// gci_ font height and width instead of the stick height.
fntstickdf fntstick;

namespace {

constexpr int kFirst = 32;
constexpr int kLast = 130;
constexpr int kGlyphs = kLast - kFirst + 1;

// A glyph as drawn on a grid: x 0-8 across the glyph, y rows 0-9 and 'a'
// (0 the capital top, 4 the lower-case top, 8 the baseline, 'a' the
// descender); points separated by blanks, strokes by '|'.
struct glyphsrc {
    // Advance in 1/255 of a full-width glyph, before padding. It also scales the x of the strokes,
    // so a narrow glyph still uses grid columns 0 to 8.
    unsigned char width;
    // A point is exactly two characters, since the builder steps by two; an odd one at the end
    // would carry it past the terminator. Column 8 and row 'a' are the largest that fit in a byte
    // after scaling.
    const char* strokes;
};

// Repeats its first corner at the end because a stroke is not closed by itself.
constexpr const char* kBox = "00 80 88 08 00";

// Entry k is the glyph of code kFirst + k, so the order must not change. If kLast grows, add a row
// as well: a missing one would leave strokes null, and the builder reads through that pointer.
constexpr glyphsrc kGlyphSrc[kGlyphs] = {
    {128, ""},                                                // space
    {64, "40 46|47 48"},                                      // !
    {100, "20 22|60 62"},                                     // "
    {200, "31 37|51 57|13 73|15 75"},                         // #
    {200, "72 61 21 12 13 24 64 75 76 67 27 16|40 48"},       // $
    {200, "10 20 21 11 10|08 80|67 77 78 68 67"},             // %
    {200, "88 13 12 21 31 42 41 16 17 28 48 75"},             // &
    {50, "40 42"},                                            // '
    {100, "60 32 36 68"},                                     // (
    {100, "20 52 56 28"},                                     // )
    {200, "41 47|13 75|15 73"},                               // *
    {200, "42 48|15 75"},                                     // +
    {64, "47 48 39"},                                         // ,
    {200, "15 75"},                                           // -
    {64, "47 48"},                                            // .
    {200, "08 80"},                                           // /
    {200, "20 60 71 77 68 28 17 11 20"},                      // 0
    {200, "21 40 48|28 68"},                                  // 1
    {200, "11 20 60 71 73 18 78"},                            // 2
    {200, "10 70 43 63 74 77 68 18"},                         // 3
    {200, "58 50 05 85"},                                     // 4
    {200, "70 10 14 64 75 77 68 18"},                         // 5
    {200, "70 30 13 17 28 68 77 75 64 14"},                   // 6
    {200, "10 70 38"},                                        // 7
    {200, "24 13 11 20 60 71 73 64 24 15 17 28 68 77 75 64"}, // 8
    {200, "74 24 13 11 20 60 71 75 38"},                      // 9
    {64, "43 44|47 48"},                                      // :
    {64, "43 44|47 48 39"},                                   // ;
    {200, "72 15 78"},                                        // <
    {200, "14 74|16 76"},                                     // =
    {200, "12 75 18"},                                        // >
    {200, "11 20 60 71 72 54 45 46|47 48"},                   // ?
    {255, "66 46 35 34 43 63 66 76 72 61 21 12 17 28 78"},    // @
    {200, "08 40 88|25 65"},                                  // A
    {200, "08 00 60 71 73 64 04|64 75 77 68 08"},             // B
    {200, "71 60 20 11 17 28 68 77"},                         // C
    {200, "00 50 72 76 58 08 00"},                            // D
    {200, "70 00 08 78|04 54"},                               // E
    {200, "70 00 08|04 54"},                                  // F
    {200, "71 60 20 11 17 28 68 77 75 45"},                   // G
    {200, "00 08|80 88|04 84"},                               // H
    {100, "00 80|40 48|08 88"},                               // I
    {200, "70 76 58 28 16"},                                  // J
    {200, "00 08|70 04|25 78"},                               // K
    {200, "00 08 78"},                                        // L
    {240, "08 00 45 80 88"},                                  // M
    {200, "08 00 88 80"},                                     // N
    {200, "20 60 71 77 68 28 17 11 20"},                      // O
    {200, "08 00 60 71 73 64 04"},                            // P
    {200, "20 60 71 77 68 28 17 11 20|56 89"},                // Q
    {200, "08 00 60 71 73 64 04|44 78"},                      // R
    {200, "71 60 20 11 13 24 64 75 77 68 28 17"},             // S
    {200, "00 80|40 48"},                                     // T
    {200, "00 07 18 68 77 70"},                               // U
    {200, "00 48 80"},                                        // V
    {255, "00 28 44 68 80"},                                  // W
    {200, "00 88|80 08"},                                     // X
    {200, "00 44 80|44 48"},                                  // Y
    {200, "00 80 08 88"},                                     // Z
    {100, "60 20 28 68"},                                     // [
    {200, "00 88"},                                           // backslash
    {100, "20 60 68 28"},                                     // ]
    {200, "23 40 63"},                                        // ^
    {200, "0a 8a"},                                           // _
    {64, "30 52"},                                            // `
    {200, "74 24 15 17 28 68 77|74 78"},                      // a
    {200, "00 08|04 64 75 77 68 08"},                         // b
    {200, "74 24 15 17 28 78"},                               // c
    {200, "70 78|74 24 15 17 28 78"},                         // d
    {200, "16 76 75 64 24 15 17 28 78"},                      // e
    {128, "71 60 41 48|14 64"},                               // f
    {200, "74 24 15 16 27 77|74 79 6a 2a 19"},                // g
    {200, "00 08|05 24 64 75 78"},                            // h
    {64, "44 48|41 42"},                                      // i
    {100, "64 69 5a 2a|61 62"},                               // j
    {200, "00 08|74 06|35 78"},                               // k
    {64, "40 48"},                                            // l
    {255, "04 08|05 14 34 45 48|45 54 74 85 88"},             // m
    {200, "04 08|05 24 64 75 78"},                            // n
    {200, "24 64 75 77 68 28 17 15 24"},                      // o
    {200, "04 0a|04 64 75 77 68 08"},                         // p
    {200, "74 7a|74 24 15 17 28 78"},                         // q
    {128, "04 08|06 24 74"},                                  // r
    {200, "74 24 15 26 56 77 68 08"},                         // s
    {128, "40 47 58 78|14 74"},                               // t
    {200, "04 07 18 68 77|74 78"},                            // u
    {200, "04 48 84"},                                        // v
    {255, "04 28 45 68 84"},                                  // w
    {200, "04 88|84 08"},                                     // x
    {200, "04 48|84 2a 0a"},                                  // y
    {200, "04 84 08 88"},                                     // z
    {100, "60 41 43 24 45 47 68"},                            // {
    {64, "40 4a"},                                            // |
    {100, "20 41 43 64 45 47 28"},                            // }
    {200, "15 33 55 73"},                                     // ~
    {200, kBox},                                              // 127
    {200, kBox},                                              // 128
    {200, kBox},                                              // 129
    {200, kBox},                                              // 130
};

struct fonttables {
    std::int32_t fontep[kGlyphs + 1] = {};
    std::vector<unsigned char> fonttbl;
};

// Row letters continue after the digits, so '8' gives 8 and 'a' gives 10.
int gridy(char c) { return c >= 'a' ? 10 + (c - 'a') : c - '0'; }

// Built once from the grid drawings.
const fonttables& tables() {
    // A local static is built on first use, so the order in which other globals are initialised
    // does not matter. As an example, '!' becomes 64, then (128,0) (128,150), the lift (255,255),
    // then (128,175) (128,200): 11 bytes.
    static const fonttables t = [] {
        fonttables f;
        for (int k = 0; k < kGlyphs; ++k) {
            f.fontep[k] = static_cast<std::int32_t>(f.fonttbl.size());
            f.fonttbl.push_back(kGlyphSrc[k].width);
            for (const char* s = kGlyphSrc[k].strokes; *s != '\0';) {
                if (*s == ' ') {
                    ++s;
                } else if (*s == '|') {
                    f.fonttbl.push_back(255);
                    f.fonttbl.push_back(255);
                    ++s;
                } else {
                    // Column 8 maps to 255 and column 4 to 128. A real point can have x 255, but
                    // its y is at most 10 * 25 = 250, so it cannot be mistaken for the lift pair.
                    f.fonttbl.push_back(static_cast<unsigned char>(((s[0] - '0') * 255 + 4) / 8));
                    f.fonttbl.push_back(static_cast<unsigned char>(gridy(s[1]) * 25));
                    s += 2;
                }
            }
        }
        // The extra end entry lets fntep get the last glyph's length by the same subtraction as
        // for the others.
        f.fontep[kGlyphs] = static_cast<std::int32_t>(f.fonttbl.size());
        return f;
    }();
    return t;
}

// Codes outside the table fall back to index 0, the space, so an unknown character takes up room
// but draws nothing.
int glyphindex(int ch) {
    const int c = ch & 0xff;
    return c < kFirst || c > kLast ? 0 : c - kFirst;
}

// Halves round upward: 2.5 gives 3 and -2.5 gives -2. The value must already fit 32 bits, because
// converting one that does not is undefined; fnt_setstick and padding limit theirs first.
std::int32_t rnd(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

// The longer side of the page in graph units (at least 1).
std::int32_t pagelength(const ginfodf* gi) { return std::max({gi->reg.x_metric, gi->reg.y_metric, 1}); }

// 194 for a ratio of at least 1600, 55 at or below 30, 200 - 4331/a between.
std::int64_t padbase(std::int64_t a) {
    // With integer division, a = 100 gives 200 - 43 = 157. The lower cut-off also keeps zero and
    // negative values away from the division.
    if (a >= 1600) return 194;
    if (a <= 30) return 55;
    return 200 - 4331 / a;
}

}  // namespace

void fntep(int index, int* start, int* length) {
    const fonttables& t = tables();
    // A bad index reads as the space glyph, so the two table reads below stay in range.
    const int k = index < 0 || index >= kGlyphs ? 0 : index;
    *start = t.fontep[k];
    *length = t.fontep[k + 1] - t.fontep[k];
}

// A position outside the table reads as 0 instead of failing.
unsigned char fnt(int position) {
    const fonttables& t = tables();
    return position >= 0 && position < static_cast<int>(t.fonttbl.size()) ? t.fonttbl[position] : 0;
}

void fnt_setaspectratio(double ratio) { fntstick.aspect_ratio = ratio; }
void fnt_resetaspectratio() { fntstick.aspect_ratio = kStickAspect; }

void fnt_resetstick() {
    // Copied before the reset because the two gci_ sizes must survive it; topad and fntswid depend
    // on them.
    const fntstickdf was = fntstick;
    fntstick = fntstickdf{};
    fntstick.gci_fontheight = was.gci_fontheight;  // the legacy layer's own
    fntstick.gci_fontwidth = was.gci_fontwidth;
}

void fnt_setstick(const ginfodf* gi, int angle, int halign, int valign, double size) {
    // Turns a size in points, 72 to the unit of ysize, into graph units, scaled by 200/255. Size
    // 12 with ysize 4 and y_metric 4000 gives 9600000 / 73440, rounded to 131. A ysize of 0 gives
    // height 0 instead of a division by zero.
    const double den = gi->reg.ysize * 72.0 * 255.0;
    const double h = den == 0 ? 0 : size * gi->reg.y_metric * 200.0 / den;
    // A character is at most as tall as the page is long (whatever the
    // size register holds, infinite or not a number included).
    const double most = pagelength(gi);
    // The self-comparison catches a value that is not a number, which clamp would let through to
    // the integer conversion. Infinities are cut to the page length, and a negative size keeps its
    // sign.
    fntstick.height = !(h == h) ? 0 : rnd(std::clamp(h, -most, most));
    fntstick.angle = angle;
    fntstick.halign = static_cast<unsigned char>(halign);
    fntstick.valign = static_cast<unsigned char>(valign);
}

// Gap added after a character, in graph units. With x_metric 6000 and a full-width glyph of 60
// units the ratio is 100, padbase gives 157 and 90% of that is about 141. A zero or negative glyph
// width counts as the largest ratio, which also avoids dividing by it.
std::int32_t padding(const ginfodf* gi) {
    const double full = fntstick.height * fntstick.aspect_ratio;
    const double ratio = full > 0 ? gi->reg.x_metric / full : 1600.0;
    const std::int64_t c = ratio >= 1600 ? 1600 : rnd(ratio);
    return static_cast<std::int32_t>(axboc(padbase(c), 90, 100));
}

// Rotates a point about the origin in place, the angle in tenths of a degree: at 900, (100, 0)
// becomes (0, 100). Both inputs are copied first because the second result still needs the old x.
void project(std::int32_t* x, std::int32_t* y, int angle) {
    const double a = angle * 2.0 * M_PI / 3600.0;
    const double x0 = *x, y0 = *y;
    *x = rnd(x0 * std::cos(a) - y0 * std::sin(a));
    *y = rnd(x0 * std::sin(a) + y0 * std::cos(a));
}

// Scales one glyph to the current stick height, relative to its left end on the baseline with y
// upward. At height 255 the capital top lies at 200 and the lowest descender row at -50. The
// padding goes into the advance but not into the strokes, so it spaces the glyphs without
// stretching them.
void fnt_charstrokes(const ginfodf* gi, int ch, strokedf* out) {
    int start = 0, len = 0;
    fntep(glyphindex(ch), &start, &len);
    const int w = fnt(start);
    const std::int32_t e = rnd(fntstick.height * fntstick.aspect_ratio * w / 255.0);
    out->advance = e + padding(gi);
    out->n = 0;
    // Starts lifted so that the first point is a move, not a line from the previous glyph.
    bool lifted = true;
    for (int p = start + 1; p + 1 < start + len; p += 2) {
        const int x = fnt(p), y = fnt(p + 1);
        if (x == 255 && y == 255) {
            lifted = true;
            continue;
        }
        // Points beyond the room in pts are dropped; the advance is already set, so the spacing
        // stays right.
        if (out->n >= static_cast<int>(std::size(out->pts))) break;
        out->pts[out->n++] = {static_cast<std::int32_t>(axboc(x, e, 255)),
                              static_cast<std::int32_t>(axboc(200 - y, fntstick.height, 255)), !lifted};
        lifted = false;
    }
}

// Stops at count or at the terminator, whichever comes first. The sum includes the padding after
// the last character, so centred and right-aligned text is placed with that gap counted.
std::int32_t fnt_stringwidth(const ginfodf* gi, const char* text, int count) {
    std::int32_t sum = 0;
    strokedf s;
    for (int k = 0; k < count && text[k] != '\0'; ++k) {
        fnt_charstrokes(gi, static_cast<unsigned char>(text[k]), &s);
        sum += s.advance;
    }
    return sum;
}

void fnt_drawstick(ginfodf* gi, int x, int y, int count, const char* text, void* data, gdlrenderer render) {
    if (count < 1 || render == nullptr) return;
    const std::int32_t width = fnt_stringwidth(gi, text, count);
    // 1 centres the text on x, 2 ends it there, and other values start it there.
    std::int32_t dx = fntstick.halign == 1 ? -(width / 2) : fntstick.halign == 2 ? -width : 0;
    const auto top = static_cast<std::int32_t>(axboc(fntstick.height, 200, 255));
    std::int32_t dy = 0;
    switch (fntstick.valign) {
    // 0 puts the capital top at y, 1 centres the capital height on it, and 3 lifts the baseline by
    // the 55/255 of the height below it. Other values leave the baseline on y.
    case 0: dy = -top; break;
    case 1: dy = -(top / 2); break;
    case 3: dy = static_cast<std::int32_t>(axboc(fntstick.height, 55, 255)); break;
    default: break;
    }
    const int angle = fntstick.angle;
    // The offset is worked out for level text and then turned, so alignment follows the direction
    // of the text.
    if (angle != 0) project(&dx, &dy, angle);
    // Summed in 64 bits because x and y can be anywhere in the int range; the off-page test then
    // runs before the values are narrowed.
    const std::int64_t ox = std::int64_t{x} + dx, oy = std::int64_t{y} + dy;
    // A character whose strokes lie wholly off the page is not drawn, so
    // that every point sent stays within a few page lengths of the page.
    const std::int64_t reach = 2 * std::int64_t{std::abs(fntstick.height)} + 2 * padding(gi);
    const auto offpage = [&](std::int64_t cx, std::int64_t cy) {
        return cx + reach < 0 || cx - reach > gi->reg.x_metric || cy + reach < 0 || cy - reach > gi->reg.y_metric;
    };
    std::int32_t ax = 0, ay = 0, sum = 0;
    goptdf& o = gi->opt;
    strokedf s;
    for (int k = 0; k < count && text[k] != '\0'; ++k) {
        fnt_charstrokes(gi, static_cast<unsigned char>(text[k]), &s);
        const std::int64_t cx = ox + ax, cy = oy + ay;
        if (!offpage(cx, cy)) {
            // Moves read x0, y0 and lines read x1, y1 from gi->opt, so these must be set before
            // the call-back runs. Whatever operands were there are overwritten.
            o.x0 = static_cast<std::int32_t>(cx);
            o.y0 = static_cast<std::int32_t>(cy);
            render(data, gop_moveto);
            for (int p = 0; p < s.n; ++p) {
                std::int32_t px = s.pts[p].x, py = s.pts[p].y;
                if (angle != 0) project(&px, &py, angle);
                if (s.pts[p].draw) {
                    o.x1 = static_cast<std::int32_t>(cx + px);
                    o.y1 = static_cast<std::int32_t>(cy + py);
                    render(data, gop_lineto);
                } else {
                    o.x0 = static_cast<std::int32_t>(cx + px);
                    o.y0 = static_cast<std::int32_t>(cy + py);
                    render(data, gop_moveto);
                }
            }
        }
        // Advances for skipped characters too, so text that starts off the page still has its
        // visible part in the right place.
        sum += s.advance;
        // The pen offset is turned afresh from the unrotated total; adding up rotated advances
        // would let their rounding errors grow along the string.
        ax = sum;
        ay = 0;
        if (angle != 0) project(&ax, &ay, angle);
    }
}

// Padding in 1/255 of the font height or width, unlike padding(), which gives graph units. A
// height of 600 gives 23063 / 600 = 38, then 200 - 113 = 87. A size of 0 takes the largest ratio
// instead of dividing by zero.
std::int32_t topad(int vertical) {
    const std::int32_t fh = fntstick.gci_fontheight, fw = fntstick.gci_fontwidth;
    const std::int64_t a = vertical ? (fh == 0 ? 1600 : 23063 / fh) : (fw == 0 ? 1600 : axboc(32000 / fw, 72, 100));
    const std::int64_t b = padbase(a);
    return static_cast<std::int32_t>(vertical ? b : axboc(b, 90, 100));
}

// Width of the whole string, which must not be null. Glyph widths and padding are added in 1/255
// units and scaled once at the end: "Hi" measured vertically at font height 600 is 200 + 64 + 2 *
// 87 = 438, or about 1031. An empty string gives 0.
std::int32_t fntswid(const char* text, int vertical) {
    std::int64_t sum = 0, n = 0;
    for (const char* p = text; *p != '\0'; ++p, ++n) {
        int start = 0, len = 0;
        fntep(glyphindex(static_cast<unsigned char>(*p)), &start, &len);
        sum += fnt(start);
    }
    const std::int32_t unit = vertical ? fntstick.gci_fontheight : fntstick.gci_fontwidth;
    return static_cast<std::int32_t>(axboc(sum + n * topad(vertical), unit, 255));
}

}  // namespace talvo
