// The work of drop and keep (the commands are in drop_keep_cmds.cpp).
// Variables go through the flag row one past the last
// observation, which the column remover reads; observations are marked in a
// hidden long work variable (1 delete, 0 keep) and the kept records are
// copied down in their order once every group has been marked.
#include "engine/data/drop_keep.h"

#include <cstring>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/bystate.h"
#include "engine/core/base/chars.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/genpar.h"
#include "engine/data/sort.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

std::int32_t tokeep = 0;       // observations that stay, over the by-groups
std::int32_t cnttoreport = 0;  // observations deleted, over the by-groups

// One more change of the data; the counter wraps to 1 at 32767.
void count_change() { datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1; }

// Removes the variables whose flag is set (flags indexed by variable
// number); "(e)" follows the rules of the callers. 0 or a return code.
int remove_flagged(std::vector<unsigned char>& flag) {
    if (dataset.nobs >= dataset.maxobs) {
        if (const int rc = repartobs(1); rc != 0) return error(rc);
    }
    const std::int32_t row = dataset.nobs + 1;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) gstore(v, row, flag[static_cast<std::size_t>(v)]);
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (flag[static_cast<std::size_t>(v)]) charrm(dataset.varlist[v - 1]);
    srtlist_for_removal(flag.data());
    ++dataset.nobs;  // remvar takes the flag row as observation nobs
    remvar();
    if (dataset.nvar == 0) drop_all(0);
    if (dataset.i_nvar > dataset.nvar) dataset.i_nvar = dataset.nvar;
    return 0;
}

}  // namespace

void gstore(std::int32_t var, std::int32_t obs, int flag) {
    if (isstrtype(dataset.typlist[var - 1])) {
        unsigned char* p = dtaptr(var, obs);
        p[0] = static_cast<unsigned char>(flag ? '1' : '0');
        if (dataset.typlist[var - 1] > 1) p[1] = '\0';
    } else {
        store(var, obs, flag ? 1.0 : 0.0);
    }
}

int drop2(int keep) {
    std::vector<unsigned char> flag(static_cast<std::size_t>(dataset.nvar) + 1, 0);
    std::int32_t nhidden = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) nhidden += is_hidden_marker(dataset.varlist[v - 1]) ? 1 : 0;
    if (keep) {
        std::vector<unsigned char> listed(static_cast<std::size_t>(dataset.nvar) + 1, 0);
        for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
            const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
            if (v > 0 && v <= dataset.nvar) listed[static_cast<std::size_t>(v)] = 1;
        }
        for (std::int32_t v = 1; v <= dataset.nvar; ++v)
            if (is_hidden_marker(dataset.varlist[v - 1])) listed[static_cast<std::size_t>(v)] = 1;
        vlist.varlist_vr.clear();
        for (std::int32_t v = 1; v <= dataset.nvar; ++v)
            if (!listed[static_cast<std::size_t>(v)]) vlist.varlist_vr.push_back(v);
        vlist.lnvar = static_cast<std::int32_t>(vlist.varlist_vr.size());
        if (vlist.lnvar == 0) return 0;
    }
    chksort();
    std::int32_t marked = 0;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        if (v <= 0 || v > dataset.nvar) continue;
        if (!flag[static_cast<std::size_t>(v)]) ++marked;
        flag[static_cast<std::size_t>(v)] = 1;
        s_updata(v);
    }
    // The markers go only with the last of the other variables.
    if (nhidden > 0 && marked == dataset.nvar - nhidden)
        for (std::int32_t v = 1; v <= dataset.nvar; ++v)
            if (is_hidden_marker(dataset.varlist[v - 1])) flag[static_cast<std::size_t>(v)] = 1;
    return remove_flagged(flag);
}

void lclcmprs(std::int32_t wrkvar, std::int32_t count) {
    const std::size_t len = static_cast<std::size_t>(usedwidth());
    std::int32_t to = 1;
    for (std::int32_t j = 1; j <= dataset.nobs && to <= count; ++j) {
        if (talvo_data(wrkvar, j) != 0.0) continue;
        if (to != j) std::memcpy(obsptr(to), obsptr(j), len);
        ++to;
    }
}

void dropobsifmarked(std::int32_t wrkvar) {
    std::int32_t n = 0;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j)
        if (talvo_data(wrkvar, j) != 0.0) ++n;
    if (n == 0) return;
    tokeep = dataset.nobs - n;
    lclcmprs(wrkvar, tokeep);
    dataset.nobs -= n;
    count_change();
}

namespace {

// "(# observations deleted)" at the output levels that show it.
void report_deleted() {
    if (outlevs.s_outlev > 2) return;
    const outlev_keeper k;
    outlevs.c_outlev = 1;
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d observation%s deleted)\n", static_cast<int>(cnttoreport),
                  cnttoreport == 1 ? "" : "s");
    spout21(buf);
}

// drop in or keep in without if or by: the observations that stay are the
// range's complement (or the range), moved up in order as lclcmprs moves
// them, with no marker to write and read back.
int delete_range(int keep) {
    const std::int32_t lo = ifin.nobs1, hi = ifin.nobs2, n = dataset.nobs;
    const std::int32_t m = hi >= lo ? hi - lo + 1 : 0;
    const std::int32_t deleted = keep ? n - m : m;
    tokeep = n - deleted;
    cnttoreport = deleted;
    if (deleted > 0) {
        const std::size_t len = static_cast<std::size_t>(usedwidth());
        std::int32_t to = keep ? 1 : lo;
        for (std::int32_t j = keep ? lo : hi + 1; j <= (keep ? hi : n); ++j, ++to)
            if (to != j) std::memcpy(obsptr(to), obsptr(j), len);
        dataset.nobs = tokeep;
        count_change();
    }
    report_deleted();
    return 0;
}

}  // namespace

int stdelete(int keep) {
    const double sel = keep ? 0.0 : 1.0;  // mark of a selected observation
    const double notsel = keep ? 1.0 : 0.0;
    if (bystate.byvar == 0 && !ifin.ifclause) return delete_range(keep);
    std::int32_t w;
    if (bystate.byvar != 0) {
        if (bystate.byvar == 1) {
            bystate.nvaronexit = dataset.nvar;
            const int r = addwrkvar(kTypeLong, 1);
            if (r < 0) return -r;
            dataset.i_nvar = dataset.nvar;  // the marks stay for the later groups
            tokeep = 0;
            cnttoreport = 0;
        }
        w = dataset.nvar;
    } else {
        const int r = addwrkvar(kTypeLong, 1);
        if (r < 0) return -r;
        w = r;
        tokeep = 0;
        cnttoreport = 0;
        for (std::int32_t j = 1; j < ifin.nobs1; ++j) store(w, j, notsel);
        for (std::int32_t j = ifin.nobs2 + 1; j <= dataset.nobs; ++j) store(w, j, notsel);
    }
    std::int32_t m = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (selobs(j)) {
            store(w, j, sel);
            ++m;
        } else {
            store(w, j, notsel);
        }
    }
    if (breakpending()) return breakcode();
    const std::int32_t size = bystate.byvar != 0 ? ifin.nobs2 - ifin.nobs1 + 1 : dataset.nobs;
    const std::int32_t deleted = keep ? size - m : m;
    tokeep += size - deleted;
    cnttoreport += deleted;
    if (bystate.byvar != 0 && !bystate.lastby) return 0;
    if (tokeep != dataset.nobs) {
        lclcmprs(w, tokeep);
        dataset.nobs = tokeep;
        count_change();
    }
    report_deleted();
    return 0;
}

}  // namespace talvo
