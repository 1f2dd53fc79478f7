// Kova built-ins invsym and _invsym: the generalised inverse of a real
// symmetric matrix by the sweep of the command language's matrices (its
// tolerances and pivot rule from `set tol`), rows dependent on those swept
// before coming back as zeros; an optional order vector names the rows
// swept first.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/matrix/sweep.h"

namespace talvo {

using namespace kovabi;

namespace {

// The order list (values less 1, ended by -1) of an order vector for n rows;
// false with 3300 for a value out of 1..n, missing or repeated.
bool orderlist(const mobjdf* ord, i32 n, int* list) {
    const i64 len = nel(ord);
    for (i64 q = 0; q < len; ++q) {
        const double v = rel(ord, q);
        if (!(v >= 1.0 && v < static_cast<double>(n) + 1.0)) return !fail(3300);
        const int r = static_cast<int>(std::trunc(v)) - 1;
        for (i64 p = 0; p < q; ++p)
            if (list[p] == r) return !fail(3300);
        list[q] = r;
    }
    list[len] = -1;
    return true;
}

// Sweeps a (n x n, not a view) in place; 0 or 1 with m_xrc set.
int syminvf(mobjdf* a, const mobjdf* ord) {
    const i32 n = a->rows;
    auto* list = static_cast<int*>(m_malloc(static_cast<std::uint64_t>(n + 1) * sizeof(int)));
    if (!list) return 1;
    list[0] = -1;
    if (ord && !orderlist(ord, n, list)) {
        std::free(list);
        return 1;
    }
    auto* tol = static_cast<double*>(m_malloc(static_cast<std::uint64_t>(n) * 2 * sizeof(double)));
    auto* status = static_cast<unsigned char*>(m_malloc(static_cast<std::uint64_t>(n)));
    int rc = 1;
    if (tol && status) {
        const sweepworkdf w{tol, status, tol + n};
        rc = sweepinv(dbl(a), n, static_cast<std::size_t>(n), w, ord ? list : nullptr) ? fail(kXrcBreak) : 0;
    }
    std::free(list);
    std::free(tol);
    std::free(status);
    return rc;
}

void bi_syminv_work(int n, bool copy) {
    mobjdf* A = arg(n, 0);
    const mobjdf* ord = n == 2 ? arg(n, 1) : nullptr;
    if (notmat(A) || notrealarg(A) || notsquare(A) || notarray(A)) return;
    if (ord && (notmat(ord) || notrealarg(ord) || notvec(ord) || notarray(ord))) return;
    if (ord && nel(ord) > A->rows) return void(fail(3300));
    if (A->rows == 0) {
        if (!copy) return resultvoid(n);
        if (mobjdf* r = m_mkmat(m_tname, kElReal, 0, 0)) result(n, r);
        return;
    }
    const bool missing = hasmissing(A, true);
    if (!missing && ord) {
        // The order is checked before anything is changed or copied.
        auto* list = static_cast<int*>(m_malloc(static_cast<std::uint64_t>(A->rows + 1) * sizeof(int)));
        if (!list) return;
        const bool ok = orderlist(ord, A->rows, list);
        std::free(list);
        if (!ok) return;
    }
    mobjdf* t = copy ? m_dupmat(A) : A;
    if (!t) return;
    const int rc = missing ? fillwithmissing(t) : syminvf(t, ord);
    if (rc) {
        if (copy) mo_freemat(t);
        return;
    }
    if (copy)
        result(n, t);
    else
        resultvoid(n);
}

void bisyminv(int n) {
    mvm.m_xeqerrid = "invsym()";
    bi_syminv_work(n, true);
}
void bi_syminv(int n) {
    mvm.m_xeqerrid = "_invsym()";
    bi_syminv_work(n, false);
}

}  // namespace

void kova_bi_invsym_install() {
    cbilist[127] = bisyminv;
    cbilist[126] = bi_syminv;
}

}  // namespace talvo
