// Stored r() results (a small form until the results store is built): r()
// scalars and macros kept as named objects of the r() types.
#pragma once

namespace talvo {

void retval_clear();                                        // removes every r() result
int retval_set_scalar(const char* name, double value);     // 0 or 950
int retval_set_local(const char* name, const char* text);  // 0 or 950
bool retval_get_scalar(const char* name, double* value);   // false when not posted

}  // namespace talvo
