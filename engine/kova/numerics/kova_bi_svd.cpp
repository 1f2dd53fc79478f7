// The system's own singular value decomposition (svdutil, Golub-Reinsch
// written out, no LAPACK) with its back-substitution (svbksb), and the two
// Kova built-ins on it: _svd_2, which decomposes in place, and ginvr, the
// Moore-Penrose generalised inverse with the relative cut-off that the
// global _ginvEditVal may change.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/numerics/kova_svd.h"

namespace talvo {

using namespace kovabi;

// Gives the size of a with the sign of b; b = 0 counts as positive, so a zero pivot still gets a
// nonzero reflector.
double sign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

namespace {

// The hypotenuse as the algorithm has always had it: no rescaling.
double hyp(double a, double b) { return std::sqrt(a * a + b * b); }

// The decomposition proper on the row-major m x n block a (m >= n >= 1):
// a becomes U, w receives the singular values and v (n x n) V. e is the
// work row of n doubles. 0, or 1 with m_xrc set (break, no convergence).
int golub_reinsch(double* a, i64 m, i64 n, double* w, double* v, double* e) {
    auto A = [a, n](i64 r, i64 c) -> double& { return a[r * n + c]; };
    auto Vm = [v, n](i64 r, i64 c) -> double& { return v[r * n + c]; };
    double g = 0.0, scale = 0.0, anorm = 0.0;
    i64 l = 0;
    // Householder reduction to bidiagonal form.
    for (i64 i = 0; i < n; ++i) {
        if (brk()) return 1;
        l = i + 1;
        // e[i] is the superdiagonal element left by the row step of the previous pass. On the
        // first pass scale and g are both 0, so e[0] is 0, which the splitting search below relies
        // on.
        e[i] = scale * g;
        g = scale = 0.0;
        double s = 0.0;
        // Dividing by the sum of absolute values keeps the squares in s from overflowing or
        // underflowing. A column of zeros is skipped, and its w[i] becomes 0.
        for (i64 k = i; k < m; ++k) scale += std::fabs(A(k, i));
        if (scale != 0.0) {
            for (i64 k = i; k < m; ++k) {
                A(k, i) /= scale;
                s += A(k, i) * A(k, i);
            }
            double f = A(i, i);
            // g takes the sign opposite to f, so f - g adds magnitudes and loses no digits. For
            // the column (3, 4): scale = 7, s = 25/49, f = 3/7, g = -5/7, and w[i] = 7 * -5/7 =
            // -5. Negative values are turned positive after convergence.
            g = -sign(std::sqrt(s), f);
            const double h = f * g - s;
            A(i, i) = f - g;
            for (i64 j = l; j < n; ++j) {
                s = 0.0;
                for (i64 k = i; k < m; ++k) s += A(k, i) * A(k, j);
                f = s / h;
                for (i64 k = i; k < m; ++k) A(k, j) += f * A(k, i);
            }
            for (i64 k = i; k < m; ++k) A(k, i) *= scale;
        }
        w[i] = scale * g;
        g = s = scale = 0.0;
        // The same reflection is now applied from the right to the rest of row i, leaving one
        // element beside the diagonal. The last column has nothing to its right.
        if (i != n - 1) {
            for (i64 k = l; k < n; ++k) scale += std::fabs(A(i, k));
            if (scale != 0.0) {
                for (i64 k = l; k < n; ++k) {
                    A(i, k) /= scale;
                    s += A(i, k) * A(i, k);
                }
                const double f = A(i, l);
                g = -sign(std::sqrt(s), f);
                const double h = f * g - s;
                A(i, l) = f - g;
                for (i64 k = l; k < n; ++k) e[k] = A(i, k) / h;
                for (i64 j = l; j < m; ++j) {
                    s = 0.0;
                    for (i64 k = l; k < n; ++k) s += A(j, k) * A(i, k);
                    for (i64 k = l; k < n; ++k) A(j, k) += s * e[k];
                }
                for (i64 k = l; k < n; ++k) A(i, k) *= scale;
            }
        }
        // anorm is the largest |w[i]| + |e[i]| of the bidiagonal form and sets the scale for what
        // counts as negligible later.
        anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(e[i]));
    }
    // The right-hand transformations into V.
    if (brk()) return 1;
    // Runs backwards because row i's reflector acts on the part of V already built from l on. At
    // the top of each pass after the first, l is i + 1 and g is e[i + 1], both set at the end of
    // the pass before.
    for (i64 i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0.0) {
                // Two divisions instead of one by the product A(i, l) * g, which could underflow
                // for small elements.
                for (i64 j = l; j < n; ++j) Vm(j, i) = (A(i, j) / A(i, l)) / g;
                for (i64 j = l; j < n; ++j) {
                    double s = 0.0;
                    for (i64 k = l; k < n; ++k) s += A(i, k) * Vm(k, j);
                    for (i64 k = l; k < n; ++k) Vm(k, j) += s * Vm(k, i);
                }
            }
            for (i64 j = l; j < n; ++j) Vm(i, j) = Vm(j, i) = 0.0;
        }
        Vm(i, i) = 1.0;
        g = e[i];
        l = i;
    }
    // The left-hand transformations: A becomes U.
    if (brk()) return 1;
    for (i64 i = n - 1; i >= 0; --i) {
        l = i + 1;
        g = w[i];
        for (i64 j = l; j < n; ++j) A(i, j) = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (i64 j = l; j < n; ++j) {
                double s = 0.0;
                for (i64 k = l; k < m; ++k) s += A(k, i) * A(k, j);
                // A(i, i) times the old w[i] is the h of the reduction with the scaling undone,
                // since (f - g) * g = f * g - s. The reflector is therefore applied again without
                // having stored h.
                const double f = (s / A(i, i)) * g;
                for (i64 k = i; k < m; ++k) A(k, j) += f * A(k, i);
            }
            for (i64 j = i; j < m; ++j) A(j, i) *= g;
        } else {
            for (i64 j = i; j < m; ++j) A(j, i) = 0.0;
        }
        A(i, i) += 1.0;
    }
    // Diagonalisation of the bidiagonal form.
    auto negligible = [&anorm](double x) { return std::fabs(x) + anorm == anorm; };
    // Singular values are settled from the last to the first; once w[k] is accepted, the work goes
    // on with the leading k columns.
    for (i64 k = n - 1; k >= 0; --k) {
        if (brk()) return 1;
        for (int its = 1;; ++its) {
            bool cancel = true;
            i64 nm = 0;
            // Looks upwards for the start l of the block that ends at k. A negligible e[l] splits
            // the matrix there and clears cancel; a negligible w[l - 1] also ends the search but
            // leaves cancel set.
            for (l = k; l >= 0; --l) {
                nm = l - 1;
                if (negligible(e[l])) {
                    cancel = false;
                    break;
                }
                if (negligible(w[nm])) break;  // e[0] is 0, so nm >= 0 here
            }
            if (cancel) {
                double c = 0.0, s = 1.0;
                for (i64 i = l; i <= k; ++i) {
                    const double f = s * e[i];
                    if (negligible(f)) continue;
                    g = w[i];
                    const double h = hyp(f, g);
                    w[i] = h;
                    c = g / h;
                    s = -f / h;
                    for (i64 j = 0; j < m; ++j) {
                        const double y = A(j, nm), z = A(j, i);
                        A(j, nm) = y * c + z * s;
                        A(j, i) = z * c - y * s;
                    }
                }
            }
            double z = w[k];
            if (l == k) {
                // A singular value must not be negative, so the sign moves into V: negating both
                // w[k] and column k of V leaves the product unchanged.
                if (z < 0.0) {
                    w[k] = -z;
                    for (i64 j = 0; j < n; ++j) Vm(j, k) = -Vm(j, k);
                }
                break;
            }
            // The convergence test comes first, so at most 29 sweeps are made for one singular
            // value. On failure a, w and v are left partly transformed.
            if (its == 30) return fail(3360);
            double x = w[l];
            nm = k - 1;
            double y = w[nm];
            g = e[nm];
            double h = e[k];
            // The shift comes from the trailing 2 x 2 part of the block and speeds up convergence
            // at k. The divisors h, y and x are nonzero because the search went past e[k], w[k -
            // 1] and w[l] without finding them negligible.
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = hyp(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + sign(g, f))) - h)) / x;
            double c = 1.0, s = 1.0;
            // One implicit QR sweep: each step makes a right rotation, collected in V, and then a
            // left one, collected in U, pushing the unwanted element one place further down until
            // it leaves the block.
            for (i64 j = l; j <= nm; ++j) {
                const i64 i = j + 1;
                g = e[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = hyp(f, h);
                e[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (i64 r = 0; r < n; ++r) {
                    const double xx = Vm(r, j), zz = Vm(r, i);
                    Vm(r, j) = xx * c + zz * s;
                    Vm(r, i) = zz * c - xx * s;
                }
                z = hyp(f, h);
                w[j] = z;
                // With z = 0 both f and h are 0, so there is nothing to rotate away; the previous
                // c and s stay in use and no division by zero occurs.
                if (z != 0.0) {
                    c = f / z;
                    s = h / z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (i64 r = 0; r < m; ++r) {
                    const double yy = A(r, j), zz = A(r, i);
                    A(r, j) = yy * c + zz * s;
                    A(r, i) = zz * c - yy * s;
                }
            }
            e[l] = 0.0;
            e[k] = f;
            w[k] = x;
        }
    }
    return 0;
}

}  // namespace

// Gives a = U * diag(s) * V' with U over a, s as a 1 x n row and v as V itself, not its transpose.
// The values are not sorted. Returns 0, or 1 on an error; s and v are re-made only after the
// checks on a have passed.
int svdutil(mobjdf* a, mobjdf* s, mobjdf* v) {
    if ((a == s || a == v || s == v) && fail(3002)) return 1;
    if (a->rows < a->cols && fail(3200)) return 1;
    if (notrealarg(a)) return 1;
    if (hasmissing(a, true) && fail(3351)) return 1;
    const i32 m = a->rows, n = a->cols;
    if (m_remkmat(s, kElReal, 0, 1, n) || m_remkmat(v, kElReal, 0, n, n)) return 1;
    if (m == 0 || n == 0) return 0;
    std::unique_ptr<double[]> e(new (std::nothrow) double[static_cast<std::size_t>(n)]);
    if (!e) return fail(3900);
    return golub_reinsch(dbl(a), m, n, dbl(s), dbl(v), e.get());
}

// Writes V * diag(1/w) * U' * b into column j of x, leaving its other columns alone. b holds m
// doubles and t is scratch space for n.
void svbksb(const mobjdf* u, const mobjdf* s, const mobjdf* v, const double* b, mobjdf* x, i32 j, double* t) {
    const i64 m = u->rows, n = u->cols;
    const double* U = dbl(u);
    const double* w = dbl(s);
    const double* V = dbl(v);
    for (i64 c = 0; c < n; ++c) {
        double acc = 0.0;
        // A zero singular value contributes nothing instead of being divided by, which yields the
        // least-squares solution of minimum norm. With w = (2, 0) and U'b = (6, 3), t becomes (3,
        // 0).
        if (w[c] != 0.0) {
            for (i64 k = 0; k < m; ++k) acc += U[k * n + c] * b[k];
            acc /= w[c];
        }
        t[c] = acc;
    }
    double* X = dbl(x);
    const i64 xc = x->cols;
    for (i64 r = 0; r < n; ++r) {
        double acc = 0.0;
        for (i64 c = 0; c < n; ++c) acc += V[r * n + c] * t[c];
        X[r * xc + j] = acc;
    }
}

namespace {

void bisvd_2(int nargs) {
    mvm.m_xeqerrid = "_svd_2()";
    mobjdf* a = arg(nargs, 0);
    mobjdf* s = arg(nargs, 1);
    mobjdf* v = arg(nargs, 2);
    if (notmat(a) || notmat(s) || notmat(v) || notarray(a) || notarray(s) || notarray(v)) return;
    if (svdutil(a, s, v)) return;
    resultvoid(nargs);
}

// Releases the work matrices of ginvr on every path.
struct tmpmats {
    mobjdf* m[3] = {nullptr, nullptr, nullptr};
    ~tmpmats() {
        for (mobjdf* x : m)
            if (x) mo_freemat(x);
    }
};

void biginv(int nargs) {
    mvm.m_xeqerrid = "ginvr()";
    const mobjdf* a = arg(nargs, 0);
    if (notmat(a) || notarray(a)) return;
    tmpmats w;
    // The references name slots of w, so whatever has been allocated is freed on each return,
    // including a failure halfway through the next line.
    mobjdf*& u = w.m[0];
    mobjdf*& s = w.m[1];
    mobjdf*& v = w.m[2];
    if (!(u = m_dupmat(a)) || !(s = m_mkmat(m_tname, kElReal, 0, 0)) || !(v = m_mkmat(m_tname, kElReal, 0, 0)))
        return;
    // Works on the copy u, so the argument keeps its values. svdutil refuses a matrix with fewer
    // rows than columns, and ginvr therefore does too.
    if (svdutil(u, s, v)) return;
    const i32 m = u->rows, n = u->cols;
    double* sv = dbl(s);
    double big = 0.0;
    // The whole row is searched for the largest value because svdutil does not sort.
    for (i32 j = 0; j < n; ++j) big = std::max(big, sv[j]);
    // The cut-off is relative: with a largest value of 10 and the default 1e-6 it is 1e-5, so 2e-6
    // is set to zero and svbksb drops it. For a zero matrix the cut-off is 0 and the result is all
    // zeros.
    const double cut = big * findglobalrs("_ginvEditVal", 1e-6);
    for (i32 j = 0; j < n; ++j)
        if (sv[j] < cut) sv[j] = 0.0;
    mobjdf* x = m_mktmpnz(kElReal, n, m);
    if (!x) return;
    // The unit vector b (m doubles) and svbksb's work row (n doubles).
    std::unique_ptr<double[]> work(new (std::nothrow) double[static_cast<std::size_t>(m) + n + 1]());
    if (!work) {
        // x is not held by tmpmats, so this path must free it by hand.
        mo_freemat(x);
        fail(3900);
        return;
    }
    double* b = work.get();
    // Column i of the inverse is the solution for the i-th unit vector. work starts zeroed and
    // b[i] is cleared after use, so b has a single 1 in each pass; svbksb's scratch row starts at
    // b + m.
    for (i32 i = 0; i < m; ++i) {
        b[i] = 1.0;
        svbksb(u, s, v, b, x, i, b + m);
        b[i] = 0.0;
    }
    result(nargs, x);
}

}  // namespace

void kova_bi_svd_install() {
    cbilist[17] = bisvd_2;
    cbilist[18] = biginv;
}

}  // namespace talvo
