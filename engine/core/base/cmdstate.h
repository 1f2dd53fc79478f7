// The state of the current command that services on every floor read: the
// command-line buffer and its sizes, the command word, and the matrix family
// of the command. The command loop (cmdloop.h) owns the rest of its state.
#pragma once
#include <cstdint>

namespace talvo {

struct curcmddf {
    char* console = nullptr;       // the command-line buffer, conslen bytes
    int conslen = 0;               // 33 * maxmaxvar + 216
    int macrolen = 0;              // 33 * maxvar + 200
    char cmd[33] = {};             // the command word, at most 32 characters
    std::int32_t dynmattype = 5;   // the matrix family (reset to 5 before each command)
};
extern curcmddf curcmd;

}  // namespace talvo
