// The dispatcher: maps the command word in cmd to a built-in handler, an
// object command line, a stored program or plug-in, or an ado-file; and the
// binding of every module's handlers at start-up.
#include <cassert>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/core/plugins.h"
#include "engine/core/register.h"
#include "engine/lang/class/cls_return.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The rest of the command line, read past.
std::string rest_of_line() {
    std::string s = wheretok();
    while (*wheretok()) gettok(prsestd);
    return s;
}

// Runs a command whose word begins with "." as a class-object command.
int cls_clscmd() {
    if (!cmdloop.procflg) return 0;
    // The command word holds at most 32 characters; the line is read again
    // from the word's start, so that a longer name is seen whole.
    const char* word = lwheretok();
    std::string line;
    if (word && std::strncmp(word, curcmd.cmd, std::strlen(curcmd.cmd)) == 0) {
        line = word;
        rest_of_line();
    } else {
        line = std::string(curcmd.cmd) + rest_of_line();
    }
    const int rc = cls_clscmd_line(line);
    clsrtn_clear();
    return rc;
}

int selreq_fallback() {
    if (curcmd.cmd[0] == '.') return cls_clscmd();
    if (void* pgm = pgmfind(curcmd.cmd, pgmrun.sys_pgmclass, 0)) {
        if (dm_type(pgm) == kDmProgram) return godo(3);
        return plugin_run_as_command(pgm);
    }
    int rc = autoload("ado", 1);
    if (rc != 0) return rc;
    return godo(3);
}

int selreq_work() {
    // An event handled inside the pump never runs a command itself: the
    // windows queue their commands as typed lines instead.
    assert(polling.inside_pump == 0);
    cmdinit();
    search_event();
    cmdloop.sysclock = cmdloop.sysclock >= 2147483646 ? 1 : cmdloop.sysclock + 1;
    if (curcmd.cmd[0] == '\0' || curcmd.cmd[0] == '*') return 0;
    if (!cmdloop.procflg) {
        const builtin_entry* e = find_skip(curcmd.cmd, verstate.vernum);
        if (!e || !builtin_bound(e)) return 0;
        return run_builtin(e);
    }
    const builtin_entry* e = find_builtin(curcmd.cmd, verstate.vernum);
    if (e && builtin_bound(e)) return run_builtin(e);
    // A command of the program with windows whose window is not built yet.
    if (e && e->build == bb_app) return not_available(e->word);
    return selreq_fallback();
}

}  // namespace

int selreq() {
    // A result the command could not store fails the command (950, the
    // store has printed its message) unless it failed otherwise; the mark of
    // an enclosing command is kept for it.
    const bool outer = result_store_failed(false);
    try {
        int rc = selreq_work();
        if (result_store_failed(outer) && rc == 0) rc = 950;
        return rc;
    } catch (const std::bad_alloc&) {
        result_store_failed(outer);
        spoutat(3, "op. sys. refuses to provide memory\n");
        return 909;
    }
}

void install_builtins() {
    static bool done = false;
    if (done) return;
    done = true;
    builtin_binder b;
    register_core(b);
    register_output(b);
    register_lang(b);
    register_expr(b);
    register_data(b);
    register_files(b);
    register_est(b);
    register_matrix(b);
    register_stats(b);
    register_kova(b);
    register_net(b);
    register_graph(b);
}

}  // namespace talvo
