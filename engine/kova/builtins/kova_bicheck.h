// What the built-in handlers share: their arguments on the stack, the
// argument checks (each sets m_xrc and answers true when it fails), the
// index conversion getidx0, and the replacing of the arguments by a result.
#pragma once
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_opsupport.h"
#include "engine/kova/compiler/kova_types.h"
#include "engine/kova/vm/kova_values.h"

namespace talvo::kovabi {

using namespace kovaop;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Argument k (from 0) of a built-in called with n arguments.
inline mobjdf* arg(int n, int k) { return mvm.m_stak[k - n + 1]; }

inline bool notmat(const mobjdf* m) { return mo_isfcn(m) && fail(3102); }
inline bool notarray(const mobjdf* m) { return m->vkind && fail(3103); }
inline bool notrealarg(const mobjdf* m) { return !isreal(m) && fail(3253); }
inline bool notnum(const mobjdf* m) { return !isnum(m) && fail(3251); }
inline bool not1x1(const mobjdf* m) { return !isscalar(m) && fail(3204); }
inline bool notsquare(const mobjdf* m) { return m->rows != m->cols && fail(3205); }
inline bool notvec(const mobjdf* m) { return m->rows != 1 && m->cols != 1 && fail(3201); }
// Output operands that must be different objects (nulls skipped): 3002.
inline bool notdistinct(std::initializer_list<const mobjdf*> objs) {
    for (auto i = objs.begin(); i != objs.end(); ++i)
        for (auto j = i + 1; j != objs.end(); ++j)
            if (*i && *i == *j) return fail(3002);
    return false;
}
// m_xrc = code and -1: the error answer of workers that otherwise return a
// flag.
inline int flagfail(int code) {
    xrcstate.m_xrc = code;
    return -1;
}
// A matrix, an array, real and 1x1, in that order.
inline bool notindexarg(const mobjdf* m) { return notmat(m) || notarray(m) || notrealarg(m) || not1x1(m); }

// The first element of a real value, read through the view when it is one.
inline double first(const mobjdf* m) { return rel(m, i64{0}); }

// An index value: below `.`, at least 0 and at most 2147483647, truncated;
// otherwise 3300 and 0.
inline i64 getidx0(const mobjdf* m) {
    const double x = first(m);
    if (!(x < kKovaMisval && x >= 0.0 && x <= 2147483647.0)) {
        xrcstate.m_xrc = 3300;
        return 0;
    }
    return static_cast<i64>(x);
}

// A position or length given as a real: truncated toward zero into 32 bits,
// with missing values and values above the range at 2147483647.
inline i64 nintval(double x) {
    if (x < -2147483648.0) return -2147483647;
    if (!(x <= 2147483647.0)) return 2147483647;
    return static_cast<i64>(x);
}

// Text of element k of a string array or view (view text ends at its first
// zero byte).
struct strel {
    char buf[260];
    const char* text;
    i64 len;
    strel(const mobjdf* m, i64 k) { text = stext(m, k, buf, &len); }
};

inline bool strarg(const mobjdf* m) { return !isstr(m) && fail(3254); }

// The broadcast shape of up to three arguments; false with 3200 when one of
// them does not conform to it.
inline bool bcshape(std::initializer_list<const mobjdf*> args, i32* R, i32* C) {
    *R = 0;
    *C = 0;
    for (const mobjdf* a : args) {
        *R = std::max(*R, a->rows);
        *C = std::max(*C, a->cols);
    }
    for (const mobjdf* a : args)
        if (!iscconformable(*R, *C, a)) return !fail(3200);
    return true;
}

// A real result of the broadcast shape of two string arguments, f of each
// pair of elements (checks: 3102, 3254, 3200).
template <typename F>
void realof2str(int n, const char* name, F f) {
    mvm.m_xeqerrid = name;
    const mobjdf* s = arg(n, 0);
    const mobjdf* p = arg(n, 1);
    if (notmat(s) || notmat(p) || strarg(s) || strarg(p)) return;
    i32 R, C;
    if (!bcshape({s, p}, &R, &C)) return;
    mobjdf* r = m_mktmpnz(kElReal, R, C);
    if (!r) return;
    for (i32 i = 0; i < R; ++i)
        for (i32 j = 0; j < C; ++j) {
            const strel x(s, cconformidx(R, C, i, j, s));
            const strel y(p, cconformidx(R, C, i, j, p));
            dbl(r)[i64{i} * C + j] = f(x, y);
        }
    popoff(n);
    if (!m_push(r)) mo_freemat(r);
}

// Pops the n arguments and pushes r (released when the push fails).
inline void result(int nargs, mobjdf* r) {
    popoff(nargs);
    if (!m_push(r)) mo_freemat(r);
}
inline void resultdbl(int nargs, double x) {
    popoff(nargs);
    pushdbl(x);
}
inline void resultstr(int nargs, const char* text) {
    popoff(nargs);
    pushstr(text, static_cast<i32>(std::strlen(text)));
}
inline void resultvoid(int nargs) {
    popoff(nargs);
    opldvoid();
}

}  // namespace talvo::kovabi
