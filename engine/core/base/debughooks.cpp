// The debug command's hook record.
#include "engine/core/base/debughooks.h"

namespace talvo {

debug_hooks& debughooks() {
    static debug_hooks h;
    return h;
}

}  // namespace talvo
