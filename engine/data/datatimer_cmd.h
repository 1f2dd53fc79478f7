// datatimer: the diagnostic timing loop over one cell of the dataset.
#pragma once

namespace talvo {

class builtin_binder;

// datatimer varname [=exp] [in range] [, rep(#) store|null]. 0 or a return
// code (reported).
int datatimer();
void register_builtins_datatimer(builtin_binder& b);

}  // namespace talvo
