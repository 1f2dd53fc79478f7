// The command loop's state records.
#include "engine/core/base/runstate.h"

namespace talvo {

cmdloopdf cmdloop;
pgmrundf pgmrun;

}  // namespace talvo
