// The class system is not built yet: a "." command is an unrecognized word.
#include "engine/lang/class_hooks.h"

#include "engine/core/interp.h"
#include "engine/core/levels.h"

namespace talvo {

int cls_clscmd() {
    return unrecognized_command(cmd, " invalid command name\n");
}


}  // namespace talvo
