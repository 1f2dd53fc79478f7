// The Kova built-in _cholesky(): the lower-triangular Cholesky factor of a
// real symmetric or complex Hermitian matrix, in place, through LAPACK.
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/numerics/kova_lapack.h"

namespace talvo {

using namespace kovabi;

namespace {

// The failure pattern: missing on and below the diagonal, 0 above, in both
// planes of a complex matrix.
void cholfail(mobjdf* A) {
    const i64 n = A->rows, N = n * n;
    double* d = dbl(A);
    for (int plane = 0; plane < (iscx(A) ? 2 : 1); ++plane)
        for (i64 i = 0; i < n; ++i)
            for (i64 j = 0; j < n; ++j) d[plane * N + i * n + j] = j <= i ? kKovaMisval : 0.0;
}

void zeroupper(mobjdf* A) {
    const i64 n = A->rows, N = n * n;
    double* d = dbl(A);
    for (int plane = 0; plane < (iscx(A) ? 2 : 1); ++plane)
        for (i64 i = 0; i < n; ++i)
            for (i64 j = i + 1; j < n; ++j) d[plane * N + i * n + j] = 0.0;
}

}  // namespace

// A checked square real or complex array replaced by its factor, or by the
// failure pattern (not positive definite, missing values, a break with
// m_xrc 1, a library argument error with 3930).
void bi_cholesky_u(mobjdf* A) {
    const lapack_int n = A->rows;
    if (n == 0) return;
    if (hasmissing(A, true)) return cholfail(A);
    lapack_int info = 0;
    int status;
    if (isreal(A)) {
        // The row-major block is the column-major transpose: its upper
        // triangle is A's lower one, and so is the factor left there.
        status = lapack_run([&] { dpotrf_("U", &n, dbl(A), &n, &info, 1); });
    } else {
        if (flopin(A)) return;
        status = lapack_run([&] { zpotrf_("L", &n, dbl(A), &n, &info, 1); });
        if (status == 0 && info == 0 && flopout(A)) return cholfail(A);
    }
    if (status != 0 || info != 0) {
        cholfail(A);
        if (status != 0) xrcstate.m_xrc = kXrcBreak;
        else if (info < 0) xrcstate.m_xrc = 3930;
        return;
    }
    zeroupper(A);
}

namespace {

void bi_cholesky(int n) {
    mvm.m_xeqerrid = "_cholesky()";
    mobjdf* A = arg(n, 0);
    if (notmat(A) || notarray(A) || notnum(A) || notsquare(A)) return;
    bi_cholesky_u(A);
    if (xrcstate.m_xrc) return;
    resultvoid(n);
}

}  // namespace

void kova_bi_chol_install() { cbilist[287] = bi_cholesky; }

}  // namespace talvo
