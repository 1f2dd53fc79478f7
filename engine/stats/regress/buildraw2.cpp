// The self-selecting cross-product builder: marks the estimation sample
// while it accumulates (no prior sample set-up), giving the moment matrix,
// minima and maxima of buildmtx for the parsed varlist. Kernels: raw or
// about the means, with or without a weight clause; each runs serially or
// by blocks of list positions with per-thread partial sums combined in
// thread order. Analytic weights are normalised to average 1 over the
// observations kept, after the one-pass accumulation.
#include "engine/stats/regress/buildraw2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/est/est_sample.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// Turns a range of observations into a symmetric weighted moment matrix, deciding on the way which
// observations count. A candidate list and its weights come first; pass 1 then fetches the terms,
// throws out rows with missing values and records the survivors by list position. Centred products
// need a second pass, because the means are known only once the first has finished. Threads read
// the list and the context in common and write only to their own block's partials, list positions
// and observations. The markers live in work variables numbered in estsample, which must be
// created before a list builder runs.
constexpr std::int64_t kObsD = 20;

inline int brk() { return breakcode(); }

struct b2ctx {
    std::vector<std::int32_t> vars;  // terms 1..V
    std::int32_t extravar = 0;
    bool extrastr = false;
    bool wt = false;
    const std::vector<double>* wl = nullptr;  // weights by list position
    bool setcode = false;                     // mark kept observations (no if, no weights)
};

// One thread's partial results.
struct b2part {
    std::vector<double> M;  // (V+1) x (V+1) lower triangle, stride V+1
    std::vector<float> mn, mx;
    std::vector<double> sum;  // row 0: W and the weighted sums
};

// Fills x[0] with 1 and x[1..V] with the terms of obs, or returns false at the first missing
// value, leaving x partly overwritten. The tests ask for "not below stmissing", so a NaN is
// rejected as well. The extra variable only screens the observation and does not enter x.
bool fetch(const b2ctx& c, std::int32_t obs, double* x) {
    if (c.extravar) {
        if (c.extrastr) {
            char buf[256];
            if (stalvo_data(c.extravar, obs, buf)[0] == '\0') return false;
        } else if (!(talvo_data(c.extravar, obs) < stmissing)) {
            return false;
        }
    }
    const int V = static_cast<int>(c.vars.size());
    for (int j = 0; j < V; ++j) {
        x[j + 1] = talvo_data(c.vars[static_cast<std::size_t>(j)], obs);
        if (!(x[j + 1] < stmissing)) return false;
    }
    x[0] = 1.0;
    return true;
}

}  // namespace

// Unselected observations get explicit zeros, so no earlier mark in the range survives. A selected
// one gets code 1 when its first term is 0 and 2 otherwise; both are positive and so count as in.
// Missing terms are not checked here, which is why pass 1 may still clear a mark.
int buildobslist2(std::int32_t* list, std::int32_t first, std::int32_t last) {
    const std::int32_t y = vlist.lnvar > 0 ? vlist.varlist_vr[0] : 0;
    std::int32_t n = 0;
    for (std::int32_t j = first; j <= last; ++j) {
        if (selobs(j)) {
            list[n++] = j;
            store(estsample.fastaccess0, j, 1);
            store(estsample.fastaccess1, j, y > 0 && talvo_data(y, j) == 0 ? 1 : 2);
        } else {
            store(estsample.fastaccess0, j, 0);
            store(estsample.fastaccess1, j, 0);
        }
    }
    return n;
}

// The weight is evaluated only for observations that selobs accepts. A positive verdict is an
// error code that ends the call with count and sum unset, 0 keeps the observation, and a negative
// one drops it without a message. List and weights advance together, so weights[i] belongs to
// list[i].
int buildobswgtlist2(std::int32_t* list, double* weights, std::int32_t first, std::int32_t last, std::int32_t* count,
                     double* sum) {
    const std::int32_t y = vlist.lnvar > 0 ? vlist.varlist_vr[0] : 0;
    exppgmdf* wep = weprogram();
    xeqrange(wep);
    const unsigned char t = wgt.wgttype;
    std::int32_t n = 0;
    double s = 0;
    for (std::int32_t j = first; j <= last; ++j) {
        double w = 0;
        bool in = selobs(j) != 0;
        if (in) {
            w = xeq(wep, j);
            const int v = weight_verdict(w);
            if (v > 0) return error(v);
            in = v == 0;
        }
        store(estsample.fastaccess0, j, in ? 1 : 0);
        store(estsample.fastaccess1, j, in ? (y > 0 && talvo_data(y, j) == 0 ? 1 : 2) : 0);
        // An aweight is stored as 0 for now: its final value needs the sum over the observations
        // kept, which buildraw2 has only after pass 1.
        store(estsample.fastaccess2, j, in && t != wgt_aweight ? w : 0.0);
        if (!in) continue;
        s += w;
        weights[n] = w;
        list[n++] = j;
    }
    *count = n;
    *sum = s;
    return 0;
}

int buildraw2(double* M, float* minv, float* maxv, unsigned char dev, unsigned char minmax, int extravar,
              int keepmarker) {
    const int V = vlist.lnvar;
    // The constant takes row and column 0, so V terms need V + 1 rows within the stride of M.
    if (V + 1 > memlimits.matsize) return error(908);
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    if (const int rc = createfa0(keepmarker); rc) return rc;
    {
        // addwrkvar reports failure as a negated code, hence the sign change on return.
        const int l = addwrkvar(kTypeLong, 1);
        if (l < 0) return -l;
        estsample.fastaccess1 = l;
        const int w = addwrkvar(kTypeDouble, 1);
        if (w < 0) return -w;
        estsample.fastaccess2 = w;
    }
    // The later steps visit only nobs1..nobs2, so everything outside is zeroed here. With an empty
    // range (nobs1 above nobs2) the test holds for every observation.
    for (std::int32_t j = 1; j <= dataset.nobs; ++j)
        if (j < ifin.nobs1 || j > ifin.nobs2) {
            store(estsample.fastaccess0, j, 0);
            store(estsample.fastaccess1, j, 0);
            store(estsample.fastaccess2, j, 0);
        }
    // Opposite extremes as starting values let the first observation set both minimum and maximum.
    // Entry 0, and a term for which no observation is kept, end with these starting values.
    for (int i = 0; i <= V; ++i) {
        for (int j = 0; j <= i; ++j) M[i * ms + j] = 0.0;
        if (dev) M[i] = 0.0;
        if (minmax) {
            minv[i] = fltmis;
            maxv[i] = -fltmis;
        }
    }
    b2ctx c;
    for (int j = 0; j < V; ++j) c.vars.push_back(vlist.varlist_vr[static_cast<std::size_t>(j)]);
    c.extravar = extravar;
    c.extrastr = extravar > 0 && isstrtype(dataset.typlist[static_cast<std::size_t>(extravar - 1)]);
    c.wt = wgt.weclause != 0;
    const bool aw = c.wt && wgt.wgttype == wgt_aweight;
    const bool iw = c.wt && wgt.wgttype == wgt_iweight;

    // The candidate list.
    const std::int64_t len = std::max<std::int64_t>(0, static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1);
    // Sized for the whole range (5..9 gives 5 slots); only the first n entries are meaningful once
    // the list is built.
    std::vector<std::int32_t> list;
    std::vector<double> wl;
    try {
        list.resize(static_cast<std::size_t>(len));
        if (c.wt) wl.resize(static_cast<std::size_t>(len));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    std::int32_t n = 0;
    if (c.wt) {
        double s = 0;
        if (const int rc = buildobswgtlist2(list.data(), wl.data(), ifin.nobs1, ifin.nobs2, &n, &s); rc) return rc;
        c.wl = &wl;
    } else if (ifin.ifclause) {
        n = buildobslist2(list.data(), ifin.nobs1, ifin.nobs2);
    } else {
        // With neither weights nor an if, every observation in range is a candidate. No list
        // builder runs, so pass 1 must write the marks itself.
        for (std::int64_t k = 0; k < len; ++k) list[static_cast<std::size_t>(k)] = ifin.nobs1 + static_cast<std::int32_t>(k);
        n = static_cast<std::int32_t>(len);
        c.setcode = true;
    }
    if (brk()) return brk();

    // The kernels: pass 1 marks, counts and sums (raw: all products); pass 2
    // (about the means) the centred products over the observations kept.
    const smpsplitdf sp = smp_split(n, kObsD);
    smpprocs.smpprocs_cur = sp.T;
    const int T = sp.T;
    const std::size_t L = static_cast<std::size_t>(V) + 1;
    // The sums are formed in the fixed blocks of the observation range and
    // added in block order: the same bits at any number of threads.
    const obsblocksdf ob(ifin.nobs1, ifin.nobs2, L * L * sizeof(double));
    std::vector<b2part> parts;
    // Bytes and not vector<bool>: blocks on different threads write neighbouring elements at the
    // same time, and packed bits would collide.
    std::vector<unsigned char> kept;
    std::vector<std::int64_t> cut;
    try {
        // Translates blocks of observations into list positions. Block b owns positions cut[b] up
        // to but not including cut[b + 1].
        cut = ob.cuts(list.data(), n);
        parts.resize(static_cast<std::size_t>(ob.bl.nb));
        for (auto& p : parts) {
            p.M.assign(L * L, 0.0);
            p.mn.assign(L, fltmis);
            p.mx.assign(L, -fltmis);
            p.sum.assign(L, 0.0);
        }
        kept.assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const std::int32_t y = V > 0 ? c.vars[0] : 0;
    auto pass1 = [&](int, std::int64_t b) {
        b2part& P = parts[static_cast<std::size_t>(b)];
        std::vector<double> x(L);
        for (std::int64_t k = cut[static_cast<std::size_t>(b)]; k < cut[static_cast<std::size_t>(b) + 1]; ++k) {
            // Leaving early gives incomplete partials, so the flag is tested again after the loop,
            // before anything is combined.
            if (brk()) return;
            const std::int32_t obs = list[static_cast<std::size_t>(k)];
            if (!fetch(c, obs, x.data())) {
                // A list builder may already have marked this observation as in, so the marks must
                // be taken back here.
                store(estsample.fastaccess0, obs, 0);
                store(estsample.fastaccess1, obs, 0);
                store(estsample.fastaccess2, obs, 0.0);
                continue;
            }
            if (c.setcode) {
                store(estsample.fastaccess0, obs, 1);
                store(estsample.fastaccess1, obs, y > 0 && x[1] == 0 ? 1 : 2);
            }
            kept[static_cast<std::size_t>(k)] = 1;
            const double w = c.wt ? wl[static_cast<std::size_t>(k)] : 1.0;
            // With aweights W counts the observations kept, while the other sums carry the raw
            // weights until scale is applied at the end.
            P.sum[0] += aw ? 1.0 : w;
            for (std::size_t i = 1; i < L; ++i) {
                P.sum[i] += w * x[i];
                if (minmax) {
                    // The comparison is made in double and only the stored extreme is narrowed to
                    // float, so it can differ from the data by float rounding.
                    if (static_cast<double>(P.mn[i]) > x[i]) P.mn[i] = static_cast<float>(x[i]);
                    if (x[i] > static_cast<double>(P.mx[i])) P.mx[i] = static_cast<float>(x[i]);
                }
                if (!dev)
                    for (std::size_t j = 1; j <= i; ++j) P.M[i * L + j] += w * x[i] * x[j];
            }
        }
    };
    // a block's sums and marks are its own: each goes to whichever share is
    // free next
    for_each_block_taken(ob.bl.nb, T, pass1);
    if (brk()) return brk();
    // Combination in block order.
    std::vector<double> sum(L, 0.0), C(L * L, 0.0);
    double sumraw = 0;  // the sum of the weights used (aweights before normalising)
    std::int64_t nkept = 0;
    for (std::int32_t k = 0; k < n; ++k)
        if (kept[static_cast<std::size_t>(k)]) {
            ++nkept;
            sumraw += c.wt ? wl[static_cast<std::size_t>(k)] : 1.0;
        }
    for (const b2part& P : parts) {
        for (std::size_t i = 0; i < L; ++i) {
            sum[i] += P.sum[i];
            if (minmax && i > 0) {
                minv[i] = std::min(minv[i], P.mn[i]);
                maxv[i] = std::max(maxv[i], P.mx[i]);
            }
            for (std::size_t j = 1; j <= i; ++j) C[i * L + j] += P.M[i * L + j];
        }
    }
    if (dev) {
        // The divisor is the raw weight sum and not sum[0], which is a count under aweights.
        // Aweights 2 and 6 on x = 1 and 5 give a sum of 32, sumraw 8 and mean 4; dividing by the
        // count 2 would give 16.
        const double Wm = sumraw;
        std::vector<double> mean(L, 0.0);
        if (Wm > 0)
            for (std::size_t i = 1; i < L; ++i) mean[i] = sum[i] / Wm;
        for (auto& P : parts) std::fill(P.M.begin(), P.M.end(), 0.0);
        for_each_block_taken(ob.bl.nb, T, [&](int, std::int64_t b) {
            b2part& P = parts[static_cast<std::size_t>(b)];
            std::vector<double> x(L);
            for (std::int64_t k = cut[static_cast<std::size_t>(b)]; k < cut[static_cast<std::size_t>(b) + 1]; ++k) {
                if (brk()) return;
                if (!kept[static_cast<std::size_t>(k)]) continue;
                const std::int32_t obs = list[static_cast<std::size_t>(k)];
                // The result can be ignored, since pass 1 accepted this observation by the same
                // tests; the call only refills x.
                fetch(c, obs, x.data());
                const double w = c.wt ? wl[static_cast<std::size_t>(k)] : 1.0;
                for (std::size_t i = 1; i < L; ++i) {
                    const double d = x[i] - mean[i];
                    for (std::size_t j = 1; j <= i; ++j) P.M[i * L + j] += w * d * (x[j] - mean[j]);
                }
            }
        });
        if (brk()) return brk();
        std::fill(C.begin(), C.end(), 0.0);
        for (const b2part& P : parts)
            for (std::size_t i = 1; i < L; ++i)
                for (std::size_t j = 1; j <= i; ++j) C[i * L + j] += P.M[i * L + j];
    }
    // Analytic weights: W counts observations; the weights used average 1.
    double scale = 1.0;
    if (aw) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "(sum of wgt is %12.4e)\n", sumraw);
        outlevs.c_outlev = 1;
        spout21(buf);
        if (sumraw == 0.0) return 0;
        // Weights 2 and 6 on x = 1 and 5 give scale 2 / 8 = 0.25, so 0.5 and 1.5 are stored. The
        // centred product 2*9 + 6*1 = 24 becomes 6, and the x sum 32 becomes 8, which is the count
        // 2 times the mean 4.
        scale = static_cast<double>(nkept) / sumraw;
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int32_t obs = list[static_cast<std::size_t>(k)];
            store(estsample.fastaccess2, obs, kept[static_cast<std::size_t>(k)] ? wl[static_cast<std::size_t>(k)] * scale : 0.0);
        }
    }
    // Not scaled: under aweights this is already the count, and for other weights scale is 1.
    M[0] = sum[0];
    for (std::size_t i = 1; i < L; ++i) {
        M[i * ms] = sum[i] * scale;
        for (std::size_t j = 1; j <= i; ++j) M[i * ms + j] = C[i * L + j] * scale;
    }
    // Only the lower triangle has been formed so far; mirroring it lets callers read either half.
    for (std::size_t i = 1; i < L; ++i)
        for (std::size_t j = 0; j < i; ++j) M[j * ms + i] = M[i * ms + j];
    // With anysumok set, an empty or single-observation sample passes. Otherwise iweights are
    // judged by their sum and the rest by the number kept. A lone observation fails when W is at
    // most 1, but an fweight of 3 on it gives W = 3 and passes.
    if (!estsample.anysumok) {
        const double W = M[0];
        if (iw ? !(W > 0) : nkept == 0) {
            error(2000);
            return 2000;
        }
        if (!iw && nkept == 1 && W <= 1) {
            error(2001);
            return 2001;
        }
    }
    return brk();
}

}  // namespace talvo
