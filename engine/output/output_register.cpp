// Binds the output layer's commands: display and its kin, the log commands, sleep, hexdump, search, help, and translate with its settings commands (translator,
// transmap, printer).
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/output/display_cmd.h"
#include "engine/output/help_cmd.h"
#include "engine/output/logs.h"

namespace talvo {
void register_builtins_sleep(builtin_binder& b);
void register_builtins_hexdump(builtin_binder& b);
void register_builtins_search(builtin_binder& b);
void register_builtins_translate(builtin_binder& b);
void register_builtins_translator(builtin_binder& b);
void register_builtins_transmap(builtin_binder& b);
void register_builtins_printer(builtin_binder& b);
}

namespace talvo {

void register_output(builtin_binder& b) {
    macexthooks().displaycmd = displaycmd;
    register_builtins_display(b);
    register_builtins_logs(b);
    register_builtins_sleep(b);
    register_builtins_hexdump(b);
    register_builtins_search(b);
    register_builtins_help(b);
    register_builtins_translate(b);
    register_builtins_translator(b);
    register_builtins_transmap(b);
    register_builtins_printer(b);
}

}  // namespace talvo
