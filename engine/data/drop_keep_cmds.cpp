// The drop and keep commands: variables listed or all others, observations
// selected or all others, or the whole dataset; and their registration. The
// work is in drop_keep.cpp.
#include "engine/data/drop_keep_cmds.h"

#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/drop_keep.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

int drop(int keep) {
    tokposdf pos;
    stattok(&pos);
    const bool all = std::strcmp(gettok(prsestd), "_all") == 0;
    resettok(&pos);
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .byable = perm_allowed}); rc != 0) return rc;
    if (vlist.vrange && (vlist.lnvar > 0 || all)) {
        if (bystate.byvar != 0) return error(190);
        if (ifin.ifclause || ifin.orange) return error(198);
        if (!keep && all) return drop_all(0);
        return drop2(keep);
    }
    if (ifin.ifclause || ifin.orange) return stdelete(keep);
    return error(198);
}

void register_builtins_drop_keep(builtin_binder& b) { b.bind("drop", drop); }

}  // namespace talvo
