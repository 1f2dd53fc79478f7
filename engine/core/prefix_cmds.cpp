// The prefix commands quietly, noisily, capture, break and nobreak, which
// run the rest of the line as a command of its own, and push, kept in the
// command table for old programs.
#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/register.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Reads the word after a prefix, skipping one ":" when colon is set, into cmd.
void prefix_word(bool colon) {
    char* t = gettok(prsestd);
    if (colon && std::strcmp(t, ":") == 0) t = gettok(prsestd);
    stccpy(curcmd.cmd, t, sizeof curcmd.cmd);
}

// push: does nothing.
int push_cmd() { return 0; }

}  // namespace

int quietly(int flag) {
    const unsigned char s0 = outlevs.s_outlev;
    unsigned char set = s0;
    if (cmdloop.procflg) {
        if (flag) set = s0 == 5 ? 5 : 3;
        else set = verstate.vernum < 220 ? 0 : outlevs.ls_outlev;
        outlevs.s_outlev = set;
    }
    prefix_word(true);
    int rc = selreq();
    dataset.nvar = dataset.i_nvar;
    if (outlevs.s_outlev == set) outlevs.s_outlev = s0;
    return rc;
}

int capture() {
    prefix_word(true);
    const unsigned char s0 = outlevs.s_outlev;
    outlevs.s_outlev = 5;
    int rc = selreq();
    outlevs.s_outlev = s0;
    dataset.nvar = dataset.i_nvar;
    if (cmdloop.procflg) {
        cmdloop.captrc = rc;
        breakflags.stopflag.store(0, std::memory_order_relaxed);
        breakflags.altstopflag.store(0, std::memory_order_relaxed);
    }
    return 0;
}

int breakon(int flag) {
    prefix_word(false);
    int old = setbreak(flag);
    int rc = selreq();
    dataset.nvar = dataset.i_nvar;
    setbreak(old);
    return rc;
}

void register_builtins_prefix(builtin_binder& b) {
    b.bind("quietly", quietly);
    b.bind("capture", capture);
    b.bind("breakon", breakon);
    b.bind("push", push_cmd);
}

}  // namespace talvo
