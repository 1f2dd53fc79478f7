// The per-share sums of the likelihood passes of the built-in estimators:
// one accumulator per share of the work split, filled by its own thread and
// added into the caller's arrays in share order, so that a pass gives the
// same sums on every run at one thread count.
#pragma once
#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/breakflags.h"
#include "engine/core/worksplit.h"
#include "engine/data/dataset.h"
#include "engine/est/est_sample.h"
#include "engine/lang/parser.h"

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
// (leading dimension matsize); called in share order.
void mlshare_add(const mlsharedf& a, int k, int mode, double* f, double* g, double* H);

// One pass of obs(share, observation) over the sample: serially over
// nobs1..nobs2 (sample marker fastaccess0) into acc[0] when list is null or
// the split has one thread, else over the n list entries in the shares of
// split. The break code, or the first nonzero status of a share.
template <class Share, class Obs>
int ml_run_shares(std::vector<Share>& acc, const smpsplitdf& split, std::int64_t n, const std::int32_t* list,
                  Obs&& obs) {
    const auto brk = [] { return static_cast<int>(stopflag.load(std::memory_order_relaxed)); };
    if (!list || split.T <= 1) {
        Share& a = acc[0];
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
            if (breakpending()) return brk();
            if (talvo_data(fastaccess0, j) == 1) obs(a, j);
        }
        return 0;
    }
    for_each_share(split, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        Share& a = acc[static_cast<std::size_t>(t)];
        for (std::int64_t i = lo; i < hi; ++i) {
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

}  // namespace talvo
