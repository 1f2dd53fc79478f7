// The groups of the conditional logistic likelihood (see clogit_groups.h).
#include "engine/stats/ml/clogit_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_sample.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

// Log of the number of ways to choose k out of n, as a sum of logs so that large counts do not
// overflow. For n = 5 and k = 2 the factors are 4/2 and 5/1, whose product is 10. With k = 0 or k
// = n the loop does not run and the result is 0.
double logcomb(int n, int k) {
    if (k == 1 || k == n - 1) return std::log(static_cast<double>(n));
    const int m = std::min(k, n - k);
    double s = 0;
    for (int t = 1; t <= m; ++t) s += std::log(static_cast<double>(n - m + t) / static_cast<double>(m - t + 1));
    return s;
}

namespace {

int brk() { return breakcode(); }

// Text at the text level, one line at a time.
int say(const std::string& t) {
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    for (std::size_t p = 0; p < t.size();) {
        std::size_t e = t.find('\n', p);
        // Each piece keeps its newline, and a last line without one is still sent.
        e = e == std::string::npos ? t.size() : e + 1;
        if (const int rc = spouttml(t.substr(p, e - p).c_str()); rc) return rc;
        p = e;
    }
    return 0;
}

// Group values for the sort and the group boundaries.
struct gkey {
    // str decides which of the two vectors is filled; the other stays empty. Elements are numbered
    // like obs in clgroups_build.
    bool str = false;
    std::vector<std::string> s;
    std::vector<double> v;
    bool same(std::size_t a, std::size_t b) const { return str ? s[a] == s[b] : v[a] == v[b]; }
    bool less(std::size_t a, std::size_t b) const { return str ? s[a] < s[b] : v[a] < v[b]; }
};

}  // namespace

// Splits the estimation sample into groups and records in R those whose outcome varies. Returns 0,
// -2 for fewer than two observations, -2000 when no group is left, or a positive code such as 407.
// ll0 becomes the log-likelihood with all coefficients zero, wkept the weighted number of
// observations kept, and vary tells which regressors and whether the offset change within a kept
// group. Observations of dropped groups are also taken out of the estimation sample.
int clgroups_build(std::int32_t grpvar, std::int32_t offset, int warn, clrundf* R, double* ll0, double* wkept,
                   clvarydf* vary) {
    const bool weighted = wgt.weclause != 0;
    const bool fweighted = weighted && wgt.wgttype == wgt_fweight;
    const std::int32_t yv = vlist.varlist_vr[0];
    std::vector<std::int32_t> obs;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
        if (talvo_data(estsample.fastaccess0, j) == 1) obs.push_back(j);
    if (obs.size() < 2) {
        say("{txt}insufficient observations\n");
        return -2;
    }
    gkey key;
    key.str = isstrtype(dataset.typlist[grpvar - 1]);
    const std::size_t N0 = obs.size();
    std::vector<unsigned char> y(N0);
    if (key.str) key.s.resize(N0);
    else key.v.resize(N0);
    for (std::size_t i = 0; i < N0; ++i) {
        // Any nonzero outcome counts as a positive.
        y[i] = talvo_data(yv, obs[i]) != 0;
        if (key.str) {
            char buf[kStrMax + 1];
            key.s[i] = stalvo_data(grpvar, obs[i], buf);
        } else {
            key.v[i] = talvo_data(grpvar, obs[i]);
        }
    }
    // ord holds positions in obs, so obs, y and key stay in data order while only ord is
    // rearranged.
    std::vector<std::size_t> ord(N0);
    for (std::size_t i = 0; i < N0; ++i) ord[i] = i;
    // Data already in group order (the usual case) need only the negatives
    // moved before the positives within each group, keeping their order:
    // the same order the stable sort gives, in one pass.
    bool ingroups = true;
    for (std::size_t i = 1; i < N0 && ingroups; ++i) ingroups = !key.less(i, i - 1);
    if (ingroups) {
        for (std::size_t a = 0; a < N0;) {
            std::size_t e = a + 1;
            while (e < N0 && key.same(a, e)) ++e;
            std::stable_partition(ord.begin() + static_cast<std::ptrdiff_t>(a),
                                  ord.begin() + static_cast<std::ptrdiff_t>(e), [&](std::size_t i) { return y[i] == 0; });
            a = e;
        }
    } else {
        std::stable_sort(ord.begin(), ord.end(), [&](std::size_t a, std::size_t b) {
            if (!key.same(a, b)) return key.less(a, b);
            return y[a] < y[b];
        });
    }
    const int nreg = vlist.lnvar - 1;
    vary->x.assign(static_cast<std::size_t>(nreg), false);
    vary->off = false;
    bool several = false;
    // Dropped groups, counted by their weights under frequency weights.
    double ndropgrp = 0;
    double dropw = 0;
    std::size_t dropobs = 0;
    *ll0 = 0;
    *wkept = 0;
    std::vector<std::size_t> kept;
    R->groups.clear();
    for (std::size_t a = 0; a < N0;) {
        if (breakpending()) return brk();
        std::size_t e = a + 1;
        while (e < N0 && key.same(ord[a], ord[e])) ++e;
        // The group's first observation is the reference for the weight and for the tests of
        // variation.
        const std::int32_t j0 = obs[ord[a]];
        const double w0 = weighted ? talvo_data(estsample.fastaccess2, j0) : 1;
        int npos = 0;
        // Variation is gathered per group and merged into vary only if the group is kept. A
        // regressor that changes only inside dropped groups is therefore reported as constant.
        std::vector<bool> gv(static_cast<std::size_t>(nreg), false);
        bool goff = false;
        for (std::size_t i = a; i < e; ++i) {
            const std::int32_t j = obs[ord[i]];
            if (weighted && talvo_data(estsample.fastaccess2, j) != w0)
                return errmsgline("weights must be the same for all observations in a group", 407);
            for (int r = 0; r < nreg; ++r)
                if (talvo_data(vlist.varlist_vr[static_cast<std::size_t>(r + 1)], j) !=
                    talvo_data(vlist.varlist_vr[static_cast<std::size_t>(r + 1)], j0))
                    gv[static_cast<std::size_t>(r)] = true;
            if (offset > 0 && talvo_data(offset, j) != talvo_data(offset, j0)) goff = true;
            npos += y[ord[i]];
        }
        const int n = static_cast<int>(e - a);
        if (npos >= 2) several = true;
        if (npos == 0 || npos == n) {
            // Under frequency weights a group stands for w0 groups. Two dropped groups of 3
            // observations with weight 2 count as 4 groups and 12 observations.
            ndropgrp += fweighted ? w0 : 1;
            dropw += w0 * n;
            dropobs += static_cast<std::size_t>(n);
            for (std::size_t i = a; i < e; ++i) bstore(estsample.fastaccess0, obs[ord[i]], 0);
        } else {
            *ll0 -= w0 * logcomb(n, npos);
            *wkept += w0 * n;
            clgrpdf G;
            // lo and hi bound a half-open range of positions in kept, which R->obs and R->pos
            // follow element by element.
            G.lo = kept.size();
            G.npos = npos;
            G.w = w0;
            for (std::size_t i = a; i < e; ++i) kept.push_back(ord[i]);
            G.hi = kept.size();
            R->groups.push_back(G);
            for (int r = 0; r < nreg; ++r)
                if (gv[static_cast<std::size_t>(r)]) vary->x[static_cast<std::size_t>(r)] = true;
            if (goff) vary->off = true;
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
        char groups[40];
        std::snprintf(groups, sizeof groups, "%.0f groups (", ndropgrp);
        t += ndropgrp == 1 ? "1 group (" : groups;
        t += fweighted ? est_fmt_trim("%12.0g", dropw) : std::to_string(dropobs);
        t += " obs) dropped because of all positive or\n{txt}      all negative outcomes.\n";
        say(t);
    }
    const std::size_t NK = kept.size();
    R->obs.resize(NK);
    R->pos.resize(NK);
    // y and kept refer to positions in obs, so the observation number has to be fetched through
    // obs.
    for (std::size_t i = 0; i < NK; ++i) {
        R->obs[i] = obs[kept[i]];
        R->pos[i] = y[kept[i]];
    }
    return 0;
}

// Copies the regressors and offset of the kept observations into R, one row per observation with
// its p values side by side. It needs R->obs, so clgroups_build must have run first. off stays
// empty without an offset, and readers test hasoff before using it.
void clrun_load(clrundf* R, const std::vector<std::int32_t>& vars, std::int32_t offset) {
    R->p = static_cast<int>(vars.size());
    R->hasoff = offset > 0;
    const std::size_t NK = R->obs.size(), p = vars.size();
    R->x.resize(NK * p);
    R->off.assign(R->hasoff ? NK : 0, 0.0);
    for (std::size_t i = 0; i < NK; ++i) {
        const std::int32_t j = R->obs[i];
        for (std::size_t r = 0; r < p; ++r) R->x[i * p + r] = talvo_data(vars[r], j);
        if (R->hasoff) R->off[i] = talvo_data(offset, j);
    }
}

// Adds one group's share of the negative log-likelihood to f and, when mode is nonzero, its first
// and second derivatives to g and H. These are running totals, so the caller clears them before
// the first group. scores, when given, is overwritten with n unweighted values. The group must
// have at least one positive and one negative, as clgroups_build ensures.
void clgroup_eval(const clrundf& R, const clgrpdf& G, const double* b, int mode, double* f, double* g, double* H,
                  int ld, std::vector<double>& work, double* scores) {
    const int p = R.p;
    const std::size_t n = G.hi - G.lo;
    const int k = G.npos;
    // Group means, indices and relative exponentials.
    std::vector<double> xbar(static_cast<std::size_t>(p), 0.0), eta(n), e(n);
    double obar = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double* xi = R.x.data() + (G.lo + i) * static_cast<std::size_t>(p);
        for (int j = 0; j < p; ++j) xbar[static_cast<std::size_t>(j)] += xi[j];
        if (R.hasoff) obar += R.off[G.lo + i];
    }
    // Centring shifts each index by the same amount. The observed sum and the sum over each subset
    // of k then move equally, so the likelihood does not change.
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
    // Dividing by the largest exponential keeps each e at 1 or below, so exp cannot overflow. The
    // k * mx in the value below undoes the scaling.
    for (std::size_t i = 0; i < n; ++i) e[i] = std::exp(eta[i] - mx);
    const auto K = static_cast<std::size_t>(k);
    // B(d), d = 0..k, over the positions but skip (none when skip == n).
    std::vector<double> B(K + 1);
    const auto esym = [&](std::size_t skip) {
        std::fill(B.begin(), B.end(), 0.0);
        B[0] = 1;
        std::size_t m = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == skip) continue;
            ++m;
            // d runs downward so that B[d - 1] does not yet contain item i, and no item enters a
            // subset twice. With three items of e = 1 and k = 2, B[2] goes 0, 1, 3, the number of
            // pairs.
            for (std::size_t d = std::min(K, m); d >= 1; --d) B[d] += e[i] * B[d - 1];
        }
        return B[K];
    };
    // D is the sum over all subsets of k members of the product of their e; passing n skips
    // nobody.
    const double D = esym(n);
    *f += G.w * (std::log(D) - (spos - k * mx));
    if (scores)
        for (std::size_t i = 0; i < n; ++i) {
            // Rx / D is the chance that i is not among the k positives, so the scores are
            // derivatives of the log-likelihood in the index, opposite in sign to f. With three
            // equal members and k = 1, D = 3 and Rx = 2, giving 2/3 for the positive and -1/3 for
            // each other.
            const double Rx = esym(i);
            scores[i] = R.pos[G.lo + i] ? Rx / D : Rx / D - 1;
        }
    // The value and the scores are complete here; the gradient and the Hessian come together or
    // not at all.
    if (!mode || p == 0) return;
    const auto u = [&](std::size_t i, int j) {
        return R.x[(G.lo + i) * static_cast<std::size_t>(p) + static_cast<std::size_t>(j)] - xbar[static_cast<std::size_t>(j)];
    };
    const auto ldz = static_cast<std::size_t>(ld);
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
            // C[d] and Bm[d] read only entries at d - 1, so the downward order again keeps item i
            // from being counted twice.
            for (std::size_t d = std::min(K, i + 1); d >= 1; --d) {
                C[d] += e[i] * (C[d - 1] + ui * Bm[d - 1]);
                Bm[d] += e[i] * Bm[d - 1];
            }
            if (R.pos[G.lo + i]) su += ui;
        }
        // Expected minus observed sum of the regressor over the positives, which is the derivative
        // of the negative log-likelihood.
        g[j] += G.w * (C[K] / D - su);
        // C[K] / D is the expected sum over k chosen members, so h is the mean per member.
        // Subtracting it from each u gives subset sums with mean zero.
        h[static_cast<std::size_t>(j)] = C[K] / (k * D);
    }
    // Hessian: with z = u - h the subset sums are centred, and C_rs/B is the
    // covariance of the subset sums.
    const std::size_t W = (K + 1);
    // One buffer is cut into four rows of K + 1 sums. The pointers into it are taken after the
    // assign, which may move the storage.
    work.assign(4 * W, 0.0);
    double* b4 = work.data();
    double* cr = b4 + W;
    double* cs = cr + W;
    double* crs = cs + W;
    // Only pairs with s <= r are computed, and only that triangle of H is changed.
    for (int r = 0; r < p; ++r)
        for (int s = 0; s <= r; ++s) {
            std::fill(work.begin(), work.end(), 0.0);
            b4[0] = 1;
            for (std::size_t i = 0; i < n; ++i) {
                const double zr = u(i, r) - h[static_cast<std::size_t>(r)];
                const double zs = u(i, s) - h[static_cast<std::size_t>(s)];
                for (std::size_t d = std::min(K, i + 1); d >= 1; --d) {
                    // The product of the two sums with item i added expands into these four terms:
                    // the old product, two cross terms and the item's own. The sums at d - 1 must
                    // still be those from before item i.
                    crs[d] += e[i] * (crs[d - 1] + zr * cs[d - 1] + zs * cr[d - 1] + zr * zs * b4[d - 1]);
                    cr[d] += e[i] * (cr[d - 1] + zr * b4[d - 1]);
                    cs[d] += e[i] * (cs[d - 1] + zs * b4[d - 1]);
                    b4[d] += e[i] * b4[d - 1];
                }
            }
            // The sums are centred, so the mean product is already the covariance and no product
            // of means has to be subtracted.
            H[static_cast<std::size_t>(s) * ldz + static_cast<std::size_t>(r)] += G.w * crs[K] / D;
        }
}

// Divides the groups of tab, in order, among p pieces of similar cost and puts the number of
// groups of each piece into per. Returns -1, with per untouched, when p is below 1 or there are
// fewer groups than pieces.
int computeworkload(int p, std::vector<int>* per, const std::vector<clgrpdf>& tab) {
    const auto G = static_cast<std::int64_t>(tab.size());
    if (G < p || p < 1) return -1;
    per->assign(static_cast<std::size_t>(p), 0);
    std::vector<double> cost(tab.size());
    bool over = false, same = true;
    double total = 0;
    for (std::size_t i = 0; i < tab.size(); ++i) {
        const int n = static_cast<int>(tab[i].hi - tab[i].lo), k = tab[i].npos;
        if (i > 0 && (n != static_cast<int>(tab[0].hi - tab[0].lo) || k != tab[0].npos)) same = false;
        // A group's cost is its number of subsets, n choose k: 4 members with 2 positives cost 6.
        // With one positive this is n itself, with no need for logs.
        cost[i] = k == 1 ? n : stexp(lnfact(n) - lnfact(n - k) - lnfact(k));
        // A count too large for stexp comes back missing. It is left out of the total, and over
        // turns the split to equal numbers of groups.
        if (!(cost[i] < stmissing)) over = true;
        else total += cost[i];
    }
    const double target = total / p;
    if (same || over || !(target < stmissing)) {
        // Rounded up, so 10 groups in 4 pieces give 3, 3, 3 and 1.
        const std::int64_t B = (G + p - 1) / p;
        std::int64_t left = G;
        for (int j = 0; j < p; ++j) {
            const std::int64_t take = j == p - 1 ? left : std::min(B, left);
            (*per)[static_cast<std::size_t>(j)] = static_cast<int>(take);
            left -= take;
        }
        return 0;
    }
    std::int64_t at = 0;
    for (int j = 0; j < p - 1; ++j) {
        const std::int64_t last = G - p + j;  // leave one group for every later piece
        double run = 0;
        std::int64_t i = at;
        for (;; ++i) {
            run += cost[static_cast<std::size_t>(i)];
            // A piece closes once its cost reaches the target, including the group that crosses
            // it. Costs 5, 1, 1, 1 in 2 pieces have target 4, so the first piece takes 1 group and
            // the second 3.
            if (run >= target || i >= last) break;
        }
        (*per)[static_cast<std::size_t>(j)] = static_cast<int>(i - at + 1);
        at = i + 1;
    }
    (*per)[static_cast<std::size_t>(p - 1)] = static_cast<int>(G - at);
    return 0;
}

}  // namespace talvo
