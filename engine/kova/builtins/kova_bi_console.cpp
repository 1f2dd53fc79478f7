// Kova built-ins that reach the console's paging and the break key (more,
// setmore, setmoreonexit, setbreakintr, querybreakintr, breakkey,
// breakkeyreset) and two queries about the running system (callersversion,
// sys_memory). The settings belong to the output layer and the interpreter
// core; these only read and change them.
#include "engine/core/base/cmdhooks.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/output/output.h"

namespace talvo {

using namespace kovabi;

namespace {

// An on/off argument: a matrix, then 1x1 and real (or, with realfirst,
// real and 1x1). *on is its value's being nonzero.
bool onoff(const mobjdf* m, bool realfirst, bool* on) {
    if (notmat(m)) return false;
    if (realfirst ? (notrealarg(m) || not1x1(m)) : (not1x1(m) || notrealarg(m))) return false;
    *on = first(m) != 0.0;
    return true;
}

void bimore(int n) {
    sysmore();
    resultvoid(n);
}

void bisetmore(int n) {
    mvm.m_xeqerrid = "setmore()";
    if (n == 0) return resultdbl(n, outpage.moretime == 1 ? 0.0 : 1.0);
    bool on = false;
    if (!onoff(arg(n, 0), false, &on)) return;
    syssetmore(on ? 0 : 1);
    resultvoid(n);
}

void bisetmoreonexit(int n) {
    mvm.m_xeqerrid = "setmoreonexit()";
    bool on = false;
    if (!onoff(arg(n, 0), false, &on)) return;
    if (!kovarun.m_morechanged) {
        kovarun.m_morechanged = 1;
        kovarun.m_moreonexit = on ? 0 : 1;
    }
    resultvoid(n);
}

void bisetbreak(int n) {
    mvm.m_xeqerrid = "setbreakintr()";
    bool on = false;
    if (!onoff(arg(n, 0), true, &on)) return;
    const int was = cmdloophooks().setbreak(on ? 1 : 0);
    if (on && breakpending() && fail(kXrcBreak)) return;
    resultdbl(n, was);
}

void biquerybreak(int n) {
    mvm.m_xeqerrid = "querybreakintr()";
    resultdbl(n, breakflags.stopflag_val.load(std::memory_order_relaxed) != 0 ? 1.0 : 0.0);
}

void bibreakkey(int n) {
    mvm.m_xeqerrid = "breakkey()";
    const bool handled = breakflags.stopflag_val.load(std::memory_order_relaxed) != 0;
    resultdbl(n, !handled && breakflags.altstopflag.load(std::memory_order_relaxed) != 0 ? 1.0 : 0.0);
}

void bibreakkeyreset(int n) {
    mvm.m_xeqerrid = "breakkeyreset()";
    breakflags.altstopflag.store(0, std::memory_order_relaxed);
    breakflags.stopflag.store(0, std::memory_order_relaxed);
    resultvoid(n);
}

void bicallersversion(int n) {
    mvm.m_xeqerrid = "callersversion()";
    resultdbl(n, m_rt.callerversion / 100.0);
}

void bisys_memory(int n) {
    mvm.m_xeqerrid = "sys_memory()";
    msumdf s;
    m_getsum(&s);
    mobjdf* r = m_mktmpnz(kElReal, 5, 2);
    if (!r) return;
    const double v[10] = {static_cast<double>(s.nauto),    static_cast<double>(s.autobytes),
                          static_cast<double>(s.nado),     static_cast<double>(s.adobytes),
                          static_cast<double>(s.ndefined), static_cast<double>(s.definedbytes),
                          static_cast<double>(s.nvalues),  static_cast<double>(s.valuebytes),
                          0.0,                             static_cast<double>(s.overhead)};
    std::copy(v, v + 10, dbl(r));
    result(n, r);
}

}  // namespace

void kova_bi_console_install() {
    cbilist[57] = bimore;
    cbilist[407] = bisetmore;
    cbilist[408] = bisetmoreonexit;
    cbilist[232] = bisetbreak;
    cbilist[233] = biquerybreak;
    cbilist[234] = bibreakkey;
    cbilist[235] = bibreakkeyreset;
    cbilist[29] = bicallersversion;
    cbilist[323] = bisys_memory;
}

}  // namespace talvo
