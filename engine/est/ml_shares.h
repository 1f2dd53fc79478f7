// The per-block sums of the likelihood passes of the built-in estimators:
// one accumulator per fixed block of the observation range, filled by the
// thread the block is dealt to and added into the caller's arrays in block
// order, so that a pass gives the same sums at any number of threads.
#pragma once
#include <atomic>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/est/est_sample.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"

namespace talvo {

// The sums of one share of a parallel evaluation pass: f, the gradient,
// the upper triangle of the Hessian (leading dimension k), a regressor
// vector of k + 1 and the status of the share.
struct mlsharedf {
    double f = 0;
    std::vector<double> g, H, x;
    int rc = 0;
};
// T zeroed shares (gradient and Hessian only with mode): 0 or 909.
template <class Share>
int mlshares_alloc(std::vector<Share>& acc, int T, int k, int mode) {
    try {
        acc.assign(static_cast<std::size_t>(T), Share{});
        for (Share& a : acc) {
            a.x.assign(static_cast<std::size_t>(k) + 1, 0.0);
            if (mode) {
                a.g.assign(static_cast<std::size_t>(k), 0.0);
                a.H.assign(static_cast<std::size_t>(k) * static_cast<std::size_t>(k), 0.0);
            }
        }
    } catch (const std::bad_alloc&) {
        acc.clear();
        return 909;
    }
    return 0;
}
// Adds a share into f and, with mode, into g and the upper triangle of H
// (leading dimension matsize); called in block order.
void mlshare_add(const mlsharedf& a, int k, int mode, double* f, double* g, double* H);

// The work arrays of a fit: coefficients and gradient of matsize and the
// matsize x matsize Hessian (the variance afterwards).
struct mlworkdf {
    std::vector<double> b, g, H;
    // Zeroed arrays: 0 or 909 (after the message).
    int alloc();
};

// One pass of obs(share, observation) over the sample in the fixed blocks of
// the observation range (obsblocksdf), so that the pass has the same bits at
// any number of threads. acc holds one zeroed share on entry and one per
// block on return, to be added in block order. Serially over nobs1..nobs2
// where keep(j) when list is null or T <= 1, else over the n entries of the
// ascending list with the blocks dealt to T threads. 0, 909 (reported), the break
// code, or the first nonzero status of a block.
template <class Share, class Keep, class Obs>
int ml_run_blocks(std::vector<Share>& acc, int T, std::int64_t n, const std::int32_t* list, Keep&& keep,
                  Obs&& obs) {
    const auto brk = [] { return breakcode(); };
    const obsblocksdf ob(ifin.nobs1, ifin.nobs2, acc.empty() ? 0 : acc[0].H.size() * sizeof(double));
    std::vector<std::int64_t> cut;
    try {
        if (acc.empty()) acc.emplace_back();
        acc.resize(static_cast<std::size_t>(ob.bl.nb), acc[0]);
        if (list && T > 1) cut = ob.cuts(list, n);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    if (!list || T <= 1) {
        for (std::int64_t blk = 0; blk < ob.bl.nb; ++blk) {
            Share& a = acc[static_cast<std::size_t>(blk)];
            const smpsharedf r = ob.obs(blk);
            for (std::int64_t o = r.lo; o < r.hi; ++o) {
                const auto j = static_cast<std::int32_t>(o);
                if (breakpending()) return brk();
                if (keep(j)) obs(a, j);
            }
        }
        return 0;
    }
    for_each_block(ob.bl.nb, T, [&](int, std::int64_t blk) {
        Share& a = acc[static_cast<std::size_t>(blk)];
        for (std::int64_t i = cut[static_cast<std::size_t>(blk)]; i < cut[static_cast<std::size_t>(blk) + 1]; ++i) {
            if (breakpending()) {
                a.rc = brk();
                return;
            }
            obs(a, list[i]);
        }
    });
    for (const Share& a : acc)
        if (a.rc) return a.rc;
    return 0;
}

// The list of the sample's observations (marker fastaccess0 at 1) and the
// work split of passes over it (threshold D) when more than one processor
// is available; otherwise the list stays empty and the split serial.
// 0 or 909 (reported).
inline int ml_sample_list(std::vector<std::int32_t>* list, int D, std::int64_t* n, smpsplitdf* split) {
    *n = 0;
    *split = smpsplitdf{1, 0};
    if (smpprocs.smpprocs_avail <= 1 || ifin.nobs2 < ifin.nobs1) return 0;
    try {
        list->resize(static_cast<std::size_t>(ifin.nobs2 - ifin.nobs1 + 1));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    *n = collect_obs(list->data(), ifin.nobs1, ifin.nobs2,
                     [](std::int32_t j) { return talvo_data(estsample.fastaccess0, j) == 1; });
    *split = smp_split(*n, D);
    return 0;
}

// ml_run_blocks over the observations of the sample marker fastaccess0 (1
// in the sample), with the team of split.
template <class Share, class Obs>
int ml_run_shares(std::vector<Share>& acc, const smpsplitdf& split, std::int64_t n, const std::int32_t* list,
                  Obs&& obs) {
    return ml_run_blocks(
        acc, split.T, n, list, [](std::int32_t j) { return talvo_data(estsample.fastaccess0, j) == 1; },
        std::forward<Obs>(obs));
}

}  // namespace talvo
