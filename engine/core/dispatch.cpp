// The dispatcher: maps the command word in cmd to a built-in handler, a
// class command, a stored program or plug-in, or an ado-file; and the
// binding of every module's handlers at start-up.
#include <new>

#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/confirm.h"
#include "engine/core/cvalues.h"
#include "engine/core/debug_cmd.h"
#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"
#include "engine/core/exit_assert.h"
#include "engine/core/interp.h"
#include "engine/core/levels.h"
#include "engine/core/plugins.h"
#include "engine/core/prefs.h"
#include "engine/core/results.h"
#include "engine/core/return_cmd.h"
#include "engine/core/review.h"
#include "engine/core/settings.h"
#include "engine/core/shell_cmds.h"
#include "engine/core/unabcmd.h"
#include "engine/core/workdir.h"
#include "engine/data/chars.h"
#include "engine/data/data_area.h"
#include "engine/data/datatimer_cmd.h"
#include "engine/data/dta_format.h"
#include "engine/data/fvlevels.h"
#include "engine/data/generate.h"
#include "engine/data/label_cmd.h"
#include "engine/data/list_cmd.h"
#include "engine/data/expand_cmd.h"
#include "engine/data/mark.h"
#include "engine/data/sort.h"
#include "engine/lang/class_hooks.h"
#include "engine/lang/cls_standin.h"
#include "engine/lang/expr_macro_hook.h"
#include "engine/lang/fvlist.h"
#include "engine/lang/macro_cmds.h"
#include "engine/lang/macro_ext.h"
#include "engine/lang/numlist.h"
#include "engine/lang/parse_cmd.h"
#include "engine/lang/postfile_cmds.h"
#include "engine/lang/return_hold_cmd.h"
#include "engine/lang/usparse_cmd.h"
#include "engine/data/datasignature_cmd.h"
#include "engine/lang/type_which_cmds.h"
#include "engine/data/erase_dir_cmds.h"
#include "engine/lang/syntax_cmd.h"
#include "engine/output/display_cmd.h"
#include "engine/output/logs.h"
#include "engine/output/output.h"
#include "engine/stats/est_post.h"
#include "engine/stats/regress_cmd.h"
#include "engine/stats/summarize.h"

namespace talvo {

namespace {

int push_cmd() { return 0; }

void register_builtins_core(builtin_binder& b) {
    b.bind("quietly", quietly);
    b.bind("capture", capture);
    b.bind("breakon", breakon);
    b.bind("push", push_cmd);
}

int selreq_fallback() {
    if (cmd[0] == '.') return cls_clscmd();
    if (void* pgm = pgmfind(cmd, sys_pgmclass, 0)) {
        if (dm_type(pgm) == kDmProgram) return godo(3);
        return plugin_run_as_command(pgm);
    }
    int rc = autoload("ado", 1);
    if (rc != 0) return rc;
    return godo(3);
}

int selreq_work() {
    cmdinit();
    sysclock = sysclock >= 2147483646 ? 1 : sysclock + 1;
    if (cmd[0] == '\0' || cmd[0] == '*') return 0;
    if (!procflg) {
        const builtin_entry* e = find_skip(cmd, vernum);
        if (!e || !builtin_bound(e)) return 0;
        return run_builtin(e);
    }
    const builtin_entry* e = find_builtin(cmd, vernum);
    if (e && builtin_bound(e)) return run_builtin(e);
    return selreq_fallback();
}

}  // namespace

int selreq() {
    // A result the command could not store fails the command (950, the
    // store has printed its message) unless it failed otherwise; the mark of
    // an enclosing command is kept for it.
    const bool outer = result_store_failed(false);
    try {
        int rc = selreq_work();
        if (result_store_failed(outer) && rc == 0) rc = 950;
        return rc;
    } catch (const std::bad_alloc&) {
        result_store_failed(outer);
        unsigned char old = c_outlev;
        c_outlev = 3;
        spout21("op. sys. refuses to provide memory\n");
        c_outlev = old;
        return 909;
    }
}

void install_builtins() {
    static bool done = false;
    if (done) return;
    done = true;
    builtin_binder b;
    register_builtins_core(b);
    register_builtins_workdir(b);
    register_builtins_data(b);
    register_builtins_datatimer(b);
    register_builtins_review(b);
    register_builtins_display(b);
    register_builtins_lang_macros(b);
    register_builtins_lang_lists(b);
    register_builtins_results(b);
    register_builtins_levels(b);
    register_builtins_programs(b);
    register_builtins_generate(b);
    register_builtins_settings(b);
    register_builtins_sortcomp(b);
    register_builtins_confirm(b);
    register_builtins_debug(b);
    register_builtins_cvalues(b);
    register_fcnsub_cvalues();
    register_builtins_by(b);
    register_builtins_exit_assert(b);
    register_builtins_plugins(b);
    register_builtins_cls_standin(b);
    register_builtins_prefs(b);
    register_builtins_tslabchar(b);
    register_builtins_logs(b);
    register_builtins_shell(b);
    register_builtins_dta(b);
    register_builtins_parse(b);
    register_builtins_syntax(b);
    register_builtins_mark(b);
    register_builtins_macro_ext(b);
    register_builtins_unabcmd(b);
    register_builtins_matrix(b);
    register_builtins_est(b);
    register_builtins_summaries(b);
    register_builtins_regress(b);
    register_builtins_dm(b);
    register_builtins_label(b);
    register_builtins_expand(b);
    register_builtins_postfile(b);
    register_builtins_typewhich(b);
    register_builtins_erasedir(b);
    register_builtins_rethold(b);
    register_builtins_usparse(b);
    register_builtins_datasignature(b);
    register_builtins_fvlist(b);
    register_builtins_fvlevels(b);
    register_fcnsub_results();
    register_expr_macro_hooks();
}

}  // namespace talvo
