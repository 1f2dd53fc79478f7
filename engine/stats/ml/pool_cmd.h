// _clogit: conditional logistic regression within groups.
#pragma once

namespace talvo {

class builtin_binder;

int pool();
void register_builtins_pool(builtin_binder& b);

}  // namespace talvo
