// The numerical services of the display list: user coordinates and sizes
// to graph units through an instance's registers, window pixels to graph
// units, colour mapping for grey-scale output, integer scaling, the
// built-in stroke font, and the reproducible jitter of markers.
#pragma once
#include <cstdint>

#include "engine/graph/gdl.h"

namespace talvo {

// --- coordinates ---------------------------------------------------------------
// x·xbeta + xalpha, x replaced by ln x on a logarithmic axis (xtransform 2;
// -749.5 for x <= 0).
double gdi_x(const ginfodf* gi, double x);
double gdi_y(const ginfodf* gi, double y);
double gdi_xsize(const ginfodf* gi, double x);  // without the offset
double gdi_ysize(const ginfodf* gi, double y);
double gdi_sizesize(const ginfodf* gi, double s);  // s·gbeta
double gdi_umtopt(const ginfodf* gi, double u);    // graph units to points
// Window pixels to graph units through the instance's drawing rectangle.
double x2gdl(const ginfodf* gi, double p);
double y2gdl(const ginfodf* gi, double p);
double x2gdl_size(const ginfodf* gi, double d);
double y2gdl_size(const ginfodf* gi, double d);
// Screen drawing of a graph window: the console has no window, so these
// draw nothing.
void xgdlmoveto(ginfodf* gi, int x, int y);
void xgdllineto(ginfodf* gi, int x, int y);
void xgdlrmoveto(ginfodf* gi, int x, int y);
void xgdlrlineto(ginfodf* gi, int x, int y);
void xgdlline(ginfodf* gi, int x0, int y0, int x1, int y1);

// --- colour and scaling --------------------------------------------------------------
// Replaces r, g, b in place by a grey level when mode (the printcolor
// setting: 0 automatic, 1 asis, 2 gs1, 3 gs2, 4 gs3) asks for grey; a
// naturally black scheme (gctype 2) is inverted.
void maprgb(const ginfodf* gi, int* r, int* g, int* b, int mode);
// round(a·b / c) in integers, halves up for positive values: trunc((trunc(2ab/c) + 1) / 2).
std::int64_t axboc(std::int64_t a, std::int64_t b, std::int64_t c);

// --- jitter ------------------------------------------------------------------------------
// The state of the seed generator of new graphs (1001 at start-up).
struct graphseeddf {
    std::int32_t gen_seed = 1001;
};
extern graphseeddf graphseed;
// One step of the 31-bit generator: uniform in [a, b].
double zrandom(std::int32_t* seed, double a, double b);
// One step: trunc(u·(hi - lo) + 0.5) + lo.
double jrandom(std::int32_t* seed, double lo, double hi);
// A fresh odd seed from 10001 to 999999, from gen_seed.
std::int32_t jseed();
// Moves (x, y) uniformly within a disc of diameter size, then clamps it to
// the bounds; size <= 0 changes nothing (the seed neither).
void jitter(double* x, double* y, std::int32_t* seed, double xlo, double xhi, double ylo, double yhi,
            double size);

// --- stroke font -------------------------------------------------------------------------
// The stroke font's state: text height in graph units, the width-to-height
// ratio of a full-width glyph, angle in tenths of a degree, alignment
// (halign 0 left, 1 centre, 2 right; valign 0 top, 1 middle, 2 baseline,
// 3 bottom); and the character size of the legacy primitive layer.
inline constexpr double kStickAspect = 29.0 / 57.0;
struct fntstickdf {
    std::int32_t height = 50;
    double aspect_ratio = kStickAspect;
    std::int32_t angle = 0;
    unsigned char halign = 0;
    unsigned char valign = 2;
    std::int32_t gci_fontheight = 570;
    std::int32_t gci_fontwidth = 290;
};
extern fntstickdf fntstick;

// One glyph's strokes in graph units relative to its origin: points, each a
// move (draw false) or a line to it, and the advance to the next glyph.
struct strokedf {
    struct pt {
        std::int32_t x, y;
        bool draw;
    };
    pt pts[256];
    int n = 0;
    std::int32_t advance = 0;
};

void fnt_setstick(const ginfodf* gi, int angle, int halign, int valign, double size);
// Draws count characters of text at (x, y) through the renderer: moves
// (message 50, point in opt x0/y0) and lines (49, point in opt x1/y1).
void fnt_drawstick(ginfodf* gi, int x, int y, int count, const char* text, void* data, gdlrenderer render);
std::int32_t fnt_stringwidth(const ginfodf* gi, const char* text, int count);
void fnt_charstrokes(const ginfodf* gi, int ch, strokedf* out);
void fnt_setaspectratio(double ratio);
void fnt_resetaspectratio();
// The stroke font's text height, width ratio, angle and alignment as at
// start-up: every drawing and translation begins from them.
void fnt_resetstick();
// The glyph of index (code - 32): its start in the table and its length.
void fntep(int index, int* start, int* length);
unsigned char fnt(int position);
std::int32_t padding(const ginfodf* gi);
void project(std::int32_t* x, std::int32_t* y, int angle);
// Text width and padding of the legacy primitive layer.
std::int32_t fntswid(const char* text, int vertical);
std::int32_t topad(int vertical);

}  // namespace talvo
