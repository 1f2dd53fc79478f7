// Posterior moments and mass-point weights of _gllamm_lnu: closing the lower
// level's moment sums by its integral (getvars, v_norm_1), adding the
// current point to the moment sums of the level (pmeanvar1) and to the point
// weights (pmeanvar2), all on the scale of the level's running integral.
#include <new>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/gllamm/gllamm_svc.h"

namespace talvo::gllamm {

namespace {

// The moment list of level l with bound n into out: 0 or a return code.
int momentlist(int l, int n, int t, std::vector<i32>* out) {
    auto add = [&](int v) {
        if (v < 0) return -v;
        out->push_back(v);
        return 0;
    };
    for (i64 i = 1; i <= i64{n} - 1; ++i) {
        if (const int rc = add(my_mac_lookup("HG_E", static_cast<int>(i), l, -1)); rc) return rc;
        if (const int rc = add(my_mac_lookup("HG_V", static_cast<int>(i), static_cast<int>(i), l)); rc) return rc;
        for (i64 j = i + 1; j <= i64{t} - 1; ++j)
            if (const int rc = add(my_mac_lookup("HG_V", static_cast<int>(j), static_cast<int>(i), l)); rc) return rc;
    }
    return 0;
}

// The unit values of the sortlst units, per observation of the range:
// extra, lfaclv and lprodlv at the unit's last observation.
struct unitvals {
    std::vector<double> extra, lfac, lprod;
};
int fill_unitvals(const gllammlnudf& r, unitvals* u) {
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    const std::size_t n = f1 >= f0 ? static_cast<std::size_t>(f1 - f0 + 1) : 0;
    try {
        u->extra.resize(n);
        u->lfac.resize(n);
        u->lprod.resize(n);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    double ex = 0, lf = 0, lp = 0;
    for (i32 o = f1; o >= f0; --o) {
        if (unit_ends(r.sortlst, r.nsortlst, o, f1)) {
            ex = talvo_data(r.extra, o);
            lf = talvo_data(r.lfaclv, o);
            lp = talvo_data(r.lprodlv, o);
        }
        const std::size_t q = static_cast<std::size_t>(o - f0);
        u->extra[q] = ex;
        u->lfac[q] = lf;
        u->lprod[q] = lp;
    }
    return 0;
}

// Runs f(o, q) over the range in parallel shares (q the position in it).
template <class F>
void range_update(F&& f) {
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    const i64 n = f1 >= f0 ? i64{f1} - f0 + 1 : 0;
    for_each_share(pass_split(n), n, [&](int, i64 lo, i64 hi) {
        for (i64 q = lo; q < hi; ++q) f(static_cast<i32>(f0 + q), static_cast<std::size_t>(q));
    });
}

int v_norm_2(gllammlnudf& r, std::vector<i32>& A, std::vector<i32>& B) {
    const int N = int4ofdouble(mymatel(r.M_nrfc, 1, r.levno - 1));
    if (N > 1) {
        if (const int rc = momentlist(r.levno, N, r.t, &A); rc) return rc;
        if (const int rc = momentlist(r.levno - 1, N, r.t, &B); rc) return rc;
    }
    if (A.empty()) return brk();
    unitvals u;
    if (const int rc = fill_unitvals(r, &u); rc) return rc;
    range_update([&](i32 o, std::size_t q) {
        const double sc = stexp(u.extra[q]);
        const double w = stexp(madd(madd(talvo_data(r.work, o), u.lprod[q]), u.lfac[q]));
        for (std::size_t k = 0; k < A.size(); ++k)
            store(A[k], o, madd(mmul(sc, talvo_data(A[k], o)), mmul(talvo_data(B[k], o), w)));
    });
    return brk();
}

int v_norm_3(gllammlnudf& r, std::vector<i32>& list, int m) {
    for (int j = 1; j <= m; ++j) {
        const int v = my_mac_lookup("HG_p", j, -1, -1);
        if (v < 0) return -v;
        list.push_back(v);
    }
    unitvals u;
    if (const int rc = fill_unitvals(r, &u); rc) return rc;
    range_update([&](i32 o, std::size_t q) {
        const double sc = stexp(u.extra[q]);
        for (int j = 0; j < m - 1; ++j) store(list[static_cast<std::size_t>(j)], o, mmul(sc, talvo_data(list[static_cast<std::size_t>(j)], o)));
        store(list[static_cast<std::size_t>(m - 1)], o, stexp(madd(madd(talvo_data(r.work, o), u.lprod[q]), u.lfac[q])));
    });
    return brk();
}

}  // namespace

int getvars(gllammlnudf& r) {
    r.prvlist.clear();
    if (momentlist(r.levno - 1, r.h, r.t, &r.prvlist)) return -1;
    return static_cast<int>(r.prvlist.size());
}

int v_norm_1(gllammlnudf& r) {
    const i32 f0 = ifin.nobs1, f1 = ifin.nobs2;
    if (r.prvlist.empty() || f1 < f0) return brk();
    std::vector<double> div;
    try {
        div.resize(static_cast<std::size_t>(f1 - f0 + 1));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    double d = 0;
    for (i32 o = f1; o >= f0; --o) {
        if (unit_ends(r.prvsort, r.nprvsort, o, f1)) d = talvo_data(r.lintprv, o);
        div[static_cast<std::size_t>(o - f0)] = d;
    }
    range_update([&](i32 o, std::size_t q) {
        const double dv = div[q];
        for (const i32 v : r.prvlist) {
            const double x = talvo_data(v, o);
            double y = stmissing;
            if (dv != 0 && !mis(dv) && !mis(x)) {
                y = x / dv;
                if (mis(y)) y = stmissing;
            }
            store(v, o, y);
        }
    });
    return brk();
}

int pmeanvar1(gllammlnudf& r) {
    std::vector<i32> A, B;
    return v_norm_2(r, A, B);
}

int pmeanvar2(gllammlnudf& r) {
    const int m = int4ofdouble(mymatel(r.M_ip, 0, 1));
    // without a current point there is no weight to store
    if (m < 1 || m == 2147483647) return brk();
    std::vector<i32> list;
    return v_norm_3(r, list, m);
}

}  // namespace talvo::gllamm
