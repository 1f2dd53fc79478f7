// The inspect command: for each variable the counts of negative, zero,
// positive and missing values split into integers and nonintegers, a small
// histogram, the range, the number of distinct values and how many values
// its value label leaves undocumented.
#pragma once

namespace talvo {

class builtin_binder;

int examine();

void register_builtins_inspect(builtin_binder& b);

}  // namespace talvo
