// The drawing operations of the PostScript renderer: lines and moves (dashed
// through the line-style tracker), rectangles, the 19 marker shapes,
// polygons, pie slices, text in the PostScript font or the stroke font, and
// the colour, width and fill definitions written at pen, shade and text
// changes. Registers nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/base/settings.h"  // talvo_printcolor
#include "engine/graph/gcoord.h"
#include "engine/output/latin1.h"
#include "engine/graph/gps_render.h"
#include "engine/graph/gtext.h"
#include "engine/output/strfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// The cast alone cuts toward zero, so stround with a unit of 1 comes first to bring the value to a
// whole number.
int iround(double v) { return static_cast<int>(stround(v, 1)); }
int ax(long a, long b, long c) { return static_cast<int>(axboc(a, b, c)); }

// Keeps both position pairs of the graph options in step. gpslineto starts from curx and cury,
// while the relative and current-point messages work from gcurx and gcury, so updating one pair
// alone would split the two.
void set_points(gpsdf* ps, int x, int y) {
    goptdf& o = ps->gi->opt;
    o.curx = o.gcurx = x;
    o.cury = o.gcury = y;
}

// The colour definition of a kind ("l", "t" or "s") in the colour model.
std::string colourdef(const gpsdf* ps, const char* kind, const double c[3]) {
    // The name written here, such as Slcmyk or Slrgb, has to match the one the prolog's procedures
    // set their colour from. Both sides choose by prcmyk, so it must not change after the prolog
    // is written.
    if (ps->prcmyk) {
        double k[4];
        rgb2cmyk(c[0], c[1], c[2], &k[0], &k[1], &k[2], &k[3]);
        return strfmt("/S%scmyk {%.3f %.3f %.3f %.3f} def", kind, k[0], k[1], k[2], k[3]);
    }
    return strfmt("/S%srgb {%.3f %.3f %.3f} def", kind, c[0], c[1], c[2]);
}

// Remembers the colour and writes its definition when it changed.
void setcolour(gpsdf* ps, const char* kind, double* r, double* g, double* b, const double c[3]) {
    // gpsinit leaves -1 in the remembered components, outside the usual range of 0 to 1, so the
    // first colour after set-up gets written.
    if (*r == c[0] && *g == c[1] && *b == c[2]) return;
    *r = c[0];
    *g = c[1];
    *b = c[2];
    prwr(ps, colourdef(ps, kind, c));
}

// --- dashes through the line-style tracker ---------------------------------------------------------

void cb_moveto(void* d, int x, int y, int) { gpsmoveto(static_cast<gpsdf*>(d), x, y, 0); }
// The callbacks pass 0 for dashed so that each piece the tracker hands back is written as a solid
// stroke. Passing 1 would send it into the tracker again.
void cb_lineto(void* d, int x, int y, int) { gpslineto(static_cast<gpsdf*>(d), x, y, 0); }
void cb_line(void* d, int x0, int y0, int x1, int y1, int) { gpsline(static_cast<gpsdf*>(d), x0, y0, x1, y1, 0); }

// Inside a polygon, lines must stay segments of one path so that it can be closed and filled,
// which is why the dash pattern is not applied there.
bool dashing(const gpsdf* ps, int dashed) { return dashed != 0 && ps->lsty.n > 0 && !ps->inpoly; }

// Starts the tracker's polyline at a point.
void gpsls_init(gpsdf* ps, int x, int y) {
    // Both axes get the same range, 0 to the larger metric, so a dash has the same length in graph
    // units whether the line runs across or up.
    const regdf& r = ps->gi->reg;
    const double hi = r.x_metric > r.y_metric ? r.x_metric : r.y_metric;
    ls_init(&ps->lt, ps->lsty, 0, hi, 0, hi);
    ls_setusrmoveto(&ps->lt, cb_moveto);
    ls_setusrlineto(&ps->lt, cb_lineto);
    ls_setusrline(&ps->lt, cb_line);
    ls_setusrdata(&ps->lt, ps);
    // ls_line takes y before x, here and in the other calls.
    ls_line(&ps->lt, y, x);
}

// Continues the tracker's polyline from (x0, y0) to (x1, y1), starting it
// afresh when it does not end at (x0, y0).
void gpsls_continue(gpsdf* ps, int x0, int y0, int x1, int y1) {
    // The tracker keeps its last point in its own scaled units, so the start point is put through
    // the same scaling and rounding before the comparison. When they agree the pattern runs on
    // round the corner; a restart begins it again.
    const lstrackdf& t = ps->lt;
    if (t.status == 0 || t.lx != iround(x0 * t.ax + t.bx) || t.ly != iround(y0 * t.ay + t.by))
        gpsls_init(ps, x0, y0);
    ls_line(&ps->lt, y1, x1);
}

}  // namespace

// Moves the part shared by all three inks into black. For 0.2, 0.4, 0.6 the inks are 0.8, 0.6,
// 0.4, black takes 0.4, and the result is 0.4, 0.2, 0, 0.4. Pure black becomes 0, 0, 0, 1.
void rgb2cmyk(double r, double g, double b, double* c, double* m, double* y, double* k) {
    *c = 1 - r;
    *m = 1 - g;
    *y = 1 - b;
    *k = std::min(*c, std::min(*m, *y));
    *c -= *k;
    *m -= *k;
    *y -= *k;
}

void gpsmaprgb(const gpsdf* ps, int pen, int r, int g, int b, double out[3]) {
    // The pen number indexes rpen, so it is held to 0 to 9. When the graph uses pens, that pen's
    // colour replaces the one passed in.
    if (pen < 0) pen = 0;
    if (pen > 9) pen = 9;
    if (ps->gi->reg.usepens == 0) {
        maprgb(ps->gi, &r, &g, &b, graphset.talvo_printcolor);
    } else {
        r = static_cast<int>(ps->rpen[pen].pred);
        g = static_cast<int>(ps->rpen[pen].pgreen);
        b = static_cast<int>(ps->rpen[pen].pblue);
    }
    // Components go from 0 to 255 down to PostScript's 0 to 1, so 51 becomes 0.2.
    out[0] = r / 255.0;
    out[1] = g / 255.0;
    out[2] = b / 255.0;
}

double gpsmapwidth(const gpsdf* ps, int pen, double width) {
    if (pen < 0) pen = 0;
    if (pen > 9) pen = 9;
    // Pen thickness 1 gives 0.1 point and each further step adds 0.05, so 5 gives 0.3. Widths that
    // don't come from a pen are converted to points and kept at 0.12 or more.
    if (ps->gi->reg.usepens) return (static_cast<double>(ps->rpen[pen].thick) - 1) * 0.05 + 0.1;
    const double w = gdi_umtopt(ps->gi, width);
    return w < 0.12 ? 0.12 : w;
}

// --- lines and moves -------------------------------------------------------------------------------

void gpsline(gpsdf* ps, int x0, int y0, int x1, int y1, int dashed) {
    if (dashing(ps, dashed)) {
        // A separate line restarts the tracker, so its pattern begins at its own first point.
        gpsls_init(ps, x0, y0);
        ls_line(&ps->lt, y1, x1);
    } else {
        prwr(ps, strfmt("%d %d %d %d Sln", x0, y0, x1, y1));
    }
    set_points(ps, x1, y1);
}

void gpslineto(gpsdf* ps, int x1, int y1, int dashed) {
    const goptdf& o = ps->gi->opt;
    if (dashing(ps, dashed)) {
        gpsls_continue(ps, o.curx, o.cury, x1, y1);
    } else if (ps->inpoly) {
        prwr(ps, strfmt("%d %d SPl", x1, y1));
    } else {
        // Sl strokes at once, and a stroke clears the current path, so each segment outside a
        // polygon needs its own Sm first. SPl only extends the path, which Sep later paints.
        prwr(ps, strfmt("%d %d Sm", o.curx, o.cury));
        prwr(ps, strfmt("%d %d Sl", x1, y1));
    }
    // While dashing, the callbacks move the position to the ends of single dashes; this puts it at
    // the true end of the line.
    set_points(ps, x1, y1);
}

void gpsmoveto(gpsdf* ps, int x0, int y0, int dashed) {
    set_points(ps, x0, y0);
    // Outside a polygon nothing is written, because gpslineto writes its own starting point.
    if (ps->inpoly) prwr(ps, strfmt("%d %d Sm", x0, y0));
    if (dashing(ps, dashed)) gpsls_init(ps, x0, y0);
}

void gpsrectangle(gpsdf* ps, int x0, int y0, int x1, int y1) {
    goptdf& o = ps->gi->opt;
    // Only the gcurx pair moves, to the corner as passed in; the start point of the next gpslineto
    // stays where it was.
    o.gcurx = x1;
    o.gcury = y1;
    prwr(ps, strfmt("%d %d %d %d %d Srect", std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1),
                 ps->sfill));
}

// --- markers -----------------------------------------------------------------------------------------

namespace {

void gpsspt(gpsdf* ps, int x, int y, int size, int shape) {
    set_points(ps, x, y);
    // Shapes 4 to 7 are drawn at two thirds of the size, so 30 becomes 20. The lower limit of 2
    // comes after this and so holds for them too.
    if (shape >= 4 && shape <= 7) size = 2 * size / 3;
    const int r = size < 2 ? 2 : size;
    const gphptscaledf& m = ps->ptmag;
    // For a radius of 100 this is 71: a square with that half side has its corners about 100 from
    // the centre.
    const int s2 = iround(r * std::sqrt(2.0) / 2);
    const int f = ps->sfill;
    const auto circle = [&](int rad) { prwr(ps, strfmt("%d %d %d %d Scc ", x, y, rad, f)); };
    const auto square = [&](int h) {
        gpsrectangle(ps, x - h, y - h, x + h, y + h);
        // gpsrectangle has moved the position to a corner, so it is put back to the marker's
        // centre.
        set_points(ps, x, y);
    };
    const auto filled = [&](const char* proc, int rad) { prwr(ps, strfmt("%d %d %d %d %s", x, y, rad, f, proc)); };
    const auto open = [&](const char* proc, int rad) { prwr(ps, strfmt("%d %d %d %s", x, y, rad, proc)); };
    switch (shape) {
    case 0: prwr(ps, strfmt("%d %d Spt", x, y)); break;
    case 1: circle(ax(r, m.O, 100)); break;
    case 2: square(ax(r, m.S, 100)); break;
    case 3: filled("Soldtri", ax(r, m.T, 100)); break;
    case 4: circle(ax(r, m.o, 100)); break;
    case 5: filled("Sdia", ax(r, m.d, 100)); break;
    case 6: open("Splu", ax(r, m.p, 100)); break;
    case 7: open("Scro", ax(r, m.x, 100)); break;
    // The diamond's half diagonal is r times the root of 2, which gives it the area of a square
    // with half side r. The 2.0 keeps the product in floating point, where large sizes can't
    // overflow an int.
    case 8: filled("Sdia", iround(std::sqrt(2.0 * r * r))); break;
    case 9: filled("Stri", ax(4, r, 3)); break;
    case 10: open("Splu", r); break;
    case 11: open("Scro", s2); break;
    case 12: filled("Sdia", r); break;
    case 13: square(s2); break;
    case 14: circle(s2); break;
    case 15: filled("Stri", r); break;
    case 16: open("Splu", s2); break;
    case 17: open("Scro", iround(s2 * std::sqrt(2.0) / 2)); break;
    case 18: open("Scro", r); break;
    default: break;
    }
}

}  // namespace

void gpspoint(gpsdf* ps, int x, int y) { gpsspt(ps, x, y, ps->gi->reg.symsize, ps->gi->reg.symtype); }
void gpsspoint(gpsdf* ps, int x, int y, int size) { gpsspt(ps, x, y, size, ps->gi->reg.symtype); }

// --- polygons and pies ---------------------------------------------------------------------------

void gpspolybegin(gpsdf* ps) {
    ps->inpoly = 1;
    prwr(ps, "Sbp");
    // Sbp has just emptied the path, so the current position is written as the first vertex.
    // Callers move there before they begin the polygon.
    prwr(ps, strfmt("%d %d Sm", ps->gi->opt.curx, ps->gi->opt.cury));
}

void gpspolyend(gpsdf* ps) {
    prwr(ps, strfmt("%d Sep", ps->sfill));
    ps->inpoly = 0;
}

void gpspieslice(gpsdf* ps, int x, int y, int r, double a0, double a1) {
    prwr(ps, strfmt("%d %d %d %.3f %.3f %d Spie", x, y, r, std::fmod(stround(a0, 1), 360.0),
                 std::fmod(stround(a1, 1), 360.0), ps->sfill));
}

// --- text ------------------------------------------------------------------------------------------

namespace {

// The stroke font: the text's strokes come back through the renderer as
// undashed moves and lines in the line pen.
void stroketext(gpsdf* ps, int x, int y, std::string text) {
    ginfodf* gi = ps->gi;
    for (char& c : text) c = static_cast<char>(gtext_ascii(static_cast<unsigned char>(c)));
    const linependf saved = gi->reg.linepen;
    const linestydf savedsty = ps->lsty;
    ps->lsty.n = 0;
    gpsregsetpenchange(ps);
    fnt_drawstick(gi, x, y, static_cast<int>(text.size()), text.c_str(), ps, gps_renderer);
    ps->lsty = savedsty;
    // The saved pen goes back before the second pen change, which then restores the width and
    // colour definitions if the text altered them.
    gi->reg.linepen = saved;
    gpsregsetpenchange(ps);
    set_points(ps, x, y);
}

}  // namespace

void gpstextout(gpsdf* ps, int x, int y, const char* text) {
    // The fonts are Latin-1 (the prolog re-encodes the PostScript font).
    const std::string latin1 = str2isolatin1(text);
    if (ps->talvofonts) {
        stroketext(ps, x, y, latin1);
        return;
    }
    set_points(ps, x, y);
    std::string esc;
    for (const char c : latin1) {
        // Parentheses and backslashes would end or alter a PostScript string, so a(b) is written
        // as a\(b\).
        if (c == '(' || c == ')' || c == '\\') esc += '\\';
        esc += c;
    }
    // The size in graph units, at most the page's length.
    const regdf& reg = ps->gi->reg;
    const double most = std::max({reg.x_metric, reg.y_metric, 1});
    // Points become graph units: with a metric of 4000 over 4 inches, 12 points give 4000 * 12 /
    // 288, rounded to 167. The comparison of units with itself fails only for a NaN, which gives
    // size 0, and the clamp keeps the cast in range.
    const double units = reg.y_metric * ps->txtsize / (72 * ps->ysize);
    const int s = units == units ? iround(std::clamp(units, -most, most)) : 0;
    const double A = M_PI * ps->txtangle / 180;
    int v = 0;
    // The shift v is measured across the baseline, upward when positive. For a size of 100 it is
    // -70, -35 and 30 for alignments 0, 1 and 3, and other values leave the baseline on the point.
    switch (ps->txtvalign) {
    case 0: v = ax(s, 3, 10) - s; break;
    case 1: v = -ax(s, 7, 10) / 2; break;
    case 3: v = ax(s, 3, 10); break;
    default: v = 0; break;
    }
    // Turns the shift with the text. At 90 degrees a v of -70 becomes a move of 70 in x and none
    // in y.
    const int ox = x + iround(-v * std::sin(A)), oy = y + iround(v * std::cos(A));
    static const char* const kProc[] = {"Stxtl", "Stxtc", "Stxtr"};
    const char* proc = kProc[ps->txthalign <= 2 ? ps->txthalign : 0];
    prwroctal(ps, strfmt("%d %d %.3f %d (", ox, oy, static_cast<double>(ps->txtangle), s) + esc + ") " + proc);
}

// --- pen, shade and text changes -------------------------------------------------------------------

void gpsregsetpenchange(gpsdf* ps) {
    const regdf& r = ps->gi->reg;
    double c[3];
    gpsmaprgb(ps, r.pen, r.linepen.r, r.linepen.g, r.linepen.b, c);
    const double w = gpsmapwidth(ps, r.pen, r.linepen.width);
    ps->lsty = r.linepen.lsty;
    if (w != ps->lnwidth) {
        ps->lnwidth = w;
        prwr(ps, strfmt("/Slw %.3f def", w));
    }
    setcolour(ps, "l", &ps->lnr, &ps->lng, &ps->lnb, c);
}

void gpsregsetshadechange(gpsdf* ps) {
    const regdf& r = ps->gi->reg;
    ps->shpattern = r.shade.pattern;
    double e = 1.0;
    const int p = ps->shpattern;
    // Patterns up to 8 give a tenth more strength each, so 3 gives 0.4. Pattern 99 turns the fill
    // off and 100 fills with white. Numbers outside these cases keep the earlier sfill and full
    // strength.
    if (p <= 8) {
        e = 0.1 * (p + 1);
        ps->sfill = 1;
    } else if (p == 9) {
        ps->sfill = 1;
    } else if (p == 99) {
        ps->sfill = 0;
    } else if (p == 100) {
        e = 0.0;
        ps->sfill = 1;
    }
    double c[3];
    gpsmaprgb(ps, r.pen, r.shade.r, r.shade.g, r.shade.b, c);
    // Fades the colour toward white: a component of 0.2 at strength 0.4 and level 100 becomes 1 -
    // 0.8 * 0.4, or 0.68.
    for (double& v : c) v = 1 - (1 - v) * e * r.shade.level / 100;
    setcolour(ps, "s", &ps->shr, &ps->shg, &ps->shb, c);
}

void gpsregsettextchange(gpsdf* ps) {
    const regdf& r = ps->gi->reg;
    double c[3];
    gpsmaprgb(ps, r.pen, r.text.r, r.text.g, r.text.b, c);
    // The stroke font takes its settings through fnt_setstick and is drawn in the line pen, so no
    // text colour is written.
    if (ps->talvofonts) {
        fnt_setstick(ps->gi, r.text.angle, r.text.halign, r.text.valign, r.text.size);
        return;
    }
    ps->txtsize = r.text.size;
    // The register holds tenths of a degree; whole turns are taken off, so 3700 becomes 10.
    ps->txtangle = r.text.angle / 10 - (r.text.angle / 3600) * 360;
    ps->txthalign = r.text.halign;
    ps->txtvalign = r.text.valign;
    setcolour(ps, "t", &ps->txtr, &ps->txtg, &ps->txtb, c);
}

}  // namespace talvo
