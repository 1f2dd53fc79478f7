// Binds the interpreter core's commands (prefixes, levels and flow, programs,
// settings, results, by, plug-ins, preferences, shell escapes) and installs
// the c() and r() substitutions of expressions.
#include "engine/core/base/macros.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/workdir.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/confirm.h"
#include "engine/core/cvalues.h"
#include "engine/core/debug_cmd.h"
#include "engine/core/exit_assert.h"
#include "engine/core/flow.h"
#include "engine/core/levels.h"
#include "engine/core/plugins.h"
#include "engine/core/programs.h"
#include "engine/core/register.h"
#include "engine/core/return_cmd.h"
#include "engine/core/review.h"
#include "engine/core/settings/query.h"
#include "engine/core/settings/query_cmd.h"
#include "engine/core/shell_cmds.h"
#include "engine/core/timer_cmd.h"
#include "engine/core/unabcmd.h"

namespace talvo {

// Wires the interpreter core together in one call. register_core first fills three macro hooks,
// then passes the same binder to the register function of each module, which binds its own command
// words. Two of the calls take no binder, because they install substitutions for expressions and
// not commands.
void register_builtins_prefix(builtin_binder& b);
void register_builtins_console(builtin_binder& b);

void register_core(builtin_binder& b) {
    // This is a reference, so the assignments below change the shared hooks themselves and not a
    // copy.
    macext_hooks& ext = macexthooks();
    ext.pgmprops = [](const char* name) -> const char* {
        void* pgm = pgmfind(name, nullptr, kFindPrograms);
        // The lookup result is tested before its header is read; an unknown program name gives
        // null.
        return pgm ? pgmhdr(pgm)->props : nullptr;
    };
    ext.macsetfcn = macsetfcn;
    ext.maclogfcn = maclogfcn;
    register_builtins_prefix(b);
    register_builtins_workdir(b);
    register_builtins_console(b);
    register_builtins_results(b);
    register_builtins_do(b);
    register_builtins_discard(b);
    register_builtins_flow(b);
    register_builtins_programs(b);
    register_builtins_settings(b);
    register_builtins_query(b);
    register_builtins_timer(b);
    register_builtins_confirm(b);
    register_builtins_debug(b);
    register_builtins_cvalues(b);
    // Needed besides the line above: that one binds the creturn command, this one makes c() work
    // in expressions and markup.
    register_fcnsub_cvalues();
    register_builtins_by(b);
    register_builtins_exit(b);
    register_builtins_assert(b);
    register_builtins_plugins(b);
    register_builtins_prefs(b);
    register_builtins_shell(b);
    register_builtins_unabcmd(b);
    register_builtins_inviewer(b);
    register_fcnsub_results();
}

}  // namespace talvo
