// _clogit (handler pool): conditional (fixed-effects) logistic regression of
// a 0/1 outcome within groups, with one or several positive outcomes per
// group, and its replay.
//
//   _clogit depvar [indepvars] [weight] [if] [in], group(var) [or nowarn
//       level(#) nodisplay offset(var) iterate(#) tolerance(#) ltolerance(#)
//       nrtolerance(#) nonrtolerance log nolog trace crittype(text)]
//
// fweights (the default) and iweights, constant within each group. Groups
// whose outcome does not vary are dropped, regressors without variation
// inside the kept groups omitted. Without an offset the starting values come
// from the previous "_b" and "colnames" (the calling program fits first):
// without them the command returns 9000 silently.
#include "engine/stats/pool_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "engine/core/breakflags.h"
#include "engine/core/builtin_table.h"
#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"
#include "engine/core/interp.h"
#include "engine/core/results.h"
#include "engine/data/dataset.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/maximize.h"
#include "engine/est/ml_context.h"
#include "engine/est/ml_post.h"
#include "engine/est/ml_redux.h"
#include "engine/est/ml_shares.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/matrix_store.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kClogit = 6;

// The missing value doubles as the likelihood's infinity: poollf substitutes it for an f that is
// not below it, NaN included, and initbeta tests f < dmiss() before it uses f.
inline double dmiss() { return misval_code(0); }
// The stop flag read as a return code, so that a function can hand it straight to its caller; zero
// means no stop was requested.
inline int brk() { return static_cast<int>(stopflag.load(std::memory_order_relaxed)); }

// One kept group: its list positions lo..hi-1 (negatives first), its
// number of positives and its weight.
struct poolgrp {
    // A half-open range of rows in poolrun, so hi - lo is the group size n. A kept group has 0 <
    // npos < n, because poolsetwrk drops the others; poolgroup divides by npos and relies on this.
    std::size_t lo = 0, hi = 0;
    int npos = 0;
    double w = 1;
};

// The data of one fit: the kept observations in group order with their
// regressors (row i at x[i*p]), offsets and outcomes.
struct poolrun {
    int p = 0;
    std::vector<std::int32_t> obs;
    // There is no constant column in x, and off stays empty unless hasoff is set, so test the flag
    // before indexing off.
    std::vector<double> x, off;
    std::vector<unsigned char> pos;
    std::vector<poolgrp> groups;
    bool hasoff = false;
};

}  // namespace

// Expects 0 <= k <= n. Working in logarithms keeps large binomials from overflowing. For n = 5 and
// k = 2 the loop adds log(4/2) and log(5/1), which is log 10; k = 3 gives the same through the
// min. With k = 0 or k = n the result is 0.
double logcomb(int n, int k) {
    if (k == 1 || k == n - 1) return std::log(static_cast<double>(n));
    const int m = std::min(k, n - k);
    double s = 0;
    for (int t = 1; t <= m; ++t) s += std::log(static_cast<double>(n - m + t) / static_cast<double>(m - t + 1));
    return s;
}

namespace {

// One group's -log L contribution into *f and, with mode, its gradient and
// the upper triangle of its Hessian (stride matsize) into g and H: the sums
// over subsets of k positives of the products of the relative exponentials
// by the recursion B_m(d) = B_{m-1}(d) + e_m B_{m-1}(d-1), and the same
// recursion for the sums of u (gradient) and of z_r z_s (Hessian, z centred
// on the subset means).
void poolgroup(const poolrun& R, const poolgrp& G, const double* b, int mode, double* f, double* g, double* H,
               std::vector<double>& work) {
    const int p = R.p;
    const std::size_t n = G.hi - G.lo;
    const int k = G.npos;
    const auto ms = static_cast<std::size_t>(matsize);
    // Group means, indices and relative exponentials.
    std::vector<double> xbar(static_cast<std::size_t>(p), 0.0), eta(n), e(n);
    double obar = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double* xi = R.x.data() + (G.lo + i) * static_cast<std::size_t>(p);
        for (int j = 0; j < p; ++j) xbar[static_cast<std::size_t>(j)] += xi[j];
        if (R.hasoff) obar += R.off[G.lo + i];
    }
    // Centring shifts each index of the group by the same constant c. The log of the subset sum
    // and spos then both move by k*c, so the likelihood is unchanged while the exponents stay
    // moderate.
    for (double& v : xbar) v /= static_cast<double>(n);
    obar /= static_cast<double>(n);
    double mx = -std::numeric_limits<double>::infinity(), spos = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double* xi = R.x.data() + (G.lo + i) * static_cast<std::size_t>(p);
        double v = R.hasoff ? R.off[G.lo + i] - obar : 0;
        for (int j = 0; j < p; ++j) v += (xi[j] - xbar[static_cast<std::size_t>(j)]) * b[j];
        eta[i] = v;
        if (v > mx) mx = v;
        if (R.pos[G.lo + i]) spos += v;
    }
    // Subtracting the largest index puts each e in the range 0 to 1, so exp cannot overflow:
    // indices 1000 and 999 become 1 and 0.368. Each subset product is thereby scaled by
    // exp(-k*mx), which the k * mx term in *f undoes.
    for (std::size_t i = 0; i < n; ++i) e[i] = std::exp(eta[i] - mx);
    const auto K = static_cast<std::size_t>(k);
    // B(d), d = 0..k.
    std::vector<double> B(K + 1, 0.0);
    B[0] = 1;
    // d must run downwards, so that B[d - 1] does not yet contain observation i; upwards, an
    // observation could enter one subset twice. With e = 1, 0.5, 0.25 and k = 2, B[2] goes 0, 0.5,
    // 0.875 while B[1] goes 1, 1.5, 1.75, and 0.875 is indeed 0.5 + 0.25 + 0.125, the sum over the
    // three pairs.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t d = std::min(K, i + 1); d >= 1; --d) B[d] += e[i] * B[d - 1];
    const double D = B[K];
    *f += G.w * (std::log(D) - (spos - k * mx));
    // Calls that want only the likelihood, such as those from initbeta, pass mode 0 and leave g
    // and H untouched here.
    if (!mode || p == 0) return;
    const auto u = [&](std::size_t i, int j) {
        return R.x[(G.lo + i) * static_cast<std::size_t>(p) + static_cast<std::size_t>(j)] - xbar[static_cast<std::size_t>(j)];
    };
    // Gradient: C_j(d) = sum over subsets of the product of e times the sum of u_j.
    std::vector<double> h(static_cast<std::size_t>(p));
    std::vector<double> Bm(K + 1), C(K + 1);
    for (int j = 0; j < p; ++j) {
        std::fill(Bm.begin(), Bm.end(), 0.0);
        std::fill(C.begin(), C.end(), 0.0);
        Bm[0] = 1;
        double su = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double ui = u(i, j);
            // Adding observation i to a subset multiplies its product by e[i] and raises its sum
            // by ui, hence C[d - 1] + ui * Bm[d - 1]. The downward order again ensures that both d
            // - 1 entries predate observation i.
            for (std::size_t d = std::min(K, i + 1); d >= 1; --d) {
                C[d] += e[i] * (C[d - 1] + ui * Bm[d - 1]);
                Bm[d] += e[i] * Bm[d - 1];
            }
            if (R.pos[G.lo + i]) su += ui;
        }
        // C[K] / D is the sum of u_j over the positives expected under b, and su is the observed
        // one. Expected minus observed is the derivative of -log L, so the sign suits a minimised
        // f.
        g[j] += G.w * (C[K] / D - su);
        // Dividing the expected sum by k gives the mean per positive. With k = 2 and an expected
        // sum of 3, h is 1.5, and the subset sums of u - h then average 3 - 2 * 1.5 = 0.
        h[static_cast<std::size_t>(j)] = C[K] / (k * D);
    }
    // Hessian: with z = u - h the subset sums are centred, and C_rs/B is the
    // covariance of the subset sums.
    const std::size_t W = (K + 1);
    // One buffer is cut into four arrays of k + 1 entries and reused from group to group. The
    // pointers must be taken after assign, which may reallocate; the fill inside the loop only
    // rewrites values and leaves them valid.
    work.assign(4 * W, 0.0);
    double* b4 = work.data();
    double* cr = b4 + W;
    double* cs = cr + W;
    double* crs = cs + W;
    for (int r = 0; r < p; ++r)
        for (int s = 0; s <= r; ++s) {
            // The sums depend on both r and s, so each pair restarts from zero. The Hessian
            // therefore takes p(p + 1)/2 passes of about n * k steps, by far the dearest part when
            // there are many regressors.
            std::fill(work.begin(), work.end(), 0.0);
            b4[0] = 1;
            for (std::size_t i = 0; i < n; ++i) {
                const double zr = u(i, r) - h[static_cast<std::size_t>(r)];
                const double zs = u(i, s) - h[static_cast<std::size_t>(s)];
                for (std::size_t d = std::min(K, i + 1); d >= 1; --d) {
                    // This expands (Sr + zr)(Ss + zs) for a subset that gains observation i: the
                    // old product of sums, zr times the old Ss, zs times the old Sr, and zr * zs.
                    // The four terms come from crs, cs, cr and b4 at d - 1.
                    crs[d] += e[i] * (crs[d - 1] + zr * cs[d - 1] + zs * cr[d - 1] + zr * zs * b4[d - 1]);
                    cr[d] += e[i] * (cr[d - 1] + zr * b4[d - 1]);
                    cs[d] += e[i] * (cs[d - 1] + zs * b4[d - 1]);
                    b4[d] += e[i] * b4[d - 1];
                }
            }
            // Since s <= r, row s and column r lie on or above the diagonal. The centred sums have
            // mean zero, so no product of means has to be subtracted.
            H[static_cast<std::size_t>(s) * ms + static_cast<std::size_t>(r)] += G.w * crs[K] / D;
        }
}

// The evaluator handed to doopt: it adds up the groups between qdvinit and qdvclos. The data
// arrive through ctx->own, which must point to a live poolrun before the first call.
int poollf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    const poolrun& R = *static_cast<const poolrun*>(ctx->own);
    qdvinit(ctx, f, g, H, mode);
    std::vector<double> work;
    for (const poolgrp& G : R.groups) {
        if (breakpending()) return brk();
        poolgroup(R, G, b, mode, f, g, H, work);
    }
    // The comparison is negated on purpose: NaN fails every comparison, so this form turns NaN as
    // well as infinity into missing, where a plain >= would let NaN through.
    if (!(*f < dmiss())) *f = dmiss();
    return qdvclos(ctx, H, mode);
}

// Text at the text level, one line at a time.
int say(const std::string& t) {
    const outlev_keeper keep;
    c_outlev = 1;
    for (std::size_t p = 0; p < t.size();) {
        // The newline stays with its line, and a tail without one is sent as it is. The first
        // nonzero code from spouttml ends the output.
        std::size_t e = t.find('\n', p);
        e = e == std::string::npos ? t.size() : e + 1;
        if (const int rc = spouttml(t.substr(p, e - p).c_str()); rc) return rc;
        p = e;
    }
    return 0;
}

// Reads group values for the sort and the group boundaries.
struct gkey {
    bool str = false;
    // Only one of s and v is filled, according to str. Both are indexed by position in the list
    // obs of poolsetwrk, not by observation number.
    std::vector<std::string> s;
    std::vector<double> v;
    bool same(std::size_t a, std::size_t b) const { return str ? s[a] == s[b] : v[a] == v[b]; }
    bool less(std::size_t a, std::size_t b) const { return str ? s[a] < s[b] : v[a] < v[b]; }
};

// Fills R from the observations marked in fastaccess0 and changes shared state on the way: it
// unmarks dropped groups, shortens vlist and may set ctx->offset to 0. It returns 0, a positive
// error or break code, or a negative code when too little data is left, which pool turns into
// 2000.
int poolsetwrk(mlprobdf* ctx, std::int32_t grpvar, int warn, poolrun& R, double* wkept) {
    const bool weighted = wgt.weclause != 0;
    const std::int32_t yv = vlist.varlist_vr[0];
    std::vector<std::int32_t> obs;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
        if (talvo_data(fastaccess0, j) == 1) obs.push_back(j);
    if (obs.size() < 2) {
        say("{txt}insufficient observations\n");
        return -2;
    }
    gkey key;
    key.str = isstrtype(typlist[grpvar - 1]);
    const std::size_t N0 = obs.size();
    std::vector<unsigned char> y(N0);
    if (key.str) key.s.resize(N0);
    else key.v.resize(N0);
    for (std::size_t i = 0; i < N0; ++i) {
        y[i] = talvo_data(yv, obs[i]) != 0;
        if (key.str) {
            char buf[kStrMax + 1];
            key.s[i] = stalvo_data(grpvar, obs[i], buf);
        } else {
            key.v[i] = talvo_data(grpvar, obs[i]);
        }
    }
    std::vector<std::size_t> ord(N0);
    for (std::size_t i = 0; i < N0; ++i) ord[i] = i;
    // Only the positions in ord are sorted; the dataset keeps its order. Equal keys must end up
    // adjacent, because the scan below ends a group at the first different key.
    std::stable_sort(ord.begin(), ord.end(), [&](std::size_t a, std::size_t b) {
        if (!key.same(a, b)) return key.less(a, b);
        return y[a] < y[b];
    });
    // The group checks.
    const int nreg = vlist.lnvar - 1;
    std::vector<bool> varies(static_cast<std::size_t>(nreg), false);
    bool offvaries = false, several = false;
    int ndropgrp = 0;
    double dropw = 0, ll0 = 0;
    std::size_t dropobs = 0;
    *wkept = 0;
    std::vector<std::size_t> kept;
    for (std::size_t a = 0; a < N0;) {
        if (breakpending()) return brk();
        std::size_t e = a + 1;
        while (e < N0 && key.same(ord[a], ord[e])) ++e;
        const std::int32_t j0 = obs[ord[a]];
        const double w0 = weighted ? talvo_data(fastaccess2, j0) : 1;
        int npos = 0;
        // Variation is first collected for this group alone and merged into varies only once the
        // group is known to be kept. A regressor that varies only in dropped groups would
        // otherwise survive with a zero gradient and a zero Hessian row.
        std::vector<bool> gv(static_cast<std::size_t>(nreg), false);
        bool goff = false;
        for (std::size_t i = a; i < e; ++i) {
            const std::int32_t j = obs[ord[i]];
            // The group's likelihood is a single term multiplied by a single weight, so each
            // member must carry exactly the weight of the first.
            if (weighted && talvo_data(fastaccess2, j) != w0)
                return errmsgline("weights must be the same for all observations in a group", 407);
            for (int r = 0; r < nreg; ++r)
                if (talvo_data(vlist.varlist_vr[static_cast<std::size_t>(r + 1)], j) !=
                    talvo_data(vlist.varlist_vr[static_cast<std::size_t>(r + 1)], j0))
                    gv[static_cast<std::size_t>(r)] = true;
            if (ctx->offset > 0 && talvo_data(ctx->offset, j) != talvo_data(ctx->offset, j0)) goff = true;
            npos += y[ord[i]];
        }
        const int n = static_cast<int>(e - a);
        if (npos >= 2) several = true;
        if (npos == 0 || npos == n) {
            ++ndropgrp;
            dropw += w0 * n;
            dropobs += static_cast<std::size_t>(n);
            // Dropped observations also leave the sample marker, so later readers of fastaccess0
            // see only the kept groups.
            for (std::size_t i = a; i < e; ++i) bstore(fastaccess0, obs[ord[i]], 0);
        } else {
            // At zero coefficients and without an offset all subsets of npos positives are equally
            // likely, so the group adds -w0 * log C(n, npos). One positive among four with weight
            // 1 gives -log 4 = -1.386. If an offset remains, initbeta replaces the total.
            ll0 -= w0 * logcomb(n, npos);
            *wkept += w0 * n;
            poolgrp G;
            // The size of kept before and after the pushes gives the range. The rows of R are
            // later filled in the order of kept, so the same lo and hi index them.
            G.lo = kept.size();
            G.npos = npos;
            G.w = w0;
            for (std::size_t i = a; i < e; ++i) kept.push_back(ord[i]);
            G.hi = kept.size();
            R.groups.push_back(G);
            for (int r = 0; r < nreg; ++r)
                if (gv[static_cast<std::size_t>(r)]) varies[static_cast<std::size_t>(r)] = true;
            if (goff) offvaries = true;
        }
        a = e;
    }
    if (kept.empty()) {
        say("{txt}outcome does not vary in any group\n");
        return -2000;
    }
    if (several && warn) say("{txt}note: multiple positive outcomes within groups encountered.\n");
    if (ndropgrp && warn) {
        std::string t = "{txt}note: ";
        t += ndropgrp == 1 ? std::string("1 group (") : std::to_string(ndropgrp) + " groups (";
        // With fweights the note counts the observations represented: a dropped group of 3 with
        // weight 2 is reported as 6. Otherwise it counts dataset observations.
        t += weighted && wgt.wgttype == wgt_fweight ? est_fmt_trim("%12.0g", dropw) : std::to_string(dropobs);
        t += " obs) dropped because of all positive or\n{txt}      all negative outcomes.\n";
        say(t);
    }
    // Regressors without variation inside the kept groups, the last first.
    for (int r = nreg - 1; r >= 0; --r) {
        if (varies[static_cast<std::size_t>(r)]) continue;
        if (warn)
            say("{txt}note: " + std::string(varlist[vlist.varlist_vr[static_cast<std::size_t>(r + 1)] - 1]) +
                " omitted because of no within-group variance.\n");
        // Working from the last regressor keeps varies aligned, since a removal shifts only
        // positions already handled. With x1 x2 x3 and x2 constant within groups, x3 moves from
        // slot 3 to slot 2 and lnvar falls from 4 to 3.
        for (int q = r + 1; q < vlist.lnvar - 1; ++q) {
            vlist.varlist_vr[static_cast<std::size_t>(q)] = vlist.varlist_vr[static_cast<std::size_t>(q + 1)];
        }
        --vlist.lnvar;
    }
    if (ctx->offset > 0 && !offvaries) {
        if (warn)
            say("{txt}note: offset " + std::string(varlist[ctx->offset - 1]) +
                " omitted because of no within-group variance.\n");
        // An offset that is constant within groups cancels from the likelihood. Clearing it before
        // R.hasoff is set also sends initbeta down its branch without offset, where the
        // closed-form ll_0 still holds.
        ctx->offset = 0;
    }
    R.p = vlist.lnvar - 1;
    R.hasoff = ctx->offset > 0;
    const std::size_t NK = kept.size();
    R.obs.resize(NK);
    R.x.resize(NK * static_cast<std::size_t>(R.p));
    R.pos.resize(NK);
    if (R.hasoff) R.off.resize(NK);
    for (std::size_t i = 0; i < NK; ++i) {
        const std::int32_t j = obs[kept[i]];
        R.obs[i] = j;
        R.pos[i] = y[kept[i]];
        for (int r = 0; r < R.p; ++r)
            R.x[i * static_cast<std::size_t>(R.p) + static_cast<std::size_t>(r)] =
                talvo_data(vlist.varlist_vr[static_cast<std::size_t>(r + 1)], j);
        if (R.hasoff) R.off[i] = talvo_data(ctx->offset, j);
    }
    ctx->ll_0 = ll0;
    ctx->N = static_cast<std::int32_t>(NK);
    return 0;
}

// Starting values: zero with an offset (ll_0 then at zero); otherwise the
// previous coefficients of the same names when they do better than zero.
int initbeta(mlprobdf* ctx, double* b, double* g, double* H) {
    const int p = ctx->k;
    for (int j = 0; j < p; ++j) b[j] = 0;
    // An offset makes the subsets unequally likely even at b = 0, so the closed form in ctx->ll_0
    // does not apply. One evaluation replaces it, with the sign turned because f is -log L.
    if (ctx->offset > 0) {
        double f = 0;
        if (const int rc = poollf(ctx, b, &f, g, H, 0); rc) return rc;
        ctx->ll_0 = f < dmiss() ? -f : dmiss();
        return 0;
    }
    matdf h;
    const auto* s = static_cast<const mstripedf*>(dmfind0("colnames", kDmEstNames));
    if (!matset_f("_b", kDmEstResult, &h) || !s) return 9000;
    const std::int32_t ns = dm_length(s);
    // Names and coefficients must pair one to one, or a position found by name could lie outside
    // the row of _b.
    if (h.cols > matsize || ns != h.cols) return 9000;
    int at = 0;
    for (int j = 0; j < p; ++j) {
        const char* want = varlist[vlist.varlist_vr[static_cast<std::size_t>(j + 1)] - 1];
        // The search resumes after the last match, so it expects the names in the same relative
        // order. Wanting a and c from a, b, c, _cons takes columns 0 and 2; a name not found keeps
        // its 0 and does not move the search position.
        for (int c = at; c < ns; ++c)
            if (get_siname_mstripe(s, c, "") == want) {
                b[j] = matel(h, 0, c);
                at = c + 1;
                break;
            }
    }
    double f = 0;
    if (const int rc = poollf(ctx, b, &f, g, H, 0); rc) return rc;
    // The borrowed values must beat the log likelihood at zero strictly. A tie, or an f that is
    // missing, falls back to zeros.
    if (!(f < dmiss()) || !(-f > ctx->ll_0))
        for (int j = 0; j < p; ++j) b[j] = 0;
    return 0;
}

// Runs one fit from data set-up to stored results. The order matters: the omissions in poolsetwrk
// settle the number of coefficients, and initbeta and the maximiser then work with that number.
int poolset(mlprobdf* ctx, std::int32_t grpvar, int warn) {
    poolrun R;
    double wkept = 0;
    if (const int rc = poolsetwrk(ctx, grpvar, warn, R, &wkept); rc) return rc;
    ctx->k = R.p;
    ctx->cons = 0;
    ctx->own = &R;
    // R is local to this function, so ctx->own has to be cleared on every way out. The guard is
    // declared after R and is therefore destroyed before it.
    struct own_reset {
        mlprobdf* c;
        ~own_reset() { c->own = nullptr; }
    } reset{ctx};
    mlworkdf wk;
    if (const int rc = wk.alloc(); rc) return rc;
    std::vector<double>&b = wk.b, &g = wk.g, &H = wk.H;
    if (const int rc = initbeta(ctx, b.data(), g.data(), H.data()); rc) return rc;
    // This must not move above initbeta, which still reads the previous fit's _b and colnames.
    ab_est(0);
    if (ctx->k > 0) {
        if (const int rc = doopt(1, ctx, poollf, b.data(), g.data(), H.data()); rc) return rc;
    } else {
        // With every regressor omitted there is nothing to maximise, so a single evaluation
        // supplies the log likelihood.
        double f = 0;
        if (const int rc = poollf(ctx, b.data(), &f, g.data(), H.data(), 0); rc) return rc;
        ctx->ll = -f;
    }
    if (wgt.weclause && wgt.wgttype == wgt_fweight) {
        // With fweights N becomes the sum of the weights: a kept group of 3 with weight 2 counts
        // as 6. The negated test also stops NaN and keeps the cast within 32 bits.
        const double Nw = std::round(wkept);
        if (!(Nw <= 2147483647.0)) return errmsgline("numerical overflow", 1400);
        ctx->N = static_cast<std::int32_t>(Nw);
    }
    const int k = ctx->k;
    if (k > 0)
        if (const int rc = ml_store_fit(k, k, b.data(), H.data(), {}, {}); rc) return rc;
    stccpy(ctx->depvar, varlist[vlist.varlist_vr[0] - 1], sizeof ctx->depvar);
    mlprobdf keep = *ctx;
    // The saved record outlives this call, so it must not carry the pointer to the local R.
    keep.own = nullptr;
    while (void* old = dmfind0("probit", kDmEstResult)) dmrm(old);
    if (!dmsave2("probit", kDmEstResult, k, 3, &keep, sizeof keep)) return error(950);
    if (const int rc = ml_post(0, ctx->N, k, -1, ctx->offset, ctx->ll_0, ctx->ll, dmiss()); rc) return rc;
    const auto lc = [](const char* n, const char* t) { return estval_reset_local(n, t); };
    if (lc("group", varlist[grpvar - 1]) || lc("properties", "b V") || lc("predict", "clogit_p") ||
        lc("crittype", ctx->crit) || postcmds("clogit", ctx->depvar))
        return error(950);
    // Set after the results are stored, because poolout accepts the saved record only when lastest
    // is kClogit.
    estres.lastest = kClogit;
    estres.lastest_op = 0;
    return 0;
}

// Prints from the saved record alone, so a fresh fit and a replay take the same path. The record
// name "probit" is shared with the probit handler; the check of lastest tells whose record it is
// before it is copied.
int poolout(int display, int eform) {
    if (estres.lastest != kClogit) return error(301);
    const void* saved = dmfind0("probit", kDmEstResult);
    if (!saved) return error(301);
    mlprobdf ctx;
    std::memcpy(&ctx, saved, sizeof ctx);
    if (const int rc = set_old_usresult(); rc) return rc;
    // The results were already set by set_old_usresult, so suppressing the table does not suppress
    // them.
    if (!display || s_outlev >= 3) return brk();
    if (const int rc = oo_ml1(&ctx, "Conditional (fixed-effects) logistic regression"); rc) return rc;
    if (const int rc = oo_ml2(&ctx); rc) return rc;
    if (const int rc = oo_init(); rc) return rc;
    if (const int rc = oo_depvar(ctx.depvar); rc) return rc;
    if (const int rc = oo_chdr(eform ? "Odds Ratio" : "Coef."); rc) return rc;
    if (const int rc = oo_ccoef(eform); rc) return rc;
    if (const int rc = oo_close(); rc) return rc;
    return brk();
}

}  // namespace

// With a variable list it fits and then falls through to poolout; without one it only replays.
// Options that belong to a fit, such as group(), are looked up only in the first case. The lookups
// precede chkopt so that it runs once they are done.
int pool() {
    bool hasvl = false;
    if (const int rc = est_cmd_start(wgt_fweight | wgt_iweight, &hasvl); rc) return rc;
    const int warn = findopt("warn", 4, 1) == 1;
    const int eform = findopt("or", 2, 0) == 1;
    if (const int rc = findlevel(1); rc) return rc;
    mlprobdf ctx;
    mlinit(&ctx);
    std::int32_t grpvar = 0;
    if (hasvl) {
        ctx.model = kClogit;
        int v = 0;
        if (findvlist("group", 2, &v, 1) == 1 || findvlist("strata", 2, &v, 1) == 1) grpvar = v;
        ctx.log = 1;
        if (const int rc = mlopts(&ctx, 4, 3, 4, 2, 2, 3); rc) return rc;
    }
    const int display = findopt("display", 7, 1) == 1;
    if (const int rc = chkopt(); rc) return rc;
    if (hasvl) {
        if (!grpvar) return errmsgline("group required", 100);
        if (wgt.weclause) wgtdflt(wgt_fweight);
        if (const int rc = rcpfixvarlist(); rc) return rc;
        if (const int rc = setfa(1, 3, 0, grpvar, ctx.offset); rc) return ret2000(rc);
        // The constant is declared only for the reduction step. poolset sets cons back to 0, since
        // a constant cancels within each group and cannot be estimated.
        ctx.cons = 1;
        if (const int rc = qdvredux(1, &ctx, 1); rc) return ret2000(rc < 0 ? 2000 : rc);
        if (const int rc = poolset(&ctx, grpvar, warn); rc) {
            if (rc != 9000) ab_est(0);
            // "No observations" codes skip a by-group and return at once
            // (nothing to replay).
            return ret2000(rc < 0 ? 2000 : rc);
        }
    }
    return poolout(display, eform);
}

void register_builtins_pool(builtin_binder& b) { b.bind("pool", pool); }

}  // namespace talvo
