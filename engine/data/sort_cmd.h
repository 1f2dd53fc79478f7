// The sort command.
#pragma once

namespace talvo {

class builtin_binder;

int sort();  // sort varlist [in range] [, stable noparallel index(name)]

void register_builtins_sort(builtin_binder& b);

}  // namespace talvo
