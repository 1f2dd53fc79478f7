// Binds the kova command and its subcommand words.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/kova/kova_cmd.h"
#include "engine/kova/kova_objcmds.h"

namespace talvo {

void register_kova(builtin_binder& b) {
    register_builtins_kova(b);
    register_builtins_kova_objects(b);
    register_builtins_kova_library(b);
}

}  // namespace talvo
