// The class word and the entries of the class system that other subsystems
// call: the class command and class definitions, the `_cls` word and the
// class references of expressions (the "." command lines are cls_run.h's).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/lang/class/cls_store.h"

namespace talvo {

class builtin_binder;

// The number or text of a class reference (cls() and scls()).
double cls_runcmd_as_double_fcn(const char* text);
// The string result into out (size bytes, terminated).
void cls_runcmd_as_str_fcn(const char* text, char* out, std::size_t size);
// The value of a class reference as text (numbers as macros show them): 0,
// or 4012 when the reference does not resolve.
int cls_reftext(const char* text, std::string& out);
// class exit with a reference (text after its periods) or an array
// initializer: posts the number, text or object. 0 or a reported code.
int cls_exit_reference(const char* text);
int cls_exit_initializer(const char* text);

// The class command: a definition "class [name] { ... } [, inherit(list)]"
// or a class subcommand.
int stclass();
// Binds "stclass".
void register_builtins_class(builtin_binder& b);

// Finds a class type, loading its class file when needed; nullkey when
// there is none.
clskey cls_findclasstype(const char* name);
// Loads the class file of name quietly; the loader's code.
int cls_autoload(const char* name);

// A member of a class built by a front end: its type (cls_double,
// cls_string or cls_array), name and, for a number, initial value.
struct cls_member_spec {
    int type;
    const char* name;
    double num;
};
// Builds the class type name with its members and superclasses (found, or
// built, through cls_findclasstype) and registers it as loaded; a class
// type of that name that exists is only registered again. -1 on success,
// else a return code (4018 reported for a missing superclass).
int cls_make_internal_class(const char* name, const std::vector<cls_member_spec>& members,
                            const std::vector<const char*>& supers);

// A declaration "[type] name [= or : right-hand side]" (or "class name
// [member]", "classname [member]"): the value made and its name; -1 when the
// text declares nothing, else 0 or a reported code.
int cls_parse_new_or_decl(const std::string& text, clskey* v, std::string* name);

// Reads a brace block whose first line is first; the text after the
// closing brace into *tail. declaring: member declarations of class type
// ct, else class subcommands. The first failure's code; the block is read
// to its end.
int cls_parse_compound(const std::string& first, bool declaring, clskey ct, std::string* tail);

// One `_cls` subcommand line.
int cls_parse_command(const std::string& line);
// The `_cls` word.
int cls_cmd();
// Binds "cls" and sets the store's hooks (macros, discard).
void register_builtins_cls(builtin_binder& b);

}  // namespace talvo
