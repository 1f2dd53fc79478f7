// Binds the matrix and scalar commands.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/matrix/matrix_cmd.h"
#include "engine/matrix/rotate_mat_cmd.h"
#include "engine/matrix/scalar_cmd.h"

namespace talvo {

void register_matrix(builtin_binder& b) {
    register_builtins_matrix(b);
    register_builtins_scalar(b);
    register_builtins_rotate_mat(b);
}

}  // namespace talvo
