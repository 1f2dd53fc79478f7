// The observations of a command: weights, the if-selected list, the weight
// list by shares and the sample of a summary command.
#include "engine/data/sample.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <new>

#include <sys/mman.h>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/expr/exppgm.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// Observations whose if or weight is evaluated together; a share of the
// observation or weight list takes more than one such block.
constexpr int kWeightBlock = 4096;

int weights_range(exppgmdf* pgm, double* out, const obsset& os, std::int64_t lo, std::int64_t hi) {
    for (std::int64_t k = lo; k < hi; ++k) {
        if (breakpending()) return 0;
        const double w = xeq(pgm, os.obs(k));
        out[k] = w;
        if (const int rc = badweight(w); rc != 0) return rc;
    }
    return 0;
}

// The same for a parallel-safe program, a block of positions at a time
// through the block evaluator (the values xeq gives one at a time) under
// plan, make_blockplan's for it, each block checked in order. A block of
// listed observations is evaluated over the span they lie in when they
// fill a good part of it.
int weights_blocks(exppgmdf* pgm, const blockplan& plan, double* out, const obsset& os, std::int64_t lo,
                   std::int64_t hi) {
    std::vector<double> span;
    for (std::int64_t k0 = lo; k0 < hi; k0 += kWeightBlock) {
        if (breakpending()) return 0;
        const std::int64_t k1 = std::min(hi, k0 + kWeightBlock);
        const std::int32_t j0 = os.obs(k0), j1 = os.obs(k1 - 1);
        const std::int64_t len = static_cast<std::int64_t>(j1) - j0 + 1;
        if (len == k1 - k0) {
            xeq_block_column(pgm, plan, j0, j1, out + k0);
        } else if (len <= 4 * kWeightBlock) {
            span.resize(static_cast<std::size_t>(len));
            xeq_block_column(pgm, plan, j0, j1, span.data());
            for (std::int64_t k = k0; k < k1; ++k) out[k] = span[static_cast<std::size_t>(os.obs(k) - j0)];
        } else {
            for (std::int64_t k = k0; k < k1; ++k) out[k] = xeq(pgm, os.obs(k));
        }
        for (std::int64_t k = k0; k < k1; ++k)
            if (const int rc = badweight(out[k]); rc != 0) return rc;
    }
    return 0;
}

}  // namespace

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
std::size_t hugepages_for(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// Blocks below this are neither kept nor served from those kept.
constexpr std::size_t kKeptLeast = std::size_t{4} << 20;

// The blocks given back to keptmalloc, in the order given.
struct keptblocksdf {
    std::mutex m;
    std::vector<std::pair<void*, std::size_t>> blocks;
    std::size_t bytes = 0;
    ~keptblocksdf() {
        for (const auto& [p, n] : blocks) safefree(p);
    }
};
keptblocksdf keptblocks;

}  // namespace

void* safemalloc_big(std::size_t bytes) {
    constexpr std::size_t huge = kHugePage;
    if (bytes < 2 * huge) return safemalloc(bytes);
    const std::size_t size = hugepages_for(bytes);
    void* p = std::aligned_alloc(huge, size);
    if (p) madvise(p, size, MADV_HUGEPAGE);  // advice only
    return p;
}

void* keptmalloc(std::size_t bytes, std::size_t* size) {
    const std::size_t want = bytes < kHugePage ? bytes : hugepages_for(bytes);
    if (want >= kKeptLeast) {
        const std::lock_guard<std::mutex> lock(keptblocks.m);
        std::size_t best = keptblocks.blocks.size();
        for (std::size_t i = 0; i < keptblocks.blocks.size(); ++i) {
            const std::size_t n = keptblocks.blocks[i].second;
            // (at most twice the size asked: a larger block serves a later,
            // larger request better)
            if (n >= want && n <= 2 * want && (best == keptblocks.blocks.size() || n < keptblocks.blocks[best].second))
                best = i;
        }
        if (best < keptblocks.blocks.size()) {
            const auto [p, n] = keptblocks.blocks[best];
            keptblocks.blocks.erase(keptblocks.blocks.begin() + static_cast<std::ptrdiff_t>(best));
            keptblocks.bytes -= n;
            *size = n;
            return p;
        }
    }
    void* p = safemalloc_big(want);
    *size = p != nullptr ? want : 0;
    return p;
}

void keptdeleter::operator()(void* p) const noexcept {
    if (p == nullptr) return;
    const auto cap = static_cast<std::size_t>(std::max<std::int64_t>(memlimits.totalmemory, 0));
    // (small blocks are not worth keeping: malloc keeps those itself)
    if (bytes < kKeptLeast || bytes > cap) {
        safefree(p);
        return;
    }
    // (the whole huge pages of the block; a block from safemalloc_big of
    // this size starts on a 2 MB boundary)
    madvise(p, bytes, MADV_FREE);  // advice only
    const std::lock_guard<std::mutex> lock(keptblocks.m);
    try {
        keptblocks.blocks.emplace_back(p, bytes);
    } catch (const std::bad_alloc&) {
        safefree(p);  // no room to list it: not kept
        return;
    }
    keptblocks.bytes += bytes;
    // the oldest go when the kept ones would take more than the cap
    std::size_t k = 0;
    while (keptblocks.bytes > cap) {
        keptblocks.bytes -= keptblocks.blocks[k].second;
        safefree(keptblocks.blocks[k++].first);
    }
    keptblocks.blocks.erase(keptblocks.blocks.begin(), keptblocks.blocks.begin() + static_cast<std::ptrdiff_t>(k));
}

void keptclear() {
    std::vector<std::pair<void*, std::size_t>> drop;
    {
        const std::lock_guard<std::mutex> lock(keptblocks.m);
        drop.swap(keptblocks.blocks);
        keptblocks.bytes = 0;
    }
    for (const auto& [p, n] : drop) safefree(p);
}

std::size_t keptbytes() {
    const std::lock_guard<std::mutex> lock(keptblocks.m);
    return keptblocks.bytes;
}

int badweight(double w) noexcept {
    if (!(w < stmissing) || wgt.wgttype == wgt_iweight) return 0;
    if (w < 0) return 402;
    if (wgt.wgttype == wgt_fweight && w != std::floor(w)) return 401;
    return 0;
}

int weight_verdict(double w) noexcept {
    if (!(w < stmissing) || w == 0.0) return -1;
    return badweight(w);
}

int sumgetwgt(double* w, std::int32_t obs) {
    *w = xeq(weprogram(), obs);
    const int rc = weight_verdict(*w);
    return rc > 0 ? error(rc) : rc;
}

obsvec buildobslist(std::int32_t first, std::int32_t last) {
    obsvec list;
    if (last < first) return list;
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    list.resize(static_cast<std::size_t>(n));
    exppgmdf* pgm = ifprogram();
    if (!ifin.ifclause || !pgm->parallelok) {
        list.resize(static_cast<std::size_t>(collect_obs(list.data(), first, last, selobs)));
        return list;
    }
    // A parallel-safe if is tested a block at a time by the block evaluator
    // (the values xeq gives one at a time), by shares when the program allows.
    smpsplitdf s{1, n};
    if (smpprocs.smpprocs_avail != 1) s = smp_split(n, smp_divisor(kWeightBlock, pgm->lastcode + 2));
    xeqrange(pgm);
    const blockplan plan = make_blockplan(pgm);
    std::vector<std::int64_t> got(static_cast<std::size_t>(s.T), 0);
    const auto share = [&](exppgmdf* mine, int t, std::int64_t lo, std::int64_t hi) {
        double v[kWeightBlock];
        std::int64_t c = lo;
        for (std::int64_t k0 = lo; k0 < hi && !breakpending(); k0 += kWeightBlock) {
            const std::int64_t k1 = std::min(hi, k0 + kWeightBlock);
            xeq_block_column(mine, plan, static_cast<std::int32_t>(first + k0),
                             static_cast<std::int32_t>(first + k1 - 1), v);
            for (std::int64_t k = k0; k < k1; ++k)
                if (v[k - k0] != 0)
                    list[static_cast<std::size_t>(c++)] = static_cast<std::int32_t>(first + k);
        }
        got[static_cast<std::size_t>(t)] = c - lo;
    };
    if (s.T <= 1) {
        share(pgm, 0, 0, n);
    } else {
        for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
            exppgmdf mine = *pgm;
            if (lo < hi) share(&mine, t, lo, hi);
        });
    }
    list.resize(static_cast<std::size_t>(pack_shares(s, n, got, list.data())));
    return list;
}

int buildweightlist(double* out, const obsset& os) {
    exppgmdf* pgm = weprogram();
    smpsplitdf s{1, os.n};
    if (smpprocs.smpprocs_avail != 1 && pgm->parallelok) s = smp_split(os.n, kWeightBlock);
    xeqrange(pgm);
    const blockplan plan = make_blockplan(pgm);
    std::vector<int> codes(static_cast<std::size_t>(s.T), 0);
    const auto share = [&](exppgmdf* mine, int t, std::int64_t lo, std::int64_t hi) {
        codes[static_cast<std::size_t>(t)] =
            mine->parallelok ? weights_blocks(mine, plan, out, os, lo, hi) : weights_range(mine, out, os, lo, hi);
    };
    if (s.T <= 1) {
        share(pgm, 0, 0, os.n);
    } else {
        for_each_share(s, os.n, [&](int t, std::int64_t lo, std::int64_t hi) {
            exppgmdf mine = *pgm;
            if (lo < hi) share(&mine, t, lo, hi);
        });
    }
    if (breakpending()) return obsbreak();
    for (const int c : codes)
        if (c != 0) return c;
    return 0;
}

int sample_build(sampledf& s, bool withweights) {
    s = sampledf{};
    s.os.first = ifin.nobs1;
    s.os.n = ifin.nobs2 >= ifin.nobs1 ? static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1 : 0;
    try {
        if (ifin.ifclause) {
            s.list = buildobslist(ifin.nobs1, ifin.nobs2);
            if (breakpending()) return obsbreak();
            if (static_cast<std::int64_t>(s.list.size()) != s.os.n) {
                s.os.list = s.list.data();
                s.os.n = static_cast<std::int64_t>(s.list.size());
            }
        }
        if (withweights && wgt.weclause) {
            s.weighted = true;
            s.wl.resize(static_cast<std::size_t>(s.os.n));
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    if (s.weighted) return buildweightlist(s.wl.data(), s.os);
    return 0;
}

obsblocksdf::obsblocksdf(std::int32_t f, std::int32_t last, std::size_t partial_bytes)
    : first(f), n(std::max<std::int64_t>(0, static_cast<std::int64_t>(last) - f + 1)) {
    bl = smp_blocks(n, smp_blocks_for(partial_bytes));
}

std::vector<std::int64_t> obsblocksdf::cuts(const std::int32_t* list, std::int64_t len) const {
    std::vector<std::int64_t> c(static_cast<std::size_t>(bl.nb) + 1, len);
    for (std::int64_t b = 0; b < bl.nb; ++b)
        c[static_cast<std::size_t>(b)] = std::lower_bound(list, list + len, static_cast<std::int32_t>(obs(b).lo)) - list;
    return c;
}

}  // namespace talvo
