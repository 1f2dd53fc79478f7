// The scatterplot-matrix graph of the legacy graph command: an n x n grid
// of the scatter plots of every pair of 2 to 30 variables, the variables'
// names on the diagonal and their labels on alternate outer edges; with
// half only the lower triangle. Registers nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/data/sample.h"
#include "engine/data/sort.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/legacy/legacy_graphs.h"
#include "engine/graph/legacy/legacy_scatter.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// Computes one scale per variable, divides the page into n x n cells and lets scatter draw the
// pairs, with names written on the diagonal. A single scatdf is filled in by spmprse and splwgt
// and then re-aimed at each cell, with only its box, variables, ranges and sort index changing.
// Scales are shared along rows and columns, which is why labels on the outer edges are enough for
// the whole grid. Columns form the outer loop, so that a connected plot needs one sort per x
// variable.
constexpr int kMaxVars = 30;

// min and max are the plotted range; the labels start at from and advance by step, nlab of them.
// The inverted start lets the first value set both ends.
struct spmscl {
    double min = stmissing, max = -stmissing;
    double from = 0, to = 0, step = 0;
    int nlab = 2;
};

// label is 0 for none, 1 for round values and 2 for just the two ends of the range.
struct spmdf {
    int nvars = 0, half = 0, label = 2, border = 0, msize = 48;
    titlesdf titles;
    scatdf rec;
    std::vector<spmscl> scales;
};

std::int32_t var(int i) { return vlist.varlist_vr[static_cast<std::size_t>(i)]; }

int spmprse(spmdf* s) {
    s->nvars = vlist.lnvar;
    if (s->nvars > kMaxVars) return error(103);
    if (s->nvars < 2) return error(102);
    scatdf& r = s->rec;
    if (const int rc = ioption(&r.jitter, "jitter", 1, 0, 0, 30); rc != 0) return rc;
    r.sym = symspecdf{1, nullptr, 0};
    if (const int rc = scpsym(1, 1, &r.sym); rc != 0) return rc;
    if (const int rc = scptrim(&r.trim, 2); rc != 0) return rc;
    if (const int rc = scpsize(&r.psize, 'p', 1, 100); rc != 0) return rc;
    // The text size follows the symbol size: 100 keeps 48, and 150 gives 72.
    s->msize = axboc32(48, r.psize, 100);
    conspecdf con;
    if (const int rc = scpcon(1, 1, 1, &con, nullptr); rc != 0) return rc;
    if (con.con == 7) con.con = 1;
    if (con.con != 0 && con.con != 1 && con.con != 2 && con.con != 3) return error(198);
    r.con = con.con;
    std::memcpy(r.pat, con.pat, sizeof r.pat);
    if (const int rc = ioption(&r.bands, "bands", 2, 200, 3, 200); rc != 0) return rc;
    if (const int rc = ioption(&r.density, "density", 1, 5, 1, 300); rc != 0) return rc;
    const int label = findopt("label", 1, -1);
    s->label = label == 1 ? 1 : label == 0 ? 0 : 2;
    s->half = findopt("half", 1, 0) == 1;
    // half has to be read first, because it is the default for border; the diagonal cells are thus
    // framed with half unless border is switched off.
    s->border = findopt("border", 2, s->half) == 1;
    scpttl(&s->titles);
    r.pen = 2;
    return chkopt();
}

// The scales of the variables. 0, 2000 (no value anywhere) or the break
// code.
int spinit(int labelmode, std::vector<spmscl>* scales) {
    const int n = vlist.lnvar;
    scales->assign(static_cast<std::size_t>(n), spmscl{});
    bool any = false;
    const int rc = for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
        for (int v = 0; v < n; ++v) {
            const double x = talvo_data(var(v), j);
            // Missing values are skipped variable by variable, so an observation still counts for
            // the variables it does have.
            if (!(x < stmissing)) continue;
            spmscl& s = (*scales)[static_cast<std::size_t>(v)];
            s.min = std::min(s.min, x);
            s.max = std::max(s.max, x);
            any = true;
        }
    });
    if (rc != 0) return rc;
    if (!any) return 2000;
    for (spmscl& s : *scales) {
        // A variable without values gets the range -1 to 1, so that its cells still have a scale
        // of nonzero length.
        if (!(s.min < stmissing)) {
            s.min = -1;
            s.max = 1;
        } else if (s.min == s.max) {
            // A constant is opened upwards by 1. For something like 1e17 that addition is lost in
            // rounding, so half the value is added instead, giving 1.5e17.
            s.max = s.max + 1;
            if (s.min == s.max) s.max += std::fabs(s.max / 2);
        }
        if (labelmode == 1) {
            double lo = 0, hi = 0, step = 0;
            s.nlab = natscale1(s.min, s.max, 5, &lo, &hi, &step);
            s.from = lo;
            s.to = hi;
            s.step = step;
            // Round labels may lie outside the data, so the range is widened to hold them: data
            // from 3 to 97 labelled 0 to 100 are plotted on 0 to 100.
            s.min = std::min(s.min, lo);
            s.max = std::max(s.max, hi);
        } else {
            s.nlab = 2;
            s.from = s.min;
            s.to = s.max;
            s.step = s.max - s.min;
        }
    }
    return 0;
}

// Lays out the outer bands for titles, ticks and labels. Text shrinks as the grid grows: the
// factor k / m is 2/4 for 4 variables, making the labels 44, and 2/8 for 8, making them 22. Two
// variables use 3/4 instead, as 2/2 would not shrink them at all.
void mtxbox(const spmdf& s, spopdf* f, const boxdf& bbox) {
    const int k = s.nvars == 2 ? 3 : 2, m = s.nvars == 2 ? 4 : s.nvars;
    const int lab = axboc32(88, k, m), tick = axboc32(45, k, m);
    spopinit(f);
    if (s.label != 0)
        for (int side = 0; side < 4; ++side) {
            // The lower triangle has no labels on its top and right, so no room is reserved there.
            if (s.half != 0 && (side == kSideTop || side == kSideRight)) continue;
            f->on[band(side, 2)] = f->on[band(side, 4)] = 1;
            f->mag[band(side, 2)] = lab;
            f->mag[band(side, 4)] = tick;
        }
    titlebands(s.titles, f);
    spcrbox(&bbox, f);
}

// Removes blanks at both ends; text made up of blanks alone becomes empty.
std::string trim(const std::string& t) {
    const auto a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// Labels variable v on one outer side of the grid. Positions along the side come from box, the
// same inset box the points are plotted in, so labels and points line up; the position across it
// comes from the bands in f.
void lbl(const spmdf& s, const spopdf& f, const boxdf& box, int side, int v) {
    if (s.label == 0) return;
    const spmscl& sc = s.scales[static_cast<std::size_t>(v)];
    const bool horiz = side == kSideTop || side == kSideBottom;
    double slope = 0, icpt = 0;
    if (horiz) scpscal(sc.max, sc.min, box.right, box.left, &slope, &icpt);
    else scpscal(sc.max, sc.min, box.top, box.bottom, &slope, &icpt);
    const int orient = side == kSideLeft ? 1 : side == kSideRight ? -1 : 0;
    boxdf ticks = f.slot[band(side, 4)], labels = f.slot[band(side, 2)];
    gcipen(1);
    double x = sc.from;
    for (int i = 0; i < sc.nlab; ++i) {
        if (i > 0) {
            x += sc.step;
            // Repeated addition can leave a tiny remainder where the label ought to be 0, which
            // would print as a long odd number.
            adjto0(&x, sc.step);
        }
        const int p = gcipos(slope * x + icpt);
        // Two labels merely name the ends of the range and go without tick marks.
        if (sc.nlab != 2) boxlin(&ticks, p, orient);
        boxlbl(&labels, trim(sreforms("%8.0g", x)).c_str(), p, orient);
    }
}

// Splits text at the blank nearest its middle (looking right, then left,
// moving outward); the first line stays in text, the second is returned.
std::string split(std::string* text) {
    // "miles per gallon" has 16 characters, so the search starts at 8 and finds the blank at 9,
    // giving "miles per" and "gallon". Text without a blank is left whole and the second line is
    // empty.
    const int n = static_cast<int>(text->size());
    const int mid = n / 2;
    for (int d = 0; d <= n; ++d)
        for (const int p : {mid + d, mid - d})
            if (p >= 0 && p < n && (*text)[static_cast<std::size_t>(p)] == ' ') {
                // The second part must be taken before text is overwritten with the first.
                std::string second = trim(text->substr(static_cast<std::size_t>(p)));
                *text = trim(text->substr(0, static_cast<std::size_t>(p)));
                return second;
            }
    return {};
}

// Writes the variable's label in the middle of its cell, on one line if it fits with about five
// percent to spare, else on two. The font has to be set before the width is measured.
void dispname(const boxdf& cell, int v) {
    boxdf b = cell;
    boxmtxt(&b, 110);
    std::string text = trim(scprlab(v, 50));
    gcipen(1);
    gcifontsize(b.theight, b.twidth);
    const int row = b.top / 2 + b.bottom / 2, col = b.left / 2 + b.right / 2;
    if (fntswid(text.c_str(), 0) < axboc32(b.right - b.left, 100, 105)) {
        gcitext(text.c_str(), row, col, 0, 0);
        return;
    }
    const std::string second = split(&text);
    // Half a line plus 15 percent: at a text height of 200 the two lines sit 130 above and below
    // the middle.
    const int shift = b.theight / 2 + axboc32(b.theight, 15, 100);
    gcitext(text.c_str(), row - shift, col, 0, 0);
    gcitext(second.c_str(), row + shift, col, 0, 0);
}

}  // namespace

// Runs the command: options, scales and weights come first, since they can fail, and the graph is
// opened after them. Later failures close it before returning.
int spm() {
    boxdf bbox, strip;
    int given = 0;
    if (const int rc = getbbox(&bbox, &strip, &given); rc != 0) return rc;
    spmdf s;
    if (const int rc = spmprse(&s); rc != 0) return rc;
    if (const int rc = spinit(s.label, &s.scales); rc != 0) return error(rc);
    scatdf& rec = s.rec;
    if (splwgt(&rec, ifin.nobs1, ifin.nobs2) != 0) return obsbreak();
    if (given == 0) boxset(&bbox, &strip, kPageRows, kPageCols);
    spopdf f;
    mtxbox(s, &f, bbox);
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, graphsize.xsize, graphsize.ysize);
    dispttls(s.titles, f);
    const int n = s.nvars;
    rec.obs1 = ifin.nobs1;
    rec.obs2 = ifin.nobs2;
    for (int c = 0; c < n; ++c) {
        // Cleared per column, then pointed at the sort order of this column's variable when points
        // are connected, as the line has to follow x.
        rec.index = 0;
        if (rec.con != 0) {
            if (const int rc = sortvar(var(c), splotvars.idx, ifin.nobs1, ifin.nobs2, 0); rc != 0) {
                gciclose(wasopen);
                return rc;
            }
            rec.index = splotvars.idx;
        }
        // With half, rows start at the diagonal, which leaves the lower triangle.
        for (int r = s.half != 0 ? c : 0; r < n; ++r) {
            boxdf cell;
            unsigned char edge[4];
            // Cells are numbered from 1 along the rows: with 4 variables, column 1 of row 2 is
            // cell 10.
            boxsub(c + n * r + 1, n * n, 0, &f.work, &cell, edge);
            boxdf box = cell;
            boxind(&box, &cell, 5);
            // Labels alternate to keep neighbours apart: even columns at the bottom and odd ones
            // on top, odd rows on the left and even ones on the right.
            if (c % 2 == 0 && edge[kSideBottom] != 0) lbl(s, f, box, kSideBottom, c);
            if (r % 2 == 1 && edge[kSideLeft] != 0) lbl(s, f, box, kSideLeft, r);
            if (s.half == 0) {
                if (r % 2 == 0 && edge[kSideRight] != 0) lbl(s, f, box, kSideRight, r);
                if (c % 2 == 1 && edge[kSideTop] != 0) lbl(s, f, box, kSideTop, c);
            }
            if (r == c && s.border == 0) {
                dispname(cell, r);
                continue;
            }
            outline2(cell, 2);
            if (r == c) {
                dispname(cell, r);
                continue;
            }
            // The inset box keeps points at the ends of a range off the frame drawn around the
            // cell.
            rec.box = box;
            boxmtxt(&rec.box, s.msize);
            rec.yvar = var(r);
            rec.xvar = var(c);
            const spmscl& ys = s.scales[static_cast<std::size_t>(r)];
            const spmscl& xs = s.scales[static_cast<std::size_t>(c)];
            rec.ymin = ys.min;
            rec.ymax = ys.max;
            rec.xmin = xs.min;
            rec.xmax = xs.max;
            if (scatter(&rec) != 0) {
                gciclose(wasopen);
                return obsbreak();
            }
        }
    }
    if (const int rc = gciclose(wasopen); rc != 0) return rc;
    legacy_post(nullptr, nullptr, 0);
    savegbox(&bbox);
    return obsbreak();
}

}  // namespace talvo
