// Binds the output layer's commands: display and its kin, and the log commands.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/output/display_cmd.h"
#include "engine/output/logs.h"

namespace talvo {

void register_output(builtin_binder& b) {
    register_builtins_display(b);
    register_builtins_logs(b);
}

}  // namespace talvo
