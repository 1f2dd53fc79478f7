// The records of the command loop's state that services on every floor read:
// the return codes and the running program (runstate.h), the current
// command's buffer, word and matrix family (cmdstate.h), the by state
// (bystate.h).
#include "engine/core/base/runstate.h"

#include "engine/core/base/bystate.h"
#include "engine/core/base/cmdstate.h"

namespace talvo {

cmdloopdf cmdloop;
pgmrundf pgmrun;
curcmddf curcmd;
bystatedf bystate;

}  // namespace talvo
