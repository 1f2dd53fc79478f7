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

// Makes family the matrix family of the command for the guard's scope and
// puts the former one back when it ends.
class dynmattype_guard {
public:
    explicit dynmattype_guard(std::int32_t family) : saved_(curcmd.dynmattype) { curcmd.dynmattype = family; }
    ~dynmattype_guard() { curcmd.dynmattype = saved_; }
    dynmattype_guard(const dynmattype_guard&) = delete;
    dynmattype_guard& operator=(const dynmattype_guard&) = delete;

private:
    std::int32_t saved_;
};

}  // namespace talvo
