// The screen renderer of graph display lists (grender.h): the per-opcode
// workers, the symbol shapes, text placement and its extents, the serset
// opcodes, the drawing port over the record's view and the replay of a
// record's list. Registers nothing.
#include "gui/graphwin/grender.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/settings.h"
#include "engine/core/startup.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/gdl.h"
#include "engine/graph/ginst.h"
#include "engine/graph/greplay.h"
#include "engine/graph/gsch.h"
#include "engine/graph/linestyle.h"
#include "engine/graph/serset.h"
#include "engine/graph/serset_scatter.h"
#include "engine/lang/class/cls_store.h"
#include "engine/statfn/numutil.h"

namespace talvo::gui::graphwin {

namespace {

bool graphics_on() { return startup.graphics != 0; }
// Halves round toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
int rnd(double v) { return static_cast<int>(std::floor(v + 0.5)); }
// Widens 0-255 components to 16 bits. Out-of-range input is clamped first; the factor 257 takes
// 255 to exactly 65535, and grgb_of divides by 257 to get the same component back.
talvo::RGBColor myrgb(int r, int g, int b) {
    const auto w = [](int v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 255) * 257); };
    return {w(r), w(g), w(b)};
}
// Null both for a null record and for a record with no view; callers take null to mean that there
// is nothing to draw on.
TVGraphDrawView* view_of(const ginfodf* gi) { return gi != nullptr ? gi->drawview : nullptr; }
bool offscreen(const ginfodf* gi) { return gi->printing || gi->copying || gi->exporting; }

// --- colour and width ---------------------------------------------------------------
void xgdlmaprgb(const ginfodf* gi, int pen, int* r, int* g, int* b) {
    // Pens take precedence over colour mapping: with them in use the table entry replaces the
    // colour outright, on screen and off. Without pens only off-screen drawings are mapped, and a
    // screen drawing keeps the colour passed in.
    if (gi->reg.usepens) {
        // a pen number outside the table (a damaged list) keeps the colour
        if (pen < 0 || pen > 9) return;
        const winpendf& p = gi->pens.rpen[pen];
        *r = static_cast<int>(p.pred);
        *g = static_cast<int>(p.pgreen);
        *b = static_cast<int>(p.pblue);
    } else if (offscreen(gi)) {
        // copies are mapped as printed: the program has one colour setting
        maprgb(gi, r, g, b, graphset.talvo_printcolor);
    }
}

// A pen's thickness is taken as it stands, while a register width is scaled from list units to
// pixels. With bounds 601 wide and x_metric 6000, a width of 20 becomes 600 * 20 / 6000 = 2
// pixels. The argument order of std::max matters: a NaN width compares false and comes out as 1.
double xgdlmapwidth(const ginfodf* gi, int pen, double w) {
    if (gi->reg.usepens && pen >= 0 && pen <= 9)
        w = gi->pens.rpen[pen].thick;
    else if (gi->reg.x_metric != 0)
        w = (gi->vbounds.right - gi->vbounds.left - 1) * w / gi->reg.x_metric;
    // at least a pixel, and no wider than a screen could show
    return std::clamp(std::max(1.0, w), 1.0, 10000.0);
}

// --- the current point ------------------------------------------------------------------
void setcur(ginfodf* gi, int x, int y) {
    // The current point is kept twice and both forms must change together: gcurx/gcury in list
    // units for the relative and current-point opcodes, curx/cury in pixels as the start of the
    // next xgdllineto.
    gi->opt.gcurx = x;
    gi->opt.gcury = y;
    gi->opt.curx = get_x(gi, x);
    gi->opt.cury = get_y(gi, y);
}

// No dash entries means a solid line, so setting n to 0 is how the pen and stick-text code turns
// dashing off.
bool dashed(const ginfodf* gi) { return gi->greg.linepen.lsty.n > 0; }

// A relative position, saturated at the integer limits (a long run of
// relative moves cannot wrap).
int offset(int a, int b) {
    // The sum is formed in 64 bits before it is clamped; an int sum would already have overflowed.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
}

void xgdlmoveto(ginfodf* gi, int x, int y, int direct);
void xgdllineto(ginfodf* gi, int x, int y, int direct);
void xgdlline(ginfodf* gi, int x0, int y0, int x1, int y1, int direct);

// The dash tracker hands its pieces back through these three. They pass direct = 0 so that a piece
// is drawn as a plain line; with 1 the pen would still count as dashed and the piece would go back
// into the tracker without end.
void ls_moveto_cb(void* d, int x, int y, int) { xgdlmoveto(static_cast<ginfodf*>(d), x, y, 0); }
void ls_lineto_cb(void* d, int x, int y, int) { xgdllineto(static_cast<ginfodf*>(d), x, y, 0); }
void ls_line_cb(void* d, int x0, int y0, int x1, int y1, int) { xgdlline(static_cast<ginfodf*>(d), x0, y0, x1, y1, 0); }

// Starts the dash pattern afresh. A move or a separate line does this, but xgdllineto does not, so
// the pattern runs on across the corners of a connected line. The larger of the two metrics is
// passed for both axes.
void xgdlls_init(ginfodf* gi) {
    lstrackdf& t = gi->greg.linepen.lt;
    const double m = std::max(gi->reg.x_metric, gi->reg.y_metric);
    ls_init(&t, gi->greg.linepen.lsty, 0, m, 0, m);
    ls_setusrmoveto(&t, ls_moveto_cb);
    ls_setusrlineto(&t, ls_lineto_cb);
    ls_setusrline(&t, ls_line_cb);
    ls_setusrdata(&t, gi);
}

// For a dashed pen the move only gives the tracker its first point, with y before x. While a path
// is open no segment is added here: the first line that follows supplies the path's start from the
// current point.
void xgdlmoveto(ginfodf* gi, int x, int y, int direct) {
    if (direct && dashed(gi)) {
        xgdlls_init(gi);
        ls_line(&gi->greg.linepen.lt, y, x);
    } else if (gi->curpath == nullptr) {
        XMoveTo(gi, get_x(gi, x), get_y(gi, y));
    }
    // Comes last because the tracker's callbacks also set the current point; whatever they left
    // there is replaced by the point the list asked for.
    setcur(gi, x, y);
}

// A solid line starts at the pixel position left by the previous opcode, so setcur may only run
// after the drawing. A dashed one relies on the tracker, which was given its start by the
// preceding move.
void xgdllineto(ginfodf* gi, int x, int y, int direct) {
    if (direct && dashed(gi))
        ls_line(&gi->greg.linepen.lt, y, x);
    else
        XDrawLine(gi, gi->opt.curx, gi->opt.cury, get_x(gi, x), get_y(gi, y), 1);
    setcur(gi, x, y);
}

// Needs no earlier move: the dashed branch restarts the tracker and feeds it both ends. The line's
// end becomes the current point, so a following lineto continues from there.
void xgdlline(ginfodf* gi, int x0, int y0, int x1, int y1, int direct) {
    if (direct && dashed(gi)) {
        xgdlls_init(gi);
        ls_line(&gi->greg.linepen.lt, y0, x0);
        ls_line(&gi->greg.linepen.lt, y1, x1);
    } else {
        XDrawLine(gi, get_x(gi, x0), get_y(gi, y0), get_x(gi, x1), get_y(gi, y1), 0);
    }
    setcur(gi, x1, y1);
}

// --- init and close -----------------------------------------------------------------------
// A path left open by a drawing that ended without its polygon end goes
// with the drawing: it would swallow the next drawing's lines.
void dropcurpath(ginfodf* gi) {
    // The record owns the path. The pointer must be cleared as well as deleted, since a non-null
    // curpath is what makes the view collect lines instead of stroking them.
    delete gi->curpath;
    gi->curpath = nullptr;
}

// Prepares a drawing in a fixed order: old path and screen registers first, then the page size and
// pixel bounds, then the port, and last the background, which needs the port's surface and the
// final bounds.
void xgdlinit(ginfodf* gi) {
    dropcurpath(gi);
    gi_zap_regs(gi);
    const goptdf& o = gi->opt;
    gregdf& gr = gi->greg;
    const gipendf& pens = gi->pens;
    gr.xsize = o.dx;
    gr.ysize = o.dy;
    // With pens in use and usegphsize 0, the size set with the pens replaces the size recorded in
    // the graph.
    if (gi->reg.usepens && pens.usegphsize == 0) {
        gr.xsize = pens.xsize;
        gr.ysize = pens.ysize;
    }
    const double sc = pens.scale / 100.0;
    Rect& vb = gi->vbounds;
    // Printing keeps the view's width and takes the height from the page's proportions. For a 4 by
    // 3 page at 100 percent, sx is 288 and sy 216, so a view 600 wide gives a height of 600 * 216
    // / 288 = 450. A width of zero or less gives height 0 instead of a division by zero.
    if (gi->printing) {
        const double sx = gr.xsize * 72 * sc * (pens.xscale / 100.0);
        const double sy = gr.ysize * 72 * sc * (pens.yscale / 100.0);
        double w = 0, h = 0;
        if (TVGraphDrawView* v = view_of(gi)) v->viewBounds(&w, &h);
        const int iw = static_cast<int>(w);
        vb.right = vb.left + iw;
        vb.bottom = vb.top + (sx > 0 ? rnd(std::trunc(iw * sy / sx)) : 0);
    } else if (gi->copying || gi->exporting) {
        // An export starts at the origin, while a copy keeps the record's left and top. The extent
        // is resolution times size times both percentages: 300 per unit, size 4 and 100 percent
        // give 1200 pixels.
        if (gi->exporting) vb.top = vb.left = 0;
        vb.right = vb.left + rnd(pens.resx * gr.xsize * sc * (pens.xscale / 100.0));
        vb.bottom = vb.top + rnd(pens.resy * gr.ysize * sc * (pens.yscale / 100.0));
    } else {
        gi_drawing_graph(gi);
    }
    if (!graphics_on()) return;
    // In a graph window this makes a new image of the view's size and lets the renderer draw into
    // it, so the background fill below has to come later. While printing, copying or exporting the
    // window's view makes no image.
    XCreatePort(gi);
    // On screen the new drawing surface has the view's size now, which a
    // window resized by the start of this drawing may have changed.
    if (!offscreen(gi) && view_of(gi) != nullptr) gi_get_view_bounds(gi, &gi->vbounds);
    // The background goes through pen 0: with pens in use, entry 0 of the table gives both the
    // background colour and the starting line width.
    int r = o.r, g = o.g, b = o.b;
    xgdlmaprgb(gi, 0, &r, &g, &b);
    gr.bg.rgb = myrgb(r, g, b);
    gr.linepen.width = xgdlmapwidth(gi, 0, gi->reg.linepen.width);
    gr.bg.hbrush = nullptr;
    // The fill covers the size the view reports, not vbounds, so that no strip of the surface is
    // left unpainted where the two differ.
    if (TVGraphDrawView* v = view_of(gi)) {
        double w = 0, h = 0;
        v->viewBounds(&w, &h);
        v->fillRect(0, 0, w, h, grgb_of(gr.bg.rgb), 1.0);
    }
}

// Ends a drawing whether its list closed it or it broke off. Closing the port only stops the
// renderer from drawing; a window's view keeps its image and repaints from it. Off-screen drawings
// skip gi_finished_graph, just as they skip gi_drawing_graph at the start.
void xgdlclos(ginfodf* gi) {
    dropcurpath(gi);
    XClosePort(gi);
    if (!offscreen(gi)) gi_finished_graph(gi);
}

// --- register changes ------------------------------------------------------------------------
// A register colour mapped with the current pen into a screen colour
// record (its components and their widened colour).
template <class T>
void setmapped(const ginfodf* gi, int r, int g, int b, T& out) {
    // The components are by-value copies, so mapping them through the pen leaves the register file
    // as the list set it.
    xgdlmaprgb(gi, gi->reg.pen, &r, &g, &b);
    out.r = r;
    out.g = g;
    out.b = b;
    out.rgb = myrgb(r, g, b);
}

// Carries the pen registers into the screen registers that the drawing code reads. The width must
// also be handed to the view, which keeps its own copy and uses that one for strokes.
void xgdlregsetpenchange(ginfodf* gi) {
    const regdf& reg = gi->reg;
    glinependf& lp = gi->greg.linepen;
    setmapped(gi, reg.linepen.r, reg.linepen.g, reg.linepen.b, lp);
    lp.width = xgdlmapwidth(gi, reg.pen, reg.linepen.width);
    lp.lsty = reg.linepen.lsty;
    // A pattern the dash tracker cannot walk is drawn solid.
    if (!ls_walkable(lp.lsty)) lp.lsty.n = 0;
    XPenSize(gi, lp.width);
}

void xgdlregsetshadechange(ginfodf* gi) {
    const regdf& reg = gi->reg;
    gshadedf& sh = gi->greg.shade;
    int c[3] = {reg.shade.r, reg.shade.g, reg.shade.b};
    xgdlmaprgb(gi, reg.pen, &c[0], &c[1], &c[2]);
    // A level never set (the register's -1) leaves the colour as it is.
    const double level = reg.shade.level >= 0 && reg.shade.level <= 100 ? reg.shade.level : 100;
    // The level is a percentage that darkens toward black: a component of 200 at level 50 becomes
    // 100.
    for (int& v : c) v = std::clamp(rnd(v * level / 100), 0, 255);
    sh.rgb = myrgb(c[0], c[1], c[2]);
    sh.hbrush = nullptr;
    const int p = reg.shade.pattern;
    // Patterns up to 9 fill solidly with the shaded colour, 99 fills nothing, and 100 fills with
    // the background colour, which hides what lies underneath. Other values leave the previous
    // fill colour and opacity in force.
    if (p <= 9) {
        sh.fillfg = sh.rgb;
        sh.opacity = 1.0;
    } else if (p == 99) {
        sh.opacity = 0.0;
    } else if (p == 100) {
        sh.fillfg = gi->greg.bg.rgb;
        sh.opacity = 1.0;
    }
}

}  // namespace

// The alignment flags of the text drawer and the quadrant of an angle.
int text_mode(int halign, int valign) {
    // The low bits place the text across (1 left, 2 centred, 4 right) and the high ones up and
    // down (8 hangs below the anchor, 16 sits on the baseline, 32 stands above it), as drawText
    // reads them. Centred text on its baseline is 2 + 16 = 18. Vertical alignments 0 and 1 share
    // bit 8; xgdltextout moves the anchor for 1 beforehand.
    int m = halign == 0 ? 1 : halign == 1 ? 2 : halign == 2 ? 4 : 9;
    if (valign == 0 || valign == 1)
        m += 8;
    else if (valign == 2)
        m += 16;
    else if (valign == 3)
        m += 32;
    return m;
}
// Angles are in tenths of a degree. The remainder keeps the sign of its operand, hence the added
// 360: -900 becomes -90, then 270, which is direction 3, while 450 is 45 degrees and direction 1.
int text_direction(int angle) {
    int a = (angle / 10) % 360;
    if (a < 0) a += 360;
    const int d = a + 45;
    return d < 90 ? 0 : d < 180 ? 1 : d < 270 ? 2 : 3;
}
// Scales the text size with the height of the drawing. Bounds 576 high, text size 10 and ysize 4
// give 576 * 10 / 4 / 72 * 0.9 + 0.5 = 18.5. The result is never below 1, and a zero ysize gives 1
// without dividing.
double text_points(const ginfodf* gi) {
    const regdf& reg = gi->reg;
    if (reg.ysize == 0) return 1.0;
    return std::max(1.0, (gi->vbounds.bottom - gi->vbounds.top) * reg.text.size / reg.ysize / 72 * 0.9 + 0.5);
}

namespace {

void xgdlregsettextchange(ginfodf* gi) {
    const regdf& reg = gi->reg;
    gtextdf& t = gi->greg.text;
    setmapped(gi, reg.text.r, reg.text.g, reg.text.b, t);
    t.angle = reg.text.angle;
    t.halign = reg.text.halign;
    t.valign = reg.text.valign;
    // Stick fonts are drawn as lines and need no view font, mode or direction. xgdltextout tests
    // the same flag, so the two have to agree on which set-up was done.
    if (gi->pens.talvofonts) {
        fnt_setstick(gi, reg.text.angle, reg.text.halign, reg.text.valign, reg.text.size);
        return;
    }
    t.lf.mode = text_mode(t.halign, t.valign);
    XTextFont(gi, gi->pens.fontface, text_points(gi));
    t.lf.direction = text_direction(t.angle);
}

// --- polygons, paths, rectangles, pies ---------------------------------------------------------
void xgdlpathbgn(ginfodf* gi) {
    // From here until the path is dropped, the view's moves and lines are added to curpath and not
    // stroked. An unfinished earlier path is freed first.
    dropcurpath(gi);
    gi->curpath = new gpathdf;
}

void closepath(gpathdf& p) {
    // Segment kinds are 0 for a start, 1 for a line and 2 for the close. An empty path stays
    // empty, and a path closed by xgdlpathend is not closed again by xgdlpolyend.
    if (!p.empty() && p.segs.back().kind != 2) p.segs.push_back({2, 0, 0});
}

void xgdlpathend(ginfodf* gi) {
    // The path is closed but neither painted nor freed: a polygon end may still paint it, and
    // otherwise the next path, init or close drops it.
    if (gi->curpath != nullptr) closepath(*gi->curpath);
}

grgb pencolour(const ginfodf* gi) { return grgb_of(gi->greg.linepen.rgb); }

// The fill comes before the outline, since the inner half of a thick stroke would otherwise be
// painted over.
void fillstroke(ginfodf* gi, const gpathdf& p) {
    TVGraphDrawView* v = view_of(gi);
    if (v == nullptr) return;
    const gshadedf& sh = gi->greg.shade;
    v->fillPath(p, grgb_of(sh.fillfg), sh.opacity);
    v->strokePath(p, pencolour(gi), v->lineWidth());
}

void xgdlpolyend(ginfodf* gi) {
    // A polygon end with no path open does nothing. Otherwise the path is dropped after painting,
    // which also returns the view to stroking lines directly.
    if (gi->curpath == nullptr) return;
    closepath(*gi->curpath);
    fillstroke(gi, *gi->curpath);
    dropcurpath(gi);
}

// Sorting makes any two opposite corners acceptable. The vertical swap is the usual case, because
// a larger list y lies higher and so has a smaller pixel y.
Rect pixrect(const ginfodf* gi, int x0, int y0, int x1, int y1) {
    int l = get_x(gi, x0), r = get_x(gi, x1), t = get_y(gi, y0), b = get_y(gi, y1);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    Rect q;
    q.left = l;
    q.right = r;
    q.top = t;
    q.bottom = b;
    return q;
}

void xgdlrectangle(ginfodf* gi, int x0, int y0, int x1, int y1) {
    const Rect q = pixrect(gi, x0, y0, x1, y1);
    XPaintRect(gi, q);
    XFrameRect(gi, q);
    setcur(gi, x1, y1);
}

void xgdlpieslice(ginfodf* gi, int x0, int y0, int radius, double da0, double da1) {
    const double r = get_x_size(gi, radius);
    const double cx = get_x(gi, x0), cy = get_y(gi, y0);
    // List angles run counter-clockwise but pixel y grows downward, so the angles are mirrored and
    // their order swapped. A slice from 0 to 90 becomes 270 to 360, whose points run from straight
    // above the centre to its right.
    const double a0 = 360 - da1, a1 = 360 - da0;
    gpathdf p;
    p.segs.push_back({0, cx, cy});
    if (std::isfinite(a0) && std::isfinite(a1) && a1 >= a0) {
        // the arc as short chords: at most 2 degrees, at most a pixel long
        const double sweep = std::min(a1 - a0, 720.0);
        // The larger of the two limits sets the number of chords. A quarter circle of radius 100
        // needs 45 for the angle but 157.08 for the length, so it gets 158. The cap of 4096 bounds
        // the work for huge radii.
        const int n = std::clamp(static_cast<int>(std::ceil(std::max(sweep / 2, sweep * std::numbers::pi / 180 * r))),
                                 1, 4096);
        for (int k = 0; k <= n; ++k) {
            const double a = (a0 + sweep * k / n) * std::numbers::pi / 180;
            p.segs.push_back({1, cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    }
    closepath(p);
    fillstroke(gi, p);
}

// --- symbols ---------------------------------------------------------------------------------------
void xgdlspt(ginfodf* gi, int x, int y, int sym, int s) {
    // The current point moves even when no symbol is drawn, as with no view or a symbol number
    // above 18.
    setcur(gi, x, y);
    // a size beyond thirty pages (weights from the data) is cut to that
    s = std::clamp(s, -1000000, 1000000);
    const gphptscaledf& mag = gi->pens.ptmag;
    // Symbols 4 to 7 are drawn at two thirds of the size, then 1 to 7 are scaled by a percentage
    // of their own: size 300 for symbol 4 becomes 200, and a magnification of 150 makes it 300
    // again. The first clamp keeps s * 2 within an int.
    if (sym >= 4 && sym <= 7) s = s * 2 / 3;
    if (sym >= 1 && sym <= 7) {
        const int m[] = {0, mag.O, mag.S, mag.T, mag.o, mag.d, mag.p, mag.x};
        s = static_cast<int>(std::clamp<std::int64_t>(axboc(s, m[sym], 100), -1000000, 1000000));
    }
    // Enlarged by the square root of 2, so 100 becomes 141. The constant 2.0 makes the product a
    // double, as an int square would overflow for large sizes.
    if (sym == 8) s = rnd(std::sqrt(2.0 * s * s));
    int h = get_x_size(gi, s);
    // A symbol that would be smaller than a pixel is still shown, as a single dot.
    if (h < 1) {
        sym = 0;
        h = 1;
    }
    TVGraphDrawView* v = view_of(gi);
    if (v == nullptr || sym > 18) return;
    const int cx = get_x(gi, x), cy = get_y(gi, y);
    const std::int64_t X = x, Y = y;  // offsets from a point near the int limits
    double l = cx - h, r = cx + h, t = cy - h, b = cy + h;
    const double half = std::sqrt(2.0) / 2;
    int k = -1;
    // These symbols use a smaller box, measured in list units and converted corner by corner. For
    // s = 100, k is 71, so the corners lie at distance s from the point; symbol 17 shrinks once
    // more, to 50.
    if (sym == 11 || sym == 13 || sym == 16 || sym == 14) k = rnd(s * half);
    if (sym == 17) k = rnd(rnd(s * half) * half);
    if (k >= 0) {
        l = get_x(gi, X - k);
        r = get_x(gi, X + k);
        t = get_y(gi, Y + k);
        b = get_y(gi, Y - k);
    }
    const grgb pen = pencolour(gi);
    const double lw = v->lineWidth();
    const gshadedf& sh = gi->greg.shade;
    // The first point starts the path and the others are joined to it by lines. Filling comes
    // before stroking here too.
    const auto polygon = [&](std::initializer_list<std::pair<double, double>> pts) {
        gpathdf p;
        for (const auto& [px, py] : pts) p.segs.push_back({p.empty() ? 0 : 1, px, py});
        closepath(p);
        v->fillPath(p, grgb_of(sh.fillfg), sh.opacity);
        v->strokePath(p, pen, lw);
    };
    // a triangle given in display-list units: apex height, base depth, half-width
    const auto triangle = [&](int up, int down, int hw) {
        polygon({{get_x(gi, X), get_y(gi, Y + up)},
                 {get_x(gi, X + hw), get_y(gi, Y - down)},
                 {get_x(gi, X - hw), get_y(gi, Y - down)}});
    };
    switch (sym) {
    case 0: v->setPixel(cx, cy, pen); break;
    case 1:
    case 4:
    case 14:
        v->fillOval(l, t, r - l, b - t, grgb_of(sh.fillfg), sh.opacity);
        v->strokeOval(l, t, r - l, b - t, pen, lw);
        break;
    case 2:
    case 13: polygon({{l, t}, {r, t}, {r, b}, {l, b}}); break;
    case 3: polygon({{(l + r) / 2, t}, {r, b}, {l, b}}); break;
    // Both triangles are equilateral with the data point at the centroid, twice as far from the
    // apex as from the base. For s = 300, symbol 9 reaches 400 up, 200 down and 346 to either
    // side; symbol 15 reaches 300, 150 and 260.
    case 9: triangle(rnd(4.0 * s / 3), rnd(2.0 * s / 3), rnd(2 * s / std::sqrt(3.0))); break;
    case 15: triangle(s, s / 2, rnd(s * std::sqrt(3.0) / 2)); break;
    case 5:
    case 8:
    // The corners are the midpoints of the box's sides, so the diamond is as wide and as high as
    // the box.
    case 12: polygon({{(l + r) / 2, t}, {l, (t + b) / 2}, {(l + r) / 2, b}, {r, (t + b) / 2}}); break;
    case 6:
    case 10:
    case 16:
        v->strokeLine(cx, t, cx, b, pen, lw, 0);
        v->strokeLine(l, cy, r, cy, pen, lw, 0);
        break;
    default:  // 7, 11, 17, 18
        v->strokeLine(l, t, r, b, pen, lw, 0);
        v->strokeLine(l, b, r, t, pen, lw, 0);
        break;
    }
}

void xgdlpoint(ginfodf* gi, int x, int y) { xgdlspt(gi, x, y, gi->reg.symtype, gi->reg.symsize); }
void xgdlspoint(ginfodf* gi, int x, int y, int size) { xgdlspt(gi, x, y, gi->reg.symtype, size); }

// --- text ----------------------------------------------------------------------------------------------
void xgdltextout(ginfodf* gi, int x, int y, int length, const char* text) {
    if (gi->pens.talvofonts) {
        // stick-font strokes with a solid pen of the text colour
        glinependf saved = gi->greg.linepen;
        // The strokes come back through gwin_renderer as line messages and take their colour and
        // dashes from the line pen, so the pen is lent to the text and put back afterwards.
        glinependf& lp = gi->greg.linepen;
        lp.lsty.n = 0;
        lp.r = gi->greg.text.r;
        lp.g = gi->greg.text.g;
        lp.b = gi->greg.text.b;
        lp.rgb = gi->greg.text.rgb;
        fnt_drawstick(gi, x, y, length, text, gi, screen::gwin_renderer);
        gi->greg.linepen = saved;
        // Restoring the record's pen does not reach the view, which has its own line width. The
        // strokes have also moved the current point, so it is set back to the text's anchor.
        XPenSize(gi, saved.width);
        setcur(gi, x, y);
        return;
    }
    setcur(gi, x, y);
    // Centres the text on the anchor by moving the anchor half an ascent along the text's upward
    // direction. An ascent of 20 pixels with y_metric 6000 and span 600 is 200 list units: level
    // text moves up by 100, text at 90 degrees moves left by 100. The current point, set above,
    // keeps the unshifted anchor.
    if (gi->greg.text.valign == 1) {
        const int span = gi->vbounds.bottom - gi->vbounds.top - 1;
        const double c = span != 0 ? static_cast<double>(axboc(rnd(gi_font_ascent(gi)), gi->reg.y_metric, span)) : 0;
        const double th = gi->greg.text.angle / 10.0 * std::numbers::pi / 180;
        x = rnd(x - std::sin(th) * c / 2);
        y = rnd(y + std::cos(th) * c / 2);
    }
    XDrawText(gi, get_x(gi, x), get_y(gi, y), text);
}

// --- serset opcodes -----------------------------------------------------------------------------------------
void sink_point(void* d, int x, int y) {
    // One serset opcode may draw a great many points, and gwin_renderer asks for a repaint only
    // after the whole opcode. The sinks therefore ask after their own piece, so that a long plot
    // can appear as it grows.
    auto* gi = static_cast<ginfodf*>(d);
    xgdlpoint(gi, x, y);
    screen::disp_graph(gi);
}
void sink_moveto(void* d, int x, int y) {
    auto* gi = static_cast<ginfodf*>(d);
    xgdlmoveto(gi, x, y, 1);
    screen::disp_graph(gi);
}
void sink_lineto(void* d, int x, int y) {
    auto* gi = static_cast<ginfodf*>(d);
    xgdllineto(gi, x, y, 1);
    screen::disp_graph(gi);
}
void sink_textout(void* d, int x, int y, const char* t) {
    auto* gi = static_cast<ginfodf*>(d);
    xgdltextout(gi, x, y, static_cast<int>(std::strlen(t)), t);
    screen::disp_graph(gi);
}
void sink_spoint(void* d, int x, int y, int s) {
    auto* gi = static_cast<ginfodf*>(d);
    xgdlspoint(gi, x, y, s);
    screen::disp_graph(gi);
}

void xgdlpointcloud(ginfodf* gi) {
    const goptdf& o = gi->opt;
    const auto lin = [](double a, double b, double lo, double hi, double* f, double* g) {
        *f = b != a ? (hi - lo) / (b - a) : 0;
        *g = lo - *f * a;
    };
    double d, e, f, g;
    // Finds the line that takes the variable's range onto the plot's: 10 to 20 onto 0 to 1000
    // gives slope 100 and intercept -1000, so 15 lands at 500. A constant variable gets slope 0
    // and lands on the lower limit.
    lin(serset_min(o.xvar), serset_max(o.xvar), o.gb.xmin, o.gb.xmax, &d, &e);
    lin(serset_min(o.yvar), serset_max(o.yvar), o.gb.ymin, o.gb.ymax, &f, &g);
    const int n = serset_no();
    for (int i = 0; i < n; ++i) {
        const double x = serset_data(o.xvar, i), y = serset_data(o.yvar, i);
        if (ismissing(x) || ismissing(y)) continue;
        // the mapped y value across, the mapped x value up, as on paper
        sink_point(gi, static_cast<int>(std::trunc(f * y + g)), static_cast<int>(std::trunc(d * x + e)));
    }
}

// The label object of opcode 153: a key that names a live array of this
// run's class store, and only in a list this run recorded (never a file's).
bool label_object(const ginfodf* gi) {
    if (gi->gio.readonly || gi->opt.ptr == nullkey) return false;
    const clsnode* n = cls_node(gi->opt.ptr);
    return n != nullptr && n->type == cls_array;
}

void serset_op(ginfodf* gi, int op) {
    const goptdf& o = gi->opt;
    // Tested before the serset is borrowed, because leaving after that point would skip
    // serset_return.
    if (op == gop_scatterlabel && !label_object(gi)) return;
    const scattersinkdf sink{gi, sink_point, sink_moveto, sink_lineto, sink_textout, sink_spoint};
    int saved = -1;
    serset_borrow(&saved);
    // A serset that cannot be made current draws nothing, but the borrowed state is still given
    // back below.
    if (serset_set(o.id) == 0) {
        switch (op) {
        case gop_scatter: scatter_walk(gi, sink, o.xvar, o.yvar); break;
        case gop_scatterweight: scatterweight_walk(gi, sink, o.xvar, o.yvar, o.wvar, o.scale); break;
        case gop_scatterline: scatterline_walk(gi, sink, o.xvar, o.yvar); break;
        case gop_scattervalue: scattervalue_walk(gi, sink, o.xvar, o.yvar, o.vvar, o.fmt); break;
        case gop_scatterlabel: scatterlabel_walk(gi, sink, o.xvar, o.yvar, o.vvar, o.ptr); break;
        case gop_pointcloud: xgdlpointcloud(gi); break;
        default: break;
        }
    }
    serset_return(saved);
}

// --- sleep and update -------------------------------------------------------------------------------------
// A sleep record's pause with the windows kept alive; a break ends it (the
// replay then stops with the break).
void xgdlsleep(int ms) {
    using clock = std::chrono::steady_clock;
    // A negative pause counts as 0, and a long one is cut to kGdlSleepMost, whatever the list
    // says.
    const auto until = clock::now() + std::chrono::milliseconds(std::clamp(ms, 0, kGdlSleepMost));
    while (clock::now() < until && !breakpending()) {
        if (polling.pump != nullptr) polling.pump();
        // Sleeps in slices of at most 10 milliseconds so that events and a break are noticed
        // promptly; the last slice is cut to the time left, so 25 milliseconds go as about 10, 10
        // and 5.
        std::this_thread::sleep_for(std::min<clock::duration>(std::chrono::milliseconds(10), until - clock::now()));
    }
}

void xgdlupdate(ginfodf* gi) {
    // The forced form is used because an update record asks for the picture now, and an ordinary
    // request would usually be held back by the repaint count.
    screen::disp_graph_now(gi);
    smp_search_event(polling.poll_rate_rarely);
}

}  // namespace

grgb grgb_of(const talvo::RGBColor& c) { return {c.red / 257, c.green / 257, c.blue / 257}; }

// --- coordinates --------------------------------------------------------------------------------------------
namespace {
// A pixel position kept within the integers (a point far off the page).
int pixel(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); }
}  // namespace

// The metric spans width - 1, so the far edge falls on the last pixel column: with left 0, right
// 601 and x_metric 6000, x = 3000 gives 300 and 6000 gives 600.
int get_x(const ginfodf* gi, std::int64_t x) {
    const Rect& b = gi->vbounds;
    return pixel(b.left + axboc(x, b.right - b.left - 1, gi->reg.x_metric));
}
// The vertical axis is flipped, list y growing upward from the bottom edge: with top 0, bottom 401
// and y_metric 4000, y = 1000 gives 401 - 100 = 301.
int get_y(const ginfodf* gi, std::int64_t y) {
    const Rect& b = gi->vbounds;
    return pixel(b.bottom - axboc(y, b.bottom - b.top - 1, gi->reg.y_metric));
}
// A length, so the left edge is not added. Pie and symbol radii use this horizontal scale in both
// directions, which keeps circles round when the two axes scale differently.
int get_x_size(const ginfodf* gi, std::int64_t s) {
    return pixel(axboc(s, gi->vbounds.right - gi->vbounds.left - 1, gi->reg.x_metric));
}
int get_y_size(const ginfodf* gi, std::int64_t s) {
    return pixel(axboc(s, gi->vbounds.bottom - gi->vbounds.top - 1, gi->reg.y_metric));
}

// The screen registers from the register file, as the records reset them
// (here, so that the renderer stands without the windows).
void gi_zap_regs(ginfodf* gi) {
    // Colours are taken over without pen or print mapping. xgdlinit calls this first and then sets
    // the mapped background and width, which this would otherwise undo.
    const regdf& r = gi->reg;
    gregdf& g = gi->greg;
    g.shade.rgb = myrgb(r.shade.r, r.shade.g, r.shade.b);
    g.linepen.rgb = myrgb(r.linepen.r, r.linepen.g, r.linepen.b);
    g.text.rgb = myrgb(r.text.r, r.text.g, r.text.b);
    g.bg.rgb = myrgb(r.bg.r, r.bg.g, r.bg.b);
    g.linepen.width = 1.0;
    g.linepen.lsty.n = 0;
    g.linepen.lsty.pat[0] = 0;
    g.shade.hbrush = nullptr;
    g.bg.hbrush = nullptr;
    g.shade.opacity = 1.0;
}

// --- the renderer ---------------------------------------------------------------------------------------------
namespace screen {

int gwin_renderer(void* data, int message) {
    auto* gi = static_cast<ginfodf*>(data);
    if (gi == nullptr) return 0;
    // Close and end are handled before the graphics setting is looked at, so a port opened earlier
    // is still closed if graphics were switched off during the drawing. Close is the one message
    // answered with 1.
    if (message == gop_close) {
        xgdlclos(gi);
        gi->closed = 1;
        return 1;
    }
    if (message == kRenderEnd) {
        // A list that broke off without its close record is closed here. The closed flag, cleared
        // at the render start, keeps a properly closed drawing from being closed twice.
        if (!gi->closed) {
            gi->closed = 1;
            xgdlclos(gi);
        }
        if (graphics_on()) screen::disp_graph(gi);
        return 0;
    }
    if (!graphics_on()) return 0;
    goptdf& o = gi->opt;
    switch (message) {
    case kRenderStart: gi->closed = 0; break;
    case gop_init: xgdlinit(gi); break;
    case gop_line: xgdlline(gi, o.x0, o.y0, o.x1, o.y1, 1); break;
    case gop_lineto: xgdllineto(gi, o.x1, o.y1, 1); break;
    case gop_moveto: xgdlmoveto(gi, o.x0, o.y0, 1); break;
    case gop_rectangle: xgdlrectangle(gi, o.x0, o.y0, o.x1, o.y1); break;
    case gop_point: xgdlpoint(gi, o.x0, o.y0); break;
    case gop_sleep: xgdlsleep(o.time); break;
    case gop_update: xgdlupdate(gi); break;
    case gop_cpoint: xgdlpoint(gi, o.gcurx, o.gcury); break;
    case gop_ctextout: xgdltextout(gi, o.gcurx, o.gcury, o.tlen, o.tstring); break;
    // The relative opcodes carry offsets, not positions, and add them to the current point in list
    // units: a lineto has them in x1/y1, a moveto in x0/y0.
    case gop_rlineto: xgdllineto(gi, offset(o.gcurx, o.x1), offset(o.gcury, o.y1), 1); break;
    case gop_rmoveto: xgdlmoveto(gi, offset(o.gcurx, o.x0), offset(o.gcury, o.y0), 1); break;
    case gop_polybegin: xgdlpathbgn(gi); break;
    case gop_polyend: xgdlpolyend(gi); break;
    // For this opcode the radius field holds the symbol's size.
    case gop_spoint: xgdlspoint(gi, o.x0, o.y0, o.radius); break;
    case gop_pathbgn: xgdlpathbgn(gi); break;
    case gop_pathend: xgdlpathend(gi); break;
    case gop_pointcloud:
    case gop_scatter:
    case gop_scatterline:
    case gop_scattervalue:
    case gop_scatterlabel:
    case gop_scatterweight: serset_op(gi, message); break;
    case gop_regset:
        // Only these three register changes need work on screen. Others are read when used: the
        // symbol type and size, for instance, come straight from the register file as a point is
        // drawn.
        if (o.subop == 5)
            xgdlregsetpenchange(gi);
        else if (o.subop == 9)
            xgdlregsetshadechange(gi);
        else if (o.subop == 15)
            xgdlregsettextchange(gi);
        break;
    case gop_textout: xgdltextout(gi, o.x0, o.y0, o.tlen, o.tstring); break;
    case gop_pieslice: xgdlpieslice(gi, o.x0, o.y0, o.radius, o.da0, o.da1); break;
    default: break;
    }
    screen::disp_graph(gi);
    return 0;
}

// An unforced request, made after nearly every opcode. The window's view counts these and repaints
// on the 501st, so drawing is not slowed by a repaint per opcode.
void disp_graph(ginfodf* gi) {
    if (TVGraphDrawView* v = view_of(gi)) v->dispGraphNow(false);
}
void disp_graph_now(ginfodf* gi) {
    if (TVGraphDrawView* v = view_of(gi)) v->dispGraphNow(true);
}

}  // namespace screen

void install_graph_renderer() {
    ginst_hooks& h = ginsthooks();
    h.gwin_renderer = screen::gwin_renderer;
    h.disp_graph = screen::disp_graph;
    h.disp_graph_now = screen::disp_graph_now;
}

// --- the drawing port ---------------------------------------------------------------------------------------------
void XCreatePort(ginfodf* gi) {
    // Like the port functions that follow, does nothing when the record has no view.
    if (TVGraphDrawView* v = view_of(gi)) v->createContext();
}
void XClosePort(ginfodf* gi) {
    if (TVGraphDrawView* v = view_of(gi)) v->destroyContext();
}
void XPenSize(ginfodf* gi, double width) {
    if (TVGraphDrawView* v = view_of(gi)) v->setLineWidth(static_cast<float>(width));
}
void XTextFont(ginfodf* gi, const char* name, double size) {
    if (TVGraphDrawView* v = view_of(gi)) v->fontWithName(name, size);
}
void XDrawText(ginfodf* gi, int x, int y, const char* text) {
    if (TVGraphDrawView* v = view_of(gi)) v->drawText(text, x, y);
}
void XMoveTo(ginfodf* gi, int x, int y) {
    if (TVGraphDrawView* v = view_of(gi)) v->moveTo(x, y);
}
void XDrawLine(ginfodf* gi, int x0, int y0, int x1, int y1, int cap) {
    if (TVGraphDrawView* v = view_of(gi)) v->lineFrom(x0, y0, x1, y1, cap);
}
void XFrameRect(ginfodf* gi, const Rect& r) {
    if (TVGraphDrawView* v = view_of(gi))
        v->strokeRect(r.left, r.top, r.right - r.left, r.bottom - r.top, pencolour(gi), v->lineWidth());
}
void XPaintRect(ginfodf* gi, const Rect& r) {
    if (TVGraphDrawView* v = view_of(gi))
        v->fillRect(r.left, r.top, r.right - r.left, r.bottom - r.top, grgb_of(gi->greg.shade.fillfg),
                    gi->greg.shade.opacity);
}
double gi_font_ascent(ginfodf* gi) {
    // With no view the ascent is 0, and xgdltextout then leaves the anchor where it is.
    const TVGraphDrawView* v = view_of(gi);
    return v != nullptr ? v->fontAscent() : 0;
}
void gi_get_view_bounds(ginfodf* gi, Rect* r) {
    double w = 0, h = 0;
    if (const TVGraphDrawView* v = view_of(gi)) v->viewBounds(&w, &h);
    r->left = 0;
    r->top = 0;
    r->right = static_cast<std::int32_t>(w);
    r->bottom = static_cast<std::int32_t>(h);
}
void redrawGraph(ginfodf* gi) {
    if (TVGraphDrawView* v = view_of(gi)) v->redraw();
}

// --- the drawing view ---------------------------------------------------------------------------------------------
TVGraphDrawView::~TVGraphDrawView() { setGInfo(nullptr); }

void TVGraphDrawView::setGInfo(ginfodf* gi) {
    // The old record is released only if it still points to this view; if another view has been
    // bound to it since, that link must stay.
    if (gi_ != nullptr && gi_->drawview == this) {
        gi_->drawview = nullptr;
        dropcurpath(gi_);  // the record may go next
    }
    gi_ = gi;
    if (gi != nullptr) gi->drawview = this;
}

void TVGraphDrawView::moveTo(double x, double y) {
    if (gi_ != nullptr && gi_->curpath != nullptr) {
        gi_->curpath->segs.push_back({0, x, y});
        return;
    }
    hascur_ = true;
    curx_ = x;
    cury_ = y;
}

void TVGraphDrawView::lineTo(double x, double y) {
    if (gi_ != nullptr && gi_->curpath != nullptr) {
        gpathdf& p = *gi_->curpath;
        p.segs.push_back({p.empty() ? 0 : 1, x, y});
        return;
    }
    // The remembered point serves a single line: it is used up here, and another moveTo is needed
    // before the next lineTo.
    if (hascur_ && gi_ != nullptr) strokeLine(curx_, cury_, x, y, pencolour(gi_), linewidth_, 0);
    hascur_ = false;
}

void TVGraphDrawView::lineFrom(double x0, double y0, double x1, double y1, int cap) {
    if (gi_ != nullptr && gi_->curpath != nullptr) {
        gpathdf& p = *gi_->curpath;
        // Only the first line's start enters the path; later lines add just their ends. Lines from
        // A to B and B to C give the points A, B, C, one connected outline that can be filled.
        if (p.empty()) p.segs.push_back({0, x0, y0});
        p.segs.push_back({1, x1, y1});
        return;
    }
    if (gi_ != nullptr) strokeLine(x0, y0, x1, y1, pencolour(gi_), linewidth_, cap);
    hascur_ = false;
}

void TVGraphDrawView::setLineWidth(double w) {
    linewidth_ = w;
    // An open path records the width too, so that it carries the latest pen width set while it was
    // being collected.
    if (gi_ != nullptr && gi_->curpath != nullptr) gi_->curpath->linewidth = w;
}

void TVGraphDrawView::fontWithName(const char* name, double size) {
    fontsize_ = size;
    // An unknown font is stored as an empty name. drawText then falls back to the default face,
    // while fontAscent reports 0.
    font_ = name != nullptr && fontKnown(name) ? name : "";
}

double TVGraphDrawView::fontAscent() const {
    if (font_.empty()) return 0;
    double a = 0, d = 0, l = 0;
    fontMetrics(font_, fontsize_, &a, &d, &l);
    return a + l;
}

namespace {
// A point turned about a centre by theta radians (y downward).
void xgdlrotatept(double theta, double cx, double cy, double* x, double* y) {
    // Both inputs are copied first, because the first result overwrites the x that the second
    // formula still needs.
    const double px = *x, py = *y;
    *x = std::cos(theta) * (px - cx) + cx - std::sin(theta) * (py - cy);
    *y = std::sin(theta) * (px - cx) + cy + std::cos(theta) * (py - cy);
}
}  // namespace

void TVGraphDrawView::drawText(const char* text, double x, double y) {
    if (gi_ == nullptr || text == nullptr) return;
    // without a font of the preferred family the toolkit's default face draws
    const std::string family = font_.empty() ? std::string("sans-serif") : font_;
    const double size = fontsize_ > 0 ? fontsize_ : 12;
    double asc = 0, desc = 0, lead = 0;
    fontMetrics(family, size, &asc, &desc, &lead);
    const double w = textWidth(family, size, text);
    const gtextdf& t = gi_->greg.text;
    const int mode = t.lf.mode;
    // Moves the text's start back by half its width to centre it, or by the whole width to end it
    // at the anchor.
    const double dx = mode & 2 ? -w / 2 : mode & 4 ? -w : 0;
    // the baseline's offset below the anchor: top, bottom, baseline or middle on it
    const double dy = mode & 8 ? asc : mode & 32 ? -desc : mode & 16 ? 0 : (asc - desc) / 2;
    const double deg = t.angle / 10.0;
    const double th = deg * std::numbers::pi / 180;
    // the text origin: (dx, dy) turned counter-clockwise on screen
    const double px = x + std::cos(th) * dx + std::sin(th) * dy;
    // The sign of the sine term differs from the usual rotation because y grows downward. Centred
    // text 100 wide at 90 degrees, on its baseline, has dx = -50 and so starts 50 pixels below the
    // anchor and reads upward.
    const double py = y - std::sin(th) * dx + std::cos(th) * dy;
    drawString(x, y, deg, dx, dy, text, family, size, grgb_of(t.rgb));
    // the extent: the text box turned about its origin, in display-list units
    double cx[4] = {px, px + std::floor(w + 0.5), px, px + std::floor(w + 0.5)};
    double cy[4] = {py + desc, py - asc, py - asc, py + desc};
    // lowy and highy follow the screen: the lowest corner has the largest pixel y, and that corner
    // gives the smallest list y.
    double minx = 1e300, maxx = -1e300, lowy = -1e300, highy = 1e300;
    double ylow = 0, yhigh = 0;
    for (int k = 0; k < 4; ++k) {
        xgdlrotatept(-th, px, py, &cx[k], &cy[k]);
        minx = std::min(minx, cx[k]);
        maxx = std::max(maxx, cx[k]);
        if (cy[k] > lowy) {
            lowy = cy[k];
            ylow = y2gdl(gi_, cy[k]);
        }
        if (cy[k] < highy) {
            highy = cy[k];
            yhigh = y2gdl(gi_, cy[k]);
        }
    }
    // The extent is left in the record's opt for whoever asked for the text: x0text and x1text are
    // the left and right edges, y0text the lower and y1text the upper one, in list units.
    goptdf& o = gi_->opt;
    o.x0text = static_cast<std::int32_t>(std::floor(x2gdl(gi_, minx)));
    o.x1text = static_cast<std::int32_t>(std::ceil(x2gdl(gi_, maxx)));
    o.y0text = static_cast<std::int32_t>(std::ceil(ylow));
    o.y1text = static_cast<std::int32_t>(std::floor(yhigh));
}

void TVGraphDrawView::readGDL() {
    ginfodf* gi = gi_;
    if (gi == nullptr || !gi->drawn) return;
    // If the list cannot be rewound, nothing has been changed yet: the record stays marked as
    // drawn, and the user hears a beep.
    if (rewind_gio(&gi->gio) != 0) {
        beep();
        return;
    }
    gdl_set_renderer(gi->winrenderer, gi->winrenderdata, gi);
    gi_copyscheme(gi);
    gdl_init_renderer(gi);
    gi_zap_regs(gi);
    // Marks a drawing under way, which paint distinguishes from a finished one. Only a record
    // marked as drawn gets this far, so a replay cannot start another replay of itself.
    gi->drawn = 0;
    for (;;) {
        const int op = getgiob(&gi->gio);
        // Asks for a repaint between opcodes. When paint started the replay, painting_ is set and
        // the window's view ignores the request, so painting does not nest.
        dispGraphNow(false);
        if (gi_exec_opcode(gi, &gi->gio, op) != 0) break;
    }
    // Runs however the loop ended, whether at the end of the list or at an opcode that stopped it.
    gdl_end_renderer(gi);
}

}  // namespace talvo::gui::graphwin
