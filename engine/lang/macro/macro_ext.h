// Extended macro functions: the value part ": fcn args" of local, global,
// c_local and the local forms of return, ereturn and sreturn. The dispatcher
// reads the function word and writes the result into the caller's buffer of
// macrolen bytes. The list functions are in macro_lists.h.
#pragma once
#include <string>

namespace talvo {

class builtin_binder;

// The dispatcher: reads the function word at the tokenizer and runs it.
// 0, or a return code after its message (the buffer may be partly written).
int macexfcn(char* buf);

// The functions that live in this module, each writing buf (macrolen bytes).
int wordfcn(char* buf);
int labelfcn(char* buf);
// kind 0 regexmatch, 1 regexreplace, 2 regexsubexp.
int regexfcn(char* buf, int kind);
int macsubfcn(char* buf);
int macpiecefcn(char* buf);
int macdirfcn(char* buf);
int macpermnamefcn(char* buf);
int macallfcn(char* buf);
// The char function: the reference at the tokenizer; the contents, or with
// empty brackets the names of the owner's characteristics, into buf
// (macrolen bytes). 0 or a return code.
int charfcn(char* buf);

// A characteristic reference owner[name] at the tokenizer: the owner "_dta"
// or a variable (its full name), the name checked. emptyok admits "owner[]"
// (all_of_owner), nothingok an empty specification (nothing). 0 or a return
// code (reported).
enum class charspec { full, all_of_owner, nothing };
int getcharspec(std::string& owner, std::string& name, charspec& kind, bool emptyok, bool nothingok);

// A macro-name argument: "local" (at least "l") or "global" (at least "g")
// and the name; stored gets the stored form ("_name" for a local), checked
// with chkname. 0 or 198 (reported).
int getmacroname(std::string& stored);
// The next token must be a simple or compound quoted string; its contents go
// to out. 0 or 198 (reported).
int getqstr(std::string& out);
// The simple ("...") or compound (`"..."') quoted text that comes next at
// the tokenizer, read past: its contents into text. A simple quote left
// open runs to the end of the line when open_ok. 0 or 198 (reported).
int read_quoted(bool open_ok, std::string* text);

// The options of a function at the tokenizer: nothing, or a comma and
// options recorded for the option finders (then call chkopt). 0 or a
// return code (reported).
int macfcn_options();

// Forgets the regular-expression cache (tests).
void reset_macro_regex_cache();

// Installs macexfcn as the macro store's extended-function hook.
void register_builtins_macro_ext(builtin_binder& b);

}  // namespace talvo
