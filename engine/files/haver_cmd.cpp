// haver: recognised but refused on this platform.
#include "engine/files/text_cmds.h"

#include "engine/core/builtin_table.h"
#include "engine/output/errmsg.h"

namespace talvo {

int haver_cmd() { return errmsgline("haver is not supported on this platform.", 198); }

void register_builtins_haver(builtin_binder& b) { b.bind("haver_cmd", haver_cmd); }

}  // namespace talvo
