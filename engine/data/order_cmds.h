// The order and _move commands: listed variables to the front, one variable
// to another's position.
#pragma once

namespace talvo {

class builtin_binder;

int storder();  // order varlist
int stmove();   // _move var1 var2

void register_builtins_order(builtin_binder& b);

}  // namespace talvo
