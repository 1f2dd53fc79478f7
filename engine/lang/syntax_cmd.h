// The syntax command: compiles a one-line description written like a
// syntax diagram into the description macros of the parse engine and runs
// the engine on the program's arguments (local macro 0). Also the readers of
// the two elements only syntax knows, anything and name/namelist, which the
// engine calls before it parses the rest.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

class builtin_binder;

// The anything/namelist element of the description being run.
struct anythingdf {
    unsigned char kind = 0;      // 0 none, 1 anything, 2 name or namelist
    unsigned char required = 1;  // 0 when written in brackets
    std::int32_t least = 1;
    std::int32_t most = 0;       // maxmaxvar by default; 1 for name
    unsigned char equalok = 0;
    unsigned char everything = 0;
    unsigned char local = 0;
    char word[33] = "something";
    char macro[34] = "_anything";
};

// The state of a syntax run (one instance, `syntaxrun`), read by the parse
// engine of parse_cmd.cpp.
struct syntaxrundf {
    unsigned char issyntaxcmd = 0;  // 1 while syntax runs the engine
    anythingdf anystate;            // reset by each parsesyntax
};
extern syntaxrundf syntaxrun;

int stsyntax();
// Compiles the description at the tokenizer position into the description
// macros; 0, 197, 950 or the break flag.
int parsesyntax();
// Read the anything or name-list element at the tokenizer position.
int doanything();
int donamelist();
// "invalid <word>: <text of error n>"; 198.
int doanyerror(int n);

void register_builtins_syntax(builtin_binder& b);

}  // namespace talvo
