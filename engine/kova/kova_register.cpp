// Binds the kova command.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/kova/kova_cmd.h"

namespace talvo {

void register_kova(builtin_binder& b) { register_builtins_kova(b); }

}  // namespace talvo
