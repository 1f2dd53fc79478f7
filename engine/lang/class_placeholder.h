// Placeholder of the class system until it lands: a class reference in an
// expression gives `.` or "", the class command knows only "class exit" and
// a "." command is an unrecognized word.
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
void register_builtins_class(builtin_binder& b);

// Runs a command whose word begins with "." as a class-object command.
int cls_clscmd();

}  // namespace talvo
