// _datasignature.
#pragma once

namespace talvo {

class builtin_binder;

void register_builtins_datasignature(builtin_binder& b);

}  // namespace talvo
