// The bar graph of the legacy graph command: for each variable and
// by-group a bar of the (weighted) sum or mean of its values, the bars of a
// group side by side or stacked, under the box graph's vertical axis,
// captions and key. Registers nothing.
#include <algorithm>
#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/data/sample.h"
#include "engine/graph/gdi.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_boxgraph.h"
#include "engine/graph/legacy/legacy_byopt.h"
#include "engine/graph/legacy/legacy_graphs.h"
#include "engine/graph/legacy/legacy_scatter.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// Passed to spboread as the parser of the bar options. The variable count is checked first because
// pens, shades and heights are stored per variable.
int spbaprse(spbodf* s) {
    s->bar = 1;
    s->nvars = vlist.lnvar;
    if (s->nvars > kBoxMaxVars) return error(103);
    if (s->nvars < 1) return error(102);
    const int bv = byoptp();
    if (bv < 0) return -bv;
    s->byvar = bv;
    // Without by-groups these two options are not looked up at all, because the test of bv stops
    // the expression.
    s->accum = bv != 0 && findopt("accumulate", 2, 0) == 1;
    s->totals = bv != 0 && findopt("totals", 1, 0) == 1;
    s->axis = findopt("axis", 2, 1);
    s->means = findopt("means", 1, 0) == 1;
    const int stack = findopt("stack", 2, 0) == 1;
    // Stacking needs at least two variables and sums; with means the stack request is dropped.
    s->stack = stack != 0 && s->means == 0 && s->nvars >= 2;
    scpttl(&s->titles);
    if (const int rc = scppen(1, s->nvars, s->pens); rc != 0) return rc;
    // default shading levels 2, 0, 3, 1, repeating
    static constexpr int kShades[4] = {2, 0, 3, 1};
    // The defaults are written first so that scpshade can replace them. The fifth variable starts
    // again at level 2.
    for (int v = 0; v < s->nvars; ++v) s->shades[v] = kShades[v % 4];
    if (const int rc = scpshade(2, s->nvars, s->shades); rc != 0) return rc;
    if (const int rc = ioption(&s->gap, "gap", 1, 8, 1, 10); rc != 0) return rc;
    s->alt = findopt("alt", 2, -1);
    if (const int rc = axlbl('y', &s->y, false, false); rc != 0) return rc;
    return chkopt();
}

// The height of one bar: the weighted sum of var over the selected
// observations first..last, or with means their weighted mean (0 when none
// counted). 0 or the break code.
int getahgt(int means, std::int32_t var, std::int32_t first, std::int32_t last, double* out) {
    double sum = 0, wsum = 0;
    const int rc = for_each_selobs(first, last, [&](std::int32_t j) {
        const double x = talvo_data(var, j);
        double w = 1;
        // An observation with a missing value or no usable weight stays out of both sums. Values 2
        // and 4 with weights 1 and 3 give a sum of 14 and a mean of 3.5.
        if (!(x < stmissing) || !legacy_weight(j, &w)) return;
        sum += x * w;
        wsum += w;
    });
    if (rc != 0) return rc;
    *out = means == 0 ? sum : wsum > 0 ? sum / wsum : 0;
    return 0;
}

int sethgts(spbodf* s) {
    s->ymin = stmissing;
    s->ymax = -stmissing;
    const auto widen = [&](double v) {
        s->ymin = std::min(s->ymin, v);
        s->ymax = std::max(s->ymax, v);
    };
    for (int g = 0; g < s->ngroup; ++g) {
        double up = 0, down = 0;
        for (int v = 0; v < s->nvars; ++v) {
            double h = 0;
            // With accumulate each bar reaches back to the start of the first group, so the third
            // bar covers groups one to three.
            const std::int32_t first = s->accum != 0 ? s->first[0] : s->first[g];
            if (const int rc = getahgt(s->means, vlist.varlist_vr[static_cast<std::size_t>(v)], first, s->last[g], &h);
                rc != 0)
                return rc;
            s->height[g * s->nvars + v] = h;
            // Stacked bars widen the range by running totals, positive and negative ones apart:
            // heights 3, 4 and -2 give a range of -2 to 7.
            if (s->stack == 0) widen(h);
            else widen(h >= 0 ? (up += h) : (down += h));
        }
    }
    return 0;
}

// The vertical axis starts at 0 unless yscale() gives the end.
void spbaclean(spbodf* s) {
    // A range of 3 to 7 becomes 0 to 7, and -5 to -2 becomes -5 to 0. This has to happen before
    // spboclean completes the axis.
    if (s->y.nscale == 0 && s->ymin > 0) s->ymin = 0;
    if (s->y.nscale == 0 && s->ymax < 0) s->ymax = 0;
    spboclean(s);
}

}  // namespace

int spba() {
    boxdf bbox, strip;
    int given = 0;
    spbodf s;
    if (const int rc = spboread(&s, spbaprse, &bbox, &strip, &given); rc != 0) return rc;
    // Heights and range must be ready before spbobegin, which sets up the graph from them. Errors
    // up to here return without gciclose.
    if (const int rc = sethgts(&s); rc != 0) return rc;
    spbaclean(&s);
    unsigned char wasopen = 0;
    const spopdf f = spbobegin(&s, &bbox, &strip, given, true, &wasopen);

    const int n = s.ngroup;
    boxdf work = f.work;
    const int W = (work.right - work.left) / n;
    // A group's bars leave half a bar width free, and u puts half of that on the left. With W 700
    // and three bars, t is 200, the bars take 600 and u is 50.
    const int t = axboc32(2 * W, 1, 2 * (s.stack != 0 ? 1 : s.nvars) + 1);
    const int u = t / 4;
    const auto row = [&](double v) { return gcipos(s.ay * v + s.by); };
    double base = 0;
    int baserow = 0;
    // When the axis does not include 0, the bars start at the edge of the work area nearest to it.
    if (s.ymin > 0) {
        base = s.ymin;
        baserow = f.work.bottom;
    } else if (s.ymax < 0) {
        base = s.ymax;
        baserow = f.work.top;
    } else {
        baserow = gcipos(s.by);
    }
    for (int g = 0; g < n; ++g) {
        // A break must close the graph before returning, here and in the inner loop.
        if (breakpending()) {
            gciclose(wasopen);
            return obsbreak();
        }
        boxdf slab;
        // work is both source and remainder, so each pass cuts the next group off its left end.
        boxsplit(&work, 1, W, &slab, &work);
        // The caption gets the full width of the group, so it comes before the margin is cut off.
        displbl(s, f, g, slab.left, slab.right);
        boxsplit(&slab, 1, u, nullptr, &slab);
        boxdf bar;
        if (s.stack != 0) boxsplit(&slab, 1, t, &bar, &slab);
        double up = base, down = base;
        for (int v = 0; v < s.nvars; ++v) {
            if (breakpending()) {
                gciclose(wasopen);
                return obsbreak();
            }
            const double h = s.height[g * s.nvars + v];
            disp_graph(CurGi);
            gcipen(s.pens[v]);
            if (s.stack == 0) {
                boxsplit(&slab, 1, t, &bar, &slab);
                gcibox(baserow, bar.left, row(h), bar.right, s.shades[v]);
            } else {
                // run refers to one of the two totals, so heights 3, 4 and -2 are drawn from 0 to
                // 3, 3 to 7 and 0 to -2.
                double& run = h >= 0 ? up : down;
                gcibox(row(run), bar.left, row(run + h), bar.right, s.shades[v]);
                run += h;
            }
        }
    }
    // Results are posted and the boxes saved only when the graph closed without error.
    if (const int rc = gciclose(wasopen); rc != 0) return rc;
    const boxdf& p = f.plot;
    const double ay = (p.top - p.bottom) / (s.ymax - s.ymin);
    // The posted coefficients turn a y value into a row as ay * y + by, which gives the plot's
    // bottom at ymin and its top at ymax. The order must match kNames.
    const double res[8] = {s.ymin, s.ymax, 0, 1, ay, p.bottom - s.ymin * ay, static_cast<double>(p.right - p.left),
                           static_cast<double>(p.left)};
    static const char* const kNames[8] = {"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"};
    legacy_post(kNames, res, 8);
    savegbox(&bbox);
    savedbox(&p);
    return 0;
}

}  // namespace talvo
