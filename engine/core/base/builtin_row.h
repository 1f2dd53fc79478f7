// A row of the built-in command table and the skip table, and the
// abbreviation rule that matches command words: the ground the table's
// readers stand on (the table itself and its bindings are
// engine/core/builtin_table.h).
#pragma once
#include <climits>

namespace talvo {

inline constexpr int kNoArg = INT_MIN;

// Condition on the language version in force (vernum, version times 100).
enum class vercond : unsigned char {
    any,     // always
    from,    // vernum >= ver
    before,  // vernum < ver
};

// Build in which a row exists.
enum builtin_build : unsigned {
    bb_both = 0,
    bb_console = 1,  // console program only (replaced in the application)
    bb_app = 2,      // application program only
};

using handler0 = int (*)();
using handler1 = int (*)(int);

struct builtin_entry {
    char group;           // first character: '!', '_', 'a'..'z', '{'
    const char* word;     // the full command word
    int minimum;          // characters that must be typed
    const char* handler;  // name of the handler the row reaches
    int arg;              // integer argument, or kNoArg
    vercond vc;
    int ver;         // version (times 100) of the condition
    unsigned build;  // builtin_build
};

// 1 when `typed` abbreviates `full`: at least `minimum` and at most
// strlen(full) characters, each equal to the same place in `full`.
int cmdcmp(const char* typed, const char* full, int minimum);
// The same test with A-Z compared as a-z on both sides.
int cmdcmp_lc(const char* typed, const char* full, int minimum);

}  // namespace talvo
