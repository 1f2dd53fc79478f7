// The tsrevar command.
#pragma once

namespace talvo {

class builtin_binder;

int revar();

void register_builtins_tsrevar(builtin_binder& b);

}  // namespace talvo
