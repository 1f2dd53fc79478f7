// Coordinates, colour mapping, integer scaling and jitter of the display
// list (gcoord.h). Registers nothing.
#include "engine/graph/gcoord.h"

#include <algorithm>
#include <cmath>

#include "engine/expr/fn_math.h"
#include "engine/statfn/numutil.h"

namespace talvo {

graphseeddf graphseed;

namespace {

// The value of a logarithmic axis at x <= 0 (its log is missing).
constexpr double kLogFloor = -749.5;

double axisval(unsigned char transform, double v) {
    if (transform != 2) return v;
    const double l = stlog(v);
    return ismissing(l) ? kLogFloor : l;
}

double rnd(double v) { return stround(v, 1); }

}  // namespace

double gdi_x(const ginfodf* gi, double x) { return axisval(gi->reg.xtransform, x) * gi->reg.xbeta + gi->reg.xalpha; }
double gdi_y(const ginfodf* gi, double y) { return axisval(gi->reg.ytransform, y) * gi->reg.ybeta + gi->reg.yalpha; }
double gdi_xsize(const ginfodf* gi, double x) { return axisval(gi->reg.xtransform, x) * gi->reg.xbeta; }
double gdi_ysize(const ginfodf* gi, double y) { return axisval(gi->reg.ytransform, y) * gi->reg.ybeta; }
double gdi_sizesize(const ginfodf* gi, double s) { return s * gi->reg.gbeta; }

double gdi_umtopt(const ginfodf* gi, double u) {
    return gi->reg.y_metric == 0 ? 0.0 : u * 72.0 * gi->reg.ysize / gi->reg.y_metric;
}

namespace {
// Graph units per pixel across the drawing rectangle (0 for an empty one).
double per_pixel(std::int32_t lo, std::int32_t hi, std::int32_t metric) {
    const double span = static_cast<double>(hi) - lo - 1;
    return span == 0 ? 0.0 : metric / span;
}
}  // namespace

double x2gdl(const ginfodf* gi, double p) {
    return (p - gi->vbounds.left) * per_pixel(gi->vbounds.left, gi->vbounds.right, gi->reg.x_metric);
}
// The horizontal scale serves both axes.
double y2gdl(const ginfodf* gi, double p) {
    return (gi->vbounds.bottom - p) * per_pixel(gi->vbounds.left, gi->vbounds.right, gi->reg.x_metric);
}
double x2gdl_size(const ginfodf* gi, double d) {
    return d * per_pixel(gi->vbounds.left, gi->vbounds.right, gi->reg.x_metric);
}
double y2gdl_size(const ginfodf* gi, double d) {
    return d * per_pixel(gi->vbounds.top, gi->vbounds.bottom, gi->reg.y_metric);
}

void xgdlmoveto(ginfodf*, int, int) {}
void xgdllineto(ginfodf*, int, int) {}
void xgdlrmoveto(ginfodf*, int, int) {}
void xgdlrlineto(ginfodf*, int, int) {}
void xgdlline(ginfodf*, int, int, int, int) {}

void maprgb(const ginfodf* gi, int* r, int* g, int* b, int mode) {
    const bool inv = gi->reg.gctype == 2;
    if (mode == 1 || (mode == 0 && !inv)) return;
    int grey;
    switch (mode) {
    case 3: {
        grey = static_cast<int>(rnd(0.299 * *r + 0.587 * *g + 0.114 * *b));
        if (grey > 254) grey = 255;
        break;
    }
    case 4: grey = std::max({*r, *g, *b}); break;
    default: grey = static_cast<int>(rnd((*r + *g + *b) / 3.0)); break;  // 0 inverted, 2 and others
    }
    if (inv) grey = 255 - grey;
    *r = *g = *b = grey;
}

std::int64_t axboc(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return 0;
    const std::int64_t q = 2 * a * b / c;
    return (q + 1) / 2;
}

// --- jitter ---------------------------------------------------------------------

namespace {
double step(std::int32_t* seed) {
    const auto s = static_cast<std::uint32_t>(*seed) * 68969u;
    *seed = static_cast<std::int32_t>(s & 0x7fffffffu);
    return *seed / 2147483646.0;
}
}  // namespace

double zrandom(std::int32_t* seed, double a, double b) { return step(seed) * (b - a) + a; }

double jrandom(std::int32_t* seed, double lo, double hi) { return std::trunc(step(seed) * (hi - lo) + 0.5) + lo; }

std::int32_t jseed() {
    const double a = jrandom(&graphseed.gen_seed, 1000, 99999);
    const double b = jrandom(&graphseed.gen_seed, 1, 5);
    return static_cast<std::int32_t>(10 * a + 2 * b - 1);
}

void jitter(double* x, double* y, std::int32_t* seed, double xlo, double xhi, double ylo, double yhi,
            double size) {
    if (!(size > 0)) return;
    const double h = size / 2;
    const double dx = zrandom(seed, -h, h);
    // The generator's top state gives u a hair above 1: no root of a
    // negative number there.
    const double r = std::sqrt(std::max(h * h - dx * dx, 0.0));
    const double dy = zrandom(seed, -r, r);
    *x = std::clamp(*x + dx, std::min(xlo, xhi), std::max(xlo, xhi));
    *y = std::clamp(*y + dy, std::min(ylo, yhi), std::max(ylo, yhi));
}

}  // namespace talvo
