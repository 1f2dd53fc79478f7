// The value-label tables of the variables of the parsed variable list.
#include "engine/data/labels/vallab_varlist.h"

#include <new>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"

namespace talvo {

// Fills out with one null per list element, then, when flag is set, looks up each variable's table
// by its value-label name. Entries stay parallel to the list; a variable number outside 1 to nvar
// keeps its null, so callers can index by list position.
int deflaba(int flag, std::vector<vallabdf*>& out) {
    out.clear();
    if (vlist.lnvar <= 0) return 0;
    if (vlist.lnvar > memlimits.maxmaxvar) return error(103);
    try {
        out.assign(static_cast<std::size_t>(vlist.lnvar), nullptr);
    } catch (const std::bad_alloc&) { return error(909); }
    if (!flag) return 0;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        if (v >= 1 && v <= dataset.nvar) out[static_cast<std::size_t>(k)] = vlfind(dataset.lbllist[v - 1]);
    }
    return 0;
}

}  // namespace talvo
