// The order and _move commands and their registration; the move itself is
// mvvar (compress.cpp).
#include "engine/data/order_cmds.h"

#include <cstddef>
#include <cstdint>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/compress.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Reorders the variables in memory from a parsed list, where storder first reduces the shared list
// to distinct variables for vorder, and stmove hands exactly two variables to mvvar.
int storder() {
    if (const int rc = parse({.vable = perm_required}); rc != 0) return rc;
    // Each variable once, where it is first listed.
    std::int32_t kept = 0;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        bool seen = false;
        for (std::int32_t e = 0; e < kept && !seen; ++e) seen = vlist.varlist_vr[static_cast<std::size_t>(e)] == v;
        if (seen) continue;
        // Compacts the list in place: a b a c becomes a b c. kept never passes k, so no entry is
        // overwritten before it has been read.
        vlist.varlist_vr[static_cast<std::size_t>(kept)] = v;
        // The parallel list may be shorter than the variable list, hence the bound.
        if (static_cast<std::size_t>(k) < vlist.varlist_rcp.size())
            vlist.varlist_rcp[static_cast<std::size_t>(kept)] = vlist.varlist_rcp[static_cast<std::size_t>(k)];
        ++kept;
    }
    vlist.lnvar = kept;
    // Any failure of the move is reported as 901.
    return vorder() != 0 ? error(901) : 0;
}

int stmove() {
    if (const int rc = parse({.vable = perm_required}); rc != 0) return rc;
    if (vlist.lnvar < 2) return error(102);
    if (vlist.lnvar > 2) return error(103);
    return mvvar(vlist.varlist_vr[0], vlist.varlist_vr[1], 1) != 0 ? error(901) : 0;
}

void register_builtins_order(builtin_binder& b) {
    b.bind("storder", storder);
    b.bind("stmove", stmove);
}

}  // namespace talvo
