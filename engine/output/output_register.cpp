// Binds the output layer's commands: display and its kin, the log commands, sleep, hexdump, search and help.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/output/display_cmd.h"
#include "engine/output/help_cmd.h"
#include "engine/output/logs.h"

namespace talvo {
void register_builtins_sleep(builtin_binder& b);
void register_builtins_hexdump(builtin_binder& b);
void register_builtins_search(builtin_binder& b);
}

namespace talvo {

void register_output(builtin_binder& b) {
    register_builtins_display(b);
    register_builtins_logs(b);
    register_builtins_sleep(b);
    register_builtins_hexdump(b);
    register_builtins_search(b);
    register_builtins_help(b);
}

}  // namespace talvo
