// The multivariate tests of a manova fit: one hypothesis (contrast rows of
// the coefficients) against the residual or against another term, its SSCP
// H = (CB)'(C(X'X)-C')-(CB), optionally both SSCPs transformed by a matrix
// of the dependent variables, and the eigenvalues of E^-1 H through the
// Cholesky form L^-1 H L^-T; then the statistics of the whole model and of
// every term saved in e() at the end of the fit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/est/est_state.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/anova/anova_fit.h"
#include "engine/stats/anova/anova_table.h"
#include "engine/stats/anova/manova_fit.h"
#include "engine/stats/anova/manova_stat.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }
// Index into a lower triangle packed row by row, valid only for j <= i: row i starts after the 1 +
// 2 + ... + i entries above it, so (2, 1) lands on 3 + 1 = 4. Callers loop with j <= i and mirror
// the value when they need a full matrix.
inline std::size_t pk(int i, int j) { return static_cast<std::size_t>(i) * (i + 1) / 2 + static_cast<std::size_t>(j); }

// Upper limit for the largest eigenvalue of E^-1 H; beyond it mveig gives up with 506 instead of
// passing the values on.
constexpr double kEigTol = 1e13;

bool dense(const char* name, int family, std::vector<double>& m, int* rows, int* cols) {
    return ano_loadmat(name, family, m, rows, cols);
}

// Looks the name up again after each removal until nothing is found, so duplicates go too and an
// absent name is no error.
void rmobj(const char* name, int family) {
    while (void* o = dmfind0(name, family)) dmrm(o);
}

void errtext(const char* markup) {
    spouttmlat(3, markup);
}

// What every test reads: B (k x p), E (p x p), (X'X)- (k x k) and the
// transformation A (v x p) when one is installed.
struct mvdata {
    // v stays 0 when no transformation is installed, and the tests take v > 0 as the sign to
    // transform. The matrices are dense, row by row: B[l * p + j] is coefficient l of dependent
    // variable j.
    int k = 0, p = 0, v = 0;
    std::vector<double> B, E, G, A;
};

int getdata(mvdata& m) {
    int br = 0, er = 0, ec = 0, gr = 0, gc = 0;
    if (!dense("B", kDmEMatrix, m.B, &br, &m.p) || !dense("E", kDmEMatrix, m.E, &er, &ec) ||
        !dense("xpxinv", kDmEMatrix, m.G, &gr, &gc))
        return 9322;
    m.k = br;
    // The products index these arrays with k and p alone, so the three shapes must agree before
    // any arithmetic: E square in the columns of B, the inverse square in its rows.
    if (er != m.p || ec != m.p || gr != m.k || gc != m.k) return 9322;
    int ar = 0, ac = 0;
    m.v = 0;
    // The transformation is optional: absent or empty is not an error and leaves v at 0. One that
    // is present must have a column for each dependent variable, or A S A' has no meaning.
    if (dense("ytransform", kDmEstResult, m.A, &ar, &ac) && ar >= 1 && ac >= 1) {
        if (ac != m.p) return 9322;
        m.v = ar;
    }
    return 0;
}

// The SSCP of the contrast rows C (n x k): (CB)' (C G C')- (CB) into Hs
// (p x p, full); the rank of C G C' into *rank. printdrop reports the rows
// the generalised inverse drops.
int hsscp(const mvdata& m, const std::vector<double>& C, int n, bool printdrop, std::vector<double>& Hs, int* rank) {
    *rank = 0;
    const int k = m.k, p = m.p;
    // The inversion below works in an array matsize wide, so n contrast rows fit only up to that
    // size.
    if (n > memlimits.matsize) return error(908);
    std::vector<double> Zp(static_cast<std::size_t>(n) * (n + 1) / 2), RB(static_cast<std::size_t>(n) * static_cast<std::size_t>(p), 0.0);
    // Zp receives C G C' as a packed lower triangle, n(n+1)/2 numbers; three contrast rows give 6.
    if (const int rc = matabamult(Zp.data(), C.data(), k, m.G.data(), k, n, k); rc) return rc;
    // RB = C B, rows in parallel.
    const smpsplitdf s = smp_split(n, 5);
    // Each worker adds only into its own rows of RB, so the shares need no lock. A contrast row
    // (0, 1, -1) yields row 1 of B less row 2, with the zero entry skipped.
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i) {
            double* o = RB.data() + static_cast<std::size_t>(i) * p;
            for (int l = 0; l < k; ++l) {
                const double c = C[static_cast<std::size_t>(i) * k + l];
                if (c == 0.0) continue;
                for (int j = 0; j < p; ++j) o[j] += c * m.B[static_cast<std::size_t>(l) * p + j];
            }
        }
    });
    // The parallel loop does not look at the break flag itself, so a break during it is picked up
    // here, before the larger allocation.
    if (brk()) return brk();
    std::vector<double> W;
    try {
        // Full matsize by matsize, however small n is, because matrin is given no row length and
        // the elements are addressed with matsize as the stride.
        W.assign(static_cast<std::size_t>(memlimits.matsize) * static_cast<std::size_t>(memlimits.matsize), 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const auto at = [](int r, int c) { return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) W[at(i, j)] = W[at(j, i)] = Zp[pk(i, j)];
    if (const int rc = matrin(W.data(), 0, n - 1, -1); rc) return rc;
    for (int j = 0; j < n; ++j) {
        if (brk()) return brk();
        // A row that depends on earlier ones is left with a zero on the diagonal of the
        // generalised inverse, so the nonzero diagonals count the rank. Two identical contrast
        // rows give rank 1, not 2, and one of them is reported as dropped when printdrop is set.
        if (W[at(j, j)] != 0.0) {
            ++*rank;
        } else if (printdrop) {
            char buf[48];
            std::snprintf(buf, sizeof buf, " Constraint %d dropped\n", j + 1);
            spoutat(1, buf);
        }
    }
    // With rank 0 the return is still 0 (or the break value) and Hs is left unfilled, so callers
    // must test the rank before they touch Hs.
    if (*rank == 0) return brk();
    // The inverse in full (both triangles) for the product.
    std::vector<double> Zi(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    // Only the upper triangle of the inverse is read, at (min, max), and copied to both halves.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            Zi[static_cast<std::size_t>(i) * n + j] = Zi[static_cast<std::size_t>(j) * n + i] = W[at(std::min(i, j), std::max(i, j))];
    std::vector<double> Hp(static_cast<std::size_t>(p) * (p + 1) / 2);
    if (const int rc = matbabmult(Hp.data(), RB.data(), p, Zi.data(), n, p, n); rc) return rc;
    Hs.assign(static_cast<std::size_t>(p) * static_cast<std::size_t>(p), 0.0);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j <= i; ++j) Hs[static_cast<std::size_t>(i) * p + j] = Hs[static_cast<std::size_t>(j) * p + i] = Hp[pk(i, j)];
    return 0;
}

// A S A' (v x v, full) of a full p x p S.
std::vector<double> transform(const mvdata& m, const std::vector<double>& S) {
    // Needs an installed transformation (v > 0). The product comes back packed and is unfolded
    // into both triangles, since mveig and savesscp take full matrices.
    std::vector<double> out(static_cast<std::size_t>(m.v) * static_cast<std::size_t>(m.v)),
        pkd(static_cast<std::size_t>(m.v) * (m.v + 1) / 2);
    matzazmult(pkd.data(), m.A.data(), m.p, S.data(), m.p, m.v, m.p);
    for (int i = 0; i < m.v; ++i)
        for (int j = 0; j <= i; ++j) out[static_cast<std::size_t>(i) * m.v + j] = out[static_cast<std::size_t>(j) * m.v + i] = pkd[pk(i, j)];
    return out;
}

// Stores the c x c SSCP as name in family kind, the dependent variables'
// names as stripes when untransformed.
int savesscp(const manovadf& r, const char* name, int kind, const std::vector<double>& S, int c, bool transformed) {
    materase_f(name, kind);
    // The store takes its family from this global, so it is switched for the call and put back
    // below. There must be no return between the two, or later stores would go to the wrong
    // family.
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kind;
    bool ok = matstorx(name, kMatSym, S.data(), c, 0, c - 1, 0, c - 1) != nullptr;
    if (ok) {
        // After a transformation the rows are combinations of dependent variables, so their names
        // no longer fit and standard stripes are used.
        if (transformed) ok = make_std_mstripe(name, kind) == 0;
        else ok = matstripeyvars(r, name, kind, 0) == 0 && matstripeyvars(r, name, kind, 1) == 0;
    }
    curcmd.dynmattype = saved;
    return ok ? 0 : 950;
}

// The eigenvalues of Err^-1 H (c x c, full) through L^-1 H L^-T, and the
// rank of Err + H. msgcode is the code for a failed decomposition.
int mveig(const std::vector<double>& Err, const std::vector<double>& H, int c, int d, mvtestdf& o, int msgcode) {
    std::vector<double> W(Err);
    // At least one element, so that o.eig[0] can be read below even for c = 0.
    o.eig.assign(static_cast<std::size_t>(std::max(c, 1)), 0.0);
    for (std::size_t i = 0; i < W.size(); ++i) W[i] += H[i];
    if (eigenrs_ld(c, W.data(), c, o.eig.data())) return 9329;
    o.rankEH = 0;
    // The count stops at the first value not above 1e-10, which relies on the eigenvalues coming
    // largest first: 5, 0.2, 1e-14 gives rank 2. It is set before the Cholesky step so that a
    // caller can still read it when that step fails; manoextrabld uses it to recognise collinear
    // dependent variables.
    for (int i = 0; i < c && o.eig[static_cast<std::size_t>(i)] > 1e-10; ++i) ++o.rankEH;
    // W held the sum Err + H for the rank, so it is refilled with Err alone before the
    // factorisation.
    W = Err;
    if (const int rc = mano::cholesky(W.data(), c, 0, c - 1); rc) return rc;
    if (const int rc = mano::ltriaginv(W.data(), c, c); rc) return rc;
    std::vector<double> Hp(static_cast<std::size_t>(c) * (c + 1) / 2);
    for (int i = 0; i < c; ++i)
        for (int j = 0; j <= i; ++j) Hp[pk(i, j)] = H[static_cast<std::size_t>(i) * c + j];
    // W began as the full Err, so the part above the diagonal is cleared to leave a purely lower
    // triangular L^-1 for the product.
    for (int i = 0; i < c; ++i)
        for (int j = i + 1; j < c; ++j) W[static_cast<std::size_t>(i) * c + j] = 0;
    // L^-1 H L^-T has the same eigenvalues as E^-1 H but is symmetric, so the symmetric solver
    // applies. In one dimension with E = 4 and H = 8, L is 2 and 8 / (2 * 2) = 2, the same as 8 /
    // 4.
    if (const int rc = matkhkmult(W.data(), c, Hp.data(), c); rc) return rc;
    if (eigenrs_ld(c, W.data(), c, o.eig.data())) return msgcode;
    if (o.eig[0] > kEigTol) return error(506);
    int cnt = 0;
    for (int i = 0; i < c && o.eig[static_cast<std::size_t>(i)] > 1e-10; ++i) ++cnt;
    // H has rank at most d, so no more than d eigenvalues can be truly nonzero; further ones above
    // the cutoff are rounding. With c = 3 and d = 1 at most one is kept.
    o.neig = std::min(d, cnt);
    return brk();
}

}  // namespace

int save_errsscp(const manovadf& r, const char* name, int kind) {
    mvdata m;
    if (const int rc = getdata(m); rc) return rc;
    const bool tr = m.v > 0;
    return savesscp(r, name, kind, tr ? transform(m, m.E) : m.E, tr ? m.v : m.p, tr);
}

int justdotest(const manovadf& r, mvtestdf& o, const char* name, int kind, bool dostats, bool printdrop) {
    o = mvtestdf{};
    std::vector<double> C;
    int n = 0, k = 0;
    // No hypothesis is not an error: the result is 0 with o.df = 0 and nothing stored under name.
    // Callers must therefore check o.df as well as the code.
    if (!dense("mH", kDmEstResult, C, &n, &k) || n == 0) return brk();
    mvdata m;
    if (const int rc = getdata(m); rc) return rc;
    if (k != m.k) return 9322;
    std::vector<double> H;
    int d = 0;
    if (const int rc = hsscp(m, C, n, printdrop, H, &d); rc) return rc;
    if (d == 0) return brk();
    const bool tr = m.v > 0;
    const int c = tr ? m.v : m.p;
    const std::vector<double> Hc = tr ? transform(m, H) : H;
    if (const int rc = savesscp(r, name, kind, Hc, c, tr); rc) return rc;
    // Without statistics only the SSCP and its rank are delivered; eig stays empty and neig and
    // rankEH stay 0.
    if (!dostats) {
        o.df = d;
        return brk();
    }
    const std::vector<double> Ec = tr ? transform(m, m.E) : m.E;
    // o.df is filled only after success, while rankEH may already be set when this fails.
    if (const int rc = mveig(Ec, Hc, c, d, o, 9323); rc) return rc;
    o.df = d;
    return brk();
}

// Expects the error term's contrasts in "mH2" and the tested term's in "mH", both put there
// beforehand by termhypo.
int jdo2(const manovadf& r, mvtestdf& o, const char* name, const char* errname, int kind) {
    o = mvtestdf{};
    std::vector<double> C, C2;
    int n = 0, k = 0, ne = 0, ke = 0;
    mvdata m;
    if (const int rc = getdata(m); rc) return rc;
    if (!dense("mH", kDmEstResult, C, &n, &k) || n == 0) return brk();
    dense("mH2", kDmEstResult, C2, &ne, &ke);
    const bool tr = m.v > 0;
    const int c = tr ? m.v : m.p;
    // An SSCP built from ne contrast rows has rank at most ne, so with fewer rows than the c
    // variables it is singular and has no Cholesky factor. Two error rows against three dependent
    // variables end here with 506.
    if (ne < c) return error(506);
    if (ke != m.k || k != m.k) return 9320;
    std::vector<double> E2;
    int errdf = 0;
    if (const int rc = hsscp(m, C2, ne, false, E2, &errdf); rc) return rc;
    if (errdf == 0) return 506;
    o.errdf = errdf;
    const std::vector<double> Ec = tr ? transform(m, E2) : E2;
    // Saved before the hypothesis is worked out, so the error SSCP is stored even when the tested
    // term turns out to have rank 0.
    if (errname)
        if (const int rc = savesscp(r, errname, kind, Ec, c, tr); rc) return rc;
    std::vector<double> H;
    int d = 0;
    if (const int rc = hsscp(m, C, n, false, H, &d); rc) return rc;
    if (d == 0) return brk();
    const std::vector<double> Hc = tr ? transform(m, H) : H;
    if (const int rc = savesscp(r, name, kind, Hc, c, tr); rc) return rc;
    if (const int rc = mveig(Ec, Hc, c, d, o, 9324); rc) return rc;
    o.df = d;
    return brk();
}

namespace {

// "mH" = the nonzero rows of "mL".
int manoltoh() {
    // The old hypothesis goes first, so that a missing or all-zero "mL" leaves no "mH" and
    // justdotest reports df 0 instead of testing stale contrasts.
    rmobj("mH", kDmEstResult);
    std::vector<double> L;
    int R = 0, C = 0;
    if (!dense("mL", kDmEstResult, L, &R, &C)) return 0;
    if (R > memlimits.matsize || C > memlimits.matsize) return error(908);
    std::vector<double> kept;
    int n = 0;
    for (int j = 0; j < R; ++j) {
        if (brk()) return brk();
        const auto row = L.begin() + static_cast<std::ptrdiff_t>(j) * C;
        // The exact comparison with zero works because manohermi cleans near-integers in "mL"
        // before storing it.
        if (std::all_of(row, row + C, [](double x) { return x == 0.0; })) continue;
        kept.insert(kept.end(), row, row + C);
        ++n;
    }
    if (n > 0 && !matstorx("mH", kMatSparse, kept.data(), C, 0, n - 1, 0, C - 1)) return 950;
    return brk();
}

int termnameout(const manovadf& r, int off, const std::vector<std::string>& names, int number, bool iserr) {
    char nm[40];
    // The number is that of the term being tested in both cases: errorterm_2 names the error term
    // used for term 2.
    std::snprintf(nm, sizeof nm, iserr ? "errorterm_%d" : "term_%d", number);
    return estval_reset_local(nm, termname(r, off, names).c_str());
}

void termfailure(const manovadf& r, int off, const std::vector<std::string>& names) {
    errtext(("{p}\nfailure for model term " + termname(r, off, names) + "\n{p_end}\n").c_str());
}

void denommsg() { errtext("{p}\ninsufficient denominator degrees of freedom\n{p_end}\n"); }

// The statistics named by suffix (m or a term number) with their eigenvalues.
int savestats(const std::string& suffix, const mvtestdf& o, double vh, double ve) {
    // The suffix ties the results of one test together: "m" gives stat_m, aux_m and eigvals_m, and
    // term 1 gives stat_1, aux_1 and eigvals_1. vh and ve are the hypothesis and error degrees of
    // freedom.
    if (const int rc = compmstat(("stat_" + suffix).c_str(), ("aux_" + suffix).c_str(), kDmEMatrix, o.eig.data(), o.neig,
                                 vh, o.rankEH, ve);
        rc)
        return rc;
    const std::string en = "eigvals_" + suffix;
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kDmEMatrix;
    const bool ok = matstorx(en.c_str(), kMatFull, o.eig.data(), o.neig, 0, 0, 0, o.neig - 1) != nullptr &&
                    make_std_mstripe(en.c_str(), kDmEMatrix) == 0;
    curcmd.dynmattype = saved;
    return ok ? 0 : ab_est(0);
}

// The hypothesis "mH" of the term at off (manohypo); mH2 when into2.
int termhypo(const manovadf& r, int off, bool into2) {
    anotdf set;
    manosett(r, off, set);
    std::vector<double> H;
    int p = 0;
    if (const int rc = manohypo(r, set, H, &p); rc) return rc;
    // A term without contrasts must not leave an earlier term's "mH" behind, or the next test
    // would read it.
    if (p == 0) rmobj("mH", kDmEstResult);
    if (into2) {
        // The old "mH2" is removed before the rename, which frees the name "mH" for the tested
        // term's own contrasts.
        rmobj("mH2", kDmEstResult);
        if (void* o = dmfind0("mH", kDmEstResult)) dmrename(o, "mH2");
    }
    return 0;
}

}  // namespace

int manoextrabld(const manovadf& r) {
    if (r.sstype != 1) return 9325;
    const double N = r.nobs;
    const int rk = r.ncolsused, p = r.ndeps;
    // The constant uses up a column of the rank but is no part of the model's degrees of freedom:
    // 5 used columns with a constant give 4.
    const int dfm = rk - (r.constant ? 1 : 0);
    const double dfr = N - rk;
    if (estval_reset_scalar("N", N) || estval_reset_scalar("df_m", dfm) || estval_reset_scalar("df_r", dfr) ||
        estval_reset_scalar("k_eq", p))
        return 950;
    // The residual degrees of freedom must exceed the number of dependent variables: with p = 3,
    // dfr = 3 is refused and 4 goes on.
    if (p >= dfr) {
        error(506);
        errtext("{p}\ninsufficient residual degrees of freedom for this multivariate model\n{p_end}\n");
        return 506;
    }
    const auto names = ano_names(r, true);
    mvtestdf o;
    {
        int rc = manoltoh();
        if (!rc) rc = justdotest(r, o, "H_m", kDmEMatrix, true, false);
        // Collinear dependent variables leave E + H short of full rank;
        // they are reported as such whichever step found it.
        if ((rc == 506 || (!rc && o.rankEH < p)) && o.rankEH > 0 && o.rankEH < p) {
            if (!rc) error(506);
            errtext("{p}\ndependent variables are collinear\n{p_end}\n");
            return 506;
        }
        if (rc == 506 || (!rc && o.df < 1)) {
            errtext("{p}\nfailure for overall model\n{p_end}\n");
            return 506;
        }
        if (rc) return rc;
    }
    // The hypothesis degrees of freedom are dfm, without the constant, and not o.df, which is the
    // rank of all the rows taken from "mL".
    if (const int rc = savestats("m", o, dfm, dfr); rc) return rc;
    int num = 1;
    // The walk starts from -1 and ends at a negative offset. num advances for every term, tested
    // or not, so the suffixes follow the term order.
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++num) {
        if (brk()) return brk();
        if (const int rc = termnameout(r, off, names, num, false); rc) return rc;
        // Three cases: -1 tests against the residual, -2 stores the SSCP and degrees of freedom
        // without statistics, and anything else leads through gettermptr to another term as the
        // error.
        const int et = ano_errterm(r, off);
        const std::string sn = std::to_string(num);
        if (et == -1) {
            int rc = termhypo(r, off, false);
            if (!rc) rc = justdotest(r, o, ("H_" + sn).c_str(), kDmEMatrix, true, false);
            if (rc == 506 || (!rc && (o.df < 1 || o.neig < 1 || o.rankEH < 1))) {
                termfailure(r, off, names);
                return 506;
            }
            if (rc) return rc;
            if (const int rc2 = savestats(sn, o, o.df, dfr); rc2) return rc2;
        } else if (et == -2) {
            int rc = termhypo(r, off, false);
            if (!rc) rc = justdotest(r, o, ("H_" + sn).c_str(), kDmEMatrix, false, false);
            if (rc) return rc;
        } else {
            const int eoff = gettermptr(r, et);
            if (const int rc = termnameout(r, eoff, names, num, true); rc) return rc;
            // The error term must come first: each call builds its contrasts as "mH", and this one
            // moves them to "mH2" before the second call fills "mH" again.
            int rc = termhypo(r, eoff, true);
            if (!rc) rc = termhypo(r, off, false);
            if (!rc) rc = jdo2(r, o, ("H_" + sn).c_str(), nullptr, kDmEMatrix);
            // Zeroing errdf makes p >= o.errdf true after any failure, so a 506 prints the
            // denominator message along with the term's. A test that ran with p = 2 and errdf = 6
            // but has df < 1 prints only the term's.
            if (rc) o.errdf = 0;
            if (rc == 506 || (!rc && (o.df < 1 || p >= o.errdf || o.neig < 1 || o.rankEH < 1))) {
                termfailure(r, off, names);
                if (p >= o.errdf) denommsg();
                return 506;
            }
            if (rc) {
                denommsg();
                return rc;
            }
            if (const int rc2 = savestats(sn, o, o.df, o.errdf); rc2) return rc2;
        }
        // Reached by all three cases, so df_1, df_2 and so on exist for untested terms too.
        if (estval_reset_scalar(("df_" + sn).c_str(), o.df)) return 950;
    }
    return brk();
}

}  // namespace talvo
