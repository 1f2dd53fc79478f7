// The hooks through which the engine reaches its front end: line input, the
// terminal, the renderer of the results stream and batch mode. The console
// program installs its functions before start-up; each hook has an inert
// default so the engine runs without a front end.
#pragma once
#include <cstdint>

namespace talvo {

struct tmldf;

struct frontend_hooks {
    // Reads one command line into console; the count of characters read.
    int (*readcons)(int length, int fromdo, int passhash, int nlprompt) = nullptr;
    // 1 when descriptor 0 is a character device.
    int (*stdin_is_terminal)() = nullptr;
    void (*qterm0)() = nullptr;
    void (*tinit)() = nullptr;
    int (*qterm)() = nullptr;   // edit flag
    void (*tstop)() = nullptr;
    void (*bind_results)(tmldf* stream) = nullptr;
    int (*inibatch)(const char* firstcmd, int markuplog) = nullptr;  // 0 or failure
    // The terminal's set subcommands (conren, term, inkey, outkey): each
    // reads the rest of the command line and answers a return code.
    int (*setrendition)() = nullptr;
    int (*settalvoterm)() = nullptr;
    int (*setinkey)() = nullptr;
    int (*setoutkey)() = nullptr;
};

frontend_hooks& frontend();

}  // namespace talvo
