// The drop and keep commands.
#pragma once

namespace talvo {

class builtin_binder;

// The drop (keep 0) and keep (keep 1) command handler.
int drop(int keep);

void register_builtins_drop_keep(builtin_binder& b);

}  // namespace talvo
