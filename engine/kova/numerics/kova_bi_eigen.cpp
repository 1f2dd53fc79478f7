// Kova's eigen system built-ins over LAPACK: _symeigen_la for symmetric and
// Hermitian matrices (SYEVX / HEEVX, all eigenvalues) and _eigen_la for
// general square matrices (GEEVX: right or left eigenvectors, reciprocal
// condition numbers of the eigenvalues, optional balancing), with the
// repacking of LAPACK's real eigenvector format into complex matrices.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/numerics/kova_lapack.h"

namespace talvo {

using namespace kovabi;

namespace {

bool notflagarg(const mobjdf* m) { return notmat(m) || notarray(m) || not1x1(m) || notrealarg(m); }
bool notsquarenum(const mobjdf* m) { return notmat(m) || notarray(m) || notnum(m) || notsquare(m); }

// The workspace size a query left in its first element; false with 3930.
bool querysize(lapack_int info, double answer, lapack_int* lwork) {
    if (info != 0) return !fail(3930);
    return lapack_lwork(answer, lwork) == 0;
}

// ---- symmetric and Hermitian ---------------------------------------------

// The outputs of _symeigen_la emptied: X 0 x 0 when vectors were asked for,
// L real 1 x 0.
int putnull(mobjdf* a, mobjdf* x, mobjdf* l, bool vectors) {
    if (vectors && m_remkmat(x, a->eltype, 0, 0, 0)) return 1;
    return m_remkmat(l, kElReal, 0, 1, 0);
}

// The LAPACK call; the flag, or -1 with m_xrc set. A is consumed.
int get_seigen_la(mobjdf* a, mobjdf* x, mobjdf* l, bool vectors) {
    const i32 n = a->cols;
    const bool real = isreal(a);
    if (m_remkmat(l, kElReal, 0, 1, n)) return -1;
    if (vectors && m_remkmat(x, a->eltype, 0, n, n)) return -1;
    const char jobz = vectors ? 'V' : 'N';
    const lapack_int N = n, one = 1;
    const double abstol = 2.0 * dlamch_("S", 1), zero = 0.0;
    lapack_int found = 0, info = 0, lwork = -1;
    lapack_buf<lapack_int> iwork(5 * N), ifail(N);
    lapack_buf<double> rwork(real ? 0 : 8 * N);
    if (!iwork || !ifail || !rwork) return flagfail(3900);
    double zdummy[2] = {0.0, 0.0};
    double* z = vectors ? dbl(x) : zdummy;
    auto call = [&](double* w) {
        if (real)
            dsyevx_(&jobz, "A", "L", &N, dbl(a), &N, &zero, &zero, &one, &N, &abstol, &found, dbl(l), z, &N, w,
                    &lwork, iwork.get(), ifail.get(), &info, 1, 1, 1);
        else
            zheevx_(&jobz, "A", "L", &N, dbl(a), &N, &zero, &zero, &one, &N, &abstol, &found, dbl(l), z, &N, w,
                    &lwork, rwork.get(), iwork.get(), ifail.get(), &info, 1, 1, 1);
    };
    double query[2] = {0.0, 0.0};
    call(query);
    if (!querysize(info, query[0], &lwork)) return -1;
    lapack_buf<double> work(real ? lwork : 2 * lwork);
    if (!work) return flagfail(3900);
    // The query reads no array: A is converted only for the call itself.
    if (!real && flopin(a)) return -1;
    const int status = lapack_run([&] { call(work.get()); });
    if (m_remkmat(a, a->eltype, 0, 0, 0)) return -1;
    if (status) {
        putnull(a, x, l, vectors);
        return flagfail(kXrcBreak);
    }
    if (info < 0) return flagfail(3930);
    if (info > 0) return putnull(a, x, l, vectors) ? -1 : 1;
    if (vectors && flopout(x)) return -1;
    return 0;
}

int seigen_u(mobjdf* v, mobjdf* a, mobjdf* x, mobjdf* l) {
    if (notflagarg(v) || notsquarenum(a) || notdistinct({a, x, l}) || notmat(x) || notmat(l)) return -1;
    const i32 n = a->cols;
    const bool vectors = first(v) == 1.0;
    if (hasmissing(a, true)) {
        if (m_remkmat(a, a->eltype, 0, 0, 0)) return -1;
        if (vectors && (m_remkmat(x, a->eltype, 0, n, n) || fillwithmissing(x))) return -1;
        if (m_remkmat(l, kElReal, 0, 1, n) || fillwithmissing(l)) return -1;
        return 0;
    }
    if (n == 0) return putnull(a, x, l, vectors) ? -1 : 0;
    return get_seigen_la(a, x, l, vectors);
}

void bi_seigen_work_la(int n) {
    mvm.m_xeqerrid = "_symeigen_la()";
    const int flag = seigen_u(arg(n, 0), arg(n, 1), arg(n, 2), arg(n, 3));
    if (flag < 0) return;
    popoff(n);
    pushint(flag);
}

// ---- general ----------------------------------------------------------------

struct eigargs {
    mobjdf* a;
    mobjdf* x;
    mobjdf* l;
    mobjdf* rc;  // null unless condition numbers are wanted
    int side;    // 1 right, 2 left, 0 none
};

// The shapes of _eigen_la's outputs for order n: L a complex row (a column
// for left vectors), X complex n x n for either side, rcond real like L.
int shapeoutputs(const eigargs& e, i32 n) {
    const i32 r = e.side == 2 ? n : 1, c = e.side == 2 ? 1 : n;
    if (m_remkmat(e.l, kElComplex, 0, r, c)) return 1;
    if (e.side && m_remkmat(e.x, kElComplex, 0, n, n)) return 1;
    return e.rc ? m_remkmat(e.rc, kElReal, 0, r, c) : 0;
}

// The outputs of _eigen_la emptied (order 0 shapes).
int putnull(const eigargs& e) { return shapeoutputs(e, 0); }

// Real eigenvectors in LAPACK's format (a complex pair as the real and
// imaginary parts in two columns) into the complex X: columns for right
// vectors, conjugated rows for left ones. 3930 for a pair starting last.
int repack_real_vecs(const eigargs& e, const double* vr, const double* vl) {
    const i64 n = e.x->rows, N = n * n;
    const double* wi = dbl(e.l) + n;
    const double* v = e.side == 1 ? vr : vl;
    double* re = dbl(e.x);
    double* im = re + N;
    // Element (r, j) of the result: at r*n + j for columns, j*n + r for rows.
    const bool rows = e.side == 2;
    auto at = [&](i64 r, i64 j) { return rows ? j * n + r : r * n + j; };
    const double sgn = rows ? -1.0 : 1.0;  // rows hold the conjugate
    for (i64 j = 0; j < n; ++j) {
        // LAPACK marks a conjugate pair by a nonzero imaginary part, however
        // small: a tiny one still pairs the two columns.
        if (wi[j] != 0.0) {
            if (j + 1 >= n) return flagfail(3930);
            for (i64 r = 0; r < n; ++r) {
                const double p = v[r + j * n], q = v[r + (j + 1) * n];
                re[at(r, j)] = p;
                im[at(r, j)] = sgn * q;
                re[at(r, j + 1)] = p;
                im[at(r, j + 1)] = -sgn * q;
            }
            ++j;
        } else {
            for (i64 r = 0; r < n; ++r) {
                re[at(r, j)] = v[r + j * n];
                im[at(r, j)] = 0.0;
            }
        }
    }
    return 0;
}

// X from the complex left eigenvectors that LAPACK left in X's own block:
// element (i, j) of X is the conjugate of element (j, i) of VL.
int speedy_conjflopout_cx(mobjdf* x) {
    const i64 N = nel(x);
    lapack_buf<double> t(2 * N);
    if (!t) return fail(3900);
    const double* vl = dbl(x);
    for (i64 k = 0; k < N; ++k) {
        t.get()[k] = vl[2 * k];
        t.get()[N + k] = -vl[2 * k + 1];
    }
    std::copy_n(t.get(), 2 * N, dbl(x));
    return 0;
}

// The LAPACK call; the flag, or -1 with m_xrc set. A is consumed.
int get_eigen_la(const eigargs& e, char balanc) {
    const i64 n = e.a->cols;
    const bool real = isreal(e.a), cond = e.rc != nullptr;
    const char jobvl = cond || e.side == 2 ? 'V' : 'N', jobvr = cond || e.side == 1 ? 'V' : 'N';
    const char sense = cond ? 'E' : 'N';
    if (shapeoutputs(e, static_cast<i32>(n))) return -1;
    // Vector sets: a complex A writes the requested side into X; the other
    // side, and both sides of a real A (repacked afterwards), go to scratch.
    const bool vlinx = !real && e.side == 2, vrinx = !real && e.side == 1;
    const i64 per = real ? n * n : 2 * n * n;
    lapack_buf<double> vlbuf(jobvl == 'V' && !vlinx ? per : 0), vrbuf(jobvr == 'V' && !vrinx ? per : 0);
    lapack_buf<double> scale(n), rwork(real ? 0 : 2 * n);
    if (!vlbuf || !vrbuf || !scale || !rwork) return flagfail(3900);
    double* vl = vlinx ? dbl(e.x) : vlbuf.get();
    double* vr = vrinx ? dbl(e.x) : vrbuf.get();
    double one[2] = {0.0, 0.0}, rcondv[2] = {0.0, 0.0};
    double* rconde = cond ? dbl(e.rc) : one;
    const lapack_int N = n;
    lapack_int ilo = 0, ihi = 0, info = 0, lwork = -1, iwork[2] = {0, 0};
    double abnrm = 0.0;
    auto call = [&](double* w) {
        if (real)
            dgeevx_(&balanc, &jobvl, &jobvr, &sense, &N, dbl(e.a), &N, dbl(e.l), dbl(e.l) + n, vl, &N, vr, &N, &ilo,
                    &ihi, scale.get(), &abnrm, rconde, rcondv, w, &lwork, iwork, &info, 1, 1, 1, 1);
        else
            zgeevx_(&balanc, &jobvl, &jobvr, &sense, &N, dbl(e.a), &N, dbl(e.l), vl, &N, vr, &N, &ilo, &ihi,
                    scale.get(), &abnrm, rconde, rcondv, w, &lwork, rwork.get(), &info, 1, 1, 1, 1);
    };
    double query[4] = {0.0, 0.0, 0.0, 0.0};
    call(query);
    if (!querysize(real || info < 0 ? info : 0, query[0], &lwork)) return -1;
    lapack_buf<double> work(real ? lwork : 2 * lwork);
    if (!work) return flagfail(3900);
    if (flopin(e.a)) return -1;
    const int status = lapack_run([&] { call(work.get()); });
    if (m_remkmat(e.a, e.a->eltype, 0, 0, 0)) return -1;
    if (status) {
        putnull(e);
        return flagfail(kXrcBreak);
    }
    if (info < 0) return flagfail(3930);
    if (info > 0) return putnull(e) ? -1 : 1;
    if (real) return e.side == 1 || e.side == 2 ? repack_real_vecs(e, vr, vl) : 0;
    if (flopout(e.l)) return -1;
    if (e.side == 1 && flopout(e.x)) return -1;
    if (e.side == 2 && speedy_conjflopout_cx(e.x)) return -1;
    return 0;
}

int eigen_u(mobjdf* side, mobjdf* a, mobjdf* x, mobjdf* l, mobjdf* rc, mobjdf* nobal) {
    if (notflagarg(side) || notsquarenum(a) || notflagarg(rc) || notflagarg(nobal) || notdistinct({a, x, l, rc}) ||
        notmat(x) || notmat(l))
        return -1;
    const double sv = first(side), rv = first(rc), bv = first(nobal);
    const eigargs e{a, x, l, rv != 0.0 && !miss(rv) ? rc : nullptr, sv == 1.0 ? 1 : sv == 2.0 ? 2 : 0};
    const char balanc = bv == 0.0 || miss(bv) ? 'S' : 'N';
    const i32 n = a->cols;
    if (hasmissing(a, true)) {
        if (m_remkmat(a, a->eltype, 0, 0, 0) || shapeoutputs(e, n)) return -1;
        fillwithmissing(l);
        if (e.side) fillwithmissing(x);
        if (e.rc) fillwithmissing(e.rc);
        return 0;
    }
    if (n == 0) return putnull(e) ? -1 : 0;
    return get_eigen_la(e, balanc);
}

void bi_eigen_work_la(int n) {
    mvm.m_xeqerrid = "_eigen_la()";
    const int flag = eigen_u(arg(n, 0), arg(n, 1), arg(n, 2), arg(n, 3), arg(n, 4), arg(n, 5));
    if (flag < 0) return;
    popoff(n);
    pushint(flag);
}

}  // namespace

void kova_bi_eigen_install() {
    cbilist[293] = bi_eigen_work_la;
    cbilist[294] = bi_seigen_work_la;
}

}  // namespace talvo
