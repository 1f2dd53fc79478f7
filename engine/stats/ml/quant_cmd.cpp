// _qreg (handler quant): linear quantile regression by exchange iterations
// between bases of k observations with zero residuals, the raw quantile of
// the outcome and the density of the residuals at zero for the calling
// program's variance.
//
//   _qreg depvar [indepvars] [weight] [if] [in] [, quantile(#) accuracy(#)
//       noconstant level(#) iterate(#) trace]
//
// aweights (the default) and fweights. Results: _b, "mns" (the final d),
// "colnames", the regression summary "regress"; r(N), r(sum_w), r(df_m),
// r(ic), r(sum_adev), r(f_r), r(q), r(q_v), r(sum_rdev), r(convcode),
// r(j1_r), r(j2_r), each also in its legacy numbered result. Residuals and
// direction derivatives are kept in single precision during the iterations;
// the objective and the density of the results come from the final
// coefficients in double.
#include "engine/stats/ml/quant_cmd.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_context.h"
#include "engine/est/ml_post.h"
#include "engine/est/ml_redux.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kQreg = 15;
// A pass of an iteration costs about a millisecond per 10^5 observations,
// less than waking a team of threads on a busy machine; the direction and
// residual passes split only when each thread gets this many observations.
constexpr int kQSplit = 50000;
constexpr double kBig = 1e38;

inline int brk() { return breakcode(); }

}  // namespace

// --- the factorised basis ------------------------------------------------------

qbasisdf::qbasisdf(int kk) : k(kk), LU(static_cast<std::size_t>(kk) * kk, 0.0), perm(kk), basis(kk, -1) {
    std::iota(perm.begin(), perm.end(), 0);
}

int qbasisdf::addcol(int col, const double* v, double tol) {
    std::vector<double> a(static_cast<std::size_t>(k));
    for (int r = 0; r < k; ++r) a[static_cast<std::size_t>(r)] = v[perm[static_cast<std::size_t>(r)]];
    for (int i = 0; i < col; ++i) {
        const double ai = a[static_cast<std::size_t>(i)];
        if (ai == 0) continue;
        for (int r = i + 1; r < k; ++r) a[static_cast<std::size_t>(r)] -= at(r, i) * ai;
    }
    int p = -1;
    double best = tol;
    for (int r = col; r < k; ++r)
        if (std::fabs(a[static_cast<std::size_t>(r)]) > best) {
            best = std::fabs(a[static_cast<std::size_t>(r)]);
            p = r;
        }
    if (p < 0) return 0;
    if (p != col) {
        std::swap(perm[static_cast<std::size_t>(p)], perm[static_cast<std::size_t>(col)]);
        std::swap(a[static_cast<std::size_t>(p)], a[static_cast<std::size_t>(col)]);
        for (int i = 0; i < col; ++i) std::swap(at(p, i), at(col, i));
    }
    for (int r = 0; r <= col; ++r) at(r, col) = a[static_cast<std::size_t>(r)];
    const double piv = a[static_cast<std::size_t>(col)];
    for (int r = col + 1; r < k; ++r) at(r, col) = a[static_cast<std::size_t>(r)] / piv;
    return 1;
}

void qbasisdf::solve_t(int first, const double* rhs, double* v) const {
    // M' v = rhs with P M = L U: U' a = rhs, L' c = a, v = P' c.
    std::vector<double> a(static_cast<std::size_t>(k), 0.0);
    for (int i = first; i < k; ++i) {
        double s = rhs[i];
        for (int r = first; r < i; ++r) s -= at(r, i) * a[static_cast<std::size_t>(r)];
        a[static_cast<std::size_t>(i)] = s / at(i, i);
    }
    for (int i = k - 1; i >= 0; --i) {
        double s = a[static_cast<std::size_t>(i)];
        for (int r = i + 1; r < k; ++r) s -= at(r, i) * a[static_cast<std::size_t>(r)];
        a[static_cast<std::size_t>(i)] = s;
    }
    for (int i = 0; i < k; ++i) v[perm[static_cast<std::size_t>(i)]] = a[static_cast<std::size_t>(i)];
}

void qbasisdf::solve(const double* d, double* u) const {
    // M u = d: L c = P d, U u = c.
    std::vector<double> c(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) {
        double s = d[perm[static_cast<std::size_t>(i)]];
        for (int r = 0; r < i; ++r) s -= at(i, r) * c[static_cast<std::size_t>(r)];
        c[static_cast<std::size_t>(i)] = s;
    }
    for (int i = k - 1; i >= 0; --i) {
        double s = c[static_cast<std::size_t>(i)];
        for (int r = i + 1; r < k; ++r) s -= at(i, r) * u[r];
        u[i] = s / at(i, i);
    }
}

namespace {

// The sample of one fit: observation numbers in data order, outcomes,
// weights and regressors (column j of observation i at x[i*k + j], 1 for
// the constant), with the per-observation state of the iterations.
struct qsample {
    int k = 0;
    bool weighted = false;
    std::vector<std::int32_t> obs;
    std::vector<double> y, w, x;
    std::vector<float> r, delta;
    std::vector<signed char> s;
    double c[3] = {0, 0, 0};  // slopes by sign + 1
    double slope(int sign) const { return c[sign + 1]; }
    const double* xi(std::size_t i) const { return x.data() + i * static_cast<std::size_t>(k); }
    std::size_t n() const { return obs.size(); }
};

// Builds the factorisation from column first to k - 1. Mode 1 takes new
// basic observations from the sample in data order after the last one
// chosen; mode 0 starts each column at its recorded observation. The last
// list position used, or -1 when the sample runs out.
long qrupdate(qbasisdf& B, const qsample& S, double tol, int first, int mode) {
    long pos = mode == 1 ? -1 : 0;
    std::vector<double> v(static_cast<std::size_t>(S.k));
    for (int col = first; col < S.k; ++col) {
        long i = mode == 1 ? pos + 1 : B.basis[static_cast<std::size_t>(col)];
        for (;; ++i) {
            if (i >= static_cast<long>(S.n())) return -1;
            const double* xi = S.xi(static_cast<std::size_t>(i));
            for (int j = 0; j < S.k; ++j) v[static_cast<std::size_t>(j)] = S.w[static_cast<std::size_t>(i)] * xi[j];
            if (B.addcol(col, v.data(), tol)) break;
        }
        B.basis[static_cast<std::size_t>(col)] = i;
        pos = i;
    }
    return pos;
}

// delta_i = sigma w_i (x_i z) for non-basic observations, 0 for basic ones.
void initdelta(qsample& S, const double* z, int sigma) {
    const smpsplitdf sp = smp_split(static_cast<std::int64_t>(S.n()), kQSplit);
    for_each_share(sp, static_cast<std::int64_t>(S.n()), [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i) {
            if (breakpending()) return;
            const auto u = static_cast<std::size_t>(i);
            if (S.s[u] == 0) {
                S.delta[u] = 0;
                continue;
            }
            const double* xi = S.xi(u);
            double v = 0;
            for (int j = 0; j < S.k; ++j) v += xi[j] * z[j];
            S.delta[u] = static_cast<float>(sigma * S.w[u] * v);
        }
    });
}

// r_i -= delta_i T / w_i and the objective sum w r c(s), formed in the fixed
// blocks of the sample positions and added in block order (the same sum at
// any number of threads).
double calcres(qsample& S, double T) {
    const auto n = static_cast<std::int64_t>(S.n());
    const smpsplitdf sp = smp_split(n, kQSplit);
    const smpblocksdf bl = smp_blocks(n);
    std::vector<double> part(static_cast<std::size_t>(bl.nb), 0.0);
    for_each_block(bl.nb, sp.T, [&](int, std::int64_t b) {
        const smpsharedf r = smp_block(bl, b, n);
        double sum = 0;
        for (std::int64_t i = r.lo; i < r.hi; ++i) {
            const auto u = static_cast<std::size_t>(i);
            S.r[u] = static_cast<float>(S.r[u] - S.delta[u] * T / S.w[u]);
            sum += S.w[u] * S.r[u] * S.slope(S.s[u]);
        }
        part[static_cast<std::size_t>(b)] = sum;
    });
    double total = 0;
    for (const double p : part) total += p;
    return total;
}

// A candidate of the line search: its ratio, its place in the set (the
// earlier place wins a tie) and its sample position. The set is a heap with
// the largest ratio on top, so the crossing moves down in O(log m) steps.
struct qcand {
    double t;
    long seq;
    long obs;
};
bool qless(const qcand& a, const qcand& b) { return a.t < b.t || (a.t == b.t && a.seq > b.seq); }

int say(const std::string& t, int level) {
    const outlev_keeper keep;
    outlevs.c_outlev = static_cast<unsigned char>(level);
    return spouttml(t.c_str());
}

struct qfit {
    double tol = 0;
    double sum_adev = 0;
    int conv = 0;
    int it = 0;
};

// The exchange iterations.
int quant1b(qbasisdf& B, qsample& S, std::vector<double>& beta, std::vector<double>& d, const mlprobdf& ctx,
            qfit& F) {
    const int k = S.k;
    const std::size_t n = S.n();
    std::vector<double> u(static_cast<std::size_t>(k)), z(static_cast<std::size_t>(k)), e(static_cast<std::size_t>(k));
    std::vector<qcand> set;
    try {
        set.reserve(n + 1);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    int it = 1;
    for (; it <= ctx.iterlim; ++it) {
        char num[16];
        std::snprintf(num, sizeof num, "%2d", it);
        if (say(std::string("{txt}Iteration ") + num + ": sum of abs. weighted deviations = {res}" +
                    est_fmt("%10.0g", F.sum_adev) + "\n",
                1))
            return 1;
        if (ctx.trace) {
            // Rows of five, written one line at a time.
            std::string t;
            for (int j = 0; j < k; ++j) {
                t += j % 5 == 0 ? std::string(12, ' ') : std::string(2, ' ');
                t += est_fmt("%9.0g", beta[static_cast<std::size_t>(j)]);
                if (j % 5 == 4 || j == k - 1) {
                    if (say("{res}" + t + "\n", 0)) return 1;
                    t.clear();
                }
            }
        }
        B.solve(d.data(), u.data());
        // The leaving observation.
        double best = F.tol;
        int g = -1, sigma = 1;
        for (int j = 0; j < k; ++j) {
            const int sj = u[static_cast<std::size_t>(j)] < 0 ? -1 : 1;
            const double v = sj * (u[static_cast<std::size_t>(j)] + S.slope(-sj));
            if (v >= best) {
                g = j;
                sigma = sj;
                best = v;
            }
        }
        if (g < 0) {
            F.conv = 1;
            break;
        }
        // The direction.
        std::fill(e.begin(), e.end(), 0.0);
        e[static_cast<std::size_t>(g)] = 1;
        B.solve_t(g, e.data(), z.data());
        initdelta(S, z.data(), sigma);
        if (breakpending()) return brk();
        // The line search: the weighted median of the crossing ratios.
        const double budget = best / 2;
        double Ssum = F.tol, T = kBig, L = 0, tmin = kBig;
        long c = -1, m = -1, seq = 0;
        set.clear();
        for (std::size_t i = 0; i < n; ++i) {
            if (breakpending()) return brk();
            const double a = S.s[i] * static_cast<double>(S.delta[i]);
            if (!(a > F.tol)) continue;
            double t = static_cast<double>(S.r[i]) / S.delta[i];
            if (S.weighted) t *= S.w[i];
            if (t > 0 && t < tmin) {
                tmin = t;
                m = static_cast<long>(i);
            }
            if (!(t < T)) continue;
            Ssum += a;
            double D = Ssum - L;
            if (D < budget) {
                set.push_back({t, seq++, static_cast<long>(i)});
                std::push_heap(set.begin(), set.end(), qless);
                continue;
            }
            for (;;) {
                Ssum = D;
                T = t;
                // The largest ratio in the set above t.
                if (set.empty() || !(set.front().t > t)) {
                    c = static_cast<long>(i);
                    L = a;
                    break;
                }
                std::pop_heap(set.begin(), set.end(), qless);
                const qcand top = set.back();
                set.pop_back();
                T = top.t;
                const long j = top.obs;
                const double aj = S.s[static_cast<std::size_t>(j)] * static_cast<double>(S.delta[static_cast<std::size_t>(j)]);
                D = Ssum - aj;
                if (D < budget) {
                    c = j;
                    L = aj;
                    set.push_back({t, top.seq, static_cast<long>(i)});
                    std::push_heap(set.begin(), set.end(), qless);
                    break;
                }
            }
        }
        if (m < 0) break;
        if (c < 0) {
            set.clear();
            const auto um = static_cast<std::size_t>(m);
            T = static_cast<double>(S.r[um]) / S.delta[um];
            if (S.weighted) T *= S.w[um];
            c = m;
            if (say("{txt}(small step)\n", 1)) return 1;
        }
        // The observations crossing zero change sign.
        for (const qcand& q : set) {
            const auto j = static_cast<std::size_t>(q.obs);
            const double* xj = S.xi(j);
            for (int p = 0; p < k; ++p) d[static_cast<std::size_t>(p)] -= 2 * S.s[j] * S.w[j] * xj[p];
            S.s[j] = static_cast<signed char>(-S.s[j]);
        }
        // The exchange.
        const auto old = static_cast<std::size_t>(B.basis[static_cast<std::size_t>(g)]);
        const auto uc = static_cast<std::size_t>(c);
        B.basis[static_cast<std::size_t>(g)] = c;
        S.delta[old] = static_cast<float>(sigma);
        const double* xo = S.xi(old);
        const double* xc = S.xi(uc);
        for (int p = 0; p < k; ++p)
            d[static_cast<std::size_t>(p)] += S.w[old] * S.slope(-sigma) * xo[p] - S.w[uc] * S.slope(S.s[uc]) * xc[p];
        S.s[old] = static_cast<signed char>(-sigma);
        S.s[uc] = 0;
        if (qrupdate(B, S, F.tol, g, 0) < 0) return error(2001);
        F.sum_adev = calcres(S, T);
        // beta moves with the residuals: delta_i / w_i = sigma x_i z.
        for (int p = 0; p < k; ++p) beta[static_cast<std::size_t>(p)] += sigma * T * z[static_cast<std::size_t>(p)];
        if (Ssum - budget < F.tol)
            if (say("{txt}note:  alternate solutions exist\n", 1)) return 1;
    }
    if (it > ctx.iterlim) F.conv = 3;
    std::vector<double> yb(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) {
        const auto b = static_cast<std::size_t>(B.basis[static_cast<std::size_t>(j)]);
        yb[static_cast<std::size_t>(j)] = S.w[b] * S.y[b];
    }
    B.solve_t(0, yb.data(), beta.data());
    F.it = it;
    return 0;
}

// The sample arrays, the first basis and the start of the iterations.
int quant1a(qbasisdf& B, qsample& S, std::vector<double>& beta, std::vector<double>& d, const mlprobdf& ctx,
            qfit& F) {
    const int k = S.k;
    if (qrupdate(B, S, ctx.q_acc, 0, 1) < 0) return errmsgline("insufficient observations", 2001);
    std::vector<double> yb(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) {
        const auto b = static_cast<std::size_t>(B.basis[static_cast<std::size_t>(j)]);
        yb[static_cast<std::size_t>(j)] = S.w[b] * S.y[b];
    }
    B.solve_t(0, yb.data(), beta.data());
    const std::size_t n = S.n();
    F.sum_adev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double* xi = S.xi(i);
        double e = S.y[i];
        for (int j = 0; j < k; ++j) e -= xi[j] * beta[static_cast<std::size_t>(j)];
        S.r[i] = static_cast<float>(e);
        S.s[i] = static_cast<signed char>(S.r[i] < 0 ? -1 : 1);
        F.sum_adev += S.w[i] * S.r[i] * S.slope(S.s[i]);
    }
    for (int j = 0; j < k; ++j) S.s[static_cast<std::size_t>(B.basis[static_cast<std::size_t>(j)])] = 0;
    std::fill(d.begin(), d.end(), 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        if (S.s[i] == 0) continue;
        const double* xi = S.xi(i);
        const double f = S.w[i] * S.slope(S.s[i]);
        for (int j = 0; j < k; ++j) d[static_cast<std::size_t>(j)] += f * xi[j];
    }
    F.tol = ctx.q_acc * F.sum_adev;
    return brk();
}

// The raw quantile, the density at zero and the posted results.
int quant1c(const qsample& S, const std::vector<double>& beta, const std::vector<double>& d, mlprobdf& ctx,
            const qfit& F, int nreg) {
    const int k = S.k;
    ab_est(0);
    const std::size_t n = S.n();
    const double q = ctx.q_quant;
    double W = 0;
    for (std::size_t i = 0; i < n; ++i) W += S.w[i];
    if (!S.weighted) W = static_cast<double>(n);
    std::vector<std::size_t> ord(n);
    std::iota(ord.begin(), ord.end(), 0);
    std::stable_sort(ord.begin(), ord.end(), [&](std::size_t a, std::size_t b) { return S.y[a] < S.y[b]; });
    double qv = 0;
    if (!S.weighted) {
        long p = static_cast<long>(std::floor((static_cast<double>(n) + 1) * q));
        p = std::clamp<long>(p, 1, static_cast<long>(n));
        qv = S.y[ord[static_cast<std::size_t>(p - 1)]];
    } else {
        double cum = 0;
        qv = S.y[ord[n - 1]];
        for (std::size_t i = 0; i < n; ++i) {
            cum += S.w[ord[i]];
            if (cum / W >= q) {
                qv = S.y[ord[i]];
                break;
            }
        }
    }
    double rdev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = S.y[i] - qv;
        rdev += S.w[i] * e * S.slope(e > 0 ? 1 : -1);
    }
    // The final residuals in double precision from beta (the single ones of
    // the iterations are 1e-7 off): the basic observations' exactly 0, the
    // objective summed from them.
    std::vector<double> rd(n);
    double adev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (S.s[i] == 0) {
            rd[i] = 0;
            continue;
        }
        const double* xi = S.xi(i);
        double e = S.y[i];
        for (int j = 0; j < k; ++j) e -= xi[j] * beta[static_cast<std::size_t>(j)];
        rd[i] = e;
        adev += S.w[i] * e * S.slope(e < 0 ? -1 : 1);
    }
    // The density of the residuals at zero.
    std::stable_sort(ord.begin(), ord.end(), [&](std::size_t a, std::size_t b) { return rd[a] < rd[b]; });
    const auto wt = [&](std::size_t pos) { return S.weighted ? S.w[ord[pos]] : 1.0; };
    const auto res = [&](std::size_t pos) { return rd[ord[pos]]; };
    std::size_t p = 0;
    double cum = 0;
    for (; p < n; ++p) {
        cum += wt(p);
        if (cum >= q * W) break;
    }
    if (p >= n) p = n - 1;
    double above = cum - q * W, below = wt(p) - above;
    const double h = std::sqrt(W);
    std::size_t j1 = p, j2 = p;
    for (;;) {
        if (above >= h && res(j1) > 0) break;
        if (j1 + 1 >= n) break;
        ++j1;
        above += wt(j1);
    }
    for (;;) {
        if (below >= h && res(j2) < 0) break;
        if (j2 == 0) break;
        --j2;
        below += wt(j2);
    }
    const double delta = res(j1) - res(j2);
    const double fr = delta > 0 ? ((std::min(above, h) + std::min(below, h) - k) / W) / delta : delta;
    // Posting.
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> V(ms * ms, 0.0);
    std::vector<std::string> tail;
    if (ctx.cons) tail.emplace_back("_cons");
    if (const int rc = ml_store_fit(k, nreg, beta.data(), V.data(), tail, {}); rc) return ab_est(0), rc;
    // The stored variance is not the fit's: the caller forms it.
    while (void* old = dmfind0("VCE", kDmEstResult)) dmrm(old);
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kDmEstResult;
    while (void* old = dmfind0("mns", kDmEstResult)) dmrm(old);
    const bool ok = vecstor("mns", d.data(), 0, k - 1) != nullptr;
    curcmd.dynmattype = saved;
    if (!ok) return ab_est(0), error(950);
    regsumdf rs{};
    rs.mse = 1;
    rs.N = ctx.N;
    rs.df_r = static_cast<std::int32_t>(ctx.N) - k;
    rs.rank = k;
    stccpy(rs.depvar, ctx.depvar, sizeof rs.depvar);
    rs.hascons_model = ctx.cons;
    rs.hascons = 1;
    while (void* old = dmfind0("regress", kDmEstResult)) dmrm(old);
    if (!dmsave2("regress", kDmEstResult, k, kUsbPa, &rs, sizeof rs)) return ab_est(0), error(950);
    estres.lastest = kQreg;
    estres.lastest_op = 0;
    // Each r() result and its legacy numbered result.
    const auto sc = [](const char* nm, int slot, double v) {
        macstate.usresult[slot] = v;
        return retval_set_scalar(nm, v);
    };
    if (sc("N", 1, ctx.N) || sc("sum_w", 2, W) || sc("df_m", 3, nreg) || sc("ic", 7, F.it) ||
        sc("sum_adev", 9, adev) || sc("f_r", 10, fr) || sc("q", 11, q) || sc("q_v", 12, qv) ||
        sc("sum_rdev", 13, rdev) || sc("convcode", 14, F.conv) || sc("j1_r", 15, static_cast<double>(j1 + 1)) ||
        sc("j2_r", 16, static_cast<double>(j2 + 1)))
        return error(950);
    return 0;
}

int quant1(mlprobdf& ctx) {
    const int nreg = ctx.nkept;
    qsample S;
    S.k = ctx.k;
    S.weighted = ctx.weighted;
    S.c[0] = 2 * (ctx.q_quant - 1);
    S.c[2] = 2 * ctx.q_quant;
    const std::int32_t yv = vlist.varlist_vr[0];
    try {
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
            if (talvo_data(estsample.fastaccess0, j) == 1) S.obs.push_back(j);
        const std::size_t n = S.n();
        S.y.resize(n);
        S.w.resize(n);
        S.x.resize(n * static_cast<std::size_t>(S.k));
        S.r.assign(n, 0.0f);
        S.delta.assign(n, 0.0f);
        S.s.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t j = S.obs[i];
            S.y[i] = talvo_data(yv, j);
            S.w[i] = S.weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
            double* xi = S.x.data() + i * static_cast<std::size_t>(S.k);
            for (int a = 0; a < nreg; ++a) xi[a] = talvo_data(vlist.varlist_vr[static_cast<std::size_t>(a + 1)], j);
            if (ctx.cons) xi[nreg] = 1;
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    qbasisdf B(S.k);
    std::vector<double> beta(static_cast<std::size_t>(S.k), 0.0), d(static_cast<std::size_t>(S.k), 0.0);
    qfit F;
    if (const int rc = quant1a(B, S, beta, d, ctx, F); rc) return rc;
    if (const int rc = quant1b(B, S, beta, d, ctx, F); rc) return rc;
    if (const int rc = quant1c(S, beta, d, ctx, F, nreg); rc) return rc;
    return brk();
}

}  // namespace

int quant() {
    killus();
    if (const int rc = dclestcmd(); rc) return rc;
    if (const int rc = parse({.wgtable = perm_allowed, .wgtallowt = wgt_aweight | wgt_fweight,
                              .opable = perm_allowed, .parinfo = {.tsable = perm_allowed}});
        rc)
        return rc;
    const bool hasvl = vlist.vrange != 0 && vlist.lnvar > 0;
    mlprobdf ctx;
    mlinit(&ctx);
    if (const int rc = mlopts(&ctx, 4, 3, 4, 2, 2, 0); rc) return rc;
    double v = 0;
    ctx.q_acc = findoptv("accuracy", 2, &v, 1, 0) == 1 ? v : 1e-10;
    ctx.q_quant = findoptv("quantile", 2, &v, 1, 0) == 1 ? v : 0.5;
    if (const int rc = findlevel(1); rc) return rc;
    if (hasvl) {
        if (const int rc = estvars_numeric(); rc) return rc;
        ctx.model = kQreg;
        ctx.cons = static_cast<unsigned char>(findopt("constant", 1, 1) == 1);
        if (const int rc = chkopt(); rc) return rc;
        if (wgt.weclause) wgtdflt(wgt_aweight);
        if (const int rc = rcpfixvarlist(); rc) return rc;
        if (const int rc = setfa(1, 3, 0, 0, 0); rc) return ret2000(rc);
        if (const int rc = qdvredux(1, &ctx, 1); rc) return ret2000(rc);
        if (vlist.lnvar > memlimits.matsize) return error(908);
        stccpy(ctx.depvar, dataset.varlist[realvarlist(0) - 1], sizeof ctx.depvar);
        const int rc = quant1(ctx);
        return rc < 0 ? 0 : rc;
    }
    return chkopt();
}

void register_builtins_quant(builtin_binder& b) { b.bind("quant", quant); }

}  // namespace talvo
