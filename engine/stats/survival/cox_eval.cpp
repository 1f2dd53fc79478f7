// The partial-likelihood evaluator: the forward pass over the records, the
// Breslow and Efron terms of a failure group, and the frailty penalty.
#include "engine/stats/survival/cox_eval.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/memory.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/survival/cox_exact.h"
#include "engine/stats/survival/cox_record.h"

namespace talvo {

namespace {

int brk() { return static_cast<int>(breakflags.stopflag.load(std::memory_order_relaxed)); }

// The linear predictors of one pass and their exponentials: computed once
// per member when no term varies with time, else at each call.
struct linpred {
    const coxprobdf& cp;
    const double* b;
    std::vector<double> eta, ex;
    linpred(const coxprobdf& c, const double* bb) : cp(c), b(bb) {
        if (cp.ntvc) return;
        const std::size_t n = cp.obs.size();
        eta.resize(n);
        ex.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            eta[i] = cp.index(static_cast<std::int32_t>(i), b, 0);
            ex[i] = std::exp(eta[i]);
        }
    }
    double index(std::int32_t i, double g) const { return cp.ntvc ? cp.index(i, b, g) : eta[static_cast<std::size_t>(i)]; }
    // w exp(eta) of member i.
    double rel(std::int32_t i, double g) const {
        const std::size_t ii = static_cast<std::size_t>(i);
        return cp.w[ii] * (cp.ntvc ? std::exp(cp.index(i, b, g)) : ex[ii]);
    }
};

// The Breslow term of the failures at p..e-1, then their removal.
void breslow(const coxprobdf& cp, coxaccdf& acc, std::int32_t p, std::int32_t e, const linpred& lp, double tv,
             std::vector<double>& row) {
    const double d = acc.w;
    acc.lnf += acc.xb - d * std::log(acc.S0());
    if (acc.deriv) acc.moments(d, acc.xsum.data());
    for (std::int32_t j = e - 1; j >= p; --j) {
        const std::int32_t i = cp.member(j);
        cp.row(i, tv, row.data());
        acc.add(row.data(), -lp.rel(i, tv));
    }
}

// The Efron term: D rounds, round r against the sums less r/D of the
// failures' own part; the failures have left the sums at the end.
int efron(const coxprobdf& cp, coxaccdf& acc, std::int32_t p, std::int32_t e, const linpred& lp, double tv,
          std::vector<double>& gx) {
    const int D = e - p;
    const double tt = acc.w / D;
    acc.lnf += acc.xb;
    for (int c = 0; c < acc.k; ++c) gx[static_cast<std::size_t>(c)] = acc.xsum[static_cast<std::size_t>(c)] / D;
    const auto take = [&](double f) -> int {
        for (std::int32_t j = p; j < e; ++j) {
            if (breakpending()) return brk();
            const std::int32_t i = cp.member(j);
            cp.row(i, tv, acc.xone.data());
            acc.add(acc.xone.data(), -f * lp.rel(i, tv));
        }
        return 0;
    };
    for (int r = 0; r < D; ++r) {
        if (r > 0)
            if (const int rc = take(1.0 / D); rc) return rc;
        acc.lnf -= tt * std::log(acc.S0());
        if (acc.deriv) acc.moments(tt, gx.data());
    }
    return take(1.0 / D);
}

// The gamma frailty penalty over the group coefficients.
void frailty(const coxprobdf& cp, coxaccdf& acc, const double* b) {
    const double nu = 1 / cp.theta;
    const int K = cp.kbase();
    std::vector<double> dg(static_cast<std::size_t>(cp.ngroups), 0.0);
    for (std::size_t i = 0; i < cp.obs.size(); ++i)
        if (cp.code[i] == kCodeFail) dg[static_cast<std::size_t>(cp.grp[i] - 1)] += cp.w[i];
    for (int j = 0; j < cp.ngroups; ++j) {
        const double bj = b[K + j];
        acc.lnf += nu * (bj - std::exp(bj));
        if (acc.deriv) {
            acc.g[static_cast<std::size_t>(K + j)] -= nu * (1 - std::exp(bj));
            acc.H[static_cast<std::size_t>(K + j) * static_cast<std::size_t>(acc.k) + static_cast<std::size_t>(K + j)] +=
                nu * std::exp(bj);
        }
        const double a = dg[static_cast<std::size_t>(j)] + nu;
        acc.lnf += a * (1 - std::log(a)) + nu * std::log(nu) + std::lgamma(a) - std::lgamma(nu);
    }
}

}  // namespace

int cox2pass(const double* b, coxaccdf& acc) {
    coxprobdf& cp = *cox_p;
    const int k = cp.ncoef;
    const std::int32_t n2 = cp.nrec2;
    const bool tvc = cp.ntvc > 0;
    const bool pool = HandleTies == kTiesExactp;
    std::vector<double> row(static_cast<std::size_t>(k) + 1), gx(static_cast<std::size_t>(k) + 1);
    if (pool) cp.poolclear();
    const linpred lp(cp, b);
    for (std::int32_t pos = 0; pos < n2;) {
        if (breakpending()) return brk();
        if (cp.isfirststrata(pos)) {
            acc.clear();
            if (pool) cp.poolclear();
        }
        const std::int32_t i = cp.member(pos);
        const std::size_t ii = static_cast<std::size_t>(i);
        const int code = cp.reccode(pos);
        if (code == kCodeEntry) {
            cp.row(i, 0, row.data());
            acc.add(row.data(), lp.rel(i, 0));
            if (pool) cp.pooladd(i);
            ++pos;
            continue;
        }
        if (code == kCodeCens) {
            if (!tvc) {
                cp.row(i, 0, row.data());
                acc.add(row.data(), -lp.rel(i, 0));
            }
            if (pool) cp.poolrm(i);
            ++pos;
            continue;
        }
        // A group of failures at time t.
        const double t = cp.timevar(pos);
        const double tv = cp.texpval(pos);
        if (tvc && pos > 0) {
            acc.clear();
            for (std::int32_t j = 0; j < pos; ++j) {
                if (cp.isfirststrata(j)) acc.clear();
                const std::int32_t m = cp.member(j);
                cp.row(m, tv, row.data());
                const double e = lp.rel(m, tv);
                acc.add(row.data(), cp.isexit(j) ? -e : e);
            }
        }
        cp.row(i, tv, acc.xsum.data());
        acc.w = cp.w[ii];
        acc.xb = acc.w * lp.index(i, tv);
        for (int c = 0; c < k; ++c) acc.xsum[static_cast<std::size_t>(c)] *= acc.w;
        std::int32_t e = pos + 1;
        while (e < n2 && cp.isexit(e) && cp.reccode(e) == kCodeFail && cp.timevar(e) == t && !cp.isfirststrata(e)) {
            const std::int32_t m = cp.member(e);
            const double wm = cp.w[static_cast<std::size_t>(m)];
            cp.row(m, tv, row.data());
            for (int c = 0; c < k; ++c) acc.xsum[static_cast<std::size_t>(c)] += wm * row[static_cast<std::size_t>(c)];
            acc.xb += wm * lp.index(m, tv);
            acc.w += wm;
            ++e;
        }
        const int D = e - pos;
        if (D > 1) cp.tiesseen = 1;
        int rc = 0;
        const int m = HandleTies;
        if (m == kTiesBreslow || (D == 1 && (m != kTiesExactm || acc.w == 1))) {
            breslow(cp, acc, pos, e, lp, tv, row);
            if (pool) cp.poolrm(i);
        } else if (m == kTiesEfron) {
            rc = efron(cp, acc, pos, e, lp, tv, gx);
        } else if (m == kTiesExactp) {
            rc = exactp(cp, acc, pos, e, b);
        } else {
            rc = exactm(cp, acc, pos, e, b);
        }
        if (rc) return rc;
        pos = e;
    }
    if (cp.frailty) frailty(cp, acc, b);
    return brk();
}

int cox2lf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    (void)ctx;
    coxprobdf& cp = *cox_p;
    const int k = cp.ncoef;
    coxaccdf acc;
    acc.init(k, mode != 0, cp.plainsum != 0);
    if (const int rc = cox2pass(b, acc); rc) return rc;
    *f = -acc.lnf;
    if (mode) {
        const std::size_t ms = static_cast<std::size_t>(matsize);
        for (int i = 0; i < k; ++i) {
            g[i] = acc.g[static_cast<std::size_t>(i)];
            for (int j = 0; j <= i; ++j) {
                const double v = acc.H[static_cast<std::size_t>(i) * static_cast<std::size_t>(k) + static_cast<std::size_t>(j)];
                H[static_cast<std::size_t>(i) * ms + static_cast<std::size_t>(j)] = v;
                H[static_cast<std::size_t>(j) * ms + static_cast<std::size_t>(i)] = v;
            }
        }
    }
    return 0;
}

}  // namespace talvo
