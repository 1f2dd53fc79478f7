// Kova's Householder QR built-ins over LAPACK: the column-pivoted
// factorisation _hqrdp_la (GEQP3), the first columns of Q from the stored
// reflectors _hqrdq1 (ORGQR / UNGQR), and the product of Q or its transpose
// with a matrix _hqrdmult (ORMQR / UNMQR). All modify their arguments in place.
#include <algorithm>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/numerics/kova_lapack.h"

namespace talvo {

using namespace kovabi;

namespace {

// The comparison stands before fail(), so an error code is set only when the check trips. Callers
// chain these helpers with ||, and the first one that trips ends the call.
bool notrow(const mobjdf* m) { return m->rows != 1 && fail(3202); }
bool mixedtype(const mobjdf* a, const mobjdf* b) { return a->eltype != b->eltype && fail(3250); }
// LAPACK reads cols(H) reflector scalars from tau.
bool shorttau(const mobjdf* h, const mobjdf* tau) { return nel(tau) < h->cols && fail(3200); }

// The pivot vector of a pivoted factorisation of an n-column matrix, in its
// final 1 x n shape; false with 3200 (or 3900) when it does not fit.
bool pivotshape(mobjdf* p, i32 n) {
    // A missing scalar p means that no column is marked: with n = 3 it is re-made as the row (0,
    // 0, 0), which leaves all three columns free to be pivoted.
    if (isscalar(p)) {
        if (miss(dbl(p)[0])) {
            if (m_remkmat(p, kElReal, 0, 1, n)) return false;
            std::fill_n(dbl(p), n, 0.0);
            return true;
        }
        return n == 1 || fail(3200);
    }
    return p->cols == n || fail(3200);
}

// On success A holds R in its upper triangle and the reflectors below it, tau their scalars, and p
// the 1-based source columns: p[j] = k says that column j of Q*R is column k of the old A.
void hqrdp_u(mobjdf* a, mobjdf* tau, mobjdf* p) {
    if (notmat(a) || notarray(a) || notnum(a) || notmat(tau) || notarray(tau) || notmat(p) || notarray(p) ||
        notrealarg(p) || notrow(p))
        return;
    // tau and p are re-made: neither may be A or the other.
    if (notdistinct({a, tau, p})) return;
    if (a->cols > a->rows) {
        fail(3200);
        return;
    }
    const i32 m = a->rows, n = a->cols;
    if (m_remkmat(tau, a->eltype, 0, 1, n) || !pivotshape(p, n)) return;
    if (m == 0 || n == 0) return;
    // No factorisation is tried with missing values. The pivots still form a valid permutation,
    // the identity 1..n, so p can be used as an index afterwards.
    if (hasmissing(a, true)) {
        fillwithmissing(a);
        fillwithmissing(tau);
        for (i32 j = 0; j < n; ++j) dbl(p)[j] = j + 1;
        return;
    }
    // The pivot marks are checked before A is touched.
    lapack_buf<lapack_int> jpvt(n);
    if (!jpvt) return void(fail(3900));
    // LAPACK moves columns with a nonzero mark to the front and pivots only the free ones: marks
    // (0, 1, 0) put column 2 first. A missing mark is neither 0 nor 1 and also ends in 3300. By
    // now tau has been re-made, but A is unchanged.
    for (i32 j = 0; j < n; ++j) {
        const double v = dbl(p)[j];
        if (v != 0.0 && v != 1.0) return void(fail(3300));
        jpvt.get()[j] = static_cast<lapack_int>(v);
    }
    const bool real = isreal(a);
    const lapack_int M = m, N = n;
    const lapack_int nb = std::max<lapack_int>(lapack_blocksize(real ? "DGEQRF" : "ZGEQRF", M, N, -1, -1), 1);
    // With nb held at 1 or more, the real size never drops below GEQP3's minimum of 3N + 1: N = 4
    // and nb = 1 give 8 + 5 = 13. In the complex case lwork counts complex elements, hence the
    // doubled buffer.
    const lapack_int lwork = real ? 2 * N + (N + 1) * nb : (N + 1) * nb + 2 * N;
    lapack_buf<double> work(real ? lwork : 2 * lwork), rwork(real ? 0 : 2 * N);
    if (!work || !rwork) return void(fail(3900));
    if (flopin(a)) return;
    lapack_int info = 0;
    const int status = lapack_run([&] {
        if (real)
            dgeqp3_(&M, &N, dbl(a), &M, jpvt.get(), dbl(tau), work.get(), &lwork, &info);
        else
            zgeqp3_(&M, &N, dbl(a), &M, jpvt.get(), dbl(tau), work.get(), &lwork, rwork.get(), &info);
    });
    // After a break nothing is converted back: a block filled with missing values reads the same
    // in either storage order.
    if (status) {
        fillwithmissing(a);
        fillwithmissing(p);
        fillwithmissing(tau);
        return void(fail(kXrcBreak));
    }
    for (i32 j = 0; j < n; ++j) dbl(p)[j] = static_cast<double>(jpvt.get()[j]);
    // A real tau is a single row, whose layout is the same in both orders. A complex tau comes
    // back as interleaved pairs and must be split into Kova's two planes.
    if (flopout(a) || (iscx(tau) && flopout(tau))) return;
    if (info != 0) fail(3930);
}

void bi_hqrdp_la(int n) {
    mvm.m_xeqerrid = "_hqrdp_la()";
    hqrdp_u(arg(n, 0), arg(n, 1), arg(n, 2));
    if (!xrcstate.m_xrc) resultvoid(n);
}

// Expands the n reflectors stored in h into the first n columns of Q, over h itself. The R that
// hqrdp_u leaves in the upper triangle is overwritten, so a caller who needs it must copy it
// first.
void hqrdq1_u(mobjdf* h, mobjdf* tau) {
    if (notmat(h) || notarray(h) || notnum(h) || notmat(tau) || notarray(tau) || notnum(tau) || notrow(tau) ||
        mixedtype(h, tau) || notdistinct({h, tau}))
        return;
    const i32 m = h->rows, n = h->cols;
    if (m > 0 && n > 0 && shorttau(h, tau)) return;
    if (hasmissing(h, true) || hasmissing(tau, true)) {
        fillwithmissing(h);
        return;
    }
    if (m == 0 || n == 0) return;
    const bool real = isreal(h);
    const lapack_int M = m, N = n;
    const lapack_int lwork =
        std::max<lapack_int>(lapack_blocksize(real ? "DORGQR" : "ZUNGQR", M, N, N, -1), 1) * std::max<lapack_int>(N, 1);
    lapack_buf<double> work(real ? lwork : 2 * lwork);
    if (!work) return void(fail(3900));
    if (flopin(h) || flopin(tau)) {
        // The conversion's error code is kept across the fill, so it is the one reported.
        const int rc = xrcstate.m_xrc;
        fillwithmissing(h);
        xrcstate.m_xrc = rc;
        return;
    }
    lapack_int info = 0;
    const int status = lapack_run([&] {
        if (real)
            dorgqr_(&M, &N, &N, dbl(h), &M, dbl(tau), work.get(), &lwork, &info);
        else
            zungqr_(&M, &N, &N, dbl(h), &M, dbl(tau), work.get(), &lwork, &info);
    });
    // tau is only input here, so it returns to Kova's order before the break is looked at; h is
    // converted only if the run completed.
    if (flopout(tau)) return;
    if (status) {
        fillwithmissing(h);
        return void(fail(kXrcBreak));
    }
    if (flopout(h)) return;
    if (info != 0) fail(3930);
}

void bi_hqrdq1(int n) {
    mvm.m_xeqerrid = "_hqrdq1()";
    hqrdq1_u(arg(n, 0), arg(n, 1));
    if (!xrcstate.m_xrc) resultvoid(n);
}

// Replaces y by Q*y when t is 0 and by Q'*y otherwise, applying the reflectors directly without
// forming the m x m matrix Q. The shape of y stays the same.
void hqrdmult_u(mobjdf* h, mobjdf* tau, mobjdf* y, const mobjdf* t) {
    if (notmat(h) || notarray(h) || notnum(h) || notmat(tau) || notarray(tau) || notnum(tau) || notrow(tau) ||
        notmat(y) || notarray(y) || notnum(y) || notmat(t) || notarray(t) || notrealarg(t) || not1x1(t) ||
        mixedtype(h, tau) || mixedtype(h, y) || notdistinct({h, tau, y}))
        return;
    const bool real = isreal(h);
    // For complex data the transpose is the conjugate one, which is what UNMQR takes as 'C'.
    const char op = first(t) == 0.0 ? 'N' : real ? 'T' : 'C';
    if (y->rows != h->rows) {
        fail(3200);
        return;
    }
    if (h->rows == 0 || y->cols == 0) return;
    if (shorttau(h, tau)) return;
    if (hasmissing(h, true) || hasmissing(tau, true) || hasmissing(y, true)) {
        fillwithmissing(y);
        return;
    }
    const lapack_int M = y->rows, N = y->cols, K = h->cols;
    lapack_int info = 0, lwork = -1;
    // The lambda sees lwork by reference. It is called first with -1, which only asks for the
    // workspace size, and again once lapack_lwork has stored the real size.
    auto call = [&](double* work) {
        if (real)
            dormqr_("L", &op, &M, &N, &K, dbl(h), &M, dbl(tau), dbl(y), &M, work, &lwork, &info, 1, 1);
        else
            zunmqr_("L", &op, &M, &N, &K, dbl(h), &M, dbl(tau), dbl(y), &M, work, &lwork, &info, 1, 1);
    };
    double query[2] = {0.0, 0.0};
    call(query);
    if (info != 0) return void(fail(3930));
    if (lapack_lwork(query[0], &lwork)) return;
    lapack_buf<double> work(real ? lwork : 2 * lwork);
    if (!work) return void(fail(3900));
    if (flopin(h) || flopin(y) || flopin(tau)) return void(fail(3900));
    const int status = lapack_run([&] { call(work.get()); });
    // h and tau are inputs and go back to Kova's order whether or not the run was broken off.
    // After a break y is filled instead of converted.
    if (flopout(h) || flopout(tau)) return void(fail(3900));
    if (status) {
        fillwithmissing(y);
        return void(fail(kXrcBreak));
    }
    if (flopout(y)) return void(fail(3900));
    if (info != 0) fail(3930);
}

void bi_hqrdmult(int n) {
    mvm.m_xeqerrid = "_hqrdmult()";
    hqrdmult_u(arg(n, 0), arg(n, 1), arg(n, 2), arg(n, 3));
    // hqrdmult_u returns nothing, so m_xrc is the only sign of failure; the void result is given
    // only when it is still 0.
    if (!xrcstate.m_xrc) resultvoid(n);
}

}  // namespace

void kova_bi_qr_install() {
    cbilist[225] = bi_hqrdp_la;
    cbilist[226] = bi_hqrdmult;
    cbilist[227] = bi_hqrdq1;
}

}  // namespace talvo
