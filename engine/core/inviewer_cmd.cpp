// inviewer: the console form runs the rest of the line as a command.
#include <cstring>

#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/unabcmd.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"

namespace talvo {

int inviewer() {
    const char* t = gettok(prsestd);
    if (std::strcmp(t, ":") == 0) t = gettok(prsestd);
    stccpy(curcmd.cmd, t, sizeof curcmd.cmd);
    if (curcmd.cmd[0] != '\0') selreq();
    return 0;
}

void register_builtins_inviewer(builtin_binder& b) { b.bind("inviewer", inviewer); }

}  // namespace talvo
