// Kova built-ins that draw uniform random numbers and get or set the
// generator's state (uniform, uniformseed), raise errors and leave Kova
// programs (error, _error, exit), drive the interval timers the timer
// command reports (timer_clear, timer_on, timer_off, timer_value), and build
// a 2x2 matrix from four scalars (_2x2).
#include <cmath>

#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/timers.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_xeqerr.h"
#include "engine/statfn/storage_conv.h"
#include "engine/statfn/urand.h"

namespace talvo {

using namespace kovabi;

namespace {

// A count argument of uniform(): a matrix, an array, 1x1 and real.
bool notcountarg(const mobjdf* m) { return notmat(m) || notarray(m) || not1x1(m) || notrealarg(m); }

void biuniform(int n) {
    mvm.m_xeqerrid = "uniform()";
    if (brk()) return;
    const mobjdf* r = arg(n, 0);
    const mobjdf* c = arg(n, 1);
    if (notcountarg(r) || notcountarg(c)) return;
    const i64 R = getidx0(r);
    if (xrcstate.m_xrc) return;
    const i64 C = getidx0(c);
    if (xrcstate.m_xrc) return;
    mobjdf* res = m_mktmpnz(kElReal, static_cast<i32>(R), static_cast<i32>(C));
    if (!res) return;
    double* d = dbl(res);
    for (i64 k = 0, N = R * C; k < N; ++k) d[k] = urnuni();
    result(n, res);
}

void biuniformseed(int n) {
    mvm.m_xeqerrid = "uniformseed()";
    if (brk()) return;
    if (n == 0) {
        char buf[40];
        return resultstr(n, geturnseed(buf));
    }
    const mobjdf* s = arg(n, 0);
    if (notmat(s) || notarray(s) || not1x1(s)) return;
    if (isreal(s)) {
        seturnseed_i4(int4ofdouble(dbl(s)[0]));
    } else if (isstr(s)) {
        if (seturnseed(ctext(cells(s)[0])) && fail(3300)) return;
    } else {
        return void(fail(3255));
    }
    resultvoid(n);
}

void bierror(int n) {
    mvm.m_xeqerrid = "error()";
    const mobjdf* rc = arg(n, 0);
    if (notindexarg(rc)) return;
    const int code = cmdloophooks().extended_error(dbl(rc)[0]);
    resultdbl(n, code);
}

// A message of _error(): at most 100 bytes (3300 otherwise).
const char* errtext(const mobjdf* m) {
    const mstrdf* c = cells(m)[0];
    if (clen(c) > 100) {
        fail(3300);
        return nullptr;
    }
    return ctext(c);
}

bool badcode(double x) { return !(x >= 1.0 && x <= 2147483647.0) && fail(3300); }

// Always ends in an error; the arguments stay on the stack.
void bi_error(int n) {
    mvm.m_xeqerrid = "_error()";
    if (n == 1) {
        const mobjdf* x = arg(n, 0);
        if (notmat(x) || notarray(x) || ((!isreal(x) && !isstr(x)) && fail(3255)) || not1x1(x)) return;
        if (isreal(x)) {
            const double v = dbl(x)[0];
            if (badcode(v)) return;
            xrcstate.m_xrc = static_cast<int>(v);
            mvm.m_xeqerrid = nullptr;
            return;
        }
        if (const char* t = errtext(x)) m_custom_xeqerr(3498, t);
        return;
    }
    const mobjdf* rc = arg(n, 0);
    const mobjdf* msg = arg(n, 1);
    if (notindexarg(rc)) return;
    if (notmat(msg) || notarray(msg) || ((!isstr(msg)) && fail(3254)) || not1x1(msg)) return;
    const double v = dbl(rc)[0];
    if (badcode(v)) return;
    if (const char* t = errtext(msg)) m_custom_xeqerr(static_cast<int>(v), t);
}

void biexit(int n) {
    if (n == 1) mvm.m_xeqerrid = "exit()";
    bi_exit(n);
    if (xrcstate.m_xrc == kXrcExit || xrcstate.m_xrc < 0) mvm.m_xeqerrid = nullptr;
}

// The timer number of t: 1 to 100 (truncated), -1 for a missing t when
// allowed; anything else is refused with 3300 and no timer is touched.
int checkarg(const mobjdf* t, bool allowmissing) {
    if (notmat(t) || notarray(t) || notrealarg(t) || not1x1(t)) return 0;
    const double x = dbl(t)[0];
    if (x >= 1.0 && x <= 100.0) return static_cast<int>(x);
    if (allowmissing && miss(x)) return -1;
    fail(3300);
    return 0;
}

void bitimer_clear(int n) {
    mvm.m_xeqerrid = "timer_clear()";
    timers_init();
    int t = -1;
    if (n == 1 && !(t = checkarg(arg(n, 0), true))) return;
    stintvtimer_clear(t);
    resultvoid(n);
}

template <bool On>
void bitimer_onoff(int n) {
    mvm.m_xeqerrid = On ? "timer_on()" : "timer_off()";
    timers_init();
    const int t = checkarg(arg(n, 0), false);
    if (!t) return;
    if (On)
        stintvtimer_on(t);
    else
        stintvtimer_off(t);
    resultvoid(n);
}

void bitimer_value(int n) {
    mvm.m_xeqerrid = "timer_value()";
    timers_init();
    const int t = checkarg(arg(n, 0), false);
    if (!t) return;
    mobjdf* r = m_mktmpnz(kElReal, 1, 2);
    if (!r) return;
    stintvtimer_report(t, dbl(r), dbl(r) + 1);
    result(n, r);
}

// Each argument gives its first element: a matrix (3102), real (3253) and
// not empty (3204); a view is read through the view.
void bi_2x2(int n) {
    mvm.m_xeqerrid = "_2x2()";
    double v[4];
    for (int k = 0; k < 4; ++k) {
        const mobjdf* a = arg(n, k);
        if (notmat(a) || notrealarg(a) || (nel(a) == 0 && fail(3204))) return;
        v[k] = first(a);
    }
    mobjdf* r = m_mktmpnz(kElReal, 2, 2);
    if (!r) return;
    for (int k = 0; k < 4; ++k) dbl(r)[k] = v[k];
    result(n, r);
}

}  // namespace

void kova_bi_runif_install() {
    cbilist[16] = biuniform;
    cbilist[109] = biuniformseed;
    cbilist[119] = bierror;
    cbilist[6] = bi_error;
    cbilist[5] = biexit;
    cbilist[355] = bitimer_clear;
    cbilist[356] = bitimer_onoff<true>;
    cbilist[357] = bitimer_onoff<false>;
    cbilist[358] = bitimer_value;
    cbilist[434] = bi_2x2;
}

}  // namespace talvo
