// constraint: numbered linear constraints kept as named objects of type 13.
#pragma once

namespace talvo {

class builtin_binder;

int constr();
void register_builtins_constraint(builtin_binder& b);

}  // namespace talvo
