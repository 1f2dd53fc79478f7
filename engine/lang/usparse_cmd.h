// _parse: splitting and rebuilding command texts held in local macros.
#pragma once

namespace talvo {

class builtin_binder;

void register_builtins_usparse(builtin_binder& b);

}  // namespace talvo
