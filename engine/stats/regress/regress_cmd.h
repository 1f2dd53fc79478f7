// The linear-regression command _regress: parsing, the options record, the
// least-squares driver reg12, posting of the command-level results and the
// replay of the last regression table.
#pragma once

#include "engine/stats/regress/regress_core.h"

namespace talvo {

class builtin_binder;

// The handler of _regress; 0 or a return code.
int regress();
// Steps 1 and 2 of a least-squares fit on matsize work arrays.
int reg12(const regoptdf* ro, robdf* rob);
// The two-stage least-squares driver (after iv_prepare).
int reg12iv(const regoptdf* ro, robdf* rob, int f, int h);

// Binds the handler "regress".
void register_builtins_regress(builtin_binder& b);

}  // namespace talvo
