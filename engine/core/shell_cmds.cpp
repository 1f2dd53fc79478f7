// The shell-escape commands: the context checks of shell, "!", xshell, "!!"
// and winexec, and the hand-over of the command text to the front end.
#include "engine/core/shell_cmds.h"

#include <cstring>

#include "engine/core/base/frontend.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/startup.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The rest of the command line after leading blanks.
const char* rest_of_line() {
    const char* p = wheretok();
    while (*p == ' ') ++p;
    return p;
}

// The standard message of rc, and rc (error answers 0 for some codes that
// must still reach the caller here, such as 8002).
int fail(int rc) {
    error(rc);
    return rc;
}

// A program without a front end cannot start processes.
int no_frontend() { return fail(702); }

}  // namespace

int command() {
    tokposdf pos;
    stattok(&pos);
    if (std::strcmp(gettok(prsestd), "!") == 0) return xcommand();
    resettok(&pos);
    return real_command();
}

int real_command() {
    if (bystate.byvar != 0) return fail(190);
    const char* text = rest_of_line();
    const auto& fe = frontend();
    if (startup.nokbrd) {
        if (*text == '\0') return fail(8002);
        return fe.nishell ? fe.nishell(text) : no_frontend();
    }
    outlevs.c_outlev = 0;
    newline();
    return fe.ishell ? fe.ishell(text) : no_frontend();
}

int xcommand() {
    if (bystate.byvar != 0) return fail(190);
    const char* text = rest_of_line();
    const auto& fe = frontend();
    return fe.xtermshell ? fe.xtermshell(*text ? text : nullptr) : no_frontend();
}

int xwinexec() {
    if (bystate.byvar != 0) return fail(190);
    const char* text = rest_of_line();
    if (*text == '\0') return fail(198);
    const auto& fe = frontend();
    return fe.newwinexec ? fe.newwinexec(text) : no_frontend();
}

void register_builtins_shell(builtin_binder& b) {
    b.bind("command", command);
    b.bind("xcommand", xcommand);
    b.bind("xwinexec", xwinexec);
}

}  // namespace talvo
