// The state of the current command that services on every floor read: the
// command-line buffer and its sizes, the command word, and the matrix family
// of the command. The command loop (cmdloop.h) owns the rest of its state.
#pragma once
#include <cstdint>

namespace talvo {

extern char* console;          // the command-line buffer, conslen bytes
extern int conslen;            // 33 * maxmaxvar + 216
extern int macrolen;           // 33 * maxvar + 200
extern char cmd[33];           // the command word, at most 32 characters

// The matrix family of the current command (reset to 5 before each).
extern std::int32_t dynmattype;

}  // namespace talvo
