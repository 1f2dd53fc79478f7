// The routines of the command loop that services below it call: the break
// switch, a nested command's start, the built-in table's lookup, the
// autoloader's path search, the c() values, the interactive-terminal test,
// the discard of programs and the raising of a return code. The services reach them through this one
// record instead of including the loop; the loop fills it with its own
// routines when the program is loaded (engine/core/command_loop.cpp).
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

struct cmdloop_hooks {
    // The break switch: 0 holds a break until it is set back; the old value.
    int (*setbreak)(int on);
    // A nested command line: its start, macro expansion and run.
    void (*cmdinit)();
    int (*macexp)();
    int (*selreq)();
    // The full built-in word an abbreviation names, or null (by.h).
    const char* (*findbuiltin)(const char* word);
    // Loads and runs the ado-file of the command word (autoload.h).
    int (*autoload)(const char* ext, int check);
    // The n-th name.ext along the ado path into path (autoload.h).
    int (*srchado)(const char* name, const char* ext, int n, char* path, std::size_t size);
    // A quoted element of a path list (autoload.h).
    const char* (*quoted_path_element)(const char* p, std::string& el);
    // c(name): 0 unknown, 1 a number, 2 a string (cvalues.h); the second
    // form copies the string into text.
    int (*cfcn)(const char* name, const char** str, double* num);
    int (*cfcn_text)(const char* name, char* text, std::size_t size, double* num);
    // Whether output goes to an interactive terminal (levels.h).
    bool (*isasterm)();
    // The discard command's work; the drop of the ado-loaded programs; the
    // drop of one program (levels.h, programs.h).
    int (*discard_action)();
    void (*discardal)();
    int (*pgmkill)(const char* name);
    // Raises a return code with its message, as the error command does
    // (raise_error.h).
    int (*extended_error)(double x);
};
cmdloop_hooks& cmdloophooks();

}  // namespace talvo
