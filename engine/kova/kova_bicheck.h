// What the built-in handlers share: their arguments on the stack, the
// argument checks (each sets m_xrc and answers true when it fails), the
// index conversion getidx0, and the replacing of the arguments by a result.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/kova/kova_builtins.h"
#include "engine/kova/kova_opsupport.h"
#include "engine/kova/kova_types.h"
#include "engine/kova/kova_values.h"

namespace talvo::kovabi {

using namespace kovaop;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Argument k (from 0) of a built-in called with n arguments.
inline mobjdf* arg(int n, int k) { return m_stak[k - n + 1]; }

inline bool notmat(const mobjdf* m) { return mo_isfcn(m) && fail(3102); }
inline bool notarray(const mobjdf* m) { return m->vkind && fail(3103); }
inline bool notrealarg(const mobjdf* m) { return !isreal(m) && fail(3253); }
inline bool notnum(const mobjdf* m) { return !isnum(m) && fail(3251); }
inline bool not1x1(const mobjdf* m) { return !isscalar(m) && fail(3204); }
inline bool notsquare(const mobjdf* m) { return m->rows != m->cols && fail(3205); }
// A matrix, an array, real and 1x1, in that order.
inline bool notindexarg(const mobjdf* m) { return notmat(m) || notarray(m) || notrealarg(m) || not1x1(m); }

// The first element of a real value, read through the view when it is one.
inline double first(const mobjdf* m) { return rel(m, i64{0}); }

// An index value: below `.`, at least 0 and at most 2147483647, truncated;
// otherwise 3300 and 0.
inline i64 getidx0(const mobjdf* m) {
    const double x = first(m);
    if (!(x < kKovaMisval && x >= 0.0 && x <= 2147483647.0)) {
        m_xrc = 3300;
        return 0;
    }
    return static_cast<i64>(x);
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
