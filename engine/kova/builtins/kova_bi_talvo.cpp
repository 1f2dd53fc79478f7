// Kova built-ins that reach the command language through its command line:
// talvo and _talvo run one line as if it had been typed, tv_macroexpand and
// _tv_macroexpand only expand its macros. One routine, runtalvo, serves all
// four.
#include <cstring>
#include <string>

#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/kova/builtins/kova_bihost.h"
#include "engine/kova/compiler/kova_library.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"

namespace talvo {

using namespace kovabi;

namespace {

// A switch argument, when given: a real 1 by 1 matrix; on when not 0.
bool getswitch(const mobjdf* m, bool* on) {
    if (notmat(m) || notrealarg(m) || not1x1(m)) return false;
    *on = first(m) != 0.0;
    return true;
}

// Places the text of c in the command line and, unless noexp, expands its
// macros; with execute, runs it. True on an argument error (m_xrc set);
// otherwise *rc is the return code of the expansion or of the command.
bool runtalvo(int* rc, bool execute, const mobjdf* c, const mobjdf* quiet, const mobjdf* noexp) {
    *rc = 0;
    if (notmat(c) || strarg(c) || not1x1(c)) return true;
    bool q = false, nx = false;
    if (quiet && !getswitch(quiet, &q)) return true;
    if (noexp && !getswitch(noexp, &nx)) return true;
    const std::string text = argtext(c);
    std::size_t from = 0;
    while (from < text.size() && text[from] == ' ') ++from;
    if (from == text.size()) {
        curcmd.console[0] = '\0';
        return false;
    }
    const std::size_t len = text.size() - from;
    if (len >= static_cast<std::size_t>(curcmd.conslen)) return fail(3300);
    std::memcpy(curcmd.console, text.data() + from, len);
    curcmd.console[len] = '\0';
    if (!nx) {
        if ((*rc = cmdloophooks().macexp()) != 0) return false;
    }
    if (!execute) return false;
    settok(curcmd.console);
    stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
    // The per-command state is reset as for a typed line, except the output
    // level of the caller.
    const unsigned char outlev = outlevs.c_outlev;
    cmdloophooks().cmdinit();
    outlevs.c_outlev = outlev;
    const unsigned char saved = outlevs.s_outlev;
    if (q) outlevs.s_outlev = 5;
    *rc = cmdloophooks().selreq();
    if (q) outlevs.s_outlev = saved;
    dataset.nvar = dataset.i_nvar;
    if (fcnuse.m_sysclock >= 0x7FFFFFFE)
        m_resetclock();
    else
        ++fcnuse.m_sysclock;
    return false;
}

const mobjdf* optarg(int n, int k) { return n > k ? arg(n, k) : nullptr; }

void runcmd(int n, bool retcode) {
    mvm.m_xeqerrid = retcode ? "_talvo()" : "talvo()";
    int rc = 0;
    if (runtalvo(&rc, true, arg(n, 0), optarg(n, 1), optarg(n, 2))) return;
    if (retcode) {
        resultdbl(n, rc);
    } else if (rc != 0) {
        xrcstate.m_xrc = 3598;
    } else {
        resultvoid(n);
    }
}

void bitalvo(int n) { runcmd(n, false); }
void bi_talvo(int n) { runcmd(n, true); }

void bitv_macroexpand(int n) {
    mvm.m_xeqerrid = "tv_macroexpand()";
    int rc = 0;
    if (runtalvo(&rc, false, arg(n, 0), nullptr, nullptr)) return;
    if (rc != 0) {
        xrcstate.m_xrc = 3598;
        return;
    }
    resultstr(n, curcmd.console);
}

void bi_tv_macroexpand(int n) {
    mvm.m_xeqerrid = "_tv_macroexpand()";
    mobjdf* out = arg(n, 0);
    if (notmat(out)) return;
    int rc = 0;
    if (runtalvo(&rc, false, arg(n, 1), nullptr, nullptr)) return;
    if (m_remkmat(out, kElString, 0, 1, 1)) return;
    if (rc == 0 && selreplace(out, 0, curcmd.console, static_cast<i64>(std::strlen(curcmd.console)))) return;
    resultdbl(n, rc);
}

}  // namespace

void kova_bi_talvo_install() {
    cbilist[147] = bitalvo;
    cbilist[148] = bi_talvo;
    cbilist[149] = bitv_macroexpand;
    cbilist[150] = bi_tv_macroexpand;
}

}  // namespace talvo
