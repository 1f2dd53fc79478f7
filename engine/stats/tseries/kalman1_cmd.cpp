// _kalman1 (handler kalman1): the Kalman filter of a state-space model with
// one observed series over the observations of a time-series dataset,
//
//   state:        xi_t = F xi_{t-1} + disturbance (covariance Q)
//   observation:  y_t  = x_t b' + H' xi_t + noise (variance R)
//
//   _kalman1 yhat mse ll : y F G Q b H Xi W R P [if] [in] [, stateonly p0 primeiter(#)]
//
// stores the one-step prediction, its mean squared error and the
// log-likelihood contribution of every selected observation, and writes the
// final state and its covariance back into Xi and P. Across a gap of g time
// units the state is predicted g times. The regressors are the column names
// of b (time-series operators allowed, _cons the constant).
#include "engine/stats/tseries/kalman1_cmd.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/builtin_table.h"
#include "engine/data/sample.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/sfbase.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/tseries/kalman_ops.h"
#include "engine/stats/tseries/tseries_names.h"

namespace talvo {

namespace {

using sf::miss;
using sf::xlog;


// One matrix read from the command line, held as a full row-major array.
struct kmat {
    std::string name;
    int kind = kMatFull;
    int rows = 0, cols = 0;
    std::vector<double> a;
};

int get_matrix(kmat* m) {
    char name[64];
    matdf h;
    if (int rc = getmatname(name, &h)) return rc;
    m->name = name;
    m->kind = h.kind;
    m->rows = h.rows;
    m->cols = h.cols;
    m->a.assign(static_cast<std::size_t>(h.rows) * static_cast<std::size_t>(h.cols), 0.0);
    if (!m->a.empty()) matloadmatasvec(h, m->a.data());
    return 0;
}

int level3(const char* text) {
    return spoutat(3, text);
}

// The product check: form 0 "(a)(b)", 1 "(a')(b)", 2 "(a)(b')".
int conform_mult(bool ok, int form, const kmat& a, const char* an, const kmat& b, const char* bn) {
    if (ok) return 0;
    char line[80];
    std::snprintf(line, sizeof line, form == 0 ? "(%s)(%s)\n" : form == 1 ? "(%s')(%s)\n" : "(%s)(%s')\n", an, bn);
    level3(line);
    if (a.rows == 1 && a.cols == 1) {
        level3("matrix 1 wants to be a scalar\n");
        return 503;
    }
    if (b.rows == 1 && b.cols == 1) {
        level3("matrix 2 wants to be a scalar\n");
        return 503;
    }
    return error(503);
}

int conform_add(bool ok, const char* an, const char* bn) {
    if (ok) return 0;
    char line[80];
    std::snprintf(line, sizeof line, "%s + %s\n", an, bn);
    level3(line);
    return 503;  // the line names the sum; no second message
}

int kalman1_u() {
    if (int rc = rcpxeqinit()) return rc;
    int vyhat = 0, vmse = 0, vll = 0, vy = 0;
    if (int rc = read_varname(&vyhat)) return rc;
    if (int rc = read_varname(&vmse)) return rc;
    if (int rc = read_varname(&vll)) return rc;
    if (int rc = gtokis(':')) return rc;
    if (int rc = read_varname(&vy)) return rc;
    kmat m[9];
    for (kmat& x : m)
        if (int rc = get_matrix(&x)) return rc;
    if (int rc = parse_ifinopts({.vable = perm_notallowed, .ifable = perm_allowed, .oable = perm_allowed,
                                 .opable = perm_allowed}))
        return rc;
    const bool stateonly = findopt("stateonly", 1, 0) == 1;
    const bool p0 = findopt("p0", 1, 0) == 1;
    double piv[1] = {0};
    const int npi = findoptv("primeiter", 5, piv, 1, 0);
    const double primeiter = npi > 0 ? piv[0] : 0.0;
    if (int rc = chkopt()) return rc;

    kmat &F = m[0], &Q = m[2], &b = m[3], &H = m[4], &Xi = m[5], &R = m[7], &P = m[8];
    if (int rc = conform_mult(H.rows == Xi.rows, 1, H, "H", Xi, "Xi")) return rc;
    if (int rc = conform_mult(P.cols == H.rows, 0, P, "P", H, "H")) return rc;
    if (int rc = conform_mult(P.rows == H.rows, 1, P, "P", H, "H")) return rc;
    if (int rc = conform_mult(F.cols == P.rows, 0, F, "F", P, "P")) return rc;
    if (int rc = conform_mult(F.cols == Xi.rows, 0, F, "F", Xi, "Xi")) return rc;
    if (int rc = conform_add(R.rows == H.cols && R.cols == H.cols, "H", "R")) return rc;
    if (int rc = conform_add(Q.rows == F.cols && Q.cols == F.cols, "F", "Q")) return rc;
    if (b.rows != 1) return error(503);
    if (b.cols > memlimits.matsize) return error(908);
    // The recursion filters one observed series: H must be a column.
    if (H.cols != 1) {
        level3("H must have one column: one observed series\n");
        return error(503);
    }
    const int J = Xi.rows, k = b.cols;
    vlist.lnvar = 0;
    rcpstore.recipeheap_next = 0;
    {
        std::int32_t ns = 0;
        const mstripedf* s = find_mstripe(b.name.c_str(), kDmMatrix, 1, &ns);
        std::vector<mstripedf> names(static_cast<std::size_t>(k));
        for (int j = 0; j < k; ++j) {
            if (s && j < ns) names[static_cast<std::size_t>(j)] = s[j];
            else {
                names[static_cast<std::size_t>(j)] = mstripedf{};
                put_simple_siname(&names[static_cast<std::size_t>(j)], default_mstripe_name("c", j + 1).c_str());
            }
        }
        if (int rc = sysvarlist_from_mstripe(names.data(), k, 0, nullptr)) return error(rc);
    }

    std::vector<double>& xi = Xi.a;
    std::vector<double>& p = P.a;
    std::vector<double> w1(static_cast<std::size_t>(J) * J), w2(static_cast<std::size_t>(J) * J),
        gain(static_cast<std::size_t>(J));
    const double log2pi = std::log(double2p);
    const int tvar = rcpctx.rcp_tvar;
    bool first = true;
    double tau = 0;
    for (std::int32_t t = ifin.nobs1; t <= ifin.nobs2; ++t) {
        if (int rc = loopbreak()) return rc;
        if (!selobs(t)) continue;
        const double tt = talvo_data(tvar, t);
        if (miss(tt)) return error(451);
        if (first) {
            tau = (p0 ? tt : tt - 1) - primeiter;
            first = false;
        }
        double sigma = tau - 1;
        while (tt > tau) {
            if (tau == sigma) return error(451);
            sigma = tau;
            kalman_predict(F.a.data(), Q.a.data(), J, xi.data(), p.data(), w1.data(), w2.data());
            if (int rc = loopbreak()) return rc;
            tau += 1;
        }
        tau = tt;
        double xb = 0;
        for (int j = 0; j < k; ++j) {
            const double bj = b.a[static_cast<std::size_t>(j)];
            if (vlist.varlist_vr[static_cast<std::size_t>(j)] == 0) {
                xb += bj;
                continue;
            }
            const double x = rtalvo_data(j, t);
            if (miss(x)) {
                xb = stmissing;
                break;
            }
            xb += bj * x;
        }
        double hx = 0, f = 0;
        kalman_observe(H.a.data(), R.a[0], J, xi.data(), p.data(), &hx, &f);
        const double yhat = miss(xb) ? stmissing : xb + hx;
        store(vyhat, t, yhat);
        store(vmse, t, f);
        const double y = talvo_data(vy, t);
        if (miss(yhat) || miss(y)) {
            store(vll, t, 0.0);
            continue;
        }
        const double v = y - yhat;
        store(vll, t, -(log2pi + xlog(f) + v * v / f) / 2);
        if (stateonly) continue;
        double finv = f;
        {
            double tol = 0, pivrow = 0;
            unsigned char status = 0;
            if (int rc = sweepinv(&finv, 1, 1, sweepworkdf{&tol, &status, &pivrow}, nullptr)) return rc;
        }
        kalman_update(H.a.data(), finv, v, J, xi.data(), p.data(), gain.data(), w1.data());
    }
    if (!matstorx(Xi.name.c_str(), Xi.kind, xi.data(), 1, 0, J - 1, 0, 0)) return 950;
    if (!matstorx(P.name.c_str(), P.kind, p.data(), J, 0, J - 1, 0, J - 1)) return 950;
    return 0;
}

int kalman1() {
    dynmattype_guard family(kDmMatrix);
    return kalman1_u();
}

}  // namespace

void register_builtins_kalman1(builtin_binder& b) { b.bind("kalman1", kalman1); }

}  // namespace talvo
