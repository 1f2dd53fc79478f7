// The parallel paths of generate and replace under the by prefix. The
// observations are split into one contiguous chunk per thread by the
// work-split rule; a group belongs to the thread in whose chunk it starts, so
// a thread whose chunk begins inside a group leaves that group to the thread
// before it and starts at the next one, and a thread finishes its last group
// even past its chunk's end. Each thread evaluates on its own copy of the
// parsed command and counts privately; the counts are added afterwards.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/base/dataset.h"
#include "engine/data/generate.h"
#include "engine/data/genpar.h"
#include "engine/data/sort.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

int breakflag() { return static_cast<int>(breakflags.stopflag.load(std::memory_order_relaxed)); }

// The last observation of chunk t.
std::int32_t chunk_end(int t, std::int64_t B) {
    return static_cast<std::int32_t>(smp_share(smpsplitdf{t + 1, B}, t, dataset.nobs).hi);
}

// The last observation of the group starting at first, not beyond cap.
std::int32_t group_end_upto(std::int32_t first, std::int32_t cap) {
    std::int32_t e = first;
    while (e < cap && same_bygroup(e, e + 1)) ++e;
    return e;
}

// A failed parallel run: the variables the parse made go.
int abandon(int rc) {
    dataset.nvar = dataset.i_nvar;
    bystate.nvaronexit = -1;
    return rc;
}

// Parses a by run of generate or replace once, as a new command. Returns 0
// with T > 1 when the fast path runs; 0 with T == 0 when the serial loop
// must run (the command is read again); or the parse's return code.
int begin_parallel(int (*parse)(forbydf&), forbydf& rec, int& T, std::int64_t& B) {
    T = 0;
    B = 0;
    bystate.nvaronexit = -1;
    bystate.byvar = 1;
    tokposdf pos;
    stattok(&pos);
    cmdinit();  // i_nvar = nvar; fresh parse permissions
    outlevs.c_outlev = 0;
    if (const int rc = parse(rec); rc != 0) return abandon(rc);
    const smpsplitdf s = smp_split(dataset.nobs, kGenSplit);
    if (!rec.usable || s.T <= 1) {
        bystate.nvaronexit = -1;
        dataset.nvar = dataset.i_nvar;
        resettok(&pos);
        return 0;
    }
    T = s.T;
    B = s.B;
    return 0;
}

// Runs work(mine, j, e) over the by-groups of each of T threads on its own
// copy of rec: thread t takes the groups that start at first(t) up to its
// chunk's end, none past cap(t). The first failure code, or the break flag.
template <class First, class Cap, class Work>
int run_groups(const forbydf& rec, int T, std::int64_t B, First first, Cap cap, Work work) {
    std::vector<int> result(static_cast<std::size_t>(T), 0);
    smp_run_shares(T, [&](int t) {
        const std::size_t ts = static_cast<std::size_t>(t);
        const std::int32_t hi = chunk_end(t, B);
        const std::int32_t last = cap(t);
        forbydf mine = rec;
        for (std::int32_t j = first(t); j <= hi && j <= last;) {
            if (breakpending()) {
                result[ts] = breakflag();
                break;
            }
            const std::int32_t e = group_end_upto(j, last);
            forby_range(mine, j, e);
            if (const int r = work(t, mine, j, e); r != 0) {
                result[ts] = r;
                break;
            }
            j = e + 1;
        }
    });
    for (const int r : result)
        if (r != 0) return r;
    return breakpending() ? breakflag() : 0;
}

}  // namespace

std::int32_t by_thread_start(int t, std::int64_t B) {
    const std::int64_t lo = smp_share(smpsplitdf{t + 1, B}, t, dataset.nobs, 1).lo;
    if (lo > dataset.nobs) return dataset.nobs + 1;
    std::int32_t j = static_cast<std::int32_t>(lo);
    if (t == 0 || !same_bygroup(j - 1, j)) return j;
    while (j < dataset.nobs && same_bygroup(j, j + 1)) ++j;
    return j + 1;
}

int byxeq_bi_gen(int* did) {
    *did = 0;
    forbydf rec{};
    int T = 0;
    std::int64_t B = 0;
    if (const int rc = begin_parallel(genforby_parse, rec, T, B); rc != 0 || T == 0) return rc;
    std::vector<std::int32_t> missing(static_cast<std::size_t>(T), 0);
    const int rc = run_groups(
        rec, T, B, [B](int t) { return by_thread_start(t, B); }, [](int) { return dataset.nobs; },
        [&](int t, forbydf& mine, std::int32_t j, std::int32_t e) {
            return genforby_work(mine, j, e, missing[static_cast<std::size_t>(t)]);
        });
    if (rc != 0) return abandon(rc);
    genforby_finish(rec, missing);
    *did = 1;
    return 0;
}

int byxeq_bi_rep(int* did) {
    *did = 0;
    forbydf rec{};
    int T = 0;
    std::int64_t B = 0;
    if (const int rc = begin_parallel(repforby_parse, rec, T, B); rc != 0 || T == 0) return rc;
    // Every thread's starting point is found before any value changes (the
    // variable replaced may be a by variable).
    std::vector<std::int32_t> start(static_cast<std::size_t>(T) + 1, dataset.nobs + 1);
    smp_run_shares(T, [&](int t) { start[static_cast<std::size_t>(t)] = by_thread_start(t, B); });
    for (int t = T - 1; t >= 0; --t)
        start[static_cast<std::size_t>(t)] =
            std::min(start[static_cast<std::size_t>(t)], start[static_cast<std::size_t>(t) + 1]);

    std::vector<repcountdf> counts(static_cast<std::size_t>(T));
    const int rc = run_groups(
        rec, T, B, [&](int t) { return start[static_cast<std::size_t>(t)]; },
        // The groups of this thread end before the next thread's first one.
        [&](int t) { return start[static_cast<std::size_t>(t) + 1] - 1; },
        [&](int t, forbydf& mine, std::int32_t j, std::int32_t e) {
            repcountdf& c = counts[static_cast<std::size_t>(t)];
            return repforby_work(mine, j, e, c.cntrc, c.cntm, c.cntt, c.cntcm);
        });
    // Values changed also when a break stopped the run part-way.
    const repcountdf total = repforby_commit(rec, counts);
    if (rc != 0) return abandon(rc);
    bystate.nvaronexit = dataset.nvar;
    if (rec.noisy) repreport(dataset.varlist[rec.var - 1], rec.oldtype, dataset.typlist[rec.var - 1], total);
    *did = 1;
    return 0;
}

}  // namespace talvo
