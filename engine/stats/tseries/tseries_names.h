// Reading the variable names that the time-series commands take one token
// at a time: a valid name of an existing variable (abbreviations as the
// varabbrev setting allows).
#pragma once

namespace talvo {

// Reads the next token as a variable: its number into *v, or 198 (no name,
// bad name) or 110 ("variable <name> not found"), reported.
int read_varname(int* v);

}  // namespace talvo
