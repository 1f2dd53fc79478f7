// The console's own commands: more (wait for a key when the pager is on)
// and beep.
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/review.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/tml_stream.h"

namespace talvo {

namespace {

// Commands that take nothing after their word.
int noargs() {
    if (bystate.byvar) return error(190);
    if (gettok(prsestd)[0] != '\0') return error(198);
    return 0;
}

}  // namespace

int more() {
    if (const int rc = noargs(); rc != 0) return rc;
    if (tmlstreams.tml_cur) tmlmore(tmlstreams.tml_cur);
    return breakpending() ? 1 : 0;
}

int cbeep() {
    // The console has no bell of its own to sound.
    return noargs();
}

void register_builtins_console(builtin_binder& b) {
    b.bind("more", more);
    b.bind("cbeep", cbeep);
}

}  // namespace talvo
