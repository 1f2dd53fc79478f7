// The front-end hook table.
#include "engine/core/base/frontend.h"

namespace talvo {

frontend_hooks& frontend() {
    static frontend_hooks hooks;
    return hooks;
}

}  // namespace talvo
