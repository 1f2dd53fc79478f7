// The serset opcodes of the PostScript renderer: whole series drawn from a
// serset (markers, weighted markers, connected lines, values and labels as
// text, and the point cloud), with the current serset put back afterwards.
// Registers nothing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/graph/gcoord.h"
#include "engine/graph/gps_render.h"
#include "engine/graph/serset.h"
#include "engine/lang/class/cls_store.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

int itrunc(double v) { return static_cast<int>(std::trunc(v)); }

// Both coordinates of observation i, in graph units; false when either is
// missing.
bool position(const ginfodf* gi, int i, double* gx, double* gy) {
    const goptdf& o = gi->opt;
    const double x = serset_data(o.xvar, i), y = serset_data(o.yvar, i);
    if (ismissing(x) || ismissing(y)) return false;
    *gx = gdi_x(gi, x);
    *gy = gdi_y(gi, y);
    return true;
}

// Spreads a marker by the jitter register, advancing its seed.
void spread(ginfodf* gi, double* gx, double* gy) {
    regdf& r = gi->reg;
    if (r.jitter == 0) return;
    auto seed = static_cast<std::int32_t>(r.jitterseed);
    jitter(gx, gy, &seed, gdi_x(gi, r.xbounds0), gdi_x(gi, r.xbounds1), gdi_y(gi, r.ybounds0),
           gdi_y(gi, r.ybounds1), r.jitter);
    r.jitterseed = seed;
}

void scatter(gpsdf* ps, int n) {
    for (int i = 0; i < n; ++i) {
        double gx, gy;
        if (!position(ps->gi, i, &gx, &gy)) continue;
        spread(ps->gi, &gx, &gy);
        gpspoint(ps, itrunc(gx), itrunc(gy));
    }
}

void scatterweight(gpsdf* ps, int n) {
    const goptdf& o = ps->gi->opt;
    for (int i = 0; i < n; ++i) {
        double gx, gy;
        const double w = serset_data(o.wvar, i);
        if (ismissing(w) || w < 0 || !position(ps->gi, i, &gx, &gy)) continue;
        spread(ps->gi, &gx, &gy);
        const int size = static_cast<int>(stround(std::sqrt(w) * o.scale * ps->gi->reg.symsize, 1));
        gpsspoint(ps, itrunc(gx), itrunc(gy), size);
    }
}

void scatterline(gpsdf* ps, int n) {
    const regdf& r = ps->gi->reg;
    bool penup = true;
    int px = ps->gi->opt.curx, py = ps->gi->opt.cury;
    for (int i = 0; i < n; ++i) {
        double gx, gy;
        if (!position(ps->gi, i, &gx, &gy)) {
            if (r.scatterline_connect_missing == 0) penup = true;
            continue;
        }
        const int X = itrunc(gx), Y = itrunc(gy);
        const int t = r.scatterline_connect_type;
        if (penup || (t == 4 && X < px)) {
            gpsmoveto(ps, X, Y, 1);
            penup = false;
        } else {
            if (t == 2) gpslineto(ps, X, py, 1);
            if (t == 3) gpslineto(ps, px, Y, 1);
            gpslineto(ps, X, Y, 1);
        }
        px = X;
        py = Y;
    }
}

// A string padded to the width of its display format ("%-12s" left).
std::string padded(const char* fmt, const char* text) {
    const char* p = fmt[0] == '%' ? fmt + 1 : fmt;
    const bool left = *p == '-';
    if (left) ++p;
    const int width = std::atoi(p);
    std::string s = text;
    if (static_cast<int>(s.size()) < width) {
        const std::string pad(static_cast<std::size_t>(width) - s.size(), ' ');
        s = left ? s + pad : pad + s;
    }
    return s;
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void scattervalue(gpsdf* ps, int n) {
    const goptdf& o = ps->gi->opt;
    const unsigned char type = serset_vartype(o.vvar);
    const bool numeric = type >= 251;
    for (int i = 0; i < n; ++i) {
        double gx, gy;
        if (!position(ps->gi, i, &gx, &gy)) continue;
        std::string text;
        if (numeric) {
            char buf[600];
            text = trimmed(safereforms(buf, o.fmt, serset_data(o.vvar, i)));
        } else {
            char buf[2100];
            text = padded(o.fmt, serset_sdata(o.vvar, i, buf));
        }
        if (text.size() > 503) text.resize(503);
        gpstextout(ps, itrunc(gx), itrunc(gy), text.c_str());
    }
}

// The label of value v: element v of the label array, when the key still
// names a live array of this run's class store and that element is a
// non-empty string.
std::string array_label(clskey arr, double v) {
    const clsnode* a = cls_node(arr);
    if (a == nullptr || a->type != cls_array || ismissing(v) || v < 1 || v > 2147483647.0) return "";
    clskey e = cls_array_valuekey(a, static_cast<std::int64_t>(std::trunc(v)) - 1);
    const clsnode* s = e != nullkey ? cls_drill(&e) : nullptr;
    return s != nullptr && s->type == cls_string ? s->str : "";
}

void scatterlabel(gpsdf* ps, int n) {
    const goptdf& o = ps->gi->opt;
    for (int i = 0; i < n; ++i) {
        double gx, gy;
        if (!position(ps->gi, i, &gx, &gy)) continue;
        std::string label = array_label(o.ptr, serset_data(o.vvar, i));
        if (label.empty()) continue;
        if (label.size() > 503) label.resize(503);
        gpstextout(ps, itrunc(gx), itrunc(gy), label.c_str());
    }
}

// The linear map of [a, b] onto [lo, hi]: v -> f*v + g.
void linmap(double a, double b, double lo, double hi, double* f, double* g) {
    *f = b != a ? (hi - lo) / (b - a) : 0;
    *g = lo - *f * a;
}

void pointcloud(gpsdf* ps, int n) {
    const goptdf& o = ps->gi->opt;
    double d, e, f, g;
    linmap(serset_min(o.xvar), serset_max(o.xvar), o.gb.xmin, o.gb.xmax, &d, &e);
    linmap(serset_min(o.yvar), serset_max(o.yvar), o.gb.ymin, o.gb.ymax, &f, &g);
    for (int i = 0; i < n; ++i) {
        const double x = serset_data(o.xvar, i), y = serset_data(o.yvar, i);
        if (ismissing(x) || ismissing(y)) continue;
        // the y position first, as the screen renderer has it
        gpspoint(ps, itrunc(f * y + g), itrunc(d * x + e));
    }
}

}  // namespace

void gps_serset_op(gpsdf* ps, int op) {
    int saved;
    serset_borrow(&saved);
    if (serset_set(ps->gi->opt.id) == 0) {
        const int n = serset_no();
        switch (op) {
        case gop_scatter: scatter(ps, n); break;
        case gop_scatterweight: scatterweight(ps, n); break;
        case gop_scatterline: scatterline(ps, n); break;
        case gop_scattervalue: scattervalue(ps, n); break;
        case gop_scatterlabel: scatterlabel(ps, n); break;
        case gop_pointcloud: pointcloud(ps, n); break;
        default: break;
        }
    }
    serset_return(saved);
}

}  // namespace talvo
