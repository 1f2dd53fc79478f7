// The scalar command:
//   scalar [define] name = exp     stores a numeric or string scalar
//   scalar list [names | _all]     lists scalars, one a line: the name right-
//                                  aligned in 12 columns, " = ", the value
//                                  ("%10.0g" or the string in double quotes)
//   scalar drop names | _all       drops scalars
#pragma once

namespace talvo {

class builtin_binder;

int scalar();
void register_builtins_scalar(builtin_binder& b);
int scalar_list_one(const char* name);

}  // namespace talvo
