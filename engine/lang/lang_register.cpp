// Binds the command-language commands: macros and extended macro functions,
// number and variable lists, parse, syntax, factor-variable lists and class.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/lang/args_cmds.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/error_cmd.h"
#include "engine/lang/fvlist.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/macro/macro_ext.h"
#include "engine/lang/numlist.h"
#include "engine/lang/parse_cmd.h"
#include "engine/lang/postfile_cmds.h"
#include "engine/lang/return_hold_cmd.h"
#include "engine/lang/syntax_cmd.h"
#include "engine/lang/tsrevar_cmd.h"
#include "engine/lang/type_which_cmds.h"
#include "engine/lang/usparse_cmd.h"
#include "engine/lang/version_cmd.h"

namespace talvo {

// Passes one binder through the registration function of each command-language module, which ties
// command names to their handlers, as register_builtins_fvlist does for testfv and dumpfv. No
// handler runs here. A new module in this group needs its header included above and a call in this
// list, or its commands stay unbound through this path.
void register_lang(builtin_binder& b) {
    register_builtins_lang_macros(b);
    register_builtins_args(b);
    register_builtins_version(b);
    register_builtins_error(b);
    register_builtins_tsrevar(b);
    register_builtins_numlist(b);
    register_builtins_class(b);
    register_builtins_parse(b);
    register_builtins_syntax(b);
    register_builtins_macro_ext(b);
    register_builtins_fvlist(b);
    register_builtins_postfile(b);
    register_builtins_rethold(b);
    register_builtins_typewhich(b);
    register_builtins_usparse(b);
}

}  // namespace talvo
