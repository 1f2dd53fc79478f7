// The current command's buffer, word and matrix family.
#include "engine/core/base/cmdstate.h"

namespace talvo {

curcmddf curcmd;

}  // namespace talvo
