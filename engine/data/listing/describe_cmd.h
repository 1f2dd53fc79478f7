// The describe command for the dataset in memory (_describe): the header
// with the file, counts, data label, date, width, size and free memory, the
// table of variables and the sort order, and the r() results; `using`
// hands the command to the describer of dataset files.
#pragma once

namespace talvo {

class builtin_binder;

int stdesccmd();

void register_builtins_describe(builtin_binder& b);

}  // namespace talvo
