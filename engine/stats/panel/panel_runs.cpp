/*
 * Splits a range of observations into panels and the panels into shares for threads. getgrpinfo
 * scans the identifiers in parallel, each share filling its own list of run starts, and joins the
 * lists serially into first and last pairs. panel_threads picks a thread count from the number of
 * panels, and computeworkload cuts the panel list into that many contiguous pieces. A count above
 * 1 from panel_threads is below the number of panels, which meets the precondition of
 * computeworkload.
 */
#include "engine/stats/panel/panel_runs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"

namespace talvo {

int getgrpinfo(std::int32_t first, std::int32_t last, std::int32_t ivar, std::vector<grpinfodf>* panels,
               std::int32_t* npanels, std::int32_t* maxlen) {
    // The first observation of every run, found by the shares of the
    // work-split rule and listed in share order.
    panels->clear();
    // Widened to 64 bits before subtracting so the length cannot overflow; a range with last below
    // first counts as empty.
    const std::int64_t n = std::max<std::int64_t>(0, static_cast<std::int64_t>(last) - first + 1);
    const smpsplitdf sp = smp_split(n, 8192);
    std::vector<std::vector<std::int32_t>> starts(static_cast<std::size_t>(std::max(sp.T, 1)));
    const bool ident = dataset.mapj_identity;
    const datacolumn col = ident ? data_column(ivar) : datacolumn{};
    for_each_share(sp, n, first, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::vector<std::int32_t>& st = starts[static_cast<std::size_t>(t)];
        const auto id = [&](std::int64_t j) {
            return ident ? col.get(static_cast<std::int32_t>(j)) : talvo_data(ivar, static_cast<std::int32_t>(j));
        };
        std::int32_t counter = 0;
        // A share looks back one observation past its own start. With identifiers 7 7 7 cut before
        // the third, prev is 7 and no second start is recorded for the same run.
        double prev = lo > first ? id(lo - 1) : 0;
        for (std::int64_t j = lo; j < hi; ++j) {
            // The break test runs once in 4096 observations to keep it cheap. A share that stops
            // leaves its list incomplete, which is why the stop flag is tested before the lists
            // are joined.
            if (((j - lo) & 4095) == 0 && share_break(counter)) return;
            const double v = id(j);
            // The test on j == first opens the first run even if its identifier is 0, the value
            // prev starts with.
            if (j == first || v != prev) st.push_back(static_cast<std::int32_t>(j));
            prev = v;
        }
    });
    if (const auto rc = breakflags.stopflag.load(std::memory_order_relaxed); rc) return static_cast<int>(rc);
    std::size_t total = 0;
    for (const auto& st : starts) total += st.size();
    panels->reserve(total);
    for (const auto& st : starts)
        for (const std::int32_t a : st) {
            // A run ends just before the next one starts. Identifiers 1 1 2 2 2 from observation 1
            // give starts 1 and 3, hence panels 1..2 and 3..5.
            if (!panels->empty()) panels->back().last = a - 1;
            panels->push_back({a, last});
        }
    std::int32_t mx = 0;
    for (const grpinfodf& p : *panels) mx = std::max(mx, p.last - p.first + 1);
    *npanels = static_cast<std::int32_t>(panels->size());
    *maxlen = mx;
    return 0;
}

int computeworkload(int nthreads, const std::vector<grpinfodf>& panels, std::int32_t npanels, std::vector<int>* start,
                    std::vector<int>* end, bool squared) {
    if (npanels < nthreads) return -1;
    start->assign(static_cast<std::size_t>(nthreads), 0);
    end->assign(static_cast<std::size_t>(nthreads), 0);
    auto len = [&](int i) {
        const double n = panels[static_cast<std::size_t>(i)].last - panels[static_cast<std::size_t>(i)].first + 1;
        return squared ? (n + 1) * (n + 1) : n;
    };
    double T = 0;
    // T becomes the average load of a thread, the target at which a share is closed.
    for (int i = 0; i < npanels; ++i) T += len(i) / nthreads;
    int k = 0;
    for (int j = 0; j < nthreads - 1; ++j) {
        (*start)[static_cast<std::size_t>(j)] = k;
        double acc = 0;
        for (;;) {
            acc += len(k);
            ++k;
            // The second test closes a share once just enough panels remain to give each later
            // share one. Lengths 1, 1, 1, 9 on three threads have T = 4: the first share stops at
            // two panels with load 2, leaving one panel for each of the others.
            if (acc >= T || k - 1 == npanels - nthreads + j) break;
        }
        (*end)[static_cast<std::size_t>(j)] = k;
    }
    (*start)[static_cast<std::size_t>(nthreads) - 1] = nthreads > 1 ? (*end)[static_cast<std::size_t>(nthreads) - 2] : 0;
    (*end)[static_cast<std::size_t>(nthreads) - 1] = npanels;
    return 0;
}

int panel_threads(std::int32_t npanels) {
    const int avail = smpprocs.smpprocs_avail;
    if (avail <= 1) return 1;
    int p = avail;
    if (smpprocs.bVarProcs) {
        const int c = std::min(avail, std::max(1, npanels - 1));
        p = std::min(c, std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(npanels)))) - 1));
    }
    if (p == 1) return 1;
    const int q = static_cast<int>(std::ceil(static_cast<double>(npanels) / p));
    // Threads are used only if a thread would get more panels than there are threads. With 8
    // available and 20 panels, the variable rule gives p = 4 and q = 5, so 4; the fixed rule gives
    // p = 8 and q = 3, so 1.
    return q > 1 && q > p ? p : 1;
}

}  // namespace talvo
