// insheet: delimited text into an empty dataset.
#pragma once

namespace talvo {

class builtin_binder;

// insheet [varlist] using filename [, tab comma delimiter(char) clear names
// nonames case double]
int insheet();
int insheet_u();

void register_builtins_insheet(builtin_binder& b);

}  // namespace talvo
