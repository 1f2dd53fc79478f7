// The histogram of the legacy graph command: 2 to 50 equal-width bars of
// fractions, percentages or frequencies of one variable, on a linear or
// logarithmic horizontal scale, with an optional normal curve and, with
// by(), one reduced histogram per group in a grid. Registers nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/data/sample.h"
#include "engine/expr/fn_math.h"
#include "engine/graph/gdi.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/legacy/legacy_byopt.h"
#include "engine/graph/legacy/legacy_graphs.h"
#include "engine/graph/legacy/legacy_scatter.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// Turns the selected observations into bar heights and draws them, with one sphidf carrying
// options, ranges, heights and axes through all steps. sphi parses, finds the groups and has
// sphirng mark the usable observations before the graph opens; the later passes rely on those
// marks. sphiscal must complete the horizontal range before sphihist can cut it into bars, and the
// vertical range afterwards, because the tallest bar sets it. Under rescale that sequence runs
// once per group; otherwise a first pass over the groups finds the common height and a second one
// draws.
constexpr int kMaxGroups = 400, kMaxBins = 50;
enum { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };

// The heights, total, mean and sd belong to the group counted last, so a group must be drawn
// before the next one is counted. Once sphiscal has run, the axes hold pointers to the ranges in
// this struct; a copy of it would still refer to the original's ranges.
struct sphidf {
    std::int32_t var = 0;
    std::int32_t byvar = 0;
    int igroup = 0, ngroup = 1;
    std::int32_t first = 0, last = 0;
    unsigned char rescale = 0, axmode = 1, junk = 1;
    unsigned char edge[4] = {1, 1, 1, 1};
    int logx = 0, gap = 8, bsize = 70, totals = 0, accum = 0;
    int pens[2] = {2, 3};
    int shade = 1;
    int nbin = 5, kind = 0, normal = 0, density = 100;
    // In the units of the horizontal axis, hence of logarithms when logx is set.
    double mean = 0, sd = 0;
    double ymin = 0, ymax = 0, xmin = 0, xmax = 0;
    // Bar i runs from origin + i * width to origin + (i + 1) * width, again in logarithms under
    // logx.
    double width = 0, origin = 0;
    double height[kMaxBins] = {};
    double total = 0;
    axisdf axes[4];
    titlesdf titles;
    char xfmt[49] = {};
    const vallabdf* xvltab = nullptr;
    std::vector<unsigned char> usable;  // per observation of the command's range
};

int sphiprse(sphidf* s) {
    if (vlist.lnvar > 1) return error(103);
    if (vlist.lnvar < 1) return error(102);
    s->var = vlist.varlist_vr[0];
    s->junk = static_cast<unsigned char>(findopt("junk", 2, 1));
    s->logx = findopt("log", 2, 0) == 1;
    // freq is tested first and so wins if percent is given as well. The values index the title
    // names in sphitl0, where 0 stands for fractions.
    if (findopt("freq", 1, 0) == 1) s->kind = 1;
    else if (findopt("percent", 7, 0) == 1) s->kind = 2;
    if (const int rc = ioption(&s->nbin, "bin", 1, 5, 2, kMaxBins); rc != 0) return rc;
    const int bv = byoptp();
    if (bv < 0) return -bv;
    s->byvar = bv;
    if (bv != 0) {
        s->rescale = findopt("Rescale", 1, 0) == 1 || findopt("rescale", 1, 0) == 1;
        s->totals = findopt("totals", 2, 0) == 1;
        s->accum = findopt("accumulate", 2, 0) == 1;
        if (const int rc = scpsize(&s->bsize, 'b', 2, 70); rc != 0) return rc;
    }
    // Cells of a grid start from a smaller gap, 5 against 8, so this has to follow the reading of
    // by().
    if (const int rc = ioption(&s->gap, "gap", 1, bv != 0 ? 5 : 8, 1, 10); rc != 0) return rc;
    scpttl(&s->titles);
    static const char kLetters[] = "tyxr";
    for (int i = 0; i < 4; ++i)
        if (const int rc = axlbl(kLetters[i], &s->axes[i], false, false); rc != 0) return rc;
    s->axes[kLeft].shown = s->axes[kBottom].shown = 1;
    // Both horizontal axes describe the same range and must agree on the logarithm; the vertical
    // axes stay linear.
    s->axes[kTop].log = s->axes[kBottom].log = static_cast<unsigned char>(s->logx);
    const int axis = findopt("axis", 2, -1);
    if (axis >= 0) {
        s->axmode = static_cast<unsigned char>(axis);
    } else {
        const int border = findopt("border", 2, -1);
        // An explicit axis() wins. Otherwise border decides, and if that is not given either,
        // showing a top or right axis is enough to choose mode 2, the full frame.
        s->axmode = border == 1 || (border < 0 && (s->axes[kTop].shown != 0 || s->axes[kRight].shown != 0)) ? 2 : 1;
    }
    // A bare normal leaves mean and sd to be estimated in sphihist; normal with two numbers
    // supplies them and sets 2, so that sphihist leaves them alone.
    if (findopt("normal", 4, 0) == 1) {
        s->normal = 1;
    } else {
        double v[3] = {};
        const int n = findoptv("normal", 4, v, 3, 0);
        if (n != 0 || optl.lastio != 0) {
            bool ok = n == 2 && v[1] > 0;
            // On a logarithmic scale the curve is drawn over log(x), so the given mean is logged
            // and the sd becomes relative to the mean: 100 and 20 turn into about 4.605 and 0.2.
            // The division comes first because it needs the mean before it is overwritten. A mean
            // of zero or less has no logarithm and is refused.
            if (ok && s->logx != 0) {
                ok = v[0] > 0;
                if (ok) {
                    v[1] /= v[0];
                    v[0] = std::log(v[0]);
                }
            }
            if (!ok) return invalid("normal");
            s->normal = 2;
            s->mean = v[0];
            s->sd = v[1];
        }
    }
    if (s->normal != 0)
        if (const int rc = ioption(&s->density, "density", 1, 100, 1, 300); rc != 0) return rc;
    if (const int rc = scppen(2, s->normal != 0 ? 2 : 1, s->pens); rc != 0) return rc;
    if (const int rc = scpshade(2, 1, &s->shade); rc != 0) return rc;
    if (const int rc = chkopt(); rc != 0) return rc;
    suformd(dataset.fmtlist[s->var - 1], "%8.0g", s->xfmt);
    s->xvltab = varvltab(s->var);
    return 0;
}

void updminmax(sphidf* s, double x) {
    s->xmin = std::min(s->xmin, x);
    s->xmax = std::max(s->xmax, x);
}

// Marks the usable observations of the command's range and widens the
// horizontal range over them. 0, -1 (none usable), 411 or the break code.
int sphirng(sphidf* s) {
    // The range starts inverted, so the first usable value replaces both ends.
    s->xmin = stmissing;
    s->xmax = -stmissing;
    const std::int32_t n1 = ifin.nobs1;
    s->usable.assign(static_cast<std::size_t>(std::max(0, ifin.nobs2 - n1 + 1)), 0);
    bool any = false;
    const int rc = for_each_obs(n1, ifin.nobs2, [&](std::int32_t j) -> int {
        if (ifin.ifclause && !selobs(j)) return 0;
        const double x = talvo_data(s->var, j);
        // Written as a negated comparison so that a NaN is dropped together with the missing
        // values.
        if (!(x < stmissing)) return 0;
        double w = 1;
        if (!legacy_weight(j, &w)) return 0;
        // Tested after selection, missing values and weights, so a zero or negative value stops
        // the command only if its observation would have been counted.
        if (s->logx != 0 && !(x > 0)) return error(411);
        s->usable[static_cast<std::size_t>(j - n1)] = 1;
        updminmax(s, x);
        any = true;
        return 0;
    });
    if (rc != 0) return rc;
    return any ? 0 : -1;
}

// Calls f for the marked observations between first and last. The marks are indexed from the start
// of the command's range, not from the group's first observation, and sphirng must have filled
// them.
template <class F>
int each_usable(const sphidf& s, F&& f) {
    return for_each_obs(s.first, s.last, [&](std::int32_t j) {
        if (s.usable[static_cast<std::size_t>(j - ifin.nobs1)] != 0) f(j);
    });
}

// Narrows the horizontal range to the current group, for rescale; it discards whatever range was
// there before.
int sphisrng(sphidf* s) {
    s->xmin = stmissing;
    s->xmax = -stmissing;
    return each_usable(*s, [&](std::int32_t j) { updminmax(s, talvo_data(s->var, j)); });
}

// Counts the current group into bars, converts the heights to the requested unit and raises ymax
// if needed. It needs xmax above xmin, or the bar factor f would divide by zero; sphiscal
// separates equal ends beforehand. Returns 0 or the code that ended the loop.
int sphihist(sphidf* s) {
    std::fill(s->height, s->height + s->nbin, 0.0);
    const double a = s->logx != 0 ? std::log(s->xmin) : s->xmin;
    const double b = s->logx != 0 ? std::log(s->xmax) : s->xmax;
    const double f = s->nbin / (b - a);
    double n = 0, sx = 0, sxx = 0;
    const int rc = each_usable(*s, [&](std::int32_t j) {
        double x = talvo_data(s->var, j);
        if (s->logx != 0) x = std::log(x);
        double w = 1;
        // The result can be ignored: sphirng marked only observations for which this call
        // succeeded.
        legacy_weight(j, &w);
        // With 5 bars over 0 to 10, f is 0.5, so 7 gives 3.5 and falls into bar 3. The maximum 10
        // gives 5, one past the end, and the clamp puts it into bar 4; it also catches rounding
        // below zero.
        const int i = std::clamp(static_cast<int>(std::floor((x - a) * f)), 0, s->nbin - 1);
        s->height[i] += w;
        if (s->normal == 1) {
            // n counts observations without their weights, because it serves the n / (n - 1)
            // correction below.
            n += 1;
            sx += w * x;
            sxx += w * x * x;
        }
    });
    if (rc != 0) return rc;
    s->total = 0;
    for (int i = 0; i < s->nbin; ++i) s->total += s->height[i];
    if (s->normal == 1) {
        s->mean = n < 2 ? 0 : sx / s->total;
        // The weighted mean square less the squared mean, times n / (n - 1). For 1, 2 and 3 with
        // unit weights this is (14/3 - 4) * 3/2 = 1. Rounding can push it slightly below zero,
        // hence the test before the square root. An sd of 0 makes sphiplot omit the curve.
        const double v = n < 2 ? 0 : (sxx / s->total - s->mean * s->mean) * n / (n - 1);
        s->sd = v > 0 ? std::sqrt(v) : 0;
    }
    // Heights of 3 and 1 become 75 and 25 as percentages. total is then set to 100 (or 1) to
    // match, since sphiplot scales the normal curve by it.
    if (s->kind != 1 && s->total > 0) {
        const double scale = s->kind == 2 ? 100.0 : 1.0;
        for (int i = 0; i < s->nbin; ++i) s->height[i] = s->height[i] / s->total * scale;
        s->total = scale;
    }
    s->ymin = 0;
    // ymax is not reset here, so that calls for successive groups collect the tallest bar of all;
    // the caller sets it to 0 beforehand.
    for (int i = 0; i < s->nbin; ++i) s->ymax = std::max(s->ymax, s->height[i]);
    s->origin = a;
    s->width = 1 / f;
    return 0;
}

// Completes the horizontal (which 0) or vertical (which 1) pair of axes.
void sphiscal(sphidf* s, int which) {
    double* lo = which == 0 ? &s->xmin : &s->ymin;
    double* hi = which == 0 ? &s->xmax : &s->ymax;
    // A range of a single value, say 7 to 7, is opened to 7 to 8, because bar widths and plot
    // slopes divide by its length.
    if (*lo == *hi) {
        if (!(*lo < stmissing)) *lo = 1;
        *hi = *lo + 1;
    }
    axisdf& main = s->axes[which == 0 ? kBottom : kLeft];
    axisdf& other = s->axes[which == 0 ? kTop : kRight];
    for (axisdf* ax : {&main, &other}) {
        // Both axes of the pair share the same two ends, so a change made through either one is
        // seen by the other and by sphihist and sphiplot.
        ax->pmin = lo;
        ax->pmax = hi;
        fixauto(ax);
    }
    const auto clean3 = [&] {
        clean2axis(&main);
        clean2axis(&other);
    };
    clean3();
    const int log = which == 0 ? s->logx : 0;
    // Both calls run before the test, so neither axis is skipped when the other reports a change;
    // a nonzero result from either one cleans the pair again.
    const int a = setnatl(&main, log), b = setnatl(&other, log);
    if (a != 0 || b != 0) clean3();
    dfltlbl(&main, s->junk);
}

// Fills in default titles and chooses which bands to reserve around the plot. It must precede
// spcrbox, which works from these switches. With by(), the axis bands are left to the cells, and
// one more bottom band is reserved instead.
void sphitl0(sphidf* s, spopdf* f) {
    spopinit(f);
    f->gap = s->gap;
    if (s->titles.t[kB2][0] == '\0') std::strncpy(s->titles.t[kB2], scprlab(0, 32).c_str(), kTitleLen - 1);
    if (s->titles.t[kL1][0] == '\0') {
        static const char* const kNames[3] = {"Fraction", "Frequency", "Percent"};
        std::strcpy(s->titles.t[kL1], kNames[s->kind]);
    }
    titlebands(s->titles, f);
    f->on[band(kSideBottom, 1)] = 1;
    if (s->byvar != 0) {
        f->on[band(kSideBottom, 0)] = 1;
        return;
    }
    for (int side = 0; side < 4; ++side) {
        f->on[band(side, 4)] = 1;
        if (s->axes[side].shown != 0) f->on[band(side, 2)] = 1;
    }
}

// Draws the outer titles once the layout is known. Setting all edges to 1 matters for a single
// histogram, which skips sphibox and so gets no edges from the grid.
void sphitl0p(sphidf* s, const spopdf& f) {
    if (s->byvar != 0 && s->titles.t[kB1][0] == '\0')
        std::strncpy(s->titles.t[kB1], ("Histograms by " + scplab(s->byvar, 50)).c_str(), kTitleLen - 1);
    dispttls(s->titles, f);
    std::fill(s->edge, s->edge + 4, 1);
}

// Chooses the bands of one grid cell: a caption on top, sized by bsize, plus ticks and labels. The
// top label band is added only if that axis is shown.
void sphittl1(const sphidf& s, spopdf* f) {
    spopinit(f);
    f->gap = s.gap;
    f->on[band(kSideTop, 1)] = 1;
    f->mag[band(kSideTop, 1)] = s.bsize;
    for (int side = 0; side < 4; ++side) f->on[band(side, 4)] = 1;
    f->on[band(kSideLeft, 2)] = f->on[band(kSideBottom, 2)] = f->on[band(kSideRight, 2)] = 1;
    if (s.axes[kTop].shown != 0) f->on[band(kSideTop, 2)] = 1;
    if (s.rescale != 0) f->on[band(kSideTop, 0)] = 1;
}

// Lays out the cell of the current group and writes its caption. boxsub numbers cells from 1 while
// igroup starts at 0, and it stores in edge which sides lie on the rim, which sphidlbl reads next.
void sphibox(sphidf* s, const boxdf& region, spopdf* f) {
    boxdf cell;
    boxsub(s->igroup + 1, s->ngroup, s->totals, &region, &cell, s->edge);
    sphittl1(*s, f);
    spcrbox(&cell, f);
    const std::string cap = s->totals != 0 && s->igroup == s->ngroup - 1 ? std::string("Total")
                                                                          : scpvlab(s->byvar, s->first, varvltab(s->byvar));
    gcipen(1);
    boxtxt(&f->slot[band(kSideTop, 1)], cap.c_str(), -1);
}

void sphidlbl(const sphidf& s, const spopdf& f) {
    // one histogram: every label; by groups: each cell its own labels under
    // rescale, else only the cells on the grid's rim label their axes
    const int mode = s.ngroup == 1 ? 1 : s.rescale != 0 ? 4 : 5;
    const axfmtdf xf{s.xfmt, s.xvltab}, yf{"%9.0g", nullptr};
    const axisdf* ax = s.axes;
    const bool border = s.axmode == 2;
    gcipen(1);
    // With a full frame the opposite side is handed over as well, unless that side has an axis of
    // its own, which is then passed separately.
    axlb2(ax[kBottom], f, kSideBottom, border && ax[kTop].shown == 0 ? kSideTop : -1, mode, s.edge[kSideBottom], xf);
    axlb2(ax[kTop], f, kSideTop, -1, mode, s.edge[kSideTop], xf);
    axlb2(ax[kLeft], f, kSideLeft, border && ax[kRight].shown == 0 ? kSideRight : -1, mode, s.edge[kSideLeft], yf);
    axlb2(ax[kRight], f, kSideRight, -1, mode, s.edge[kSideRight], yf);
}

// Draws the frame, the bars and the curve of the current group, using the heights left by
// sphihist. With a total of 0 the frame is all there is.
int sphiplot(const sphidf& s, const spopdf& f) {
    outline2(f.work, s.axmode);
    if (s.total == 0) return 0;
    const boxdf& p = f.plot;
    double ay = 0, by = 0, ax = 0, bx = 0;
    // Yields a line from value to page position. With 0 at row 20000 and 0.5 at row 2000 the slope
    // is -36000, so a height of 0.25 lands on row 11000.
    scpscal(s.ymax, s.ymin, p.top, p.bottom, &ay, &by);
    const double lo = s.logx != 0 ? std::log(s.xmin) : s.xmin;
    const double hi = s.logx != 0 ? std::log(s.xmax) : s.xmax;
    scpscal(hi, lo, p.right, p.left, &ax, &bx);
    const auto col = [&](double u) { return gcipos(ax * u + bx); };
    const auto row = [&](double y) { return gcipos(ay * y + by); };
    gcipen(s.pens[0]);
    for (int i = 0; i < s.nbin; ++i) {
        if (breakpending()) return obsbreak();
        disp_graph(CurGi);
        if (!(s.height[i] > 0)) continue;
        gcibox(row(0), col(s.origin + i * s.width), row(s.height[i]), col(s.origin + (i + 1) * s.width), s.shade);
    }
    if (s.normal != 0 && s.sd > 0) {
        gcipen(s.pens[1]);
        const double step = (hi - lo) / s.density;
        int prow = 0, pcol = 0;
        for (int k = 0; k <= s.density; ++k) {
            const double u = lo + k * step;
            const double z = (u - s.mean) / s.sd;
            const double y = z > 10 || z < -10 ? 0
                                               : s.width * s.total / (s.sd * std::sqrt(2 * M_PI)) * std::exp(-z * z / 2);
            // ymax comes from the bars alone, so the curve may rise above the plot; the limit
            // keeps its rows from running far off the page.
            const int r = std::max(row(y), -1000), c = col(u);
            if (k > 0) gciline(prow, pcol, r, c);
            prow = r;
            pcol = c;
        }
    }
    return obsbreak();
}

// For several groups sphibox must run first, since it replaces the layout in f and sets the edges
// that the labels depend on.
int sphidspl(sphidf* s, const boxdf& region, spopdf* f) {
    if (s->ngroup > 1) sphibox(s, region, f);
    sphidlbl(*s, *f);
    return sphiplot(*s, *f);
}

}  // namespace

// Runs the whole command. Up to gciopen an error can simply be returned; from there on the graph
// has to be closed on the way out.
int sphi() {
    boxdf bbox, strip;
    int given = 0;
    if (const int rc = getbbox(&bbox, &strip, &given); rc != 0) return rc;
    sphidf s;
    if (const int rc = sphiprse(&s); rc != 0) return rc;
    std::vector<std::int32_t> starts(kMaxGroups + 1), ends(kMaxGroups + 1);
    int n = legacy_groups(s.byvar, kMaxGroups, &s.totals, starts.data(), ends.data());
    if (n < 0) return -n;
    if (n <= 1) {
        // one histogram, without a caption
        n = 1;
        starts[0] = ifin.nobs1;
        ends[0] = ifin.nobs2;
        s.byvar = 0;
        s.totals = 0;
    }
    if (s.byvar == 0) s.rescale = 0;
    // Each group then starts at the command's first observation: groups 1-10 and 11-25 become 1-10
    // and 1-25.
    if (s.accum != 0)
        for (int g = 0; g < n; ++g) starts[static_cast<std::size_t>(g)] = ifin.nobs1;
    s.ngroup = n;
    if (ifin.nobs2 < ifin.nobs1) return 0;
    // No usable observation ends the command quietly with 0, before a graph is opened.
    if (const int rc = sphirng(&s); rc != 0) return rc < 0 ? 0 : rc;

    if (given == 0) boxset(&bbox, &strip, kPageRows, kPageCols);
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, graphsize.xsize, graphsize.ysize);
    gcipen(1);
    spopdf whole;
    sphitl0(&s, &whole);
    spcrbox(&bbox, &whole);
    sphitl0p(&s, whole);
    const boxdf region = whole.plot;
    const auto group = [&](int g) {
        s.igroup = g;
        s.first = starts[static_cast<std::size_t>(g)];
        s.last = ends[static_cast<std::size_t>(g)];
    };
    double rymax = 0, rxmin = 0, rxmax = 0;
    if (s.rescale != 0) {
        for (int g = 0; g < n; ++g) {
            group(g);
            // The layout is copied because sphibox overwrites it for the cell while the next group
            // needs the outer one again.
            spopdf cell = whole;
            if (const int rc = sphisrng(&s); rc != 0) return done(rc, wasopen, true);
            sphiscal(&s, 0);
            s.ymax = 0;
            if (const int rc = sphihist(&s); rc != 0) return done(rc, wasopen, true);
            sphiscal(&s, 1);
            if (const int rc = sphidspl(&s, region, &cell); rc != 0) return done(rc, wasopen, true);
        }
    } else {
        sphiscal(&s, 0);
        s.ymax = 0;
        // This pass serves only to find the common ymax; the horizontal range is that of all
        // usable observations.
        for (int g = 0; g < n; ++g) {
            group(g);
            if (const int rc = sphihist(&s); rc != 0) return done(rc, wasopen, true);
        }
        sphiscal(&s, 1);
        for (int g = 0; g < n; ++g) {
            group(g);
            // There is one height array, which now holds the last group, so the heights are
            // counted again for drawing. With a single group they are still valid.
            if (n > 1)
                if (const int rc = sphihist(&s); rc != 0) return done(rc, wasopen, true);
            spopdf cell = whole;
            if (const int rc = sphidspl(&s, region, &cell); rc != 0) return done(rc, wasopen, true);
        }
    }
    // Under rescale these are the ranges of the last group drawn.
    rymax = s.ymax;
    rxmin = s.xmin;
    rxmax = s.xmax;
    if (const int rc = gciclose(wasopen); rc != 0) return rc;
    const double ay = (region.top - region.bottom) / (rymax - s.ymin);
    const double ax = (region.right - region.left) / (rxmax - rxmin);
    const double res[8] = {s.ymin, rymax, rxmin, rxmax, ay, region.bottom - s.ymin * ay, ax, region.left - rxmin * ax};
    static const char* const kNames[8] = {"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"};
    legacy_post(kNames, res, 8);
    savegbox(&bbox);
    savedbox(&region);
    return 0;
}

}  // namespace talvo
