// The hook record of the debug command's listings that belong to parts above
// the command (the console's terminal, Kova, the class system), each filled
// by its owner.
#pragma once

namespace talvo {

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

}  // namespace talvo
