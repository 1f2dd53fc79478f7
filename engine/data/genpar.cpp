// The evaluation loops of generate and replace: serial and parallel workers,
// the mark array of the if qualifier, replace's float and double loops and
// the by-group fast path.
//
// Observations are evaluated in runs of at most kChunk through
// xeq_block_column, which evaluates a run on the calling thread with the
// evaluator's block form where the program allows it; the values are those
// of xeq, observation by observation. generate's values go straight into
// the records through xeq_block_store while the observation map is the
// identity. Programs that are not parallel-safe (sum(), subscripts) are
// evaluated one selected observation at a time, in order.
#include "engine/data/genpar.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/bystate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/data/sort.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Observations per evaluation run: one block of the evaluator's block form.
constexpr std::int32_t kChunk = 256;
// Observations stored straight into the records between two polls of the
// break flag.
constexpr std::int32_t kStoreRun = 16 * kChunk;

const double kMis = misval_code(0);

// Reads and writes the cells of one numeric variable; walks the records
// directly while the observation map is the identity.
struct cellio {
    std::int32_t var;
    datacolumn col;
    bool direct;

    double get(std::int32_t j) const noexcept { return direct ? col.get(j) : talvo_data(var, j); }
    // Stores x at observation j; whether the cell reads back as missing.
    bool put(std::int32_t j, double x) const noexcept {
        return storecell(col.type, direct ? col.ptr(j) : dtaptr(var, j), x);
    }
    // Stores vals[j - j0] for j = j0 ... j1, missing where keep is given and
    // 0; the number of missing values stored.
    std::int32_t put_run(std::int32_t j0, std::int32_t j1, const double* vals, const double* keep) const noexcept {
        std::int32_t cnt = 0;
        for (std::int32_t j = j0; j <= j1; ++j) {
            const double x = keep && keep[j - j0] == 0 ? kMis : vals[j - j0];
            cnt += put(j, x) ? 1 : 0;
        }
        return cnt;
    }
};
cellio cells_of(std::int32_t var) noexcept { return {var, data_column(var), dataset.mapj_identity}; }

// The end of run starting at j0: at most kChunk observations, not past last.
inline std::int32_t run_end(std::int32_t j0, std::int32_t last) noexcept {
    return static_cast<std::int32_t>(std::min<std::int64_t>(last, static_cast<std::int64_t>(j0) + kChunk - 1));
}

// Both programs of the command may be evaluated out of order, on threads.
bool parallel_allowed() {
    return weprogram()->parallelok && (!ifin.ifclause || ifprogram()->parallelok);
}

int breakflag() { return breakcode(); }

// Stores generate's values for observations first..last of a parallel-safe
// program pgm (sel: the if program, or null to take every observation)
// under plan, make_storeplan's for them; the number of missing values
// stored when noisy.
std::int32_t gen_runs(exppgmdf* pgm, exppgmdf* sel, const storeplan& plan, const cellio& out, bool noisy,
                      std::int32_t first, std::int32_t last) {
    double vals[kChunk];
    double keep[kChunk];
    std::int32_t cnt = 0;
    std::int32_t polls = 0;
    if (out.direct) {
        // Straight into the records, runs of kStoreRun between polls.
        for (std::int32_t j0 = first; j0 <= last; j0 += kStoreRun) {
            if (share_break(polls)) break;
            const std::int32_t j1 = static_cast<std::int32_t>(std::min<std::int64_t>(last, std::int64_t{j0} + kStoreRun - 1));
            cnt += xeq_block_store(pgm, sel, plan, j0, j1, out.var);
        }
        return noisy ? cnt : 0;
    }
    for (std::int32_t j0 = first; j0 <= last; j0 += kChunk) {
        if (share_break(polls)) break;
        const std::int32_t j1 = run_end(j0, last);
        if (sel) xeq_block_column(sel, plan.sel, j0, j1, keep);
        xeq_block_column(pgm, plan.pgm, j0, j1, vals);
        cnt += out.put_run(j0, j1, vals, sel ? keep : nullptr);
    }
    return noisy ? cnt : 0;
}

// replace's rule for a float or double variable at observation j with the
// new value x.
inline void rep_cell(const cellio& io, bool isdouble, std::int32_t j, double x, repcountdf& c) {
    if (isdouble) {
        if (x != io.get(j)) {
            io.put(j, x);
            ++c.cntrc;
            if (x >= kMis) ++c.cntm;
        }
    } else {
        const double old = io.get(j);
        io.put(j, x);
        const double now = io.get(j);
        if (now != old) {
            ++c.cntrc;
            if (now >= kMis) ++c.cntm;
        }
    }
}

// replace's float and double rule over first..last with parallel-safe
// programs we and (with an if qualifier) ifp under their plans weplan and
// ifplan, make_blockplan's.
void rep_runs(exppgmdf* we, exppgmdf* ifp, const blockplan& weplan, const blockplan& ifplan, const cellio& io,
              bool isdouble, std::int32_t first, std::int32_t last, repcountdf& c) {
    double vals[kChunk];
    double keep[kChunk];
    repcountdf mine;  // counted here, so that threads do not share a cache line
    std::int32_t polls = 0;
    for (std::int32_t j0 = first; j0 <= last; j0 += kChunk) {
        if (share_break(polls)) break;
        const std::int32_t j1 = run_end(j0, last);
        if (ifp) xeq_block_column(ifp, ifplan, j0, j1, keep);
        xeq_block_column(we, weplan, j0, j1, vals);
        for (std::int32_t j = j0; j <= j1; ++j)
            if (!ifp || keep[j - j0] != 0) rep_cell(io, isdouble, j, vals[j - j0], mine);
    }
    c.cntrc += mine.cntrc;
    c.cntm += mine.cntm;
}

// Zeroes the sum() totals of a program copy.
void clear_sums(exppgmdf& pgm) noexcept {
    for (double& s : pgm.sumacc) s = 0.0;
}

// Per-thread share of the by-group fast path: the groups whose first
// observation lies in the thread's block of observations. gfirst[t] is the
// first group of thread t; gfirst[T] = ngroups.
std::vector<std::int32_t> groups_of_threads(const std::int32_t* starts, std::int32_t ngroups, int T, std::int64_t B) {
    std::vector<std::int32_t> gfirst(static_cast<std::size_t>(T) + 1, ngroups);
    std::int32_t g = 0;
    for (int t = 0; t < T; ++t) {
        const std::int64_t lo = smp_share(smpsplitdf{T, B}, t, dataset.nobs, 1).lo;
        while (g < ngroups && starts[g] < lo) ++g;
        gfirst[static_cast<std::size_t>(t)] = g;
    }
    gfirst[static_cast<std::size_t>(T)] = ngroups;
    return gfirst;
}

}  // namespace

// ===================================================================================
// generate

int gen_wrk(bool isstring, bool autostr, std::int32_t var, bool noisy, std::int32_t& n, const unsigned char* marks,
            bool usemarks) {
    n = 0;
    exppgmdf* we = weprogram();
    if (isstring) {
        char buf[strslot_size + 10];
        int w = dataset.typlist[var - 1];
        return for_each_obs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) -> int {
            if (!selobs(j)) {
                sstore(var, j, "");
                ++n;
                return 0;
            }
            sxeq(we, j, buf);
            const int len = static_cast<int>(std::strlen(buf));
            if (len == 0) ++n;
            if (autostr && len > w) {
                if (const int rc = doupstr(var, len, dataset.nobs); rc > 0) return rc;
                w = len;
            }
            sstore(var, j, buf);
            return 0;
        });
    }

    const cellio out = cells_of(var);
    if (usemarks) {
        // Only programs that are parallel-safe reach the marks.
        const blockplan plan = make_blockplan(we);
        double vals[kChunk];
        for (std::int32_t j0 = ifin.nobs1; j0 <= ifin.nobs2; j0 += kChunk) {
            if (breakpending()) return breakflag();
            const std::int32_t j1 = run_end(j0, ifin.nobs2);
            xeq_block_column(we, plan, j0, j1, vals);
            for (std::int32_t j = j0; j <= j1; ++j) {
                const double x = marks[j - ifin.nobs1] ? vals[j - j0] : kMis;
                if (out.put(j, x) && noisy) ++n;
            }
        }
        return 0;
    }
    if (!ifin.ifclause || parallel_allowed()) {
        exppgmdf* sel = ifin.ifclause ? ifprogram() : nullptr;
        n = gen_runs(we, sel, make_storeplan(we, sel), out, noisy, ifin.nobs1, ifin.nobs2);
        return breakflag();
    }
    return for_each_obs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
        const double x = selobs(j) ? xeq(we, j) : kMis;
        if (out.put(j, x) && noisy) ++n;
    });
}

int gen_part(const std::int32_t* list, const blockplan& plan, std::int32_t var, bool noisy, std::int32_t& n,
             std::int64_t from, std::int64_t to) {
    exppgmdf mine = *weprogram();
    const cellio out = cells_of(var);
    std::int32_t cnt = 0;
    double vals[kChunk];
    std::int64_t k = from;
    while (k < to) {
        if (breakpending()) {
            n = cnt;
            return breakflag();
        }
        // The observations of the list positions that fall in one run of
        // kChunk observations; dense enough, the run is evaluated whole.
        const std::int32_t j0 = list[k];
        const std::int32_t j1 = run_end(j0, list[to - 1]);
        std::int64_t e = k;
        while (e < to && list[e] <= j1) ++e;
        if ((e - k) * 4 >= static_cast<std::int64_t>(j1) - j0 + 1) {
            xeq_block_column(&mine, plan, j0, j1, vals);
            for (; k < e; ++k) {
                const double x = vals[list[k] - j0];
                if (out.put(list[k], x) && noisy) ++cnt;
            }
        } else {
            for (; k < e; ++k) {
                const double x = xeq(&mine, list[k]);
                if (out.put(list[k], x) && noisy) ++cnt;
            }
        }
    }
    n = cnt;
    return 0;
}

int buildmarkobslist(unsigned char* marks, std::int32_t first, std::int32_t last, std::int32_t& m, std::int32_t var) {
    m = 0;
    if (last < first) return 0;
    exppgmdf* ifp = ifprogram();
    const cellio out = cells_of(var);
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    const smpsplitdf s = ifp->parallelok ? smp_split(n, kGenSplit) : smpsplitdf{1, n};
    const blockplan plan = make_blockplan(ifp);

    // Marks observations lo..hi with program pgm (evaluated in runs when it
    // is parallel-safe); the number selected.
    auto mark = [&](exppgmdf* pgm, std::int32_t lo, std::int32_t hi) {
        std::int32_t cnt = 0;
        double keep[kChunk];
        std::int32_t polls = 0;
        for (std::int32_t j0 = lo; j0 <= hi; j0 += kChunk) {
            if (share_break(polls)) break;
            const std::int32_t j1 = run_end(j0, hi);
            if (pgm->parallelok) {
                xeq_block_column(pgm, plan, j0, j1, keep);
            } else {
                for (std::int32_t j = j0; j <= j1; ++j) keep[j - j0] = pselobs(pgm, j) ? 1.0 : 0.0;
            }
            for (std::int32_t j = j0; j <= j1; ++j) {
                const bool on = keep[j - j0] != 0;
                marks[j - first] = on ? 1 : 0;
                if (on)
                    ++cnt;
                else
                    out.put(j, kMis);
            }
        }
        return cnt;
    };

    if (s.T <= 1) {
        m = mark(ifp, first, last);
        return breakflag();
    }
    std::vector<std::int32_t> counts(static_cast<std::size_t>(s.T), 0);
    for_each_share(s, n, first, [&](int t, std::int64_t lo, std::int64_t end) {
        exppgmdf mine = *ifp;
        if (lo < end)
            counts[static_cast<std::size_t>(t)] =
                mark(&mine, static_cast<std::int32_t>(lo), static_cast<std::int32_t>(end - 1));
    });
    for (const std::int32_t c : counts) m += c;
    return breakflag();
}

std::int32_t buildobslist(std::int32_t* list, std::int32_t first, std::int32_t last, const unsigned char* marks) {
    return collect_obs(list, first, last, [&](std::int32_t j) { return marks[j - first] != 0; });
}

int gen_wrk_smp(bool isstring, bool autostr, std::int32_t var, bool noisy, std::int32_t& n) {
    n = 0;
    if (isstring || !parallel_allowed()) return gen_wrk(isstring, autostr, var, noisy, n, nullptr, false);
    if (ifin.nobs2 < ifin.nobs1) return 0;
    const std::int64_t total = static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1;
    const smpsplitdf s = smp_split(total, kGenSplit);
    if (s.T <= 1) return gen_wrk(false, false, var, noisy, n, nullptr, false);

    std::vector<std::int32_t> counts(static_cast<std::size_t>(s.T), 0);
    if (!ifin.ifclause) {
        // Every observation is selected: thread t takes block t of the range
        // itself (the list of selected observations would be ifin.nobs1..nobs2).
        const cellio out = cells_of(var);
        exppgmdf* we = weprogram();
        const storeplan plan = make_storeplan(we, nullptr);
        for_each_share(s, total, ifin.nobs1, [&](int t, std::int64_t lo, std::int64_t end) {
            exppgmdf mine = *we;
            if (lo < end)
                counts[static_cast<std::size_t>(t)] = gen_runs(&mine, nullptr, plan, out, noisy,
                                                               static_cast<std::int32_t>(lo),
                                                               static_cast<std::int32_t>(end - 1));
        });
        for (const std::int32_t c : counts) n += c;
        return breakflag();
    }

    // buildmarkobslist writes every mark of the range (each thread its own
    // block), so the array needs no clearing first.
    safe_ptr<unsigned char> marks = safe_array<unsigned char>(total);
    if (!marks) return error(909);
    std::int32_t m = 0;
    if (const int rc = buildmarkobslist(marks.get(), ifin.nobs1, ifin.nobs2, m, var); rc != 0) return rc;

    const smpsplitdf s2 = smp_split(m, kGenSplit);
    if (s2.T <= 1) {
        const int rc = gen_wrk(false, false, var, noisy, n, marks.get(), true);
        return rc;
    }
    // The list by the shares of the marking, each part moved down to its
    // place, so it is ascending as the serial scan gives it.
    safe_ptr<std::int32_t> list = safe_array<std::int32_t>(total);
    if (!list) return error(909);
    collect_obs_shares(
        s, list.get(), nullptr, ifin.nobs1, ifin.nobs2, [&](std::int32_t j) { return marks[j - ifin.nobs1] != 0; },
        [](std::int32_t, std::int64_t) {});
    marks.reset();

    counts.assign(static_cast<std::size_t>(s2.T), 0);
    const blockplan plan = make_blockplan(weprogram());
    for_each_share(s2, m, [&](int t, std::int64_t from, std::int64_t to) {
        if (from < to) gen_part(list.get(), plan, var, noisy, counts[static_cast<std::size_t>(t)], from, to);
    });
    for (const std::int32_t c : counts) n += c;
    n += static_cast<std::int32_t>(total - m);
    return breakflag();
}

// ===================================================================================
// replace: float and double variables

int rep_fltdbl(std::int32_t var, std::int32_t first, std::int32_t last, repcountdf& c) {
    if (last < first) return 0;
    const cellio io = cells_of(var);
    const bool isdouble = dataset.typlist[var - 1] == kTypeDouble;
    exppgmdf* we = weprogram();
    exppgmdf* ifp = ifin.ifclause ? ifprogram() : nullptr;
    if (!parallel_allowed()) {
        for_each_selobs(first, last, [&](std::int32_t j) { rep_cell(io, isdouble, j, xeq(we, j), c); });
        return 0;
    }
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    const smpsplitdf s = smp_split(n, kGenSplit);
    const blockplan weplan = make_blockplan(we);
    const blockplan ifplan = ifp ? make_blockplan(ifp) : blockplan{};
    if (s.T <= 1) {
        rep_runs(we, ifp, weplan, ifplan, io, isdouble, first, last, c);
        return 0;
    }
    std::vector<repcountdf> counts(static_cast<std::size_t>(s.T));
    for_each_share(s, n, first, [&](int t, std::int64_t lo, std::int64_t end) {
        exppgmdf mywe = *we;
        exppgmdf myif = ifp ? *ifp : *we;
        if (lo < end)
            rep_runs(&mywe, ifp ? &myif : nullptr, weplan, ifplan, io, isdouble, static_cast<std::int32_t>(lo),
                     static_cast<std::int32_t>(end - 1), counts[static_cast<std::size_t>(t)]);
    });
    for (const repcountdf& k : counts) {
        c.cntrc += k.cntrc;
        c.cntm += k.cntm;
    }
    return 0;
}

// ===================================================================================
// The by-group fast path

void forby_range(forbydf& rec, std::int32_t a, std::int32_t b) {
    for (exppgmdf* p : {&rec.ifpgm, &rec.wepgm}) {
        p->nobs1 = p->nobss1 = a;
        p->nobs2 = p->nobss2 = b;
    }
}

int genforby_parse(forbydf& rec) {
    rec.noisy = outlevs.s_outlev < 3;
    rec.usable = 1;
    rec.var = 0;
    rec.oldtype = 0;
    bystate.nvaronexit = dataset.nvar;
    {
        // "str" and a name: a variable sized to fit its longest value, which
        // only the general path can widen.
        tokpos_guard keep;
        if (std::strcmp(gettok(prsestd), "str") == 0 && std::strcmp(gettok(prsestd), "=") != 0) {
            rec.usable = 0;
            return 0;
        }
    }
    if (const int rc = parse(generate_perm); rc != 0) return rc;
    const exppgmdf* we = weprogram();
    if (we->restype == restype_str || !we->bygroupok || (ifin.ifclause && !ifprogram()->bygroupok)) {
        rec.usable = 0;
        return 0;
    }
    if (vlist.lnvar == 0) return error(102);
    if (vlist.lnvar > 1) return error(103);
    const std::int32_t v = vlist.varlist_vr[0];
    rec.var = v;
    if (isstrtype(dataset.typlist[v - 1])) return error(109);
    s_updata(v);
    std::memset(&rec.ifpgm, 0, sizeof rec.ifpgm);
    rec.ifpgm.lastcode = -1;
    if (ifin.ifclause) rec.ifpgm = *ifprogram();
    rec.wepgm = *we;
    rec.oldtype = dataset.typlist[v - 1];
    // (made once the variable exists: as for replace, for every group)
    rec.weplan = make_blockplan(&rec.wepgm);
    return 0;
}

namespace {

// Each observation j of by-group a ... b that the condition selects, in
// order, with its value, handed to put(j, x), and each one it leaves to
// skip(j) (a running sum starts afresh in every group, also when the
// group's first observation is left). Without a condition, when the run's
// plan allows, the values are computed a block at a time with the
// evaluator's kernels. Stops at a break (tested before each block).
template <class Put, class Skip>
void forby_values(forbydf& rec, std::int32_t a, std::int32_t b, Put&& put, Skip&& skip) {
    if (!ifin.ifclause && rec.weplan.vector) {
        constexpr std::int32_t kBlock = 1024;
        double vals[kBlock];
        for (std::int64_t k0 = a; k0 <= b && !breakpending(); k0 += kBlock) {
            const auto j0 = static_cast<std::int32_t>(k0);
            const auto j1 = static_cast<std::int32_t>(std::min<std::int64_t>(b, k0 + kBlock - 1));
            xeq_vector_values(&rec.wepgm, rec.weplan, j0, j1, vals);
            for (std::int32_t j = j0; j <= j1; ++j) put(j, vals[j - j0]);
        }
        return;
    }
    for (std::int32_t j = a; j <= b; ++j) {
        if (breakpending()) return;
        if (pbyselobs(&rec.ifpgm, j)) {
            put(j, xeqforby(&rec.wepgm, j));
        } else {
            if (j == a) clear_sums(rec.wepgm);
            skip(j);
        }
    }
}

}  // namespace

int genforby_work(forbydf& rec, std::int32_t a, std::int32_t b, std::int32_t& n) {
    const std::int32_t v = rec.var;
    const unsigned char t = dataset.typlist[v - 1];
    const bool noisy = rec.noisy != 0;
    std::int32_t cnt = 0;
    forby_values(
        rec, a, b, [&](std::int32_t j, double x) { cnt += storecell(t, dtaptr(v, j), x) && noisy ? 1 : 0; },
        [&](std::int32_t j) {
            store(v, j, kMis);
            if (noisy) ++cnt;
        });
    n += cnt;
    return breakflag();
}

int repforby_parse(forbydf& rec) {
    rec.noisy = outlevs.s_outlev < 3;
    rec.usable = 1;
    rec.var = 0;
    rec.oldtype = 0;
    if (const int rc = parse(replace_perm); rc != 0) return rc;
    if (vlist.lnvar != 1) return error(103);
    const exppgmdf* we = weprogram();
    if (we->restype == restype_str) {
        rec.usable = 0;
        return 0;
    }
    int promote = 0;
    if (const int rc = rep_promote(promote); rc != 0) return rc;
    const std::int32_t v = vlist.varlist_vr[0];
    const unsigned char t = dataset.typlist[v - 1];
    if (isstrtype(t)) return error(109);
    if ((chkint(t) && promote) || !we->bygroupok || (ifin.ifclause && !ifprogram()->bygroupok)) {
        rec.usable = 0;
        return 0;
    }
    rec.var = v;
    rec.oldtype = t;
    std::memset(&rec.ifpgm, 0, sizeof rec.ifpgm);
    rec.ifpgm.lastcode = -1;
    if (ifin.ifclause) rec.ifpgm = *ifprogram();
    rec.wepgm = *we;
    // The plan holds no pointers into the program, only what it reads off the
    // code and the dataset's layout, which the run does not change: every
    // copy of the record may use it for every group.
    rec.weplan = make_blockplan(&rec.wepgm);
    return 0;
}

int repforby_work(forbydf& rec, std::int32_t a, std::int32_t b, std::int32_t& cntrc, std::int32_t& cntm,
                  std::int32_t& cntt, std::int32_t& cntcm) {
    const std::int32_t v = rec.var;
    const unsigned char t = dataset.typlist[v - 1];
    const bool noisy = rec.noisy != 0;
    repcountdf c;
    forby_values(rec, a, b, [&](std::int32_t j, double x) {
        if (t == kTypeDouble) {
            if (x != talvo_data(v, j)) {
                store(v, j, x);
                ++c.cntrc;
                if (noisy && x >= kMis) ++c.cntm;
            }
        } else if (t == kTypeFloat) {
            const double old = talvo_data(v, j);
            store(v, j, x);
            const double now = talvo_data(v, j);
            if (now != old) {
                ++c.cntrc;
                if (now >= kMis) ++c.cntm;
            }
        } else if (x != talvo_data(v, j)) {
            store(v, j, x);
            ++c.cntrc;
            if (x >= kMis) ++c.cntm;
            const double back = talvo_data(v, j);
            if (back != x) {
                if (back >= kMis) {
                    ++c.cntm;
                    ++c.cntcm;
                } else {
                    ++c.cntt;
                }
            }
        }
    }, [](std::int32_t) {});
    cntrc += c.cntrc;
    cntm += c.cntm;
    cntt += c.cntt;
    cntcm += c.cntcm;
    return pgmrun.runprog ? breakflag() : 0;
}

void genforby_finish(const forbydf& rec, const std::vector<std::int32_t>& counts) {
    std::int32_t n = 0;
    for (const std::int32_t c : counts) n += c;
    dataset.i_nvar = dataset.nvar;
    bystate.nvaronexit = dataset.nvar;
    if (rec.noisy) missmsg(n, 1);
}

repcountdf repforby_commit(const forbydf& rec, const std::vector<repcountdf>& counts) {
    repcountdf total;
    for (const repcountdf& c : counts) {
        total.cntrc += c.cntrc;
        total.cntm += c.cntm;
        total.cntt += c.cntt;
        total.cntcm += c.cntcm;
    }
    if (total.cntrc != 0) {
        s_updata(rec.var);
        chksort();
    }
    return total;
}

int genforby_run(const forbydf& rec, const std::int32_t* starts, std::int32_t ngroups) {
    const smpsplitdf s = smp_split(dataset.nobs, kGenSplit);
    const std::vector<std::int32_t> gfirst = groups_of_threads(starts, ngroups, s.T, s.B);
    std::vector<std::int32_t> counts(static_cast<std::size_t>(s.T), 0);
    smp_run_shares(s.T, [&](int t) {
        forbydf mine = rec;
        std::int32_t& cnt = counts[static_cast<std::size_t>(t)];
        for (std::int32_t g = gfirst[static_cast<std::size_t>(t)]; g < gfirst[static_cast<std::size_t>(t) + 1]; ++g) {
            if (breakpending()) break;
            forby_range(mine, starts[g], starts[g + 1] - 1);
            genforby_work(mine, starts[g], starts[g + 1] - 1, cnt);
        }
    });
    if (breakpending()) return breakflag();
    genforby_finish(rec, counts);
    return 0;
}

int repforby_run(const forbydf& rec, const std::int32_t* starts, std::int32_t ngroups) {
    const smpsplitdf s = smp_split(dataset.nobs, kGenSplit);
    const std::vector<std::int32_t> gfirst = groups_of_threads(starts, ngroups, s.T, s.B);
    std::vector<repcountdf> counts(static_cast<std::size_t>(s.T));
    smp_run_shares(s.T, [&](int t) {
        forbydf mine = rec;
        repcountdf& c = counts[static_cast<std::size_t>(t)];
        for (std::int32_t g = gfirst[static_cast<std::size_t>(t)]; g < gfirst[static_cast<std::size_t>(t) + 1]; ++g) {
            if (breakpending()) break;
            forby_range(mine, starts[g], starts[g + 1] - 1);
            repforby_work(mine, starts[g], starts[g + 1] - 1, c.cntrc, c.cntm, c.cntt, c.cntcm);
        }
    });
    const repcountdf total = repforby_commit(rec, counts);
    if (rec.noisy) repreport(dataset.varlist[rec.var - 1], rec.oldtype, dataset.typlist[rec.var - 1], total);
    return pgmrun.runprog ? breakflag() : 0;
}

}  // namespace talvo
