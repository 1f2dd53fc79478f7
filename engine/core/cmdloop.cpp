// Process-wide interpreter state of the command loop.
#include "engine/core/cmdloop.h"

namespace talvo {


}  // namespace talvo
