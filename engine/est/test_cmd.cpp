// _test: Wald tests of linear restrictions R b = q on the current
// coefficients, with the variance e(V) as reported.
//
//   _test [restrictions] [, accumulate notest]
//
// The restrictions are those of lincons.h (a coefficient list, exp = exp,
// several in parentheses, [eq1 = eq2], [eq]). Nothing typed repeats the last
// test; accumulate adds the restrictions to those of the last test. The
// statistic is W = (Rb - q)'(RVR')^-1 (Rb - q); a restriction dependent on
// those before it is dropped with " Constraint %d dropped" and r is the
// number kept. With e(df_r) posted the test is F = W/r with (r, df_r)
// degrees of freedom, otherwise chi2(r) = W. Results: r(F) or r(chi2),
// r(df), r(df_r), r(p), r(drop). The last test is kept as the kind-5 object
// "test" (K, then each row's R and q), so it goes with the results.
#include "engine/est/test_cmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_state.h"
#include "engine/est/lincons.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/scalars.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {


namespace {

// The restriction text: the line up to its top-level comma.
std::string spec_text(const char* p, const char** opts) {
    int depth = 0;
    const char* s = p;
    for (; *s; ++s) {
        if (*s == '(' || *s == '[') ++depth;
        if ((*s == ')' || *s == ']') && depth > 0) --depth;
        if (*s == ',' && depth == 0) break;
    }
    *opts = s;
    return std::string(p, static_cast<std::size_t>(s - p));
}

bool load_last(int K, std::vector<consrow>* rows) {
    int n = 0;
    const auto* p = static_cast<const double*>(dmfind("test", kDmEstResult, &n));
    if (!p || static_cast<int>(p[0]) != K) return false;
    rows->clear();
    for (int i = 0; i < n; ++i) {
        consrow r;
        r.R.assign(p + 1 + static_cast<std::size_t>(i) * (K + 1), p + 1 + static_cast<std::size_t>(i) * (K + 1) + K);
        r.q = p[1 + static_cast<std::size_t>(i) * (K + 1) + K];
        rows->push_back(r);
    }
    return true;
}

int save_last(int K, const std::vector<consrow>& rows) {
    std::vector<double> d(1 + rows.size() * (static_cast<std::size_t>(K) + 1));
    d[0] = K;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::copy(rows[i].R.begin(), rows[i].R.end(), d.begin() + 1 + static_cast<std::ptrdiff_t>(i * (K + 1)));
        d[1 + i * (K + 1) + static_cast<std::size_t>(K)] = rows[i].q;
    }
    while (void* old = dmfind0("test", kDmEstResult)) dmrm(old);
    return dmsave("test", kDmEstResult, static_cast<int>(rows.size()), d.data(), d.size() * sizeof(double)) ? 0 : error(950);
}

std::string fmt(const char* f, double v) { return est_fmt(f, v); }

int out(const std::string& s) {
    return spoutat(1, s.c_str());
}

int wald(const std::vector<consrow>& rows, const coefnames& c, bool show) {
    matdf bh, vh;
    if (!matset_f("_b", kDmEstResult, &bh) || !matset_f("VCE", kDmEstResult, &vh) || vh.rows != c.K) return error(301);
    const double scale = scalarhooks.est_vce_scale ? scalarhooks.est_vce_scale("VCE", kDmEstResult) : 1.0;
    const int r = static_cast<int>(rows.size());
    if (r + 1 > memlimits.matsize) return error(908);
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> A(ms * static_cast<std::size_t>(r > 0 ? r : 1), 0.0), u(static_cast<std::size_t>(r));
    std::vector<double> RV(static_cast<std::size_t>(c.K));
    for (int i = 0; i < r; ++i) {
        const std::vector<double>& Ri = rows[static_cast<std::size_t>(i)].R;
        double rb = 0;
        for (int j = 0; j < c.K; ++j) {
            rb += Ri[static_cast<std::size_t>(j)] * matel(bh, 0, j);
            double s = 0;
            for (int k = 0; k < c.K; ++k) s += Ri[static_cast<std::size_t>(k)] * matel(vh, k, j) * scale;
            RV[static_cast<std::size_t>(j)] = s;
        }
        u[static_cast<std::size_t>(i)] = rb - rows[static_cast<std::size_t>(i)].q;
        for (int l = i; l < r; ++l) {
            double s = 0;
            for (int j = 0; j < c.K; ++j) s += RV[static_cast<std::size_t>(j)] * rows[static_cast<std::size_t>(l)].R[static_cast<std::size_t>(j)];
            A[static_cast<std::size_t>(i) * ms + static_cast<std::size_t>(l)] = s;
        }
    }
    // Pivots in the order of the restrictions, so a later dependent one drops.
    std::vector<int> order(static_cast<std::size_t>(r) + 1);
    for (int i = 0; i < r; ++i) order[static_cast<std::size_t>(i)] = i;
    order[static_cast<std::size_t>(r)] = -1;
    if (r > 0)
        if (const int rc = matrinf(A.data(), 0, r - 1, order.data(), -1); rc) return rc;
    if (show) {
        for (int i = 0; i < r; ++i)
            if (const int rc = out(consrow_text(rows[static_cast<std::size_t>(i)], c, i + 1) + "\n"); rc) return rc;
        if (const int rc = out("\n"); rc) return rc;
    }
    int rank = 0, dropped = 0;
    double W = 0;
    for (int i = 0; i < r; ++i) {
        if (A[static_cast<std::size_t>(i) * ms + static_cast<std::size_t>(i)] == 0) {
            ++dropped;
            char buf[64];
            std::snprintf(buf, sizeof buf, "       Constraint %d dropped\n", i + 1);
            if (show)
                if (const int rc = out(buf); rc) return rc;
            continue;
        }
        ++rank;
        for (int l = 0; l < r; ++l)
            W += u[static_cast<std::size_t>(i)] * A[static_cast<std::size_t>(i) * ms + static_cast<std::size_t>(l)] * u[static_cast<std::size_t>(l)];
    }
    const double dot = misval_code(0);
    const double df_r = estval_get_double("df_r");
    retval_clear();
    char buf[200];
    if (df_r < dot) {
        const double F = rank > 0 ? W / rank : dot;
        const double p = rank > 0 ? ftail2(rank, df_r, F) : dot;
        std::snprintf(buf, sizeof buf, "%7sF(%3d,%6.0f) =%8s\n%12sProb > F =%10s\n", "", rank, df_r,
                      fmt("%8.2f", F).c_str(), "", fmt("%10.4f", p).c_str());
        if (show && rank > 0)
            if (const int rc = out(buf); rc) return rc;
        retval_set_scalar("F", F);
        retval_set_scalar("df_r", df_r);
        retval_set_scalar("p", p);
    } else {
        const double chi2 = rank > 0 ? W : dot;
        const double p = rank > 0 ? chi2tail2(rank, chi2) : dot;
        std::snprintf(buf, sizeof buf, "%11schi2(%3d) =%8s\n%9sProb > chi2 =%10s\n", "", rank,
                      fmt("%8.2f", chi2).c_str(), "", fmt("%10.4f", p).c_str());
        if (show && rank > 0)
            if (const int rc = out(buf); rc) return rc;
        retval_set_scalar("chi2", chi2);
        retval_set_scalar("p", p);
    }
    retval_set_scalar("df", rank);
    retval_set_scalar("drop", dropped > 0 ? 1 : 0);
    return 0;
}

}  // namespace

int test() {
    const char* opts = nullptr;
    const std::string whole = wheretok();
    const std::string spec = spec_text(wheretok(), &opts);
    if (estres.lastest == 0) return error(301);
    // After anova a term list is tested term by term; nothing typed
    // before the options leaves the ordinary test.
    if (leclass() == 9) return not_available("test after manova");
    if (leclass() == 2 && anovahooks.anova_test_hook)
        if (const int rc = anovahooks.anova_test_hook(whole.c_str()); rc != -1) return rc;
    // Options after the comma.
    settok(const_cast<char*>(opts));
    if (const int rc = parse_ifinopts({.vable = perm_notallowed, .ifable = perm_notallowed,
                                       .oable = perm_notallowed, .opable = perm_allowed}); rc) return rc;
    const bool accum = findopt("accumulate", 1, 0) == 1;
    const bool show = findopt("test", 3, 1) == 1;
    if (const int rc = chkopt(); rc) return rc;
    coefnames c;
    if (const int rc = load_coefnames(&c); rc) return rc;
    std::vector<consrow> rows, last;
    const bool haslast = load_last(c.K, &last);
    if (constrcl(spec.c_str()) == kConsEmpty) {
        if (!haslast || accum) return error(302);
        rows = last;
    } else {
        if (const int rc = parse_restrictions(spec.c_str(), c, &rows); rc) return rc;
        if (accum) {
            if (!haslast) return error(302);
            rows.insert(rows.begin(), last.begin(), last.end());
        }
    }
    if (const int rc = wald(rows, c, show); rc) return rc;
    return save_last(c.K, rows);
}

}  // namespace talvo

namespace talvo {
void register_builtins_test(builtin_binder& b) { b.bind("test", test); }
}  // namespace talvo
