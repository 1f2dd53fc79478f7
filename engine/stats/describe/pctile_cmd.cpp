// Detailed summaries and percentiles: univar and dovar (the block of
// summarize, detail), the percentile engine setpctile with its standard,
// alternative and weighted definitions, and the _pctile command.
#include "engine/stats/describe/pctile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/macros.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/data/sort.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/stringpiece.h"
#include "engine/statfn/accum.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/summarize.h"

namespace talvo {

// Turns a variable's included values into order statistics and percentiles, which dovar prints
// with the moments and dopctile only posts to r(). Both fill a collected, call sortobs, and let
// setpctile overwrite the requested points with their percentiles. Without weights sortobs orders
// nothing: sortedobs::at places a rank when it is asked for. With weights the values are fully
// sorted along with their observation numbers, because setpctile walks the cumulative weight.
// Variable list, range and weight are read from shared globals, so parsing has to come first.
double reldif(double x, double y) noexcept {
    if (!(x < stmissing) || !(y < stmissing)) return stmissing;
    return std::fabs(x - y) / (std::fabs(y) + 1.0);
}

namespace {


// The value at row k (1-based) of the sorted index.

struct collected {
    std::int64_t n = 0;
    compsum W, S;
    sortedobs v;
};

// c.v receives the values (and, with weights, the observation numbers) of
// the selected observations of ifin.nobs1..nobs2 with a non-missing value and an
// accepted weight, in observation order. 0, 401/402 (message printed) or the
// break code.
int collect(std::int32_t v, collected& c) {
    c.v.x.reserve(static_cast<std::size_t>(std::max(0, ifin.nobs2 - ifin.nobs1 + 1)));
    if (wgt.weclause) c.v.obs.reserve(c.v.x.capacity());
    return for_each_valued(v, [&](std::int32_t j, double x, double w) {
        if (wgt.weclause) c.W.add(w);
        c.S.add(w * x);
        ++c.n;
        c.v.x.push_back(x);
        if (wgt.weclause) c.v.obs.push_back(j);
    });
}

// Values per thread before a share of the gathering or of the sums pays.
constexpr int kGatherD = 100000;

smpsplitdf gather_split(std::int64_t n) { return smpprocs.smpprocs_avail > 1 ? smp_split(n, kGatherD) : smpsplitdf{1, n}; }

// Without weights: c.v.x receives the non-missing values of v at the
// selected observations of ifin.nobs1..nobs2 in observation order, by
// shares when the if program allows, and c.n their count. 0, 909 (message
// printed) or the break code.
int gather(std::int32_t v, collected& c) {
    const std::int32_t first = ifin.nobs1;
    const std::int64_t n = std::max<std::int64_t>(0, static_cast<std::int64_t>(ifin.nobs2) - first + 1);
    exppgmdf* ifp = ifin.ifclause ? ifprogram() : nullptr;
    const smpsplitdf s = (!ifp || ifp->parallelok) ? gather_split(n) : smpsplitdf{1, n};
    if (ifp) xeqrange(ifp);
    try {
        c.v.x.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const std::int32_t off = dataset.mapi[v - 1];
    const unsigned char type = dataset.typlist[v - 1];
    std::vector<std::int64_t> got(static_cast<std::size_t>(s.T), 0);
    double* x = c.v.x.data();
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        // Each share evaluates the if expression on its own copy of the program, so the threads do
        // not work in the same program object.
        exppgmdf mine = ifp ? *ifp : exppgmdf{};
        // Kept values are packed at the start of the share's own stretch, and m never passes k. If
        // two shares of 5 keep 3 and 4 values, these sit at 0..2 and 5..8 until pack_shares closes
        // the gap to 0..6.
        std::int64_t m = lo;
        for (std::int64_t k = lo; k < hi; ++k) {
            if ((k & 4095) == 0 && breakpending()) return;
            const auto j = static_cast<std::int32_t>(first + k);
            if (ifp && !pselobs(&mine, j)) continue;
            const double val = decode_cell(type, obsptr(j) + off);
            if (val < stmissing) x[m++] = val;
        }
        got[static_cast<std::size_t>(t)] = m - lo;
    });
    if (breakpending()) return breakcode();
    const std::int64_t m = pack_shares(s, n, got, x);
    c.v.x.resize(static_cast<std::size_t>(m));
    c.n = m;
    return 0;
}

// Sums over gathered values, formed in the fixed blocks of their count (the
// same bits at any number of processors): the values, or their deviations
// from mean with their squares, cubes and fourth powers.
struct valsums {
    compsum S, Q, D;
    double M3 = 0, M4 = 0;
};
valsums block_sums(const dblvec& x, bool about_mean, double mean) {
    const auto n = static_cast<std::int64_t>(x.size());
    const smpblocksdf bl = smp_blocks(n);
    // One partial result per block, not per thread: threads write to separate elements, and
    // folding in block order below makes the additions independent of how the blocks were handed
    // out.
    std::vector<valsums> part(static_cast<std::size_t>(bl.nb));
    for_each_block(bl.nb, gather_split(n).T, [&](int, std::int64_t b) {
        const smpsharedf r = smp_block(bl, b, n);
        valsums& p = part[static_cast<std::size_t>(b)];
        for (std::int64_t k = r.lo; k < r.hi; ++k) {
            const double v = x[static_cast<std::size_t>(k)];
            if (!about_mean) {
                p.S.add(v);
                continue;
            }
            const double d = v - mean;
            p.Q.add(d * d);
            p.D.add(d);
            p.M3 += d * d * d;
            p.M4 += d * d * d * d;
        }
    });
    valsums out;
    for (const valsums& p : part) {
        out.S.fold(p.S);
        out.Q.fold(p.Q);
        out.D.fold(p.D);
        out.M3 += p.M3;
        out.M4 += p.M4;
    }
    return out;
}

int txt(const char* s) {
    outlevs.c_outlev = 1;
    return spouttml(s);
}

// The label followed by pad + 4 blanks; the percentile, pad + 6 blanks and
// the extreme when one is given.
void rptpcn(const char* label, const char* fmt, double p, const double* ext, int pad) {
    outlevs.c_outlev = 1;
    spout21(label);
    dupblnk(pad + 4);
    outlevs.c_outlev = 0;
    reforms(fmt, p);
    dupblnk(pad + 6);
    if (ext) reforms(fmt, *ext);
}

void bspb(int a, const char* word, int b) {
    outlevs.c_outlev = 1;
    dupblnk(a);
    spout21(word);
    dupblnk(b);
    outlevs.c_outlev = 0;
}

void centred(const std::string& text) {
    const int len = static_cast<int>(text.size());
    outlevs.c_outlev = 1;
    dupblnk(std::max(0, (61 - len) / 2));
    spout21(text.c_str());
    newline();
}

void title(int i, std::int32_t v) {
    outlevs.c_outlev = 1;
    newline();
    char lab[100] = "";
    const std::int32_t under = realvarlist(i);
    // For a variable with an operator the name is already printed, so an empty label just leaves
    // the second heading out; a plain variable falls back to its name.
    if (realrcp(i) != nullptr) {
        centred(realopvarname(i));
        getvarlabshort(under, lab, sizeof lab);
    } else {
        getvarlabshort(v, lab, sizeof lab);
        if (lab[0] == '\0') std::snprintf(lab, sizeof lab, "%s", dataset.varlist[v - 1]);
    }
    if (lab[0] != '\0') {
        const int pieces = nooflines(lab, 50);
        for (int k = 1; k <= pieces; ++k) centred(stringpiece(k, 50, lab, true));
    }
    txt("{hline 61}\n");
}

}  // namespace

// Placed ranks divide x into stretches that already hold the right values, so only the stretch
// around k is searched. With n = 100 and ranks 25 and 75 placed, at(50) selects within ranks
// 26..74. A lazy call can move elements of x, so it must not run from several threads at once, and
// k has to lie in 1..n.
double sortedobs::at(std::int64_t k) {
    if (!lazy) return x[static_cast<std::size_t>(k - 1)];
    auto it = fixed.lower_bound(k);
    if (it != fixed.end() && *it == k) return x[static_cast<std::size_t>(k - 1)];
    std::int64_t hi = it == fixed.end() ? static_cast<std::int64_t>(x.size()) : *it - 1;
    std::int64_t lo = it == fixed.begin() ? 1 : *std::prev(it) + 1;
    if (!cuts.empty()) {
        // The cut sought is the last one at or below the 0-based position k - 1, which also steps
        // over empty groups. With cuts 0, 40, 100 and k = 50 it is 40, so ranks 41..100 remain.
        const auto g = std::upper_bound(cuts.begin(), cuts.end(), k - 1) - 1;
        lo = std::max(lo, *g + 1);
        hi = std::min(hi, *(g + 1));
    }
    std::nth_element(x.begin() + (lo - 1), x.begin() + (k - 1), x.begin() + hi);
    fixed.insert(k);
    return x[static_cast<std::size_t>(k - 1)];
}

int sortobs(sortedobs& so) {
    // Old ranks and cuts describe an earlier arrangement of x and would make at return wrong
    // values.
    so.fixed.clear();
    so.cuts.clear();
    so.lazy = so.obs.empty();
    if (!so.lazy) {
        // The observations follow their values; the order among equal values
        // does not change any result.
        std::vector<std::pair<double, std::int32_t>> pr(so.x.size());
        for (std::size_t k = 0; k < pr.size(); ++k) pr[k] = {so.x[k], so.obs[k]};
        std::sort(pr.begin(), pr.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = 0; k < pr.size(); ++k) {
            so.x[k] = pr[k].first;
            so.obs[k] = pr[k].second;
        }
    }
    return breakcode();
}

namespace {

// Values per thread before the grouping of values pays.
constexpr int kGroupD = 200000;
// Values sampled for the group bounds, and sampled values per bound.
constexpr std::int64_t kGroupSample = 4096;
constexpr std::int64_t kGroupStep = 16;

}  // namespace

// Spreads the values into ranges by counting and then scattering, so that later selections touch
// shorter stretches. It has to run after sortobs and before the first call of at, since moving the
// values would undo the ranks recorded in fixed. Weighted data is left alone: obs would no longer
// match x.
int groupobs(sortedobs& so, int T) {
    const auto n = static_cast<std::int64_t>(so.x.size());
    if (!so.lazy || T <= 1) return 0;
    const smpsplitdf s = smp_split(n, kGroupD);
    if (s.T <= 1) return 0;
    // Bounds from values at fixed positions: a value v goes to the group of
    // the number of bounds at or below it.
    std::vector<double> smp;
    for (std::int64_t k = 0; k < kGroupSample; ++k) smp.push_back(so.x[static_cast<std::size_t>(k * n / kGroupSample)]);
    std::sort(smp.begin(), smp.end());
    std::vector<double> bound;
    // Every 16th of the 4096 sorted picks, from 16 to 4080, gives 255 bounds, hence at most 256
    // groups.
    for (std::int64_t k = kGroupStep; k < kGroupSample; k += kGroupStep) bound.push_back(smp[static_cast<std::size_t>(k)]);
    // Heavily tied data repeats bounds; a group between two equal bounds could never receive a
    // value.
    bound.erase(std::unique(bound.begin(), bound.end()), bound.end());
    const std::size_t G = bound.size() + 1;
    auto group = [&](double v) {
        // Equal values land in the same group. With bounds 2 and 5, the value 1 goes to group 0, 2
        // and 4 to group 1, and 5 to group 2.
        return static_cast<std::size_t>(std::upper_bound(bound.begin(), bound.end(), v) - bound.begin());
    };
    const auto T1 = static_cast<std::size_t>(s.T);
    std::vector<std::int64_t> cnt(T1 * G, 0);
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t* c = cnt.data() + static_cast<std::size_t>(t) * G;
        for (std::int64_t k = lo; k < hi; ++k) ++c[group(so.x[static_cast<std::size_t>(k)])];
    });
    // Group g, share t writes from pos[t][g]: the groups in order, within a
    // group the shares in order.
    std::vector<std::int64_t> pos(T1 * G);
    so.cuts.assign(G + 1, 0);
    std::int64_t at = 0;
    // Running totals turn counts into write positions. If shares 0 and 1 count 3 and 2 values for
    // group 0, and 1 and 4 for group 1, they start at 0 and 3, then at 5 and 6, and cuts becomes
    // 0, 5, 10.
    for (std::size_t g = 0; g < G; ++g) {
        so.cuts[g] = at;
        for (std::size_t t = 0; t < T1; ++t) {
            pos[t * G + g] = at;
            at += cnt[t * G + g];
        }
    }
    so.cuts[G] = at;
    dblvec y(static_cast<std::size_t>(n));
    // The split must be the one used for counting, since the positions reserve for each share
    // exactly the room it counted; this lets the threads write without overlap.
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t* p = pos.data() + static_cast<std::size_t>(t) * G;
        for (std::int64_t k = lo; k < hi; ++k) {
            const double v = so.x[static_cast<std::size_t>(k)];
            y[static_cast<std::size_t>(p[group(v)]++)] = v;
        }
    });
    so.x.swap(y);
    return breakcode();
}

int setpctile(sortedobs& so, int altdef, int m, double* p, double s, double W) {
    const auto n = static_cast<std::int64_t>(so.x.size());
    if (n < 1) return 0;
    // Clamping lets the averages below ask for x(0) or x(n + 1) and get the end value.
    auto x = [&](std::int64_t k) { return so.at(std::clamp<std::int64_t>(k, 1, n)); };
    if (wgt.weclause && !so.obs.empty()) {
        exppgmdf* wp = weprogram();
        auto w = [&](std::int64_t k) { return xeq(wp, so.obs[static_cast<std::size_t>(k - 1)]); };
        const double eps = s * W * 1e-7;
        // k and the cumulative weight c carry over from one percentile to the next, which is why p
        // must be ascending.
        std::int64_t k = 1;
        double cprev = 0.0, c = w(1);
        for (int j = 0; j < m; ++j) {
            // Targets are compared as p * W against s * c, without dividing. Values 10, 20, 30
            // with weights 1, 1, 2 and p = 50 give T = 200; the walk stops at k = 2 with s * c =
            // 200, a hit on the boundary, so the result is (20 + 30) / 2 = 25.
            const double T = p[j] * W;
            // Rounding can put a target past the total weight: the walk
            // stops at the last observation.
            while (T > s * c && k < n) {
                if (breakpending()) return breakcode();
                ++k;
                cprev = c;
                c += w(k);
            }
            double r = x(k);
            // Here the target lies within eps above the previous cumulative weight, so it counts
            // as a hit on that boundary and the average is taken with the value before.
            if (s * c >= T + eps && s * cprev > T - eps && k > 1)
                r = (x(k - 1) + x(k)) / 2;
            else if (s * c < T + eps && (s * cprev <= T - eps || s * c == T) && k < n)
                r = (x(k) + x(k + 1)) / 2;
            p[j] = r;
        }
        return 0;
    }
    const double dn = static_cast<double>(n);
    for (int j = 0; j < m; ++j) {
        if (!altdef) {
            // With n = 10, p = 50 gives P = 5, a whole number, so ranks 5 and 6 are averaged; p =
            // 25 gives 2.5, so rank 3 is taken. The whole-number test has a tolerance because p
            // and the quotient may be rounded.
            const double P = (p[j] * dn) / s;
            const double r = stround(P, 1.0);
            if (reldif(s * r, p[j] * dn) < 1e-15) {
                const auto ri = static_cast<std::int64_t>(r);
                p[j] = (x(ri) + x(ri + 1)) / 2;
            } else {
                p[j] = x(static_cast<std::int64_t>(std::floor(P)) + 1);
            }
        } else {
            // Interpolates on n + 1: n = 10 and p = 25 give 2.75, so 0.25 * x(2) + 0.75 * x(3); p
            // = 5 gives 0.55 and falls back to x(1).
            const double P = p[j] * (dn + 1) / s;
            const double r = stround(P, 1.0);
            if (p[j] * (dn + 1) == s * r) {
                p[j] = x(static_cast<std::int64_t>(r));
                continue;
            }
            const auto t = static_cast<std::int64_t>(std::floor(P));
            if (t <= 0)
                p[j] = x(1);
            else if (t >= n)
                p[j] = x(n);
            else {
                const double f = P - static_cast<double>(t);
                p[j] = (1 - f) * x(t) + f * x(t + 1);
            }
        }
    }
    return 0;
}

int dovar(int i, int fmtflag) {
    const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(i)];
    outlev_keeper keep;
    collected c;
    // Without weights the values are gathered once and every sum and
    // selection works on them; with weights the observations are walked.
    const bool gathered = !wgt.weclause;
    if (const int rc = gathered ? gather(v, c) : collect(v, c); rc != 0) return rc;
    const std::int64_t n = c.n;
    const double W = wgt.weclause ? c.W.total() : static_cast<double>(n);
    // Both passes of block_sums come before groupobs and at move the values, so the sums are
    // formed in observation order.
    const double S = gathered ? block_sums(c.v.x, false, 0.0).S.total() : c.S.total();
    // Frequency weights 2, 3, 5 on three observations make N 10; other weights leave it at 3.
    const double N = (wgt.weclause && wgt.wgttype == wgt_fweight) ? stround(W, 1.0) : static_cast<double>(n);
    title(i, v);
    char f[kFmtSize] = "%9.0g";
    if (fmtflag) suform(dataset.fmtlist[v - 1], "%9.0g", f);
    // An empty variable is not an error: only these three results are posted, and univar goes on
    // to the next variable.
    if (n == 0) {
        sum_clear_r();
        sum_post("N", N, 1);
        sum_post("sum_w", W, 2);
        sum_post("sum", S, 18);
        noobsnoerr();
        return 0;
    }
    const double mean = S / W;
    compsum Q, D;  // D: the deviations, whose sum corrects Q for the rounding of the mean
    double M3 = 0, M4 = 0;
    if (gathered) {
        const valsums m = block_sums(c.v.x, true, mean);
        Q = m.Q;
        D = m.D;
        M3 = m.M3;
        M4 = m.M4;
    } else if (const int rc = for_each_valued(v, [&](std::int32_t, double x, double w) {
                   const double d = x - mean;
                   Q.add(w * d * d);
                   D.add(w * d);
                   M3 += w * d * d * d;
                   M4 += w * d * d * d * d;
               });
               rc != 0) {
        return rc;
    }
    double var = stmissing, sd = stmissing, skew = stmissing, kurt = stmissing;
    if (N > 1) {
        // For the values 1, 2, 3: Q = 2, D = 0, m2 = 2/3 and var = 2/3 * 3 / 2 = 1.
        const double m2 = (Q.total() - D.total() * D.total() / W) / W;
        var = m2 * N / (N - 1);
        sd = stsqrt(var);
        // A constant variable keeps variance 0 but gets missing skewness and kurtosis instead of
        // 0/0.
        if (m2 > 0) {
            skew = (M3 / W) / std::sqrt(m2 * m2 * m2);
            kurt = (M4 / W) / (m2 * m2);
        }
    }
    if (const int rc = sortobs(c.v); rc != 0) return rc;
    if (const int rc = groupobs(c.v, gather_split(n).T); rc != 0) return rc;
    // Unlike the lookup in setpctile, this one gives missing outside 1..n, so with two
    // observations the third and fourth extremes are missing.
    auto x = [&](std::int64_t k) { return k >= 1 && k <= n ? c.v.at(k) : stmissing; };
    const double lo[4] = {x(1), x(2), x(3), x(4)};
    const double hi[4] = {x(n), x(n - 1), x(n - 2), x(n - 3)};
    double pc[9] = {1, 5, 10, 25, 50, 75, 90, 95, 99};
    if (const int rc = setpctile(c.v, 0, 9, pc, 100.0, W); rc != 0) return rc;

    int pad = 0;
    const bool date = std::strncmp(f, "%d", 2) == 0;
    // A date narrower than nine columns is padded to nine, so 7 characters give pad = 2. A longer
    // one drops the rest of its format and prints with plain %d.
    if (date) {
        const int len = static_cast<int>(std::strlen(sreforms(f, pc[0])));
        if (len <= 9)
            pad = 9 - len;
        else
            std::strcpy(f, "%d");
    }
    // Spread and shape statistics are not dates, so they get a numeric format.
    const char* f2 = date ? "%9.0g" : f;
    txt("      Percentiles      Smallest\n");
    rptpcn(" 1%", f, pc[0], &lo[0], pad);
    newline();
    rptpcn(" 5%", f, pc[1], &lo[1], pad);
    newline();
    rptpcn("10%", f, pc[2], &lo[2], pad);
    bspb(7, "Obs", 9);
    reforms("%11.0g", N);
    newline();
    rptpcn("25%", f, pc[3], &lo[3], pad);
    bspb(7, "Sum of Wgt.", 1);
    reforms("%11.0g", W);
    newline();
    newline();
    rptpcn("50%", f, pc[4], nullptr, pad);
    bspb(16 - pad, "Mean", pad + 10);
    reforms(f, mean);
    newline();
    bspb(24, "Largest", 0);
    bspb(7, "Std. Dev.", 5);
    reforms(f2, sd);
    newline();
    rptpcn("75%", f, pc[5], &hi[3], pad);
    newline();
    rptpcn("90%", f, pc[6], &hi[2], pad);
    bspb(7, "Variance", 6);
    reforms(f2, var);
    newline();
    rptpcn("95%", f, pc[7], &hi[1], pad);
    bspb(7, "Skewness", 6);
    reforms(f2, skew);
    newline();
    rptpcn("99%", f, pc[8], &hi[0], pad);
    bspb(7, "Kurtosis", 6);
    reforms(f2, kurt);
    newline();
    if (breakpending()) return breakcode();

    sum_clear_r();
    sum_post("N", N, 1);
    sum_post("sum_w", W, 2);
    sum_post("mean", mean, 3);
    sum_post("Var", var, 4);
    sum_post("sd", sd, 0);
    sum_post("skewness", skew, 14);
    sum_post("kurtosis", kurt, 15);
    sum_post("sum", S, 18);
    sum_post("min", lo[0], 5);
    sum_post("max", hi[0], 6);
    static const char* const names[9] = {"p1", "p5", "p10", "p25", "p50", "p75", "p90", "p95", "p99"};
    static const int slots[9] = {16, 7, 8, 9, 10, 11, 12, 13, 17};
    for (int k = 0; k < 9; ++k) sum_post(names[k], pc[k], slots[k]);
    return 0;
}

int univar(int fmtflag) {
    if (wgt.weclause && wgt.wgttype == wgt_iweight) {
        sum_clear_r();
        return notalow("iweights");
    }
    const std::int32_t start = dataset.nvar;
    addwrkvar(0, 0);
    for (int i = 0; i < vlist.lnvar; ++i) {
        int rc = rcpfixvarlistvar(i);
        if (rc == 0) rc = dovar(i, fmtflag);
        // The count goes back after each element, also on error, so variables appended for one
        // element do not pile up for the next.
        dataset.nvar = start;
        if (rc != 0) {
            sum_clear_r();
            return rc;
        }
    }
    return 0;
}

int pctcheck(int m, const double* p) {
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    for (int j = 0; j < m; ++j) {
        if (!(p[j] > 0 && p[j] < 100)) {
            spout21("percentiles must be between 0 and 100\n");
            return 198;
        }
        if (j > 0 && p[j] < p[j - 1]) {
            spout21("percentiles() must be in ascending order\n");
            return 198;
        }
    }
    return 0;
}

int dopctile(int altdef, int m, double* p, double s) {
    const std::int32_t v = vlist.varlist_vr[0];
    collected c;
    if (const int rc = collect(v, c); rc != 0) return rc;
    sum_clear_r();
    if (c.n == 0) {
        outlev_keeper keep;
        return noobsnoerr();
    }
    double W = wgt.weclause ? c.W.total() : static_cast<double>(c.n);
    if (wgt.weclause && wgt.wgttype == wgt_fweight) W = stround(W, 1.0);
    if (const int rc = sortobs(c.v); rc != 0) return rc;
    if (const int rc = setpctile(c.v, altdef, m, p, s, W); rc != 0) return rc;
    char name[16];
    for (int j = 0; j < m; ++j) {
        std::snprintf(name, sizeof name, "r%d", j + 1);
        sum_post(name, p[j], j < 20 ? j + 1 : 0);
    }
    return 0;
}

int pctile() {
    int rc = parse({.vable = perm_required,
                    .vnumeric = 1,
                    .ifable = perm_allowed,
                    .oable = perm_allowed,
                    .wgtable = perm_allowed,
                    .wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight,
                    .opable = perm_allowed});
    if (rc == 0 && vlist.lnvar > 1) rc = error(103);
    std::vector<double> p(1000);
    int m = 0, altdef = 0;
    bool havep = false;
    double s = 100.0;
    if (rc == 0) {
        m = findoptv("percentiles", 1, p.data(), 1000, 0);
        havep = m > 0;
        if (m == 0) {
            // The limits on q keep m = q - 1 within the 1000 elements of p. With q = 4 the points
            // are 1, 2, 3 on scale 4, so at n = 10 the first gives 10 / 4 = 2.5, the same as the
            // 25th percentile.
            const int q = findopta("nquantiles", 1, 2);
            rc = chkrange("nquantiles", q, 2, 1001);
            if (rc == 0) {
                m = q - 1;
                for (int j = 0; j < m; ++j) p[static_cast<std::size_t>(j)] = j + 1;
                s = q;
            }
        }
    }
    // The weighted branch of setpctile has no alternative definition, so altdef is looked up only
    // without weights.
    if (rc == 0 && !wgt.weclause) altdef = findopt("altdef", 3, 0);
    if (rc == 0) rc = chkopt();
    if (rc == 0) {
        wgtdflt(wgt_aweight);
        // Quantile points ascend by construction and run on scale q, so the 0 to 100 check applies
        // only to a list given in percentiles().
        if (havep) rc = pctcheck(m, p.data());
    }
    if (rc == 0) rc = dopctile(altdef, m, p.data(), s);
    if (rc != 0) sum_clear_r();
    return rc;
}

void register_builtins_pctile(builtin_binder& b) { b.bind("pctile", pctile); }

}  // namespace talvo
