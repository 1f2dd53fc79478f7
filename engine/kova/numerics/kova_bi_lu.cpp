// The Kova LU built-ins over LAPACK's partial-pivoting factorisation:
// _lud2_la() (the factors and pivots), _lusolve_la() (solves A*X = B) and
// _luinv_la() (the inverse), with the singularity test on the factored
// diagonal and the blocked-algorithm indicators LAPACK's block sizes imply.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/numerics/kova_lapack.h"

namespace talvo {

using namespace kovabi;

namespace {

constexpr int kBroke = 1;  // la_lu: the call was broken off

// Factors A, already in LAPACK's layout, into its pivots: 0, -3900 (no
// pivot array), -3930 (an argument error), or kBroke after a break, when A
// holds missing values and m_xrc is 1. *blocked is the factorisation's
// blocked-algorithm indicator.
int la_lu(mobjdf* A, lapack_buf<lapack_int>& piv, double* blocked) {
    const lapack_int m = A->rows, n = A->cols;
    const bool cx = iscx(A);
    const lapack_int nb = lapack_blocksize(cx ? "ZGETRF" : "DGETRF", m, n, -1, -1);
    *blocked = 1 < nb && nb < std::min(m, n) ? 1.0 : 0.0;
    if (!piv) return -3900;
    lapack_int info = 0;
    const int status = lapack_run([&] {
        if (cx) zgetrf_(&m, &n, dbl(A), &m, piv.get(), &info);
        else dgetrf_(&m, &n, dbl(A), &m, piv.get(), &info);
    });
    if (status != 0) {
        fillwithmissing(A);
        xrcstate.m_xrc = kXrcBreak;
        return kBroke;
    }
    return info < 0 ? -3930 : 0;
}

// Converts A and factors it: false when the built-in stops (m_xrc set),
// after a failed factorisation with spoil filled with missing values.
bool factored(mobjdf* A, lapack_buf<lapack_int>& piv, mobjdf* spoil) {
    if (flopin(A)) return false;
    double blocked = 0;
    const int rc = la_lu(A, piv, &blocked);
    if (rc == kBroke) return false;
    if (rc < 0) {
        fillwithmissing(spoil);
        return !fail(-rc);
    }
    return true;
}

// The singularity test on the diagonal of a factored n x n A in LAPACK's
// layout; tol at or above missing counts as 1.
bool issingular(const mobjdf* A, double tol) {
    const i64 n = A->rows;
    const bool cx = iscx(A);
    std::vector<double> u(static_cast<std::size_t>(n));
    double sum = 0;
    for (i64 i = 0; i < n; ++i) {
        const i64 k = i + i * n;
        u[static_cast<std::size_t>(i)] = cx ? std::hypot(dbl(A)[2 * k], dbl(A)[2 * k + 1]) : std::fabs(dbl(A)[k]);
        sum += u[static_cast<std::size_t>(i)];
    }
    if (miss(tol)) tol = 1;
    const double thr = tol > 0 ? tol * 1e-13 * sum / static_cast<double>(n) : -tol;
    for (double x : u)
        if (x < thr) return true;
    return false;
}

bool nottol(int nargs) {
    if (nargs < 3) return false;
    const mobjdf* t = arg(nargs, 2);
    return notmat(t) || not1x1(t) || notarray(t) || notrealarg(t);
}
double tolof(int nargs) { return nargs < 3 ? 1.0 : dbl(arg(nargs, 2))[0]; }

bool same(const mobjdf* a, const mobjdf* b) { return a == b && fail(3002); }

// The LU factors of A in place, its pivots in p and the blocked indicator
// in dm.
void bi_lud2_la(int nargs) {
    mvm.m_xeqerrid = "_lud2_la()";
    mobjdf* A = arg(nargs, 0);
    mobjdf* p = arg(nargs, 1);
    mobjdf* dm = arg(nargs, 2);
    if (notmat(A) || notarray(A) || notnum(A) || notmat(dm) || notarray(dm) || not1x1(dm) || notrealarg(dm) ||
        notmat(p) || same(p, A) || same(p, dm) || same(A, dm))
        return;
    const i32 k = std::min(A->rows, A->cols);
    if (hasmissing(A, true)) {
        fillwithmissing(A);
        if (m_remkmat(p, kElReal, 0, k ? 1 : 0, 1)) return;
        if (k) dbl(p)[0] = 1;
        return resultvoid(nargs);
    }
    if (m_remkmat(p, kElReal, 0, k, 1)) return;
    if (k == 0) return resultvoid(nargs);
    if (flopin(A)) return;
    lapack_buf<lapack_int> piv(A->rows);
    double blocked = 0;
    const int rc = la_lu(A, piv, &blocked);
    dbl(dm)[0] = blocked;
    if (rc == kBroke) return;
    if (flopout(A)) return;
    if (rc == 0)
        for (i32 i = 0; i < k; ++i) dbl(p)[i] = static_cast<double>(piv.get()[i]);
    if (rc < 0) {
        xrcstate.m_xrc = -rc;
        return;
    }
    resultvoid(nargs);
}

// Solves A*X = B, B replaced by X; A is emptied. The flag is 1 when A is
// singular.
void bi_lusolve_la(int nargs) {
    mvm.m_xeqerrid = "_lusolve_la()";
    mobjdf* A = arg(nargs, 0);
    mobjdf* B = arg(nargs, 1);
    if (notmat(A) || notarray(A) || notnum(A) || notsquare(A) || notmat(B) || notarray(B) || notnum(B) ||
        nottol(nargs))
        return;
    if (B->rows != A->rows) return void(fail(3200));
    if (A->eltype != B->eltype) return void(fail(3250));
    if (same(A, B)) return;
    int flag = 0;
    const int eltype = A->eltype;
    if (hasmissing(A, true) || hasmissing(B, true)) {
        fillwithmissing(B);
    } else if (A->rows > 0) {
        lapack_buf<lapack_int> piv(A->rows);
        if (!factored(A, piv, B)) return;
        if (issingular(A, tolof(nargs))) {
            fillwithmissing(B);
            flag = 1;
        } else if (B->cols > 0) {
            if (flopin(B)) return;
            const lapack_int n = A->rows, nrhs = B->cols;
            lapack_int info = 0;
            const int status = lapack_run([&] {
                if (iscx(A)) zgetrs_("N", &n, &nrhs, dbl(A), &n, piv.get(), dbl(B), &n, &info, 1);
                else dgetrs_("N", &n, &nrhs, dbl(A), &n, piv.get(), dbl(B), &n, &info, 1);
            });
            if (status != 0) {
                fillwithmissing(B);
                return void(fail(kXrcBreak));
            }
            if (info != 0) return void(fail(3930));
            if (flopout(B)) return;
        }
    }
    if (m_remkmat(A, eltype, 0, 0, 0)) return;
    resultdbl(nargs, flag);
}

// A replaced by its inverse; dm receives the inversion's blocked indicator.
// The flag is 1 when A is singular.
void bi_luinv_la(int nargs) {
    mvm.m_xeqerrid = "_luinv_la()";
    mobjdf* A = arg(nargs, 0);
    mobjdf* dm = arg(nargs, 1);
    if (notmat(A) || notarray(A) || notnum(A) || notsquare(A) || notmat(dm) || not1x1(dm) || notrealarg(dm) ||
        notarray(dm) || nottol(nargs) || same(A, dm))
        return;
    if (hasmissing(A, true)) {
        fillwithmissing(A);
        return resultdbl(nargs, 0);
    }
    const lapack_int n = A->rows;
    if (n == 0) {
        dbl(dm)[0] = 0;
        return resultdbl(nargs, 0);
    }
    lapack_buf<lapack_int> piv(n);
    if (!factored(A, piv, A)) return;
    if (issingular(A, tolof(nargs))) {
        fillwithmissing(A);
        return resultdbl(nargs, 1);
    }
    const bool cx = iscx(A);
    const lapack_int nb = lapack_blocksize(cx ? "ZGETRI" : "DGETRI", n, -1, -1, -1);
    const lapack_int lwork = nb > 0 ? n * nb : 1;
    lapack_buf<double> work(cx ? 2 * lwork : lwork);
    if (!work) {
        fillwithmissing(A);
        return void(fail(3900));
    }
    lapack_int info = 0;
    const int status = lapack_run([&] {
        if (cx) zgetri_(&n, dbl(A), &n, piv.get(), work.get(), &lwork, &info);
        else dgetri_(&n, dbl(A), &n, piv.get(), work.get(), &lwork, &info);
    });
    if (status != 0 || info != 0) {
        fillwithmissing(A);
        if (status != 0) return void(fail(kXrcBreak));
        if (info < 0) return void(fail(3930));
        return resultdbl(nargs, 1);
    }
    dbl(dm)[0] = 2 <= nb && nb < n ? 1.0 : 0.0;
    if (flopout(A)) return;
    resultdbl(nargs, 0);
}

}  // namespace

void kova_bi_lu_install() {
    cbilist[222] = bi_lud2_la;
    cbilist[223] = bi_luinv_la;
    cbilist[224] = bi_lusolve_la;
}

}  // namespace talvo
