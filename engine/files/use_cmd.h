// Loading native dataset files: the use command, the whole-file loader that
// restore also calls, the subset loader (a variable list before using), and
// the conversions that files of old releases need after loading.
#pragma once

namespace talvo {

class builtin_binder;

// The use command.
int use();
// True when the current token is exactly "using", "if" or "in".
bool is_u_if_in();
// Loads the file named by filesp (suffix ".dta" added) as the whole
// dataset. clear: changed data may be replaced; label: load value labels;
// selection: an if or in qualifier is to be parsed again once the variables
// exist (the tokenizer stands at the start of the arguments). 0 or a code.
int sysuse(int clear, int label, int selection);

// After loading an old release: periods in names, the old double missing
// value, and the single missing values.
int fixperiodvars();
int fixmissvals107();

// Binds the use command to its row of the command table.
void register_builtins_use(builtin_binder& b);

}  // namespace talvo
