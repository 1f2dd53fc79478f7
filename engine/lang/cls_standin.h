// Stand-in for the class-system calls of expressions and for the class
// command until the class system lands: a class reference gives `.` or "",
// and the class command knows only "class exit".
#pragma once
#include <cstddef>

namespace talvo {

class builtin_binder;

double cls_runcmd_as_double_fcn(const char* text);
// The string result into out (size bytes, terminated).
void cls_runcmd_as_str_fcn(const char* text, char* out, std::size_t size);

// The class command: "exit" (all four letters) runs class exit; any other
// word is an unrecognized command (199).
int stclass();
// Binds "stclass".
void register_builtins_cls_standin(builtin_binder& b);

}  // namespace talvo
