// The parse command and the description engine behind parse and syntax: a
// program states in local macros (varlist, using, if, in, exp, weight,
// options) what its command accepts; the engine parses a text under those
// permissions with the parser of built-in commands and leaves what was typed
// in local macros of the same names.
#pragma once
#include <cstdint>
#include <string>

#include "engine/lang/parser.h"

namespace talvo {

class builtin_binder;

// What a description macro says about one element.
struct prselemdf {
    std::int32_t min = 0;
    std::int32_t max = 0;
    parseperm status = perm_allowed;  // optional, required or not allowed
    unsigned char existing = 1;
    unsigned char prefix = 1;
    unsigned char none = 0;
    unsigned char ts = 0;
    unsigned char generate = 1;
    unsigned char typ = 0;     // 0 any, 1 numeric, 2 string
    unsigned char wgtallow = 0;
    unsigned char wgtdefault = 0;
};

// The parse command.
int stparse();
// The engine, on the text at the tokenizer position; buf: macrolen bytes.
int stdfmt(char* buf);
// Fills d from (and erases) the local macro elem; 0 or 197.
int getmac(const char* elem, prselemdf& d);

// The parsed variable list as text into out: 0, 103 (too long) or 109 (a
// variable of the wrong type; msgname and isoption shape the message).
int cpvarlist(std::string& out, int typ, const char* msgname, bool isoption, const char* sortindex,
              const char* byindex);
// The storage types of the parsed variables, blank-separated.
std::string cptyplist();
// Sets the local macro name (cut to 7 characters under versions below 7,
// else to 31) to value; 0 or 950.
int macset(const char* name, const char* value);
// The type-restriction message; 109.
int typerr(const char* msgname, bool isoption, int var, int typ);

void register_builtins_parse(builtin_binder& b);

}  // namespace talvo
