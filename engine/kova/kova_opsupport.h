// What the Kova operator handlers share: element counts and data access,
// the reading of real elements through views, the missing-value rule of
// arithmetic, the reuse test for operand storage and the break test.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/core/breakflags.h"
#include "engine/kova/kova_values.h"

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
    m_xrc = code;
    return true;
}
inline bool brk() { return breakpending() && fail(kXrcBreak); }

// Text and length of a string cell (null: empty).
inline const char* ctext(const mstrdf* c) { return c ? c->text : ""; }
inline std::int64_t clen(const mstrdf* c) { return c && c->len > 0 ? c->len - 1 : 0; }

}  // namespace talvo::kovaop
