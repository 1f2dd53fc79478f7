// Fisher's exact test by enumeration, and daddstor.
#include "engine/core/base/breakflags.h"
#include "engine/stats/describe/fet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/expr/fn_math.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabassoc.h"

namespace talvo {

namespace {

inline double lf(double n) { return lgam(n + 1); }

// L of a column: ln c! - sum of ln n!, never negative.
double lclcomb(const int* first, int R, int stride) {
    double s = lf(first[R * stride]);
    for (int i = 0; i < R; ++i) s -= lf(first[i * stride]);
    return s < 0 ? 0 : s;
}

double probtab(const int* t, int R, int C, double* L) {
    double s = 0;
    for (int j = 0; j < C; ++j) {
        L[j] = lclcomb(t + j, R, kTabStride);
        s += L[j];
    }
    return s;
}

// Visits every table with the margins of t, filling the cells column by
// column (within a column from the first row down); the last row of each
// column and the last column are determined.
struct enumerator {
    int* t;
    int R, C;
    std::vector<int> rowrem;  // what each row still has to place
    std::vector<double> L;
    double f, L0;
    int k0;
    bool two;
    double p2 = 0, lo = 0, hi = 0;

    int visit() {
        if (breakflags.stopflag.load(std::memory_order_relaxed)) return 1;
        const double r = probtab(t, R, C, L.data());
        if (r <= f) {
            const double p = stexp(r - L0);
            p2 += p;
            if (two) {
                if (tcell(t, 0, 0) <= k0) lo += p;
                if (tcell(t, 0, 0) >= k0) hi += p;
            }
        }
        return 0;
    }
    // Cell (i, j); colrem is what column j still has to place.
    int fill(int i, int j, int colrem) {
        if (j == C - 1) {
            for (int a = 0; a < R; ++a) tcell(t, a, j) = rowrem[static_cast<std::size_t>(a)];
            return visit();
        }
        if (i == R - 1) {
            if (colrem > rowrem[static_cast<std::size_t>(i)]) return 0;
            tcell(t, i, j) = colrem;
            rowrem[static_cast<std::size_t>(i)] -= colrem;
            const int rc = fill(0, j + 1, tcell(t, R, j + 1));
            rowrem[static_cast<std::size_t>(i)] += colrem;
            return rc;
        }
        long below = 0;
        for (int a = i + 1; a < R; ++a) below += rowrem[static_cast<std::size_t>(a)];
        const int lo_ = static_cast<int>(std::max<long>(0, colrem - below));
        const int hi_ = std::min(rowrem[static_cast<std::size_t>(i)], colrem);
        for (int n = lo_; n <= hi_; ++n) {
            tcell(t, i, j) = n;
            rowrem[static_cast<std::size_t>(i)] -= n;
            const int rc = fill(i + 1, j, colrem - n);
            rowrem[static_cast<std::size_t>(i)] += n;
            if (rc) return rc;
        }
        return 0;
    }
};

}  // namespace

int fet_p(const int* tin, int R, int C, double* p2, double* p1) {
    // Work on a copy so that the caller's cells stay.
    std::vector<int> work(static_cast<std::size_t>(R + 1) * kTabStride, 0);
    for (int i = 0; i <= R; ++i)
        for (int j = 0; j <= C; ++j) tcell(work.data(), i, j) = tcell(tin, i, j);
    enumerator e{work.data(), R, C, {}, std::vector<double>(static_cast<std::size_t>(C)), 0, 0, 0, false};
    const double N = tcell(tin, R, C);
    e.k0 = tcell(tin, 0, 0);
    e.L0 = lf(N);
    for (int i = 0; i < R; ++i) e.L0 -= lf(tcell(tin, i, C));
    e.f = probtab(tin, R, C, e.L.data()) * (1 + 0x1p-47);
    e.two = R == 2 && C == 2;
    int side = 3;
    if (e.two) {
        const double E = static_cast<double>(tcell(tin, 0, C)) * tcell(tin, R, 0) / N;
        side = E > e.k0 ? 1 : E < e.k0 ? 2 : 3;
    }
    e.rowrem.resize(static_cast<std::size_t>(R));
    for (int i = 0; i < R; ++i) e.rowrem[static_cast<std::size_t>(i)] = tcell(tin, i, C);
    if (const int rc = e.fill(0, 0, tcell(tin, R, 0)); rc) return rc;
    *p2 = e.p2;
    if (p1) *p1 = side == 1 ? e.lo : side == 2 ? e.hi : std::min(e.lo, e.hi);
    return 0;
}

int fet(int* t, int R, int C) {
    double p2 = 0, p1 = 0;
    if (const int rc = fet_p(t, R, C, &p2, &p1); rc) return rc;
    sum_post("p_exact", p2, 8);
    int rc = tab2prl("Fisher's exact", 0, -1, kPrlExact, p2, 0);
    if (R == 2 && C == 2) {
        sum_post("p1_exact", p1, 14);
        if (rc == 0) rc = tab2prl("1-sided Fisher's exact", 0, -1, kPrlExact, p1, 0);
    }
    return breakcode() ? 1 : rc;
}

int daddstor(const char* name, int subtype, int length, std::uint64_t bytes, const void* data) {
    return dmsave2(name, kDmEstResult, length, subtype, data, bytes) ? 0 : 1;
}

}  // namespace talvo
