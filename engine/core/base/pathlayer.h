// The path layer: a file name as the user writes it passes through these
// hooks on its way to the operating system (open, create, erase, change of
// directory, the working directory, absolute forms and the question of what
// separates directories). The console's layer, installed by default, takes
// names as they are with '/' as the only separator; the program with windows
// installs its own, which also reads ':' and '\' as separators, a single
// blank as the working directory and "~" before any separator.
#pragma once
#include <sys/types.h>

#include <string>

namespace talvo {

struct path_hooks {
    // The operating system's path of an engine name.
    std::string (*talvo2applefn)(const char* name);
    // The absolute path of an engine name (the working directory in front
    // of a relative one).
    std::string (*talvo2fullpath)(const char* name);
    // The working directory as the front end shows it; false (out
    // unchanged) when it cannot be read.
    bool (*get_apple_cd)(std::string& out);
    // True when c separates directories in a name.
    bool (*ismacsep)(char c);
    // The system calls on a name converted by the talvo2applefn in force
    // (so a front end that only converts names keeps the console's).
    // open() of the converted name; a descriptor or -1.
    int (*macopen)(const char* name, int flags);
    // open() with a permission mode for the files it creates.
    int (*macopen3)(const char* name, int flags, mode_t mode);
    // unlink() of the converted name: 0 or -1.
    int (*apple_erase)(const char* name);
    // chdir() to the converted name: 0 or -1.
    int (*set_apple_cd)(const char* name);
};

// The hooks in force; the console's until a front end replaces them.
path_hooks& pathlayer();
// The console's layer (what a front end may keep of it).
const path_hooks& console_pathlayer();

// Calls through the hooks in force.
std::string talvo2applefn(const char* name);
std::string talvo2fullpath(const char* name);
bool get_apple_cd(std::string& out);
bool ismacsep(char c);
int macopen(const char* name, int flags);
int macopen3(const char* name, int flags, mode_t mode);
int apple_erase(const char* name);
int set_apple_cd(const char* name);

}  // namespace talvo
