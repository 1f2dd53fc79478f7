// Residuals and baseline functions of a fitted proportional-hazards model.
//
// Every quantity comes from one walk over the sorted records keeping the
// risk-set sums S = sum w exp(xb) and S1 = sum w exp(xb) x (compensated).
// At a failure time with d failures of total weight W the hazard increment
// is W/S (Breslow, and the exact methods), or under Efron's rule the sum of
// d stages r = 0..d-1 of (W/d)/S_r, S_r the sums less r/d of the failures'
// own part, in which a member that fails at that time counts (d-r)/d. A
// member's residual is its own failure term less its relative hazard times
// the increments over the failure times at which it was at risk; without
// time-varying covariates those increments are read as differences of their
// running totals between the member's entry and its exit, so the walk costs
// O(N K') whatever the size of the risk sets. With time-varying covariates
// the relative hazards change with time and each failure time walks the
// risk set itself.
#include "engine/stats/survival/cox_resid.h"

#include <cmath>
#include <cstddef>

#include "engine/core/base/breakflags.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/statfn/accum.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }
double dot() { return misval_code(0); }

// The risk-set state of a walk: S, S1 over K' columns, and the members at
// risk as a linked list (kept with time-varying covariates only).
struct walkstate {
    const coxprobdf& cp;
    const double* b;
    int K1;
    bool tvc;
    compsum S;
    std::vector<compsum> S1;
    std::vector<double> xr;
    std::vector<std::int32_t> next, prev;
    std::int32_t head = -1;

    walkstate(const coxprobdf& c, const double* bb, int k1)
        : cp(c), b(bb), K1(k1), tvc(c.ntvc > 0), S1(static_cast<std::size_t>(k1)), xr(static_cast<std::size_t>(c.ncoef) + 1) {
        if (tvc) {
            next.assign(c.obs.size(), -1);
            prev.assign(c.obs.size(), -1);
        }
    }
    void clear() {
        S = compsum{};
        for (compsum& s : S1) s = compsum{};
        head = -1;
    }
    // Relative hazard w exp(xb) of member i at g; its row into xr.
    double rel(std::int32_t i, double g) {
        cp.row(i, g, xr.data());
        return cp.w[static_cast<std::size_t>(i)] * std::exp(cp.index(i, b, g));
    }
    void add(std::int32_t i, double g, double sign) {
        const double e = sign * rel(i, g);
        S.add(e);
        for (int c = 0; c < K1; ++c) S1[static_cast<std::size_t>(c)].add(e * xr[static_cast<std::size_t>(c)]);
    }
    void join(std::int32_t i) {
        if (!tvc) return;
        prev[static_cast<std::size_t>(i)] = -1;
        next[static_cast<std::size_t>(i)] = head;
        if (head >= 0) prev[static_cast<std::size_t>(head)] = i;
        head = i;
    }
    void leave(std::int32_t i) {
        if (!tvc) return;
        const std::int32_t a = next[static_cast<std::size_t>(i)], p = prev[static_cast<std::size_t>(i)];
        if (p >= 0) next[static_cast<std::size_t>(p)] = a;
        else head = a;
        if (a >= 0) prev[static_cast<std::size_t>(a)] = p;
    }
    // The risk set just before position pos, at time-function value g.
    void rebuild(std::int32_t pos, double g) {
        clear();
        for (std::int32_t j = 0; j < pos; ++j) {
            if (cp.isfirststrata(j)) clear();
            const std::int32_t m = cp.member(j);
            if (cp.isexit(j)) {
                add(m, g, -1);
                leave(m);
            } else {
                add(m, g, 1);
                join(m);
            }
        }
    }
};

// One failure time: positions p..e-1, the time-function value g, and the
// stages of its increments.
struct failrun {
    std::int32_t p = 0, e = 0;
    double g = 0;
    double W = 0;                 // total weight of the failures
    int stages = 1;               // d under Efron's rule, else 1
    std::vector<double> a;        // per stage: (W/stages)/S_r
    std::vector<double> Sr;       // per stage: S_r
    std::vector<double> xbar;     // per stage: S1_r/S_r (K' each)
};

// Walks the records; at each failure time calls run(walkstate, failrun)
// before its failures leave the risk set; entry(i) when member i enters
// and leave(i) when it exits (censored, or after its failure time).
template <class Run, class Entry, class Exit>
int coxwalk(const coxprobdf& cp, const double* b, int K1, bool efron, Run&& run, Entry&& entry, Exit&& exit,
            bool stratum_reset_only = false) {
    (void)stratum_reset_only;
    walkstate st(cp, b, K1);
    failrun fr;
    std::vector<double> F1(static_cast<std::size_t>(K1));
    for (std::int32_t pos = 0; pos < cp.nrec2;) {
        if (breakpending()) return brk();
        if (cp.isfirststrata(pos)) st.clear();
        const std::int32_t i = cp.member(pos);
        const int code = cp.reccode(pos);
        if (code == kCodeEntry) {
            if (!st.tvc) st.add(i, 0, 1);
            st.join(i);
            entry(i, pos);
            ++pos;
            continue;
        }
        if (code == kCodeCens) {
            if (!st.tvc) st.add(i, 0, -1);
            st.leave(i);
            exit(i);
            ++pos;
            continue;
        }
        const double t = cp.timevar(pos);
        fr.g = cp.texpval(pos);
        if (st.tvc && pos > 0) st.rebuild(pos, fr.g);
        std::int32_t e = pos + 1;
        while (e < cp.nrec2 && cp.isexit(e) && cp.reccode(e) == kCodeFail && cp.timevar(e) == t && !cp.isfirststrata(e)) ++e;
        fr.p = pos;
        fr.e = e;
        const int d = e - pos;
        fr.stages = efron && d > 1 ? d : 1;
        // The failures' own part of the sums.
        double F = 0;
        fr.W = 0;
        std::fill(F1.begin(), F1.end(), 0.0);
        for (std::int32_t j = pos; j < e; ++j) {
            const std::int32_t m = cp.member(j);
            const double r = st.rel(m, fr.g);
            F += r;
            fr.W += cp.w[static_cast<std::size_t>(m)];
            for (int c = 0; c < K1; ++c) F1[static_cast<std::size_t>(c)] += r * st.xr[static_cast<std::size_t>(c)];
        }
        const std::size_t ns = static_cast<std::size_t>(fr.stages);
        fr.a.assign(ns, 0);
        fr.Sr.assign(ns, 0);
        fr.xbar.assign(ns * static_cast<std::size_t>(K1), 0);
        for (int r = 0; r < fr.stages; ++r) {
            const double f = static_cast<double>(r) / fr.stages;
            const double Sr = st.S.total() - f * F;
            fr.Sr[static_cast<std::size_t>(r)] = Sr;
            fr.a[static_cast<std::size_t>(r)] = fr.W / fr.stages / Sr;
            for (int c = 0; c < K1; ++c)
                fr.xbar[static_cast<std::size_t>(r) * static_cast<std::size_t>(K1) + static_cast<std::size_t>(c)] =
                    (st.S1[static_cast<std::size_t>(c)].total() - f * F1[static_cast<std::size_t>(c)]) / Sr;
        }
        run(st, fr);
        for (std::int32_t j = e - 1; j >= pos; --j) {
            const std::int32_t m = cp.member(j);
            if (!st.tvc) st.add(m, fr.g, -1);
            st.leave(m);
            exit(m);
        }
        pos = e;
    }
    return 0;
}

bool in_run(const coxprobdf& cp, const failrun& fr, std::int32_t m) {
    return cp.code[static_cast<std::size_t>(m)] == kCodeFail && cp.t[static_cast<std::size_t>(m)] == cp.t[static_cast<std::size_t>(cp.member(fr.p))];
}

}  // namespace

int cox2score(const coxprobdf& cp, const double* b, coxresults& res) {
    const std::size_t N = cp.obs.size();
    const bool efron = coxstate.ties == kTiesEfron;
    res.mgale.assign(N, 0.0);
    std::vector<double> Hent(N, 0.0), corr(N, 0.0);
    compsum Hc;
    std::int32_t stratum_pos = -1;
    const auto run = [&](walkstate& st, const failrun& fr) {
        double dH = 0, cH = 0;
        for (int r = 0; r < fr.stages; ++r) {
            dH += fr.a[static_cast<std::size_t>(r)];
            cH += static_cast<double>(r) / fr.stages * fr.a[static_cast<std::size_t>(r)];
        }
        for (std::int32_t j = fr.p; j < fr.e; ++j) {
            const std::int32_t m = cp.member(j);
            res.mgale[static_cast<std::size_t>(m)] += 1;
            corr[static_cast<std::size_t>(m)] = cH;
        }
        if (!st.tvc) {
            Hc.add(dH);
            return;
        }
        for (std::int32_t m = st.head; m >= 0; m = st.next[static_cast<std::size_t>(m)]) {
            const double r = std::exp(cp.index(m, b, fr.g));
            const bool f = in_run(cp, fr, m);
            res.mgale[static_cast<std::size_t>(m)] -= r * (f ? dH - cH : dH);
        }
    };
    const auto entry = [&](std::int32_t i, std::int32_t pos) {
        if (cp.isfirststrata(pos) && pos != stratum_pos) {
            Hc = compsum{};
            stratum_pos = pos;
        }
        Hent[static_cast<std::size_t>(i)] = Hc.total();
    };
    const auto exit = [&](std::int32_t i) {
        if (cp.ntvc) return;
        const std::size_t ii = static_cast<std::size_t>(i);
        const double r = std::exp(cp.index(i, b, 0));
        res.mgale[ii] -= r * (Hc.total() - Hent[ii] - corr[ii]);
    };
    return coxwalk(cp, b, 0, efron, run, entry, exit);
}

int cox2influ(const coxprobdf& cp, const double* b, bool want_esr, bool want_sch, coxresults& res) {
    const std::size_t N = cp.obs.size();
    const int K1 = cp.kbase();
    const std::size_t K = static_cast<std::size_t>(K1);
    const bool efron = coxstate.ties == kTiesEfron;
    if (want_esr) res.esr.assign(N * K, 0.0);
    if (want_sch) res.sch.assign(N * K, 0.0);
    std::vector<double> Hent, HXent, cH, cHX;
    compsum Hc;
    std::vector<compsum> HXc(K);
    if (want_esr && !cp.ntvc) {
        Hent.assign(N, 0.0);
        HXent.assign(N * K, 0.0);
        cH.assign(N, 0.0);
        cHX.assign(N * K, 0.0);
    }
    std::vector<double> xr(static_cast<std::size_t>(cp.ncoef) + 1), mbar(K);
    std::int32_t stratum_pos = -1;
    const auto run = [&](walkstate& st, const failrun& fr) {
        const int ns = fr.stages;
        // The mean over the stages of x-bar: each failure's own term.
        for (std::size_t c = 0; c < K; ++c) {
            double s = 0;
            for (int r = 0; r < ns; ++r) s += fr.xbar[static_cast<std::size_t>(r) * K + c];
            mbar[c] = s / ns;
        }
        for (std::int32_t j = fr.p; j < fr.e; ++j) {
            const std::int32_t m = cp.member(j);
            const std::size_t mm = static_cast<std::size_t>(m);
            cp.row(m, fr.g, xr.data());
            for (std::size_t c = 0; c < K; ++c) {
                const double v = xr[c] - mbar[c];
                if (want_sch) res.sch[mm * K + c] += v;
                if (want_esr) res.esr[mm * K + c] += cp.w[mm] * v;
            }
        }
        if (!want_esr) return;
        double dH = 0, c0 = 0;
        std::vector<double> dHX(K, 0.0), c1(K, 0.0);
        for (int r = 0; r < ns; ++r) {
            const double a = fr.a[static_cast<std::size_t>(r)];
            const double f = static_cast<double>(r) / ns;
            dH += a;
            c0 += f * a;
            for (std::size_t c = 0; c < K; ++c) {
                dHX[c] += a * fr.xbar[static_cast<std::size_t>(r) * K + c];
                c1[c] += f * a * fr.xbar[static_cast<std::size_t>(r) * K + c];
            }
        }
        if (!st.tvc) {
            Hc.add(dH);
            for (std::size_t c = 0; c < K; ++c) HXc[c].add(dHX[c]);
            for (std::int32_t j = fr.p; j < fr.e; ++j) {
                const std::size_t mm = static_cast<std::size_t>(cp.member(j));
                cH[mm] = c0;
                for (std::size_t c = 0; c < K; ++c) cHX[mm * K + c] = c1[c];
            }
            return;
        }
        for (std::int32_t m = st.head; m >= 0; m = st.next[static_cast<std::size_t>(m)]) {
            const std::size_t mm = static_cast<std::size_t>(m);
            const double e = st.rel(m, fr.g);
            const bool f = in_run(cp, fr, m);
            for (std::size_t c = 0; c < K; ++c) {
                const double h = f ? dH - c0 : dH, hx = f ? dHX[c] - c1[c] : dHX[c];
                res.esr[mm * K + c] -= e * (st.xr[c] * h - hx);
            }
        }
    };
    const auto entry = [&](std::int32_t i, std::int32_t pos) {
        if (!want_esr || cp.ntvc) return;
        if (cp.isfirststrata(pos) && pos != stratum_pos) {
            Hc = compsum{};
            for (compsum& s : HXc) s = compsum{};
            stratum_pos = pos;
        }
        const std::size_t ii = static_cast<std::size_t>(i);
        Hent[ii] = Hc.total();
        for (std::size_t c = 0; c < K; ++c) HXent[ii * K + c] = HXc[c].total();
    };
    const auto exit = [&](std::int32_t i) {
        if (!want_esr || cp.ntvc) return;
        const std::size_t ii = static_cast<std::size_t>(i);
        cp.row(i, 0, xr.data());
        const double e = cp.w[ii] * std::exp(cp.index(i, b, 0));
        const double h = Hc.total() - Hent[ii] - cH[ii];
        for (std::size_t c = 0; c < K; ++c) {
            const double hx = HXc[c].total() - HXent[ii * K + c] - cHX[ii * K + c];
            res.esr[ii * K + c] -= e * (xr[c] * h - hx);
        }
    };
    return coxwalk(cp, b, K1, efron, run, entry, exit);
}

double solveeq_alpha(const std::vector<double>& e, const std::vector<double>& w, double S, bool testb) {
    if (e.size() == 1 && !testb) {
        const double v = 1 - w[0] * e[0] / S;
        return v <= 0 ? 0.0 : std::pow(v, 1 / e[0]);
    }
    const auto f = [&](double al) {
        double s = 0;
        for (std::size_t j = 0; j < e.size(); ++j) s += w[j] * e[j] / (1 - std::pow(al, e[j]));
        return s - S;
    };
    double lo = 0, hi = 1, al = 0.5, fa = 0;
    for (;;) {
        if (breakpending()) return 0;
        al = (lo + hi) / 2;
        fa = f(al);
        if (fa >= 0) {
            hi = al;
            if (fa < 1e-7 * S) break;
        } else {
            lo = al;
            if (fa > -1e-7 * S) break;
        }
        if (hi - lo < 1e-64 || hi - lo < 1e-15 * lo) break;
    }
    if (al < 0.1) {
        double s = 0;
        for (std::size_t j = 0; j < e.size(); ++j) s += w[j] * e[j];
        if (std::fabs(s - S) < std::fabs(fa)) return 0;
    }
    return al;
}

int cox2baseline(const coxprobdf& cp, const double* b, coxresults& res) {
    const std::size_t N = cp.obs.size();
    const bool efron = coxstate.ties == kTiesEfron;
    res.basesurv.assign(N, dot());
    res.basehc.assign(N, dot());
    res.basechaz.assign(N, dot());
    double S0 = 1, H0 = 0, h = 0;
    std::int32_t stratum_pos = -1;
    std::vector<double> e, w;
    const auto run = [&](walkstate& st, const failrun& fr) {
        (void)st;
        const int d = fr.e - fr.p;
        e.clear();
        w.clear();
        for (std::int32_t j = fr.p; j < fr.e; ++j) {
            const std::int32_t m = cp.member(j);
            e.push_back(std::exp(cp.index(m, b, fr.g)));
            w.push_back(cp.w[static_cast<std::size_t>(m)]);
        }
        if (efron && d > 1) {
            double P = 1, hs = 0;
            for (int r = 0; r < d; ++r) {
                const double al = solveeq_alpha({e[static_cast<std::size_t>(r)]}, {w[static_cast<std::size_t>(r)]},
                                                fr.Sr[static_cast<std::size_t>(r)], cp.testb);
                P *= al;
                hs += 1 - al;
                H0 += fr.a[static_cast<std::size_t>(r)];
            }
            S0 *= P;
            h = hs;
        } else {
            const double al = solveeq_alpha(e, w, fr.Sr[0], cp.testb);
            S0 *= al;
            h = 1 - al;
            H0 += fr.a[0];
        }
        for (std::int32_t j = fr.p; j < fr.e; ++j) res.basehc[static_cast<std::size_t>(cp.member(j))] = h;
    };
    const auto entry = [&](std::int32_t, std::int32_t pos) {
        if (cp.isfirststrata(pos) && pos != stratum_pos) {
            S0 = 1;
            H0 = 0;
            stratum_pos = pos;
        }
    };
    const auto exit = [&](std::int32_t i) {
        res.basesurv[static_cast<std::size_t>(i)] = S0;
        res.basechaz[static_cast<std::size_t>(i)] = H0;
    };
    return coxwalk(cp, b, 0, efron, run, entry, exit);
}

}  // namespace talvo
