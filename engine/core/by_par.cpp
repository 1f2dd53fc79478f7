// The parallel paths of generate and replace under the by prefix. The
// observations are cut into contiguous chunks, several per thread, which
// the threads take as they come free; a group belongs to the chunk in which
// it starts, so a chunk that begins inside a group leaves that group to the
// chunk before it and starts at the next one, and a chunk finishes its last
// group even past its end. Each chunk evaluates on its own copy of the
// parsed command and counts privately; the counts are added afterwards.
// Every group is evaluated alone, so the values do not depend on the
// chunks or on which thread took one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/data/generate.h"
#include "engine/data/genpar.h"
#include "engine/data/sort.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

int breakflag() { return breakcode(); }

// Chunks per thread: a thread slowed by a busy machine holds up only the
// chunk it has.
constexpr std::int64_t kChunksPerThread = 8;

// The last observation of chunk c of B observations.
std::int32_t chunk_end(std::int64_t c, std::int64_t B) {
    const std::int64_t hi = (c + 1) * B;
    return static_cast<std::int32_t>(hi < dataset.nobs ? hi : dataset.nobs);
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
    // chunks of B observations, at least the split's threshold each
    const std::int64_t C = std::max<std::int64_t>(
        s.T, std::min<std::int64_t>(s.T * kChunksPerThread, dataset.nobs / std::max(kGenSplit, 1)));
    B = (dataset.nobs + C - 1) / C;
    return 0;
}

// The number of chunks of B observations.
std::int64_t chunk_count(std::int64_t B) { return (dataset.nobs + B - 1) / B; }

// Runs work(mine, j, e, acc) over the by-groups of every chunk of B
// observations on its own copy of rec, the chunks taken by T threads as
// they come free: chunk c takes the groups that start at first(c) up to its
// end, none past cap(c), counting into its own acc (an Acc), which goes to
// done(t, acc) for the thread t that took it once the chunk is finished.
// The first failure code, or the break flag.
template <class Acc, class First, class Cap, class Work, class Done>
int run_groups(const forbydf& rec, int T, std::int64_t B, First first, Cap cap, Work work, Done done) {
    const std::int64_t C = chunk_count(B);
    std::vector<int> result(static_cast<std::size_t>(C), 0);
    for_each_block_taken(C, T, [&](int t, std::int64_t c) {
        const std::size_t cs = static_cast<std::size_t>(c);
        const std::int32_t hi = chunk_end(c, B);
        const std::int32_t last = cap(c);
        forbydf mine = rec;
        Acc acc{};
        for (std::int32_t j = first(c); j <= hi && j <= last;) {
            if (breakpending()) {
                result[cs] = breakflag();
                break;
            }
            const std::int32_t e = group_end_upto(j, last);
            forby_range(mine, j, e);
            if (const int r = work(mine, j, e, acc); r != 0) {
                result[cs] = r;
                break;
            }
            j = e + 1;
        }
        done(t, acc);
    });
    for (const int r : result)
        if (r != 0) return r;
    return breakpending() ? breakflag() : 0;
}

}  // namespace

std::int32_t by_thread_start(std::int64_t t, std::int64_t B) {
    const std::int64_t lo = t * B + 1;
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
    const int rc = run_groups<std::int32_t>(
        rec, T, B, [B](std::int64_t c) { return by_thread_start(c, B); },
        [](std::int64_t) { return dataset.nobs; },
        [](forbydf& mine, std::int32_t j, std::int32_t e, std::int32_t& n) { return genforby_work(mine, j, e, n); },
        [&](int t, std::int32_t n) { missing[static_cast<std::size_t>(t)] += n; });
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
    // Every chunk's starting point is found before any value changes (the
    // variable replaced may be a by variable).
    const std::int64_t C = chunk_count(B);
    std::vector<std::int32_t> start(static_cast<std::size_t>(C) + 1, dataset.nobs + 1);
    for_each_block_taken(C, T, [&](int, std::int64_t c) { start[static_cast<std::size_t>(c)] = by_thread_start(c, B); });
    for (std::int64_t c = C - 1; c >= 0; --c)
        start[static_cast<std::size_t>(c)] =
            std::min(start[static_cast<std::size_t>(c)], start[static_cast<std::size_t>(c) + 1]);

    std::vector<repcountdf> counts(static_cast<std::size_t>(T));
    const int rc = run_groups<repcountdf>(
        rec, T, B, [&](std::int64_t c) { return start[static_cast<std::size_t>(c)]; },
        // The groups of this chunk end before the next chunk's first one.
        [&](std::int64_t c) { return start[static_cast<std::size_t>(c) + 1] - 1; },
        [](forbydf& mine, std::int32_t j, std::int32_t e, repcountdf& a) {
            return repforby_work(mine, j, e, a.cntrc, a.cntm, a.cntt, a.cntcm);
        },
        [&](int t, const repcountdf& a) {
            repcountdf& c = counts[static_cast<std::size_t>(t)];
            c.cntrc += a.cntrc;
            c.cntm += a.cntm;
            c.cntt += a.cntt;
            c.cntcm += a.cntcm;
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
