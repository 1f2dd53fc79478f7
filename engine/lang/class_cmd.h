// The class word and the entries of the class system that other subsystems
// call: the class command, the "." command lines, the `_cls` word and the
// class references of expressions.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

class builtin_binder;

// The number or text of a class reference (cls() and scls()).
double cls_runcmd_as_double_fcn(const char* text);
// The string result into out (size bytes, terminated).
void cls_runcmd_as_str_fcn(const char* text, char* out, std::size_t size);
// The value of a class reference as text (numbers as macros show them): 0,
// or 4012 when the reference does not resolve.
int cls_reftext(const char* text, std::string& out);

// The class command: "exit" (all four letters) runs class exit; class
// definitions are not available yet.
int stclass();
// Binds "stclass".
void register_builtins_class(builtin_binder& b);

// Runs a command whose word begins with "." as a class-object command.
int cls_clscmd();
// The `_cls` word.
int cls_cmd();
// Binds "cls" and sets the store's hooks (macros, discard).
void register_builtins_cls(builtin_binder& b);

}  // namespace talvo
