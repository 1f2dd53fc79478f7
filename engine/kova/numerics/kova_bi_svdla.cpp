// Kova's LAPACK singular value decomposition _svd_la (divide and conquer,
// GESDD) for real and complex matrices of any shape: singular values alone,
// with V' and U over A, or with all of U and V'.
#include <algorithm>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/numerics/kova_lapack.h"

namespace talvo {

using namespace kovabi;

namespace {


struct svdargs {
    mobjdf* a;
    mobjdf* u;   // null unless job 'A'
    mobjdf* s;
    mobjdf* vt;  // null with job 'N'
    char job;
};

// The outputs of a decomposition that failed, filled with missing values.
void zapresults(const svdargs& x) {
    fillwithmissing(x.s);
    if (x.vt) fillwithmissing(x.vt);
    if (x.u) fillwithmissing(x.u);
    fillwithmissing(x.a);
}

// The LAPACK calls; the flag, or -1 with m_xrc set.
int svd_la(const svdargs& x) {
    const bool real = isreal(x.a);
    const lapack_int M = x.a->rows, N = x.a->cols, K = std::min(M, N);
    const char job = x.job;
    lapack_int info = 0, lwork = -1;
    double dummy[2] = {0.0, 0.0};
    double* vt = x.vt ? dbl(x.vt) : dummy;
    double* u = x.u ? dbl(x.u) : dummy;
    // Complex: the documented bound, which 5k + 5k^2 alone falls short of
    // when the two dimensions are close.
    const lapack_int lrwork =
        job == 'N' ? 7 * K : std::max(5 * K * K + 5 * K, 2 * std::max(M, N) * K + 2 * K * K + K);
    lapack_buf<lapack_int> iwork(8 * K);
    lapack_buf<double> rwork(real ? 0 : lrwork);
    if (!iwork || !rwork) return flagfail(3900);
    auto call = [&](double* w) {
        if (real)
            dgesdd_(&job, &M, &N, dbl(x.a), &M, dbl(x.s), u, &M, vt, &N, w, &lwork, iwork.get(), &info, 1);
        else
            zgesdd_(&job, &M, &N, dbl(x.a), &M, dbl(x.s), u, &M, vt, &N, w, &lwork, rwork.get(), iwork.get(),
                    &info, 1);
    };
    double query[2] = {0.0, 0.0};
    call(query);
    if (info != 0) return flagfail(3930);
    if (lapack_lwork(query[0], &lwork)) return -1;
    lapack_buf<double> work(real ? lwork : 2 * lwork);
    if (!work) return flagfail(3900);
    if (flopin(x.a)) return -1;
    if (lapack_run([&] { call(work.get()); })) {
        zapresults(x);
        return flagfail(kXrcBreak);
    }
    if (info < 0) return flagfail(3930);
    if (info > 0) {
        zapresults(x);
        return 1;
    }
    if ((job == 'O' && flopout(x.a)) || (x.u && flopout(x.u)) || (x.vt && flopout(x.vt))) return -1;
    return 0;
}

// Checks, shapes and missing values; the flag, or -1 with m_xrc set.
int bi_svd_la_u(const svdargs& x) {
    if (notmat(x.a) || notarray(x.a) || notnum(x.a)) return -1;
    if (notdistinct({x.a, x.u, x.s, x.vt})) return -1;
    const i32 m = x.a->rows, n = x.a->cols;
    if (x.job == 'O' && m < n) return flagfail(3200);
    if (m_remkmat(x.s, kElReal, 0, std::min(m, n), 1)) return -1;
    if (x.vt && m_remkmat(x.vt, x.a->eltype, 0, n, n)) return -1;
    if (x.u && m_remkmat(x.u, x.a->eltype, 0, m, m)) return -1;
    if (hasmissing(x.a, true)) {
        zapresults(x);
        return 1;
    }
    if (m == 0 || n == 0) return 0;
    return svd_la(x);
}

void bi_svd_la(int n) {
    mvm.m_xeqerrid = "_svd_la()";
    svdargs x{arg(n, 0), nullptr, nullptr, nullptr, 'N'};
    switch (n) {
    case 2: x.s = arg(n, 1); break;
    case 3: x = {arg(n, 0), nullptr, arg(n, 1), arg(n, 2), 'O'}; break;
    case 4: x = {arg(n, 0), arg(n, 1), arg(n, 2), arg(n, 3), 'A'}; break;
    default: return void(fail(3001));
    }
    const int flag = bi_svd_la_u(x);
    if (flag < 0) return;
    if (x.job != 'O' && m_remkmat(x.a, x.a->eltype, 0, 0, 0)) return;
    popoff(n);
    pushint(flag);
}

}  // namespace

void kova_bi_svdla_install() { cbilist[284] = bi_svd_la; }

}  // namespace talvo
