// The count command (observations satisfying if and in, split over threads
// when allowed) and _ktau, the Kendall score and tie sums that the rank
// correlation program needs.
#pragma once

namespace talvo {

class builtin_binder;

int countcmd();
int ktau();

void register_builtins_count(builtin_binder& b);  // count_cmd.cpp
void register_builtins_ktau(builtin_binder& b);   // ktau_cmd.cpp

}  // namespace talvo
