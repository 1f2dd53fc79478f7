// Interactive Kova statements: the system operand stack, ixeq with the saved
// machine state, the outcome mapped to a return code, and the exit()
// built-in that ends a run with a chosen code.
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/builtins/kova_rtfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/version_state.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/kova/vm/kova_xeqerr.h"
#include "engine/output/output.h"

namespace talvo {

namespace {
// The block of the operand stack, made once at start-up.
mobjdf** kova_system_stak = nullptr;
}  // namespace


int kovastakinit(int on) {
    if (on) {
        if (!kova_system_stak)
            kova_system_stak = static_cast<mobjdf**>(std::calloc(kKovaStakEntries, sizeof(mobjdf*)));
        if (!kova_system_stak) return 1;
        mvm.m_stakbase = kova_system_stak;
        mvm.m_stak = kova_system_stak;
        mvm.m_staktop = kova_system_stak + kKovaStakEntries;
        return 0;
    }
    std::free(kova_system_stak);
    kova_system_stak = nullptr;
    mvm.m_stak = mvm.m_stakbase = mvm.m_staktop = nullptr;
    return 0;
}

void name_istmt(char* buf) { std::snprintf(buf, 33, "<istmt%d>", kovarun.kova_xeq_depth); }

mobjdf* find_istmt() {
    char name[33];
    name_istmt(name);
    return mo_findfcn(name, nullptr);
}

void cc_freeistmt() {
    if (mobjdf* f = find_istmt()) mo_freefcn(f);
}

void clearstack(mobjdf** savedtop) {
    while (mvm.m_stak > savedtop) m_popfree();
}

int ixeq_u(mobjdf* stmt) {
    outlevs.c_outlev = 0;
    spout_setcoloroflev();
    xrcstate.m_xrc_first = 0;
    mvm.m_xeqerrid = nullptr;
    xrcstate.m_xrc = 0;
    m_rt.level = -1;
    m_rt.line = 0;
    m_rt.useclass = 1;
    m_rt.version = m_rt.callerversion = verstate.vernum < 890 ? 890 : verstate.vernum;
    kovarun.m_morechanged = 0;
    if (kovaset.m_dbugflg) {
        spout21("\n");
        spout21("execution begins..\n");
    }
    breakflags.stopflag.store(0, std::memory_order_relaxed);
    breakflags.altstopflag.store(0, std::memory_order_relaxed);
    kovarun.kova_state = 3;
    {
        const m_tracebackscope traceback;
        m_xeq(stmt, 0);
    }
    kovarun.kova_state = -1;
    if (kovarun.m_morechanged) syssetmore(kovarun.m_moreonexit);
    if (xrcstate.m_xrc == 0) return 0;
    const int first = xrcstate.m_xrc_first;
    if (first == 0 || first == kXrcExit) return 0;
    m_freeunlinkedmats();
    if (first < 0) return -first;
    return first;
}

int ixeq() {
    if (!kova_system_stak) {
        spouterrat("insufficient memory for kova system stack\n");
        return 9801;
    }
    mobjdf* stmt = find_istmt();
    if (!stmt) return 0;
    const int s_first = xrcstate.m_xrc_first;
    const int s_xrc = xrcstate.m_xrc;
    const char* s_errid = mvm.m_xeqerrid;
    const m_rtdf s_rt = m_rt;
    const int s_cond = mvm.m_condflag;
    const std::int32_t* s_ops = mvm.m_ops;
    mobjdf** s_top = mvm.m_stak;
    const int s_break = breakflags.stopflag_val.load(std::memory_order_relaxed) != 0 ? 1 : 0;
    stmt->refcount += 1;
    int rc = ixeq_u(stmt);
    if (rc == 0 && breakpending()) rc = breakcode();
    m_rtfidx_autoclosexeq();
    clearstack(s_top);
    stmt->refcount -= 1;
    mo_freefcn(stmt);
    cmdloophooks().setbreak(s_break);
    xrcstate.m_xrc_first = s_first;
    xrcstate.m_xrc = s_xrc;
    mvm.m_xeqerrid = s_errid;
    m_rt = s_rt;
    mvm.m_condflag = s_cond;
    mvm.m_ops = s_ops;
    return rc;
}

void bi_exit(int nargs) {
    if (nargs == 0) {
        xrcstate.m_xrc = kXrcExit;
        return;
    }
    const mobjdf* a = *mvm.m_stak;
    if (mo_isfcn(a)) {
        xrcstate.m_xrc = 3102;
    } else if (a->eltype != kElReal) {
        xrcstate.m_xrc = 3253;
    } else if (a->rows != 1 || a->cols != 1) {
        xrcstate.m_xrc = 3204;
    } else {
        const double v = a->vkind ? v_el(a, 0, 0) : *static_cast<const double*>(a->data);
        if (!(v >= 0.0 && v <= 2147483647.0)) {
            xrcstate.m_xrc = 3300;
        } else {
            // A code that truncates to 0 (0.5, say) is a normal end.
            const int rc = static_cast<int>(v);
            xrcstate.m_xrc = rc == 0 ? kXrcExit : -rc;
        }
    }
}

}  // namespace talvo
