// Quartiles and box plots of the legacy graphs. Registers nothing.
#include "engine/graph/legacy/legacy_quart.h"

#include <cmath>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/data/sample.h"
#include "engine/data/sort.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/lang/parser.h"
#include "engine/statfn/numutil.h"

namespace talvo {

// Computes five-number summaries from a sorted index and draws them as box plots or as the range
// lines of a two-way plot. A summary holds, in order, the lower whisker end, the three quartiles
// and the upper whisker end. The plotting functions fill it the first time, sorting if they must,
// and use it as it is on later calls; they then map it to device units and draw. Index rows lead
// to observation numbers and those to values, so an index is good only until the next sort
// overwrites it.
quartdf quart_unset() { return quartdf{{stmissing, stmissing, stmissing, stmissing, stmissing}}; }
// Looks at the first number alone, so a summary must be set or unset as a whole.
bool quart_isset(const quartdf& q) { return q.v[0] < stmissing; }

namespace {

// The index is itself a variable of the dataset whose value in a row is an observation number.
std::int32_t obsat(std::int32_t index, std::int32_t row) { return static_cast<std::int32_t>(talvo_data(index, row)); }
double valat(std::int32_t var, std::int32_t index, std::int32_t row) { return talvo_data(var, obsat(index, row)); }

// 1 when the row's weight does not count or a > b.
bool agtb(std::int32_t row, std::int32_t index, double a, double b) {
    double w = 0;
    if (wgt.weclause != 0 && !legacy_weight(obsat(index, row), &w)) return true;
    return a > b;
}

}  // namespace

// True means the quartiles cannot be computed. A break returns false with q incomplete, so callers
// have to ask breakpending() as well.
bool quart(std::int32_t var, std::int32_t index, std::int32_t first, std::int32_t last, double q[3]) {
    std::int32_t L = last;
    while (L >= first && !(valat(var, index, L) < stmissing)) --L;
    // One usable value, or none, is not enough. Missing values sort to the end, so L is the last
    // usable row.
    if (L <= first) return true;
    double N = L - first + 1;
    const bool weighted = wgt.weclause != 0;
    if (weighted) {
        N = 0;
        for (std::int32_t r = first; r <= L; ++r) {
            if (breakpending()) return false;
            double w = 0;
            if (legacy_weight(obsat(index, r), &w)) N += w;
        }
        if (N == 0) return true;
    }
    const double ps[3] = {N / 4, N / 2, N * 3 / 4};
    double C = 0;
    std::int32_t r = first;
    std::int32_t lastrow = 0, prevrow = 0;
    double lastw = 0, prevw = 0;
    for (int k = 0; k < 3; ++k) {
        const double p = ps[k];
        if (!weighted) {
            // With 8 values p is 2 for the lower quartile, a whole number, and the 2nd and 3rd
            // values are averaged. With 5 values p is 1.25 and the 2nd value is taken.
            const auto fp = static_cast<std::int32_t>(std::floor(p));
            q[k] = p == fp ? (valat(var, index, first + fp - 1) + valat(var, index, first + fp)) / 2
                           : valat(var, index, first + fp);
            continue;
        }
        // r and the running weight C carry over from one quartile to the next, which works because
        // the three targets increase. The walk stops at the first row that takes C past p.
        while (r <= L && C <= p) {
            if (breakpending()) return false;
            double w = 0;
            if (legacy_weight(obsat(index, r), &w)) {
                C += w;
                prevrow = lastrow;
                prevw = lastw;
                lastrow = r;
                lastw = w;
            }
            ++r;
        }
        // Row 0 stands for "none yet", as rows count from 1.
        if (lastrow == 0) return true;
        const double x = valat(var, index, lastrow);
        // Here p falls exactly between two rows. Weights 1, 1, 2 on 10, 20, 30 give p = 1 for the
        // lower quartile: C stops at 2, 2 - 1 equals p, and the result is (10 + 20) / 2 = 15.
        if (p == C - lastw && prevrow != 0)
            q[k] = (valat(var, index, prevrow) * prevw + x * lastw) / (prevw + lastw);
        else
            q[k] = x;
    }
    return false;
}

bool quarte(std::int32_t first, std::int32_t var, std::int32_t index, quartdf* s) {
    // The last row comes from the state of the latest sort, not from a parameter, so that state
    // must still belong to the sort that filled index.
    const std::int32_t last = sortstate.sortvarm;
    double q[3];
    if (quart(var, index, first, last, q)) return true;
    if (breakpending()) return false;
    s->v[1] = q[0];
    s->v[2] = q[1];
    s->v[3] = q[2];
    const double d = 1.5 * (q[2] - q[0]);
    // Each whisker starts at its quartile and moves to the most extreme value within 1.5 times the
    // quartile distance. Quartiles 10 and 20 give limits of -5 and 35, so of the values 33 and 50
    // the upper whisker ends at 33.
    s->v[4] = q[2];
    for (std::int32_t r = last; r >= first; --r) {
        const double x = valat(var, index, r);
        if (!(x < stmissing)) continue;
        if (!agtb(r, index, x, q[2] + d)) {
            s->v[4] = x;
            break;
        }
    }
    s->v[0] = q[0];
    for (std::int32_t r = first; r <= last; ++r) {
        const double x = valat(var, index, r);
        if (!(x < stmissing)) continue;
        if (!agtb(r, index, q[0] - d, x)) {
            s->v[0] = x;
            break;
        }
    }
    return false;
}

namespace {

// a runs across the box and b along the data axis. Swapping them here lets one set of calls draw
// both orientations.
void gline(int a0, int b0, int a1, int b1, bool horizontal) {
    if (horizontal) gciline(a0, b0, a1, b1);
    else gciline(b0, a0, b1, a1);
}

// Sorts the record's observations by var into the index and computes the
// summary: 0 done, -1 not computable, or the break code.
int summarise(scatdf* rec, std::int32_t var, std::int32_t marker, quartdf* s) {
    const std::int32_t idx = splotvars.idx;
    if (const int rc = sortvar(var, idx, rec->obs1, rec->obs2, marker); rc != 0) return rc;
    // quarte() gives true for "not computable", and a pending break is reported in preference to
    // that.
    if (quarte(rec->obs1, var, idx, s)) return breakpending() ? obsbreak() : -1;
    return obsbreak();
}

}  // namespace

void boxglyph(int a, int b, const int p[5], bool horizontal) {
    const int mid = a / 2 + b / 2;
    // The end caps reach a quarter of the box width to either side: for a = 100 and b = 500 they
    // run between 200 and 400.
    const int q = (a - b) / 4;
    gline(mid - q, p[0], mid + q, p[0], horizontal);
    gline(mid, p[0], mid, p[1], horizontal);
    gline(a, p[1], a, p[3], horizontal);
    gline(a, p[3], b, p[3], horizontal);
    gline(b, p[3], b, p[1], horizontal);
    gline(b, p[1], a, p[1], horizontal);
    gline(b, p[2], a, p[2], horizontal);
    gline(mid, p[3], mid, p[4], horizontal);
    gline(mid - q, p[4], mid + q, p[4], horizontal);
}

int plotbox(scatdf* rec, bool horizontal, quartdf* summary) {
    const std::int32_t var = horizontal ? rec->xvar : rec->yvar;
    // A summary set by an earlier call is used again, which saves the sort.
    if (!quart_isset(*summary)) {
        int rc = 0;
        // rec->index holds the order by x, so it serves a horizontal box only.
        if (rec->index != 0 && horizontal) {
            if (quarte(rec->obs1, var, rec->index, summary)) rc = breakpending() ? obsbreak() : -1;
        } else {
            rc = summarise(rec, var, 0, summary);
            // The sort has overwritten the work variable, so the record's index no longer holds
            // and is dropped.
            rec->index = 0;
        }
        // Too little data is not an error: nothing is drawn and the summary stays unset.
        if (rc < 0) {
            *summary = quart_unset();
            return 0;
        }
        if (rc != 0) return rc;
    }
    const int log = horizontal ? rec->xlog : rec->ylog;
    double lo = 0, hi = 0, slope = 0, icpt = 0;
    if (horizontal) {
        minmax(log, rec->xmin, rec->xmax, &lo, &hi);
        scpscal(hi, lo, rec->box.right, rec->box.left, &slope, &icpt);
    } else {
        minmax(log, rec->ymin, rec->ymax, &lo, &hi);
        scpscal(hi, lo, rec->box.top, rec->box.bottom, &slope, &icpt);
    }
    const int a = horizontal ? rec->box.top : rec->box.right;
    const int b = horizontal ? rec->box.bottom : rec->box.left;
    double z[5];
    // The summary is kept in data units; the log is applied here, to match the limits from
    // minmax().
    adjlog(z, summary->v, log);
    int p[5];
    for (int i = 0; i < 5; ++i) p[i] = gcipos(slope * z[i] + icpt);
    boxglyph(a, b, p, horizontal);
    return 0;
}

int plotrbox(scatdf* rec, quartdf* xs, quartdf* ys) {
    if (!quart_isset(*xs)) {
        int rc = 0;
        if (rec->index != 0) {
            if (quarte(rec->obs1, rec->xvar, rec->index, xs)) rc = -1;
        } else {
            rc = summarise(rec, rec->xvar, rec->yvar, xs);
        }
        if (rc < 0) {
            *xs = quart_unset();
            return 0;
        }
        if (rc != 0) return rc;
    }
    if (!quart_isset(*ys)) {
        // The x summary comes first because a sort by y destroys the x order. With the same
        // variable on both axes the second sort is not needed.
        if (rec->xvar == rec->yvar) {
            *ys = *xs;
        } else {
            const int rc = summarise(rec, rec->yvar, rec->xvar, ys);
            rec->index = 0;
            if (rc < 0) {
                *ys = quart_unset();
                return 0;
            }
            if (rc != 0) return rc;
        }
    }
    double lo = 0, hi = 0, ay = 0, by = 0, ax = 0, bx = 0;
    minmax(rec->ylog, rec->ymin, rec->ymax, &lo, &hi);
    scpscal(hi, lo, rec->box.top, rec->box.bottom, &ay, &by);
    minmax(rec->xlog, rec->xmin, rec->xmax, &lo, &hi);
    scpscal(hi, lo, rec->box.right, rec->box.left, &ax, &bx);
    double zy[5], zx[5];
    adjlog(zy, ys->v, rec->ylog);
    adjlog(zx, xs->v, rec->xlog);
    int r[5], c[5];
    for (int i = 0; i < 5; ++i) {
        r[i] = gcipos(ay * zy[i] + by);
        c[i] = gcipos(ax * zx[i] + bx);
    }
    // The two medians form a cross that spans the quartiles of the other variable; the four lines
    // after it mark the whisker ends, over the same spans.
    gciline(r[2], c[1], r[2], c[3]);
    gciline(r[1], c[2], r[3], c[2]);
    gciline(r[4], c[1], r[4], c[3]);
    gciline(r[0], c[1], r[0], c[3]);
    gciline(r[1], c[4], r[3], c[4]);
    gciline(r[1], c[0], r[3], c[0]);
    return 0;
}

// Widths are percentages of the average box. Counts 10 and 30 give 10 * 100 * 2 / 40 = 50 and 150;
// with root, counts 100 and 400 become 10 and 20 and give 66 and 133. counts is a copy, so the
// roots do not reach the caller.
int boxwidths(std::vector<double> counts, bool vwidth, bool root, int* width, unsigned char* empty) {
    double total = 0;
    int n = 0;
    for (std::size_t b = 0; b < counts.size(); ++b) {
        empty[b] = counts[b] == 0 ? 1 : 0;
        // Empty boxes stay out of the average and get width 100 and a flag. If all are empty,
        // total is 0 but is never divided by.
        if (empty[b] != 0) continue;
        if (root) counts[b] = std::sqrt(counts[b]);
        total += counts[b];
        ++n;
    }
    for (std::size_t b = 0; b < counts.size(); ++b)
        width[b] = vwidth && empty[b] == 0 ? static_cast<int>(std::floor(counts[b] * 100 * n / total)) : 100;
    return n;
}

}  // namespace talvo
