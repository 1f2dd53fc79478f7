// The twoway graph of the legacy graph command: one to twenty y variables
// against x with markers, connecting lines, median bands and splines,
// marginal box plots, axes, titles, keys and by-group panels. Registers
// nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/data/sample.h"
#include "engine/data/sort.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/legacy/legacy_byopt.h"
#include "engine/graph/legacy/legacy_graphs.h"
#include "engine/graph/legacy/legacy_quart.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

// Parses and draws the twoway graph. sp2 reads the options into one twowaydf, splits the
// observations into by groups, computes the scales, opens the page and lays out the bands around
// the plot; then for each panel it fills a scatter record and calls scatter once per y variable,
// adding box plots if asked for. Scales are computed once for the whole graph, or per panel with
// Rescale. The axes point at the minima and maxima inside the twowaydf, so adjusting an axis
// changes what the panels draw. At the end legacy_post replaces the earlier results, by name and
// in slots counted from 1.
void legacy_post(const char* const* names, const double* values, int n) {
    killus();
    retval_clear();
    for (int i = 0; i < n; ++i) {
        retval_set_scalar(names[i], values[i]);
        macstate.usresult[i + 1] = values[i];
    }
}

namespace {

constexpr int kMaxY = 20, kMaxGroups = 400;
// The same numbers index axes, lblflag and the letters of the axis options and serve as the side
// argument of band, so this order cannot change on its own.
enum { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };

struct twowaydf {
    int ny = 0;
    std::int32_t byvarno = 0;
    // rescale and Rescale are different options: the first gives the y variables scales of their
    // own, the second computes the scales anew for each panel.
    unsigned char rescale = 0, Rescale = 0, sort = 0, rbox = 0, box = 0, axismode = 1, single = 0, junk = 1;
    unsigned char lblflag[4] = {1, 1, 1, 1};
    unsigned char totals = 0, accumulate = 0;
    int gap = 8, bsize = 70, tsize = 48;
    // 1 when the y variables share a scale, 2 when the left and right axes have different ones, ny
    // when rescale meets three or more variables, which then get no y axes.
    int yscales = 1;
    int onlyk = 0;
    symspecdf syms[kMaxY];
    conspecdf cons[kMaxY];
    int pens[kMaxY] = {};
    double ymin[kMaxY] = {}, ymax[kMaxY] = {}, xmin = 0, xmax = 0;
    // sp2scale stores pointers to ymin, ymax, xmin and xmax in the axes, so a copy of the struct
    // would still point into the old one.
    axisdf axes[4];
    titlesdf titles;
    char xfmt[49] = {}, yfmt[49] = {};
    const vallabdf* xvltab = nullptr;
    const vallabdf* yvltab = nullptr;
    std::int32_t xvar = 0;
    int xelem = 0;
    int jitter = 0, oneway = 0, density = 5, bands = 200, trim = 8, psize = 100;
    keyspecdf keys[4];
};

std::int32_t yv(int i) { return vlist.varlist_vr[static_cast<std::size_t>(i)]; }

int sp2prse(twowaydf* g) {
    if (vlist.lnvar < 2) return error(102);
    if (vlist.lnvar > kMaxY + 1) return error(103);
    g->ny = vlist.lnvar - 1;
    g->xelem = g->ny;
    g->xvar = yv(g->ny);
    for (int i = 0; i <= g->ny; ++i)
        if (isstrtype(dataset.typlist[yv(i) - 1])) return error(109);
    g->junk = static_cast<unsigned char>(findopt("junk", 2, 1));
    g->rescale = findopt("rescale", 1, 0) == 1;
    g->sort = findopt("sort", 2, 0) == 1;
    // The box plots need a single y variable; with more, both options are read but have no effect.
    g->rbox = findopt("rbox", 1, 0) == 1 && g->ny == 1;
    g->box = findopt("box", 3, 0) == 1 && g->ny == 1;
    if (const int rc = ioption(&g->jitter, "jitter", 1, 0, 0, 30); rc != 0) return rc;
    g->oneway = findopt("oneway", 1, 0) == 1;
    int needsort = 0;
    if (const int rc = scpcon(1, kMaxY, g->ny, g->cons, &needsort); rc != 0) return rc;
    // scpcon reports that a connect style needs x order; the sort is then switched on even if not
    // asked for.
    if (needsort != 0) g->sort = 1;
    if (const int rc = ioption(&g->bands, "bands", 2, 200, 3, 200); rc != 0) return rc;
    if (const int rc = ioption(&g->density, "density", 1, 5, 1, 300); rc != 0) return rc;
    const int bv = byoptp();
    if (bv < 0) return -bv;
    g->byvarno = bv;
    if (const int rc = ioption(&g->gap, "gap", 1, bv != 0 ? 5 : 8, 1, 10); rc != 0) return rc;
    if (bv != 0) {
        g->Rescale = findopt("Rescale", 1, 0) == 1;
        g->totals = findopt("totals", 2, 0) == 1;
        g->accumulate = findopt("accumulate", 2, 0) == 1;
        if (const int rc = scpsize(&g->bsize, 'b', 2, 70); rc != 0) return rc;
    }
    static const int kPlain[3] = {1, 3, 2}, kBy[3] = {4, 6, 5};
    for (int i = 0; i < kMaxY; ++i) g->syms[i] = symspecdf{i < 3 ? (bv != 0 ? kBy[i] : kPlain[i]) : 0, nullptr, 0};
    if (const int rc = scpsym(1, g->ny, g->syms); rc != 0) return rc;
    if (const int rc = scpsize(&g->psize, 'p', 2, 100); rc != 0) return rc;
    g->tsize = axboc32(g->psize, 48, 100);
    if (const int rc = scptrim(&g->trim, 2); rc != 0) return rc;
    scpttl(&g->titles);
    g->yscales = g->rescale ? g->ny : 1;
    static const char kLetters[] = "tyxr";
    for (int i = 0; i < 4; ++i) {
        const bool flagsonly = (i == kLeft || i == kRight) && g->yscales >= 3;
        if (const int rc = axlbl(kLetters[i], &g->axes[i], flagsonly); rc != 0) return rc;
    }
    axisdf* ax = g->axes;
    ax[kTop].log = ax[kBottom].log;
    ax[kBottom].shown = 1;
    if (ax[kRight].nscale == 0) {
        if (g->yscales > 2) {
            ax[kRight].log = ax[kLeft].log;
        } else {
            ax[kLeft].shown = 1;
            if (g->yscales != 2) ax[kRight].log = ax[kLeft].log;
        }
    } else {
        g->yscales = 2;
        ax[kLeft].shown = 1;
    }
    if (g->yscales == 2 && g->rescale) ax[kRight].shown = 1;
    const int axis = findopt("axis", 2, -1);
    if (axis >= 0) {
        g->axismode = static_cast<unsigned char>(axis);
    } else {
        const int border = findopt("border", 2, -1);
        // axis wins over border, and border over the default, which is mode 2 when the top or
        // right axis is shown. The shown flags must therefore be settled by now.
        g->axismode = border == 1 ? 2 : border == 0 ? 1 : (ax[kTop].shown != 0 || ax[kRight].shown != 0 ? 2 : 1);
    }
    for (int k = 0; k < 4; ++k) {
        const std::string name = "key" + std::to_string(k + 1);
        if (const int rc = keyoption(name.c_str(), 4, &g->keys[k]); rc != 0) return rc;
    }
    if (const int rc = scppen(2, g->ny, g->pens); rc != 0) return rc;
    for (int i = 0; i + 1 < g->ny; ++i)
        if (g->cons[i].con == 5 || g->cons[i].con == 6) {
            // A bar joins this variable with the next, so both get the same pen and symbol. Going
            // upward carries them through a chain: with bars on the first and second variable, the
            // third looks like the first.
            g->pens[i + 1] = g->pens[i];
            g->syms[i + 1] = g->syms[i];
        }
    if (const int rc = chkopt(); rc != 0) return rc;
    suformd(dataset.fmtlist[g->xvar - 1], "%8.0g", g->xfmt);
    suformd(dataset.fmtlist[yv(0) - 1], "%8.0g", g->yfmt);
    g->xvltab = varvltab(g->xvar);
    g->yvltab = varvltab(yv(0));
    return 0;
}

void clean2(twowaydf* g) {
    for (auto& a : g->axes) clean2axis(&a);
    // With a common scale the axes reach only element 0 of ymin and ymax, so a change made through
    // them has to be copied to the other variables.
    if (g->yscales < 2)
        for (int i = 1; i < g->ny; ++i) {
            g->ymin[i] = g->ymin[0];
            g->ymax[i] = g->ymax[0];
        }
}

int sp2scale(twowaydf* g, std::int32_t obs1, std::int32_t obs2) {
    if (const int rc = pltrnge(obs1, obs2, g->ny, g->xvar, g->ymin, g->ymax, &g->xmin, &g->xmax); rc != 0) return rc;
    if (g->yscales < 2) pltclps(g->ny, g->ymin, g->ymax);
    else pltcln(g->ny, g->ymin, g->ymax);
    axisdf* ax = g->axes;
    ax[kTop].pmin = ax[kBottom].pmin = &g->xmin;
    ax[kTop].pmax = ax[kBottom].pmax = &g->xmax;
    ax[kLeft].pmin = &g->ymin[0];
    ax[kLeft].pmax = &g->ymax[0];
    // With two scales the right axis follows the second y variable, if there is one; otherwise it
    // shares the limits of the first.
    const int r = g->yscales == 2 && g->ny > 1 ? 1 : 0;
    ax[kRight].pmin = &g->ymin[r];
    ax[kRight].pmax = &g->ymax[r];
    for (auto& a : g->axes) fixauto(&a);
    clean2(g);
    int changed = 0;
    // |= does not short-circuit, so setnatl runs for all four axes. It works through the pointers,
    // hence the second clean2 when a limit has moved.
    for (auto& a : g->axes) changed |= setnatl(&a);
    if (changed != 0) clean2(g);
    dfltlbl(&ax[kBottom], g->junk);
    dfltlbl(&ax[kLeft], g->junk);
    if (g->yscales == 2) dfltlbl(&ax[kRight], g->junk);
    // The log checks come before the swaps because they look at the minima, which hold the maxima
    // once an axis is reversed. A log range starting at 0 or below ends with 411.
    if (ax[kBottom].log != 0 && !(g->xmin > 0)) return 411;
    if (ax[kLeft].log != 0)
        for (int i = 0; i < g->ny; ++i)
            if (!(g->ymin[i] > 0)) return 411;
    if (g->yscales == 2 && ax[kRight].log != 0 && !(g->ymin[r] > 0)) return 411;
    if (ax[kBottom].reverse != 0) dswap(&g->xmin, &g->xmax);
    // With two scales the second variable belongs to the right axis, so the left reversal skips it
    // and it is swapped on the right axis's own flag.
    if (ax[kLeft].reverse != 0)
        for (int i = 0; i < g->ny; ++i)
            if (!(g->yscales == 2 && i == r && r != 0)) dswap(&g->ymin[i], &g->ymax[i]);
    if (g->yscales == 2 && r != 0 && ax[kRight].reverse != 0) dswap(&g->ymin[r], &g->ymax[r]);
    return obsbreak();
}

keysrcdf keysrc(const twowaydf& g) { return keysrcdf{g.ny, g.syms, g.cons, g.pens}; }

// Default titles go into empty slots alone, so given titles stay, and they are set before
// titlebands looks at the titles.
void sp2ttl0(twowaydf* g, spopdf* f) {
    if (g->titles.t[kB2][0] == '\0') std::strncpy(g->titles.t[kB2], scprlab(g->xelem, 32).c_str(), kTitleLen - 1);
    if (g->onlyk != 0 && g->titles.t[kL1][0] == '\0')
        std::strncpy(g->titles.t[kL1], scprlab(g->onlyk - 1, 32).c_str(), kTitleLen - 1);
    if (g->yscales == 2 && g->ny > 1 && g->titles.t[kR1][0] == '\0')
        std::strncpy(g->titles.t[kR1], scprlab(1, 32).c_str(), kTitleLen - 1);
    if (g->byvarno != 0 && g->titles.t[kB1][0] == '\0')
        std::strncpy(g->titles.t[kB1], ("Graphs by " + scplab(g->byvarno, 50)).c_str(), kTitleLen - 1);
    spopinit(f);
    f->gap = g->gap;
    if (g->single == 0) f->on[band(kSideTop, 0)] = 1;
    if (g->ny > 2) f->on[band(kSideTop, 1)] = 1;
    titlebands(g->titles, f);
    if (g->keys[0].used != 0 || g->keys[1].used != 0) f->on[band(kSideTop, 0)] = 1;
    if (g->keys[2].used != 0 || g->keys[3].used != 0) f->on[band(kSideTop, 0)] = f->on[band(kSideTop, 1)] = 1;
    f->on[band(kSideBottom, 1)] = 1;
    // With by groups the whole page reserves no axis or box plot bands; sp2ttl1 does that inside
    // each panel.
    if (g->byvarno != 0) {
        f->on[band(kSideBottom, 0)] = 1;
        return;
    }
    if (g->box != 0) f->on[band(kSideTop, 3)] = f->on[band(kSideRight, 3)] = 1;
    for (int s = 0; s < 4; ++s) {
        f->on[band(s, 4)] = 1;
        if (g->axes[s].shown != 0) f->on[band(s, 2)] = 1;
    }
}

// The left, bottom and right label bands are reserved even where a panel shows no labels, so all
// panels get the same layout and equal cells hold equal plots.
void sp2ttl1(const twowaydf& g, spopdf* f) {
    spopinit(f);
    f->gap = g.gap;
    f->on[band(kSideTop, 1)] = 1;
    f->mag[band(kSideTop, 1)] = g.bsize;
    if (g.box != 0) f->on[band(kSideTop, 3)] = f->on[band(kSideRight, 3)] = 1;
    for (int s = 0; s < 4; ++s) f->on[band(s, 4)] = 1;
    f->on[band(kSideLeft, 2)] = f->on[band(kSideBottom, 2)] = f->on[band(kSideRight, 2)] = 1;
    if (g.axes[kTop].shown != 0) f->on[band(kSideTop, 2)] = 1;
    if (g.Rescale != 0 && g.axes[kBottom].shown != 0) f->on[band(kSideTop, 0)] = 1;
}

// Titles, keys and axes of the whole graph (whole) or of one panel.
int sp2ttl0p(const twowaydf& g, const spopdf& f, bool whole, int mode) {
    if (whole) {
        dispttls(g.titles, f);
        dokey(g.keys, f);
    }
    gcipen(1);
    const axfmtdf xf{g.xfmt, g.xvltab}, yf{g.yfmt, g.yvltab};
    // Mode 2 repeats the bottom and left axes on the opposite side, but not where that side shows
    // an axis of its own, nor with one-way ticks.
    const bool repeat = g.axismode == 2 && g.oneway == 0;
    const axisdf* ax = g.axes;
    axlb2(ax[kBottom], f, kSideBottom, repeat && ax[kTop].shown == 0 ? kSideTop : -1, mode, g.lblflag[kBottom], xf);
    axlb2(ax[kTop], f, kSideTop, -1, mode, g.lblflag[kTop], xf, g.oneway != 0);
    if (g.yscales < 3) {
        axlb2(ax[kLeft], f, kSideLeft, repeat && ax[kRight].shown == 0 ? kSideRight : -1, mode, g.lblflag[kLeft], yf);
        axlb2(ax[kRight], f, kSideRight, -1, mode, g.lblflag[kRight], yf, g.oneway != 0);
    }
    return obsbreak();
}

}  // namespace

int sp2() {
    boxdf bbox, strip;
    int given = 0;
    if (const int rc = getbbox(&bbox, &strip, &given); rc != 0) return rc;
    twowaydf g;
    if (const int rc = sp2prse(&g); rc != 0) return rc;
    g.onlyk = only(keysrc(g), g.yscales, &g.single);
    if (g.single == 0 && g.titles.t[kT1][0] == '\0' && g.titles.t[kT2][0] == '\0') setdefaultkey(keysrc(g), g.keys);

    std::vector<std::int32_t> starts(kMaxGroups), ends(kMaxGroups);
    int n = byoptc(g.byvarno, ifin.nobs1, ifin.nobs2, starts.data(), ends.data(), kMaxGroups);
    if (n < 0) return error(-n);
    // With one group or none this is a plain graph; clearing byvarno makes sp2ttl0 lay out the
    // axes around the page's own plot.
    if (n <= 1) {
        n = 1;
        starts[0] = ifin.nobs1;
        ends[0] = ifin.nobs2;
        g.byvarno = 0;
        g.totals = 0;
    }
    if (g.totals != 0) {
        // The total panel takes one more slot than the groups, so 400 groups with totals end in
        // error 134 while 399 fit.
        if (n > kMaxGroups - 1) return error(134);
        starts[static_cast<std::size_t>(n)] = ifin.nobs1;
        ends[static_cast<std::size_t>(n)] = ifin.nobs2;
        ++n;
    }
    const bool each = n > 1 && g.Rescale != 0;
    if (!each)
        if (const int rc = sp2scale(&g, ifin.nobs1, ifin.nobs2); rc != 0) return done(rc, 0, false);
    scatdf rec;
    // The weight range covers all panels and is not recomputed in the loop, so weighted marker
    // sizes follow the same limits in each.
    if (const int rc = splwgt(&rec, ifin.nobs1, ifin.nobs2); rc != 0) return rc;
    if (given == 0) boxset(&bbox, &strip, kPageRows, kPageCols);
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, graphsize.xsize, graphsize.ysize);
    gcipen(1);
    spopdf whole;
    sp2ttl0(&g, &whole);
    spcrbox(&bbox, &whole);
    const boxdf area = whole.plot;
    if (const int rc = sp2ttl0p(g, whole, true, n == 1 ? 1 : g.Rescale != 0 ? 2 : 3); rc != 0)
        return done(rc, wasopen, true);

    boxdf lastplot = whole.plot;
    for (int k = 0; k < n; ++k) {
        // With group starts 1, 51, 101 and ends 50, 100, 150, accumulate draws rows 1 to 50, then
        // 1 to 100, then 1 to 150.
        const std::int32_t obs1 = g.accumulate != 0 ? starts[0] : starts[static_cast<std::size_t>(k)];
        const std::int32_t obs2 = ends[static_cast<std::size_t>(k)];
        spopdf panel = whole;
        if (n > 1) {
            boxdf cell;
            // lblflag is handed over here for this cell, so the call has to come before sp2ttl0p
            // draws the panel's axes.
            boxsub(k + 1, n, g.totals, &area, &cell, g.lblflag);
            sp2ttl1(g, &panel);
            spcrbox(&cell, &panel);
            const std::string cap = g.totals != 0 && k == n - 1
                                        ? std::string("Total")
                                        : scpvlab(g.byvarno, starts[static_cast<std::size_t>(k)], varvltab(g.byvarno));
            gcipen(1);
            boxtxt(&panel.slot[band(kSideTop, 1)], cap.c_str(), -1);
            if (each)
                if (const int rc = sp2scale(&g, obs1, obs2); rc != 0) return done(rc, wasopen, true);
            if (const int rc = sp2ttl0p(g, panel, false, g.Rescale != 0 ? 4 : 5); rc != 0)
                return done(rc, wasopen, true);
        }
        rec.box = panel.plot;
        boxmtxt(&rec.box, g.tsize);
        rec.obs1 = obs1;
        rec.obs2 = obs2;
        rec.xvar = g.xvar;
        rec.xmin = g.xmin;
        rec.xmax = g.xmax;
        rec.xlog = g.axes[kBottom].log;
        rec.jitter = g.jitter;
        rec.oneway = g.oneway;
        rec.onetop = panel.slot[band(kSideTop, 4)].top;
        rec.onebottom = panel.slot[band(kSideTop, 4)].bottom;
        rec.oneleft = panel.slot[band(kSideRight, 4)].left;
        rec.oneright = panel.slot[band(kSideRight, 4)].right;
        rec.density = g.density;
        rec.bands = g.bands;
        rec.trim = g.trim;
        rec.psize = g.psize;
        outline2(panel.work, g.axismode);
        rec.index = 0;
        if (g.sort != 0) {
            // The index is sorted again in each panel because the sort covers just this panel's
            // rows.
            if (const int rc = sortvar(g.xvar, splotvars.idx, obs1, obs2, g.rbox != 0 ? yv(0) : 0); rc != 0)
                return done(rc, wasopen, true);
            rec.index = splotvars.idx;
        }
        for (int j = 0; j < g.ny; ++j) {
            rec.yvar = yv(j);
            rec.y2var = j + 1 < g.ny ? yv(j + 1) : 0;
            rec.ymin = g.ymin[j];
            rec.ymax = g.ymax[j];
            rec.con = g.cons[j].con;
            std::memcpy(rec.pat, g.cons[j].pat, sizeof rec.pat);
            rec.sym = g.syms[j];
            rec.pen = g.pens[j];
            rec.ylog = j >= 1 && g.yscales == 2 ? g.axes[kRight].log : g.axes[kLeft].log;
            if (const int rc = scatter(&rec); rc != 0) return done(rc, wasopen, true);
        }
        // Both summaries start unset in each panel; the box cross runs first and what it leaves in
        // them is handed on to plotbox.
        quartdf xs = quart_unset(), ys = quart_unset();
        if (g.rbox != 0) {
            gcipen(2);
            scatdf r = rec;
            r.box = panel.plot;
            if (const int rc = plotrbox(&r, &xs, &ys); rc != 0) return done(rc, wasopen, true);
            // plotrbox works on a copy of rec, so the index it leaves there is copied back for the
            // box plots below.
            rec.index = r.index;
        }
        if (g.box != 0) {
            gcipen(2);
            scatdf r = rec;
            r.box = panel.plot;
            // The top strip lends its rows while the columns stay those of the plot, so the box
            // lines up with the x axis. For y the box is reset first and the right strip lends its
            // columns.
            r.box.top = panel.slot[band(kSideTop, 3)].top;
            r.box.bottom = panel.slot[band(kSideTop, 3)].bottom;
            if (const int rc = plotbox(&r, true, &xs); rc != 0) return done(rc, wasopen, true);
            r.box = panel.plot;
            r.box.left = panel.slot[band(kSideRight, 3)].left;
            r.box.right = panel.slot[band(kSideRight, 3)].right;
            if (const int rc = plotbox(&r, false, &ys); rc != 0) return done(rc, wasopen, true);
        }
        lastplot = panel.plot;
    }
    if (const int rc = gciclose(wasopen); rc != 0) return rc;
    // rec still holds the last y variable of the last panel, so with several variables or panels
    // the results describe that one alone.
    const double res[8] = {rec.ymin, rec.ymax, rec.xmin, rec.xmax, rec.ay, rec.by, rec.ax, rec.bx};
    static const char* const kNames[8] = {"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"};
    legacy_post(kNames, res, 8);
    savegbox(&bbox);
    savedbox(&lastplot);
    return 0;
}

}  // namespace talvo
