// The multivariate statistics and the kernels of the manova tests (see
// manova_stat.h). The three products on the road of every test split their
// output rows into 2T blocks, each thread taking one block from the top and
// the mirrored one from the bottom of the triangle; every element is formed
// by one thread with the serial arithmetic, so the results do not depend on
// the number of processors.
#include "engine/stats/anova/manova_stat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/worksplit.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/accum.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/regress/accum_xprod.h"

namespace talvo {

namespace {

// Turns eigenvalues into the four test statistics and forms the symmetric products and triangular
// factors behind them. Three of the products hand a row routine to mirrored_rows, which may spread
// the rows over threads, while matahamult and matkhkmult run serially. compmstat has
// compmstat_vals finish every number before it declares a matrix, so an error or a break in the
// arithmetic leaves the stored matrices alone. cholesky and ltriaginv work in place, and a factor
// without zero diagonals from the first can go straight into the second.
inline int brk() { return breakcode(); }
inline std::size_t ix(int r, int c, int ld) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(c);
}
// Needs j <= i; a caller with the indices the other way round has to swap them, as matkhkmult
// does. Element (3, 1) is at 3 * 4 / 2 + 1 = 7.
inline std::size_t pk(int i, int j) { return static_cast<std::size_t>(i) * (i + 1) / 2 + static_cast<std::size_t>(j); }

// Runs row(i, scratch) for rows 0..rows-1: serially, or in mirrored block
// pairs when the split allows. scratch is a private row of len doubles.
template <class Row>
int mirrored_rows(int rows, int len, bool breakrows, Row&& row) {
    int chunk = 1, parallel = 0;
    if (smpprocs.smpprocs_avail > 1) get_curprocs2(rows, 5, &chunk, &parallel);
    const int T = parallel ? smpprocs.smpprocs_cur : 1;
    smpprocs.smpprocs_cur = smpprocs.smpprocs_avail;
    if (T <= 1) {
        std::vector<double> t(static_cast<std::size_t>(std::max(len, 1)));
        for (int i = 0; i < rows; ++i) {
            if (breakrows && brk()) return brk();
            row(i, t.data());
        }
        return brk();
    }
    std::vector<std::vector<double>> scratch(static_cast<std::size_t>(T),
                                             std::vector<double>(static_cast<std::size_t>(std::max(len, 1))));
    smp_run_shares(T, [&](int t) {
        double* s = scratch[static_cast<std::size_t>(t)].data();
        // The min ends the top block where the thread's bottom block begins, so no row is done
        // twice where the two meet. With 10 rows, T = 2 and chunk = 3, thread 0 takes rows 0-2 and
        // 7-9, thread 1 takes row 3 and rows 4-6. Pairing short rows with long ones evens out the
        // work.
        const int top0 = t * chunk, top1 = std::min((t + 1) * chunk, rows - (t + 1) * chunk);
        for (int i = top0; i < top1; ++i) row(i, s);
        for (int i = rows - (t + 1) * chunk; i < rows - t * chunk; ++i) row(i, s);
    });
    // The threads do not poll, so breakrows matters only on the serial path and a break shows up
    // here.
    return brk();
}

// Row i of the packed lower triangle of T A': t (row i of T) times each of
// the first i + 1 rows of a.
void packed_row(double* out, const double* t, const double* a, int lda, int i, int m) {
    for (int j = 0; j <= i; ++j) {
        const double* aj = a + ix(j, 0, lda);
        double s = 0;
        for (int k = 0; k < m; ++k) s += t[k] * aj[k];
        out[pk(i, j)] = s;
    }
}

int declare_named(const char* name, int kind, int rows, int cols, const char* const* rn, const char* const* cn,
                  matdf* h) {
    materase_f(name, kind);
    if (!matdcl_f(h, name, kind, kMatFull, rows, cols)) return 950;
    mstripedf* r = declare_mstripe(name, kind, 0, rows);
    mstripedf* c = declare_mstripe(name, kind, 1, cols);
    if (!r || !c) return 950;
    for (int i = 0; i < rows; ++i) put_simple_mstripe(r, i, "", "", rn[i]);
    for (int j = 0; j < cols; ++j) put_simple_mstripe(c, j, "", "", cn[j]);
    return 0;
}

}  // namespace

int compmstat_vals(const double* eig, int count, double vh, double p, double ve, double st[24], double aux[3]) {
    if (!(eig[0] > 0)) return 9327;
    for (int r = 0; r < 4; ++r) {
        st[r * 6 + 0] = st[r * 6 + 1] = st[r * 6 + 4] = st[r * 6 + 5] = misval;
        st[r * 6 + 2] = st[r * 6 + 3] = 0;
    }
    // For eigenvalues 1 and 0.25, W = 0.5 * 0.8 = 0.4, V = 0.5 + 0.2 = 0.7 and U = 1.25. theta
    // below is then 1, the largest root itself and not l / (1 + l).
    double W = 1, V = 0, U = 0;
    for (int i = 0; i < count; ++i) {
        if (brk()) return brk();
        const double l = eig[i];
        W *= 1 / (1 + l);
        V += l / (1 + l);
        U += l;
    }
    const double theta = eig[0];
    const double s = std::min(vh, p);
    // Both arms give (|p - vh| - 1) / 2. With p = 2, vh = 3 and ve = 20, s = 2, m = 0 and n = 8.5.
    const double m = vh <= p ? (p - vh - 1) / 2 : (vh - p - 1) / 2;
    const double n = (ve - p - 1) / 2;
    aux[0] = s;
    aux[1] = m;
    aux[2] = n;
    auto row = [&](int r, double stat, double F, double d1, double d2, bool exact) {
        double* x = st + r * 6;
        x[0] = stat;
        x[1] = F;
        x[2] = d1;
        x[3] = d2;
        x[4] = ftail2(d1, d2, F);
        x[5] = exact ? 1.0 : 0.0;
    };
    // Wilks (Rao's F).
    const double w = ve - (p - vh + 1) / 2;
    // t stays 1 where the ratio would be 0 / 0 or have a negative denominator, as for p = 1 and vh
    // = 2 (1 + 4 - 5 = 0). For p = 2, vh = 3, ve = 20: w = 20, t = sqrt(32 / 8) = 2, wd1 = 6, wd2
    // = 40 - 2 = 38, and W = 0.4 gives L = 0.632 and F = 3.68.
    double t = 1;
    if (p * p + vh * vh - 5 > 0 && p * p * vh * vh - 4 != 0) t = std::sqrt((p * p * vh * vh - 4) / (p * p + vh * vh - 5));
    const double wd1 = p * vh, wd2 = w * t - 2 * (p * vh - 2) / 4;
    const double L = std::pow(W, 1 / t);
    const bool wex = p <= 2 || vh <= 2;
    row(0, W, (1 - L) * wd2 / (L * wd1), wd1, wd2, wex);
    // Pillai.
    const double pd1 = s * (2 * m + s + 1), pd2 = s * (2 * n + s + 1);
    // Pillai's and Lawley's F count as exact only when their degrees of freedom equal those of
    // Wilks. In the example above pd2 = 40 against 38, so the flag is 0; with vh = 1, p = 3 and ve
    // = 20 all three have 3 and 18 and are exact.
    row(1, V, V * (2 * n + s + 1) / ((s - V) * (2 * m + s + 1)), pd1, pd2, wex && pd1 == wd1 && pd2 == wd2);
    // Lawley-Hotelling.
    const double ld1 = pd1, ld2 = 2 * (s * n + 1);
    row(2, U, U * ld2 / (s * ld1), ld1, ld2, wex && ld1 == wd1 && ld2 == wd2);
    // Roy.
    double rd1, rd2;
    if (vh != 1) {
        const double r = std::max(p, vh);
        rd1 = r;
        rd2 = ve - r + vh;
    } else {
        rd1 = p;
        rd2 = ve - p + 1;
    }
    row(3, theta, theta * rd2 / rd1, rd1, rd2, vh == 1 || p == 1);
    // A zero denominator, such as s - V = 0 or L = 0, makes F infinite or NaN; it is stored as
    // missing while the statistic and its degrees of freedom stay.
    for (int r = 0; r < 4; ++r)
        if (!std::isfinite(st[r * 6 + 1])) st[r * 6 + 1] = misval;
    return 0;
}

int compmstat(const char* statname, const char* auxname, int kind, const double* eig, int count, double vh,
              double p, double ve) {
    if (!(eig[0] > 0)) return 9327;
    double st[24], aux[3];
    if (const int rc = compmstat_vals(eig, count, vh, p, ve, st, aux); rc) return rc;
    // mline reads this matrix by position, so a change in the order of srows or scols has to be
    // made in st and in mline too.
    static const char* const srows[] = {"Wilks", "Pillai", "Lawley", "Roy"};
    static const char* const scols[] = {"statistic", "F", "df1", "df2", "pvalue", "exact"};
    static const char* const arows[] = {"s", "m", "n"};
    static const char* const acols[] = {"value"};
    matdf hs, ha;
    if (declare_named(statname, kind, 4, 6, srows, scols, &hs) || declare_named(auxname, kind, 3, 1, arows, acols, &ha))
        return 950;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) matstel(hs, r, c, st[r * 6 + c]);
    for (int r = 0; r < 3; ++r) matstel(ha, r, 0, aux[r]);
    return brk();
}

// B is read along its rows, which forms A B'; that equals A B only for a symmetric B, which the
// packed half result also relies on. A break is polled before the first row and after the last,
// not between rows.
int matabamult(double* out, const double* a, int lda, const double* b, int ldb, int n, int m) {
    if (brk()) return brk();
    return mirrored_rows(n, m, false, [&](int i, double* t) {
        const double* ai = a + ix(i, 0, lda);
        for (int j = 0; j < m; ++j) {
            const double* bj = b + ix(j, 0, ldb);
            double s = 0;
            for (int k = 0; k < m; ++k) s += ai[k] * bj[k];
            t[j] = s;
        }
        packed_row(out, t, a, lda, i, m);
    });
}

// The scratch row holds row i of B' A and so needs n places, not p. B enters by columns in both
// sums, so packed_row, which walks rows, does not fit.
int matbabmult(double* out, const double* b, int ldb, const double* a, int lda, int p, int n) {
    return mirrored_rows(p, n, true, [&](int i, double* t) {
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += b[ix(k, i, ldb)] * a[ix(k, j, lda)];
            t[j] = s;
        }
        for (int j = 0; j <= i; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += t[k] * b[ix(k, j, ldb)];
            out[pk(i, j)] = s;
        }
    });
}

int matzazmult(double* out, const double* a, int lda, const double* z, int ldz, int v, int m) {
    return mirrored_rows(v, m, true, [&](int i, double* t) {
        const double* ai = a + ix(i, 0, lda);
        for (int j = 0; j < m; ++j) {
            double s = 0;
            for (int k = 0; k < m; ++k) s += ai[k] * z[ix(k, j, ldz)];
            t[j] = s;
        }
        packed_row(out, t, a, lda, i, m);
    });
}

int matahamult(double* out, const double* a, int lda, const double* h, int v, int m) {
    std::vector<double> H(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j <= i; ++j) H[ix(i, j, m)] = H[ix(j, i, m)] = h[pk(i, j)];
    std::vector<double> t(static_cast<std::size_t>(std::max(m, 1)));
    for (int i = 0; i < v; ++i) {
        if (brk()) return brk();
        const double* ai = a + ix(i, 0, lda);
        for (int l = 0; l < m; ++l) {
            double s = 0;
            for (int k = 0; k < m; ++k) s += ai[k] * H[ix(l, k, m)];
            t[static_cast<std::size_t>(l)] = s;
        }
        for (int l = 0; l <= i; ++l) {
            const double* al = a + ix(l, 0, lda);
            double s = 0;
            for (int k = 0; k < m; ++k) s += t[static_cast<std::size_t>(k)] * al[k];
            out[pk(i, l)] = s;
        }
    }
    return 0;
}

// Row i of K H K' needs rows 0 to i of K, so the lower triangle has to survive until the last row.
// The products therefore go to the upper triangle, which the first pass never reads, and the
// diagonal waits in diag; the second pass puts both in place. With K = [2 0; 1 3] and H the
// identity, the diagonal becomes 4 and 10 and the other two elements 2.
int matkhkmult(double* k, int ldk, const double* h, int n) {
    std::vector<double> t(static_cast<std::size_t>(std::max(n, 1))), diag(static_cast<std::size_t>(std::max(n, 1)));
    auto H = [&](int r, int c) { return r >= c ? h[pk(r, c)] : h[pk(c, r)]; };
    for (int i = 0; i < n; ++i) {
        if (brk()) return brk();
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int q = 0; q <= i; ++q) s += k[ix(i, q, ldk)] * H(q, j);
            t[static_cast<std::size_t>(j)] = s;
        }
        for (int c = 0; c <= i; ++c) {
            double x = 0;
            for (int q = 0; q <= c; ++q) x += t[static_cast<std::size_t>(q)] * k[ix(c, q, ldk)];
            if (c < i) k[ix(c, i, ldk)] = x;
            else diag[static_cast<std::size_t>(i)] = x;
        }
    }
    for (int i = 0; i < n; ++i) {
        k[ix(i, i, ldk)] = diag[static_cast<std::size_t>(i)];
        for (int j = 0; j < i; ++j) k[ix(i, j, ldk)] = k[ix(j, i, ldk)];
    }
    return 0;
}

namespace mano {

int cholesky(double* a, int ld, int first, int last) {
    (void)first;
    const int n = last + 1;
    // The diagonal on entry is kept because the roots overwrite it, while the zero marks and the
    // pivot tolerance refer to the original values.
    std::vector<double> d0(static_cast<std::size_t>(std::max(n, 1)));
    for (int j = 0; j < n; ++j) d0[static_cast<std::size_t>(j)] = a[ix(j, j, ld)];
    for (int j = 0; j < n; ++j) {
        const double ajj = d0[static_cast<std::size_t>(j)];
        if (ajj == 0.0) continue;
        for (int h = j; h < n; ++h) {
            if (d0[static_cast<std::size_t>(h)] == 0.0) continue;
            // x = A(h, j) - sum L(j, k) L(h, k), compensated.
            double s = a[ix(h, j, ld)], e = 0;
            for (int k = 0; k < j; ++k) {
                const double x = -(a[ix(j, k, ld)] * a[ix(h, k, ld)]);
                const double old = s;
                s = old + x;
                accumerr(&e, &s, &old, x);
            }
            const double x = s + e;
            if (h == j) {
                // The pivot must exceed a tolerance that grows with the original diagonal and the
                // column number; the negated form also rejects NaN. h == j comes first in the
                // loop, so the root is ready before the entries below are divided by it. [4 2; 2
                // 5] gives 2, then 2 / 2 = 1, then sqrt(5 - 1) = 2.
                if (!(x > ajj * 1.176836507e-16 * (j + 1))) return error(506);
                a[ix(j, j, ld)] = std::sqrt(x);
            } else {
                a[ix(h, j, ld)] = x / a[ix(j, j, ld)];
            }
            if (brk()) return brk();
        }
        for (int c = j + 1; c < n; ++c) a[ix(j, c, ld)] = 0;
    }
    return 0;
}

// Goes column by column from the left. While column i is replaced, the columns to its right still
// hold the factor, so a(r, k) for k > i and a(r, r) are the old values the recurrence needs. [2 0;
// 1 2] becomes 0.5, then -(1 / 2) * 0.5 = -0.25, then 0.5.
int ltriaginv(double* a, int ld, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[ix(i, i, ld)] == 0.0) return error(506);
        a[ix(i, i, ld)] = 1 / a[ix(i, i, ld)];
        for (int r = i + 1; r < n; ++r) {
            double s = 0;
            for (int k = i; k < r; ++k) s += a[ix(r, k, ld)] * a[ix(k, i, ld)];
            a[ix(r, i, ld)] = -(1 / a[ix(r, r, ld)]) * s;
        }
        if (i == 0 && brk()) return 1;
    }
    return 0;
}

}  // namespace mano

}  // namespace talvo
