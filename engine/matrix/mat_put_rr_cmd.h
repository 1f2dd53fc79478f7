// mat_put_rr: a copy of a matrix among the r() results.
#pragma once

namespace talvo {

class builtin_binder;

// Binds copymatrr to its row of the command table.
void register_builtins_mat_put_rr(builtin_binder& b);

}  // namespace talvo
