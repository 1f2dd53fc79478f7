// The error command: the handler and its registration; the code is raised
// with its message by extended_error (engine/core/raise_error.cpp).
#include "engine/lang/error_cmd.h"

#include <cmath>

#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/raise_error.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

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
