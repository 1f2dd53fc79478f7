// Merging a native dataset file into the dataset in memory (_merge): by
// key variables or observation by observation.
#pragma once

namespace talvo {

class builtin_binder;

int merge();

// Binds the merge command to its row of the command table.
void register_builtins_merge(builtin_binder& b);

}  // namespace talvo
