// The legacy graph command word: `graph7`, `gr7`, `graph` under version 7
// (flag 1) and `plot` (flag 0), which draws the text-mode plot while set
// plot is on. The drawn legacy graphs are not in this build yet: they answer
// as not available.
#include "engine/core/base/bystate.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/textplot.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"

namespace talvo {

int splot(int flag) {
    if (flag != 0 || graphset.plotispl == 0) return not_available(curcmd.cmd);
    if (bystate.byvar != 0) resetopt();
    if (const int rc = parse({.vable = perm_required, .byable = perm_allowed, .opable = perm_allowed}); rc != 0)
        return rc;
    return plotng();
}

void register_builtins_splot(builtin_binder& b) { b.bind("splot", splot); }

}  // namespace talvo
