// Taking a program's arguments apart: gettoken (one token at a time from a
// macro), tokenize (all tokens into the numbered locals 1, 2, ...) and args
// (numbered locals into named locals).
#pragma once
#include <string>

namespace talvo {

class builtin_binder;

// gettoken emname1 [emname2] : emname3 [, parse("chars") quotes match(lmacname)
// bind qed(lmacname)].
int stgettok();
// One macro operand of gettoken: a name (a local), or (global) name, or
// (local) name. The stored name ("_" in front of locals) goes to stored.
// 0, or 198 with its message.
int stgettok_macname(std::string& stored);
// Stores the one-character text c in the macro when the stored name is not
// empty.
void qedsave(const std::string& stored, char c);

// tokenize [string] [, parse("chars")].
int sttoken();
// Splits the text at the tokenizer position into the numbered locals of the
// level (earlier numbered locals removed first), with delims as the
// delimiter characters; a quoted token gives its contents. 0, 9710 or 950.
int gotok(const char* delims);
// Removes the numbered locals (1, 2, ..., 10, ...; not 0) of the current level.
void rm_arg_macros();

// args name1 name2 ...: the i-th named local receives the text of local i.
int stargs();
int stargs_u(char* buf);

// Binds gettoken, tokenize and args.
void register_builtins_args(builtin_binder& b);

}  // namespace talvo
