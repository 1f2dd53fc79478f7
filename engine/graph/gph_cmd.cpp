// The `gph` command word of version-7 programs: drawing on the legacy page.
// The legacy page is not in this build yet: the word answers as not
// available.
#include "engine/core/builtin_table.h"
#include "engine/graph/graph_register.h"
#include "engine/output/errmsg.h"

namespace talvo {

int gph() { return not_available("gph"); }

void register_builtins_gph(builtin_binder& b) { b.bind("gph", gph); }

}  // namespace talvo
