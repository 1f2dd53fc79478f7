// datatimer: a diagnostic loop over one cell of the dataset, for timing the
// cell accessors. It reads the cell, stores a value into it, or runs the
// empty loop, rep() million times; it prints nothing on success.
#include "engine/data/datatimer_cmd.h"

#include <cstdint>
#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr std::int64_t kPerRep = 1000000;

int usage(int rc) {
    spoutat(3, "datatimer varname =<exp>, store rep(#)\n",
               "datatimer varname, rep(#)\n",
               "datatimer varname, rep(#) null\n",
               "\n",
               "remember, rep() is multiplied by 1,000,000\n",
               "          obs. nobs1 is used (specify in)\n");
    return rc;
}

int misuse(const char* text) {
    spoutat(3, text);
    return 198;
}

// Runs body(k) for k = 0 .. n-1, looking for a break once per million.
template <class F>
int loop(std::int64_t n, F body) {
    for (std::int64_t k = 0; k < n; ++k) {
        if (k % kPerRep == 0 && breakpending()) return 1;
        body(k);
    }
    return 0;
}

}  // namespace

int datatimer() {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_notallowed, .oable = perm_allowed,
                              .wable = perm_allowed, .wprogtype = 3,
                              .opable = perm_allowed}); rc != 0) return usage(rc);
    if (vlist.lnvar != 1) return error(103);
    const int rep = findopta("rep", 3, 1);
    const bool sto = findopt("store", 3, 0) == 1;
    const bool null = findopt("null", 4, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return usage(rc);
    if (const int rc = chkrange("rep()", rep, 1, 1000000); rc != 0) return rc;
    if (null && wgt.weclause) return misuse("may not specify =<exp> with datatime, null\n");
    if (sto && !wgt.weclause) return misuse("must specify =<exp> with datatime, sto\n");
    if (!sto && wgt.weclause) return misuse("may not specify =<exp> without sto option\n");
    if (dataset.nobs < 1) return error(2000), 2000;

    const std::int32_t v = vlist.varlist_vr[0];
    const std::int32_t j = ifin.nobs1;
    const bool isstring = isstrtype(dataset.typlist[v - 1]);
    const std::int64_t n = static_cast<std::int64_t>(rep) * kPerRep;
    if (null) return loop(n, [](std::int64_t) {});
    if (sto) {
        exppgmdf* we = weprogram();
        if (isstring != (we->restype == restype_str)) return error(109);
        s_updata(v);
        if (isstring) {
            char text[strslot_size + 10];
            sxeq(we, 1, text);
            return loop(n, [&](std::int64_t) { safe_sstore(v, j, text); });
        }
        const double x = xeq(we, 1);
        return loop(n, [&](std::int64_t) { store(v, j, x); });
    }
    if (isstring) {
        char buf[kStrMax + 1];
        volatile char sink = 0;
        return loop(n, [&](std::int64_t) { sink = stalvo_data(v, j, buf)[0]; });
    }
    volatile double sink = 0;
    return loop(n, [&](std::int64_t) { sink = talvo_data(v, j); });
}

void register_builtins_datatimer(builtin_binder& b) { b.bind("datatimer", datatimer); }

}  // namespace talvo
