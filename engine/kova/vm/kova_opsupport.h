// What the Kova operator handlers share: element counts and data access,
// the reading of real elements through views, the missing-value rule of
// arithmetic, the reuse test for operand storage and the break test.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/poll.h"
#include "engine/kova/vm/kova_values.h"

namespace talvo::kovaop {

inline std::int64_t nel(const mobjdf* m) { return static_cast<std::int64_t>(m->rows) * m->cols; }
inline double* dbl(mobjdf* m) { return static_cast<double*>(m->data); }
inline const double* dbl(const mobjdf* m) { return static_cast<const double*>(m->data); }
inline mstrdf** cells(mobjdf* m) { return static_cast<mstrdf**>(m->data); }
inline mstrdf* const* cells(const mobjdf* m) { return static_cast<mstrdf* const*>(m->data); }

inline bool isreal(const mobjdf* m) { return m->eltype == kElReal; }
inline bool iscx(const mobjdf* m) { return m->eltype == kElComplex; }
inline bool isstr(const mobjdf* m) { return m->eltype == kElString; }
inline bool isnum(const mobjdf* m) { return isreal(m) || iscx(m); }
inline bool isptrorstc(const mobjdf* m) { return m->eltype == kElPointer || m->eltype == kElStruct; }
inline bool isscalar(const mobjdf* m) { return m->rows == 1 && m->cols == 1; }

// Real element k (row-major), through the view when m is one.
inline double rel(const mobjdf* m, std::int64_t k) { return m->vkind ? v_el1(m, k) : dbl(m)[k]; }
inline double rel(const mobjdf* m, std::int32_t i, std::int32_t j) {
    return m->vkind ? v_el(m, i, j) : dbl(m)[static_cast<std::int64_t>(i) * m->cols + j];
}
// Imaginary part of element k: 0 for a real operand.
inline double iel(const mobjdf* m, std::int64_t k) { return iscx(m) ? dbl(m)[nel(m) + k] : 0.0; }

// An operand may take the result when only the stack holds it.
inline bool reusable(const mobjdf* m) { return m->refcount == 1 && m->vkind == 0; }

inline bool miss(double x) { return kova_ismissing(x); }
// The arithmetic result rule: `.` for a result that is not finite.
inline double fin(double r) { return std::isfinite(r) ? r : kKovaMisval; }

// Sets m_xrc to code and answers true.
inline bool fail(int code) {
    xrcstate.m_xrc = code;
    return true;
}
inline bool brk() {
    smp_search_event(polling.poll_rate);
    return breakpending() && fail(kXrcBreak);
}

// Text and length of a string cell (null: empty).
inline const char* ctext(const mstrdf* c) { return c ? c->text : ""; }
inline std::int64_t clen(const mstrdf* c) { return c && c->len > 0 ? c->len - 1 : 0; }

// Text of string element k: an array cell, or a view element fetched into
// buf (256 bytes); its length in *len.
inline const char* stext(const mobjdf* m, std::int64_t k, char* buf, std::int64_t* len) {
    if (m->vkind) {
        const char* t = v_sel1(m, k, buf);
        *len = static_cast<std::int64_t>(std::strlen(t));
        return t;
    }
    const mstrdf* c = cells(m)[k];
    *len = clen(c);
    return ctext(c);
}

// Room for a string view element fetched as a cell.
struct cellbuf {
    alignas(mstrdf) char bytes[sizeof(std::int32_t) + 260];
    mstrdf* cell() { return reinterpret_cast<mstrdf*>(bytes); }
};

// Cell k of res receives the left text followed by the right one. Lengths
// add in 64 bits; a cell's length with its NUL must fit an i32 (3492).
// 0, or nonzero with m_xrc set.
inline int joincell(mobjdf* res, std::int64_t k, const char* lt, std::int64_t ll, const char* rt,
                    std::int64_t rl) {
    if (ll + rl > 2147483646) return fail(3492);
    if (selrecreate(res, k, ll + rl)) return 1;
    if (ll + rl == 0) return 0;
    char* d = cells(res)[k]->text;
    std::memcpy(d, lt, static_cast<std::size_t>(ll));
    std::memcpy(d + ll, rt, static_cast<std::size_t>(rl));
    d[ll + rl] = '\0';
    return 0;
}

// Cell k of res receives count copies of the text (count >= 0, any size).
// The length is computed in 64 bits with the count bounded first; a cell's
// length with its NUL must fit an i32 (3492). 0, or nonzero with m_xrc set.
inline int repcell(mobjdf* res, std::int64_t k, const char* text, std::int64_t len, double count) {
    if (len > 0 && count > 2147483646.0 / static_cast<double>(len)) return fail(3492);
    const std::int64_t reps = len > 0 ? static_cast<std::int64_t>(count) : 0;
    if (selrecreate(res, k, len * reps)) return 1;
    if (len * reps == 0) return 0;
    char* d = cells(res)[k]->text;
    if (len == 1)
        std::memset(d, text[0], static_cast<std::size_t>(reps));
    else
        for (std::int64_t q = 0; q < reps; ++q) std::memcpy(d + q * len, text, static_cast<std::size_t>(len));
    d[len * reps] = '\0';
    return 0;
}

}  // namespace talvo::kovaop
