// Scatter writers over sersets (serset_scatter.h). Registers nothing.
#include "engine/graph/serset_scatter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/expr/fn_math.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/serset.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/strutil.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// A graph coordinate as the integer a writer takes: truncated toward zero,
// kept inside the integer range.
int gunit(double v) {
    // NaN goes first because it fails both comparisons below and would reach the cast, where
    // converting it is undefined; it becomes 0. In range, 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Type codes from 251 up count as numeric; scattervalue_walk reads any lower code as a string.
bool isnumtype(unsigned char t) { return t >= 251; }

// The position of an observation in graph units, jittered when the
// jitter register is set (the seed register follows the generator).
void position(ginfodf* gi, double x, double y, double* gx, double* gy) {
    *gx = gdi_x(gi, x);
    *gy = gdi_y(gi, y);
    regdf& r = gi->reg;
    if (r.jitter == 0) return;
    // The register holds a double while jitter takes an integer seed by pointer, hence the local
    // copy. It is stored back below so that the next observation continues the sequence instead of
    // repeating this displacement.
    auto seed = static_cast<std::int32_t>(std::trunc(r.jitterseed));
    // The bounds are data values, so they pass through the same transformation as the point and
    // jitter works in graph units throughout.
    jitter(gx, gy, &seed, gdi_x(gi, r.xbounds0), gdi_x(gi, r.xbounds1), gdi_y(gi, r.ybounds0), gdi_y(gi, r.ybounds1),
           r.jitter);
    r.jitterseed = seed;
}

// The string value of the label object's member, or null when it has none
// or it is empty.
const char* labeltext(clskey labels, const char* member) {
    clskey slot = nullkey, value = nullkey;
    std::int64_t dex = -1;
    if (labels == nullkey || !cls_find_member(labels, member, &slot, &dex, &value)) return nullptr;
    const clsnode* n = cls_drill(&value);
    if (n == nullptr || n->type != cls_string || n->str.empty()) return nullptr;
    // The pointer leads into the label object's own string, so it must be used before that object
    // changes.
    return n->str.c_str();
}

// These adapters give the display-list writers the sink's signature; data must be the ginfodf that
// gdl_scatter_sink stores.
void sink_point(void* d, int x, int y) { gdlpoint(static_cast<ginfodf*>(d), x, y); }
void sink_moveto(void* d, int x, int y) { gdlmoveto(static_cast<ginfodf*>(d), x, y); }
void sink_lineto(void* d, int x, int y) { gdllineto(static_cast<ginfodf*>(d), x, y); }
void sink_textout(void* d, int x, int y, const char* t) { gdltextout(static_cast<ginfodf*>(d), x, y, t); }
void sink_spoint(void* d, int x, int y, int s) { gdlspoint(static_cast<ginfodf*>(d), x, y, s); }

// Runs a writer on serset id with the current serset put back afterwards.
template <class F>
void on_serset(int id, F&& walk) {
    int saved = -1;
    serset_borrow(&saved);
    // When the id cannot be made current the walk is skipped, but serset_return still runs, so the
    // borrow is matched either way.
    if (serset_set(id) == 0) walk();
    serset_return(saved);
}

}  // namespace

scattersinkdf gdl_scatter_sink(ginfodf* gi) {
    // The order must follow the members of scattersinkdf: the first three functions share one
    // signature, so a swap would compile unnoticed.
    return {gi, sink_point, sink_moveto, sink_lineto, sink_textout, sink_spoint};
}

void scatter_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv) {
    const std::int32_t n = serset_no();
    for (std::int32_t i = 0; i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        // Skipping before position is called means an undrawn observation does not advance the
        // jitter seed.
        if (ismissing(x) || ismissing(y)) continue;
        double gx, gy;
        position(gi, x, y, &gx, &gy);
        sink.point(sink.data, gunit(gx), gunit(gy));
    }
}

void scatterline_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv) {
    const std::int32_t n = serset_no();
    const int type = gi->reg.scatterline_connect_type;
    bool penup = true;
    int px = 0, py = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (ismissing(x) || ismissing(y)) {
            // At 0 a missing point breaks the line, and the next valid point starts with a moveto.
            // Otherwise the pen stays down and the next point is joined to the last valid one.
            if (gi->reg.scatterline_connect_missing == 0) penup = true;
            continue;
        }
        const int X = gunit(gdi_x(gi, x)), Y = gunit(gdi_y(gi, y));
        // Type 4 lifts the pen when x runs backwards: X of 10, 20, 15, 30 draws 10 to 20 and 15 to
        // 30. The test uses truncated units, so a step back within one unit does not break the
        // line.
        if (penup || (type == 4 && X < px)) {
            sink.moveto(sink.data, X, Y);
            penup = false;
        } else {
            // From (10,5) to (20,9), type 2 turns at (20,5) and type 3 at (10,9); other types go
            // straight.
            if (type == 2) sink.lineto(sink.data, X, py);  // across, then up or down
            if (type == 3) sink.lineto(sink.data, px, Y);  // up or down, then across
            sink.lineto(sink.data, X, Y);
        }
        // Kept after a moveto too, since the next segment's corner and backward test start from
        // this point.
        px = X;
        py = Y;
    }
}

void scattervalue_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv, int vv, const char* fmt) {
    const std::int32_t n = serset_no();
    if (n < 1) return;
    const bool numeric = isnumtype(serset_vartype(vv));
    char sfmt[16];
    strfmt(fmt, sfmt, 0);
    const bool left = sfmt[1] == '-';
    const int width = strfmtwid(fmt);
    char buf[600];
    for (std::int32_t i = 0; i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (ismissing(x) || ismissing(y)) continue;
        std::string text;
        if (numeric) {
            safereforms(buf, fmt, serset_data(vv, i));
            // Numbers lose their padding here, so the format's width pads only strings.
            text = trimblnk(buf);
        } else {
            text = serset_sdata(vv, i, buf);
            // With width 8, "abc" gains five spaces, after it when left-aligned and before it
            // otherwise; longer strings are not cut.
            if (static_cast<int>(text.size()) < width)
                text = left ? text + std::string(width - text.size(), ' ')
                            : std::string(width - text.size(), ' ') + text;
        }
        sink.textout(sink.data, gunit(gdi_x(gi, x)), gunit(gdi_y(gi, y)), text.c_str());
    }
}

void scatter_labelname(double v, char* out, std::size_t cap) {
    if (ismissing(v)) {
        char buf[600];
        safereforms(buf, "%2.0g", v);
        std::snprintf(out, cap, "__D_M%s", trimblnk(buf + 1));
    } else if (v >= 0) {
        // Truncating first stops %.0f from rounding: 3.7 gives __D_3, not __D_4. Below, -2.5 gives
        // __D_N2.
        std::snprintf(out, cap, "__D_%.0f", std::trunc(v));
    } else {
        std::snprintf(out, cap, "__D_N%.0f", std::trunc(-v));
    }
}

void scatterlabel_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv, int vv, clskey labels) {
    const std::int32_t n = serset_no();
    if (n < 1) return;
    char member[400];
    for (std::int32_t i = 0; i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        if (ismissing(x) || ismissing(y)) continue;
        scatter_labelname(serset_data(vv, i), member, sizeof member);
        // Values with the same whole part share a label, as 1.2 and 1.9 do; one without label text
        // draws nothing.
        if (const char* label = labeltext(labels, member); label != nullptr)
            sink.textout(sink.data, gunit(gdi_x(gi, x)), gunit(gdi_y(gi, y)), label);
    }
}

void scatterweight_walk(ginfodf* gi, const scattersinkdf& sink, int xv, int yv, int wv, double scale) {
    const std::int32_t n = serset_no();
    for (std::int32_t i = 0; i < n; ++i) {
        const double x = serset_data(xv, i), y = serset_data(yv, i);
        // The square root makes a marker's area, not its width, proportional to the weight: weight
        // 4 is drawn twice as wide as weight 1.
        const double r = stsqrt(serset_data(wv, i));
        if (ismissing(x) || ismissing(y) || ismissing(r)) continue;
        double gx, gy;
        position(gi, x, y, &gx, &gy);
        // Rounded to a whole unit before gunit truncates: weight 9, scale 2.6 and symsize 1 give
        // 7.8, drawn as 8 rather than 7.
        const double size = stround(r * scale * gi->reg.symsize, 1);
        sink.spoint(sink.data, gunit(gx), gunit(gy), gunit(size));
    }
}

void gdlscatter_wrk(ginfodf* gi, int xv, int yv) { scatter_walk(gi, gdl_scatter_sink(gi), xv, yv); }
void gdlscatterline_wrk(ginfodf* gi, int xv, int yv) { scatterline_walk(gi, gdl_scatter_sink(gi), xv, yv); }
void gdlscattervalue_wrk(ginfodf* gi, int xv, int yv, int vv, const char* fmt) {
    scattervalue_walk(gi, gdl_scatter_sink(gi), xv, yv, vv, fmt);
}
void gdlscatterlabel_wrk(ginfodf* gi, int xv, int yv, int vv, clskey labels) {
    scatterlabel_walk(gi, gdl_scatter_sink(gi), xv, yv, vv, labels);
}
void gdlscatterweight_wrk(ginfodf* gi, int xv, int yv, int wv, double scale) {
    scatterweight_walk(gi, gdl_scatter_sink(gi), xv, yv, wv, scale);
}

void gdlscatter(ginfodf* gi, int id, int xv, int yv) {
    // Capturing by reference is sound because on_serset runs the walk before it returns.
    on_serset(id, [&] { gdlscatter_wrk(gi, xv, yv); });
}
void gdlscatterline(ginfodf* gi, int id, int xv, int yv) {
    on_serset(id, [&] { gdlscatterline_wrk(gi, xv, yv); });
}
void gdlscattervalue(ginfodf* gi, int id, int xv, int yv, int vv, const char* fmt) {
    on_serset(id, [&] { gdlscattervalue_wrk(gi, xv, yv, vv, fmt); });
}
void gdlscatterlabel(ginfodf* gi, int id, int xv, int yv, int vv, clskey labels) {
    on_serset(id, [&] { gdlscatterlabel_wrk(gi, xv, yv, vv, labels); });
}
void gdlscatterweight(ginfodf* gi, int id, int xv, int yv, int wv, double scale) {
    on_serset(id, [&] { gdlscatterweight_wrk(gi, xv, yv, wv, scale); });
}

}  // namespace talvo
