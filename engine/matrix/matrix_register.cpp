// Binds the matrix and scalar commands.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/matrix/matrix_cmd.h"

namespace talvo {

void register_matrix(builtin_binder& b) {
    register_builtins_matrix(b);
}

}  // namespace talvo
