// The PostScript and EPS graph renderer: its state record, the renderer
// callback bound to a graph instance for a replay, the page set-up and
// prolog, the drawing operations, and the buffered line writer whose write
// errors stay recorded until the translation closes the file.
#pragma once
#include <cstdint>
#include <string>

#include "engine/graph/gdl.h"
#include "engine/graph/linestyle.h"

namespace talvo {

struct gpsdf {
    ginfodf* gi = nullptr;
    std::int32_t fd = -1;
    double xsize = 0, ysize = 0;
    double txtr = -1, txtg = -1, txtb = -1;
    double txtsize = 12;
    std::int32_t txtangle = 0;
    unsigned char txthalign = 0, txtvalign = 0;
    double shr = -1, shg = -1, shb = -1;
    unsigned char shpattern = 0;
    double lnr = -1, lng = -1, lnb = -1;
    double lnwidth = 0;
    lstrackdf lt;
    linestydf lsty;
    double xratio = 0, yratio = 0;
    unsigned char closed = 1;
    winpendf rpen[10];
    gphptscaledf ptmag;
    unsigned char usepens = 0;
    unsigned char talvofonts = 0;
    char fontface[499] = "Helvetica";
    double prefxsize = 6.0, prefysize = 4.0;
    unsigned char usegphsize = 1;
    double lmargin = 1.0, tmargin = 1.0;
    std::int32_t scale = 100, xscale = 100, yscale = 100;
    unsigned char prlogo = 1;
    unsigned char prcmyk = 0;
    std::int32_t orientation = 0;
    std::int32_t pagesize = 0;
    double pageheight = 11.0, pagewidth = 8.5;
    unsigned char eps = 0;
    unsigned char sfill = 0;
    unsigned char inpoly = 0;
    // The output buffer and the sticky write error: once a write fails,
    // nothing more is written and the translation reports the failure.
    std::string out;
    unsigned char failed = 0;
};

// The renderer protocol: 1 for the close opcode, else 0.
int gps_renderer(void* state, int message);
// The preferences of the PostScript or EPS target (by `eps`) and their scheme.
void gps_copyscheme(gpsdf* ps);
// The ten pens, symbol magnifications and usepens flag of scheme k (0-5).
void gps_loadscheme(gpsdf* ps, int k);

// Writes one line and the end-of-line sequence into the buffer; the octal
// form writes every byte >= 128 as a backslash and three octal digits.
void prwr(gpsdf* ps, const std::string& line);
void prwroctal(gpsdf* ps, const std::string& line);
// Sends the buffered bytes to the descriptor; 0, or 1 once any write failed.
int gps_flush(gpsdf* ps);

// "%%BoundingBox: ..." (right and top rounded up when not whole) and
// "%%HiResBoundingBox: ...".
std::string bb(double x0, double y0, double x1, double y1);
std::string hiresbb(double x0, double y0, double x1, double y1);

// Page set-up (header, prolog, placement, background) and the trailer.
void gpsinit(gpsdf* ps, int xmetric, int ymetric, int r, int g, int b);
void gpsclose(gpsdf* ps);

// Drawing operations (dashed = 1 from the renderer, 0 from the dash walker).
void gpsline(gpsdf* ps, int x0, int y0, int x1, int y1, int dashed);
void gpslineto(gpsdf* ps, int x1, int y1, int dashed);
void gpsmoveto(gpsdf* ps, int x0, int y0, int dashed);
void gpsrectangle(gpsdf* ps, int x0, int y0, int x1, int y1);
void gpspoint(gpsdf* ps, int x, int y);
void gpsspoint(gpsdf* ps, int x, int y, int size);
void gpspolybegin(gpsdf* ps);
void gpspolyend(gpsdf* ps);
void gpspieslice(gpsdf* ps, int x, int y, int r, double a0, double a1);
void gpstextout(gpsdf* ps, int x, int y, const char* text);
void gpsregsetpenchange(gpsdf* ps);
void gpsregsetshadechange(gpsdf* ps);
void gpsregsettextchange(gpsdf* ps);
// The serset opcodes 146, 147, 149, 152, 153 and 154.
void gps_serset_op(gpsdf* ps, int op);

// The colour (fractions 0-1) and the width in points of a pen: the scheme
// pen's when the instance draws with its scheme's pens, else the registers'
// (grey-mapped by the printcolor setting).
void gpsmaprgb(const gpsdf* ps, int pen, int r, int g, int b, double out[3]);
double gpsmapwidth(const gpsdf* ps, int pen, double width);
// Colour fractions to CMYK.
void rgb2cmyk(double r, double g, double b, double* c, double* m, double* y, double* k);

}  // namespace talvo
