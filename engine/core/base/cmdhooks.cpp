// The command loop's hook record: its storage, on the ground with the
// services that call it; the loop fills it with its own routines when the
// program is loaded (engine/core/command_loop.cpp).
#include "engine/core/base/cmdhooks.h"

namespace talvo {

cmdloop_hooks& cmdloophooks() {
    static cmdloop_hooks h{};
    return h;
}

}  // namespace talvo
