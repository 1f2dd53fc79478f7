// _rotate_mat: the rotation of a loading matrix the user gives.
#pragma once

namespace talvo {

class builtin_binder;

// Binds rotmat to its row of the command table.
void register_builtins_rotate_mat(builtin_binder& b);

}  // namespace talvo
