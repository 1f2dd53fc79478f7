#pragma once

namespace talvo {
class builtin_binder;
// Binds _varfstd, _fevdstd and _sfevdstd.
void register_builtins_varstd(builtin_binder& b);
}  // namespace talvo
