// The debug command: developer listings of internal state in groups (build
// constants, type sizes, the terminal, memory bookkeeping, the named-object
// store's map, the observation map check, the stack, the fast r() array,
// Kova, and on request the class system). It changes nothing.
#pragma once

namespace talvo {

class builtin_binder;

// Listings that belong to parts of the program the engine does not hold.
// Each hook is optional; without it the group shows only its header.
struct debug_hooks {
    // The console's terminal description; 0 or a return code that ends the
    // command.
    int (*term)() = nullptr;
    // The Kova object table.
    void (*kova)() = nullptr;
    // The class system's listing, with the top and summary flags and the
    // type() argument ("" when not given); 0 or a return code.
    int (*cls)(int top, int summary, const char* type) = nullptr;
};
debug_hooks& debughooks();

// A line end, then at the result level the dashes (78 less the title's
// length, or 8 for a title longer than 78), a blank, the title and a line
// end; the output level is text afterwards. The break flag.
int group_header(const char* title);

// Checks the observation map: 0 after "(obsptrs checked)", else 9998 (an
// entry of the first maxobs slots out of 0..maxobs-1) or 9997 (a later entry
// out of maxobs..tmaxobs-1), with the code's message.
int chk_obsptrs();

int debugcmd();  // debug [word]

void register_builtins_debug(builtin_binder& b);

}  // namespace talvo
