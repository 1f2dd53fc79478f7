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
#include "engine/core/interp.h"
#include "engine/core/worksplit.h"
#include "engine/data/dataset.h"
#include "engine/data/generate.h"
#include "engine/data/genpar.h"
#include "engine/data/sort.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

int breakflag() { return static_cast<int>(stopflag.load(std::memory_order_relaxed)); }

// The last observation of chunk t.
std::int32_t chunk_end(int t, std::int64_t B) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(t + 1) * B, nobs));
}

// The last observation of the group starting at first, not beyond cap.
std::int32_t group_end_upto(std::int32_t first, std::int32_t cap) {
    std::int32_t e = first;
    while (e < cap && same_bygroup(e, e + 1)) ++e;
    return e;
}

// Sets up the parse of a by run as a new command. Returns the tokenizer
// position to go back to when the serial loop must run.
tokposdf begin_parallel_parse() {
    bynvaronexit = -1;
    byvar = 1;
    tokposdf pos;
    stattok(&pos);
    cmdinit();  // i_nvar = nvar; fresh parse permissions
    c_outlev = 0;
    return pos;
}

// The serial loop takes over: the variables the parse made go and the
// command is read again.
void hand_to_serial(const tokposdf& pos) {
    nvar = i_nvar;
    resettok(&pos);
}

}  // namespace

std::int32_t by_thread_start(int t, std::int64_t B) {
    const std::int64_t lo = 1 + static_cast<std::int64_t>(t) * B;
    if (lo > nobs) return nobs + 1;
    std::int32_t j = static_cast<std::int32_t>(lo);
    if (t == 0 || !same_bygroup(j - 1, j)) return j;
    while (j < nobs && same_bygroup(j, j + 1)) ++j;
    return j + 1;
}

int byxeq_bi_gen(int* did) {
    *did = 0;
    const tokposdf pos = begin_parallel_parse();
    forbydf rec{};
    if (const int rc = genforby_parse(rec); rc != 0) {
        nvar = i_nvar;
        bynvaronexit = -1;
        return rc;
    }
    const smpsplitdf s = smp_split(nobs, kGenSplit);
    if (!rec.usable || s.T <= 1) {
        bynvaronexit = -1;
        hand_to_serial(pos);
        return 0;
    }
    const int T = s.T;
    const std::int64_t B = s.B;
    std::vector<int> result(static_cast<std::size_t>(T), 0);
    std::vector<std::int32_t> missing(static_cast<std::size_t>(T), 0);
    smp_run_shares(T, [&](int t) {
        const std::size_t ts = static_cast<std::size_t>(t);
        const std::int32_t hi = chunk_end(t, B);
        forbydf mine = rec;
        std::int32_t cnt = 0;
        for (std::int32_t j = by_thread_start(t, B); j <= hi;) {
            if (breakpending()) {
                result[ts] = breakflag();
                break;
            }
            const std::int32_t e = group_end_upto(j, nobs);
            forby_range(mine, j, e);
            if (const int r = genforby_work(mine, j, e, cnt); r != 0) {
                result[ts] = r;
                break;
            }
            j = e + 1;
        }
        missing[ts] = cnt;
    });
    int rc = 0;
    for (const int r : result)
        if (r != 0) {
            rc = r;
            break;
        }
    if (rc == 0 && breakpending()) rc = breakflag();
    if (rc != 0) {
        nvar = i_nvar;
        bynvaronexit = -1;
        return rc;
    }
    std::int32_t n = 0;
    for (const std::int32_t c : missing) n += c;
    i_nvar = nvar;
    bynvaronexit = nvar;
    if (rec.noisy) missmsg(n, 1);
    *did = 1;
    return 0;
}

int byxeq_bi_rep(int* did) {
    *did = 0;
    const tokposdf pos = begin_parallel_parse();
    forbydf rec{};
    if (const int rc = repforby_parse(rec); rc != 0) {
        nvar = i_nvar;
        bynvaronexit = -1;
        return rc;
    }
    const smpsplitdf s = smp_split(nobs, kGenSplit);
    if (!rec.usable || s.T <= 1) {
        bynvaronexit = -1;
        hand_to_serial(pos);
        return 0;
    }
    const int T = s.T;
    const std::int64_t B = s.B;
    // Every thread's starting point is found before any value changes (the
    // variable replaced may be a by variable).
    std::vector<std::int32_t> start(static_cast<std::size_t>(T) + 1, nobs + 1);
    smp_run_shares(T, [&](int t) { start[static_cast<std::size_t>(t)] = by_thread_start(t, B); });
    for (int t = T - 1; t >= 0; --t)
        start[static_cast<std::size_t>(t)] =
            std::min(start[static_cast<std::size_t>(t)], start[static_cast<std::size_t>(t) + 1]);

    std::vector<int> result(static_cast<std::size_t>(T), 0);
    std::vector<repcountdf> counts(static_cast<std::size_t>(T));
    smp_run_shares(T, [&](int t) {
        const std::size_t ts = static_cast<std::size_t>(t);
        const std::int32_t hi = chunk_end(t, B);
        // The groups of this thread end before the next thread's first one.
        const std::int32_t cap = start[ts + 1] - 1;
        forbydf mine = rec;
        repcountdf c;
        for (std::int32_t j = start[ts]; j <= hi && j <= cap;) {
            if (breakpending()) {
                result[ts] = breakflag();
                break;
            }
            const std::int32_t e = group_end_upto(j, cap);
            forby_range(mine, j, e);
            if (const int r = repforby_work(mine, j, e, c.cntrc, c.cntm, c.cntt, c.cntcm); r != 0) {
                result[ts] = r;
                break;
            }
            j = e + 1;
        }
        counts[ts] = c;
    });
    repcountdf total;
    for (const repcountdf& c : counts) {
        total.cntrc += c.cntrc;
        total.cntm += c.cntm;
        total.cntt += c.cntt;
        total.cntcm += c.cntcm;
    }
    int rc = 0;
    for (const int r : result)
        if (r != 0) {
            rc = r;
            break;
        }
    if (rc == 0 && breakpending()) rc = breakflag();
    if (total.cntrc != 0) {
        // Values changed also when a break stopped the run part-way.
        s_updata(rec.var);
        chksort();
    }
    if (rc != 0) {
        nvar = i_nvar;
        bynvaronexit = -1;
        return rc;
    }
    bynvaronexit = nvar;
    if (rec.noisy) repreport(varlist[rec.var - 1], rec.oldtype, typlist[rec.var - 1], total);
    *did = 1;
    return 0;
}

}  // namespace talvo
