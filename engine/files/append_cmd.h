// Appending a native dataset file to the dataset in memory.
#pragma once

namespace talvo {

class builtin_binder;

int append();

// Binds the append command to its row of the command table.
void register_builtins_append(builtin_binder& b);

}  // namespace talvo
