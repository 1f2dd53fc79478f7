// The tsrevar command (work variables for time-series operated variables,
// r(varlist)) and its registration; the work is in tsops.cpp.
#include "engine/lang/tsrevar_cmd.h"

#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"

namespace talvo {

int revar() {
    if (const int rc = parse({.opable = perm_allowed,
                              .parinfo = {.tsable = perm_allowed}}); rc != 0) return rc;
    const int list = findopt("list", 1, 0);
    const int substitute = findopt("substitute", 3, 0);
    // The two options exclude each other. This is tested before chkopt(), so the conflict is what
    // gets reported when other options are faulty too.
    if (list && substitute) return error(198);
    if (const int rc = chkopt(); rc != 0) return rc;
    // Cleared only once the options are accepted: each error return above leaves the earlier
    // results as this function found them.
    retval_clear();
    // Without variables the command succeeds here, with the results cleared and no macro buffer
    // taken.
    if (!vlist.vrange || vlist.lnvar == 0) return 0;
    charmark mark;
    char* buf = allocmacro();
    if (buf == nullptr) return 9710;
    return list ? revarlist(buf) : revarsub_smp(buf);
}

void register_builtins_tsrevar(builtin_binder& b) { b.bind("revar", revar); }

}  // namespace talvo
