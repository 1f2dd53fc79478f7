// The error command: the handler, the return code it raises with its
// message, and its registration.
#include "engine/lang/error_cmd.h"

#include <cmath>

#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

int extended_error(double x) {
    int rc = int4ofdouble(x);
    if (rc == 0) return 0;
    if (rc < 0 || rc > 100000) rc = 100000;
    switch (rc) {
    case 100: case 101: case 110: case 111: case 132: case 133:
        error(198);
        return rc;
    case 106:
        error(109);
        return rc;
    case 180:
        error(7196);
        return rc;
    case 170:
        return errtext("unable to chdir\n", rc);
    case 182:
        error2(6, nullptr);
        return rc;
    case 303:
        veqnonf(nullptr);
        return rc;
    case 601: case 602: case 603: case 608: case 609: case 610:
    case 688: case 692: case 693: case 699:
        return fierr(rc, nullptr);
    case 950:
        return errtext("insufficient memory\n", rc);
    case 2000: case 2001:
        if (by_fcn()) {
            error(rc);
            cmdloop.exitflg = 1;
            return 0;
        }
        break;
    default:
        break;
    }
    error(rc);
    return rc;
}

int errcmd() {
    pushtok("=");
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .wable = perm_required, .wprogtype = 0, .wgtable = perm_notallowed});
        rc != 0)
        return 197;
    return extended_error(xeq(weprogram(), ifin.nobs1));
}

void register_builtins_error(builtin_binder& b) { b.bind("errcmd", errcmd); }

}  // namespace talvo
