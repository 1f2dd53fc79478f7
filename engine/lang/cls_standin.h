// Stand-in for the class-system calls of expressions until the class system
// lands: a class reference gives `.` or "".
#pragma once
#include <cstddef>

namespace talvo {

double cls_runcmd_as_double_fcn(const char* text);
// The string result into out (size bytes, terminated).
void cls_runcmd_as_str_fcn(const char* text, char* out, std::size_t size);

}  // namespace talvo
