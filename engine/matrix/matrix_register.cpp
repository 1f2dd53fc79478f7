// Binds the matrix and scalar commands, _rotate_mat, fft and mat_put_rr.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/matrix/fft_cmd.h"
#include "engine/matrix/mat_put_rr_cmd.h"
#include "engine/matrix/matrix_cmd.h"
#include "engine/matrix/rotate_mat_cmd.h"
#include "engine/matrix/scalar_cmd.h"

namespace talvo {

void register_matrix(builtin_binder& b) {
    register_builtins_matrix(b);
    register_builtins_scalar(b);
    register_builtins_rotate_mat(b);
    register_builtins_fft(b);
    register_builtins_mat_put_rr(b);
}

}  // namespace talvo
