// The storage-order conversion of Kova matrices for LAPACK: flopin turns a
// real or complex array's block from Kova's row order (complex: a real and
// an imaginary plane) into LAPACK's column order (complex: interleaved
// pairs) in place, flopout turns it back. `set kovafavor speed` converts
// real blocks through a copy, `space` transposes them in place.
#include <cstring>

#include "engine/core/base/safemalloc.h"
#include "engine/core/base/settings.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/numerics/kova_lapack.h"
#include "engine/kova/vm/kova_opsupport.h"
#include "engine/kova/vm/kova_values.h"

namespace talvo {

namespace {

using i64 = std::int64_t;
using kovaop::dbl;
using kovaop::nel;

// A copy of the block (n doubles), or null with m_xrc 3900.
double* copyblock(const mobjdf* m, i64 n) {
    auto* t = static_cast<double*>(safemalloc(static_cast<std::size_t>(n) * sizeof(double)));
    if (!t) {
        xrcstate.m_xrc = 3900;
        return nullptr;
    }
    std::memcpy(t, m->data, static_cast<std::size_t>(n) * sizeof(double));
    return t;
}

// Both directions of the copying conversion, walking Kova's order: `in`
// reads Kova's place and writes LAPACK's, `out` the other way round.
int copyconvert(mobjdf* m, bool cx, bool in) {
    const i64 r = m->rows, c = m->cols, n = r * c;
    if (!cx && (r == 1 || c == 1)) return 0;
    double* t = copyblock(m, cx ? 2 * n : n);
    if (!t) return 1;
    double* d = dbl(m);
    for (i64 i = 0; i < r; ++i)
        for (i64 j = 0; j < c; ++j) {
            const i64 kv = i * c + j, lp = i + j * r;
            if (!cx) {
                (in ? d[lp] : d[kv]) = in ? t[kv] : t[lp];
            } else if (in) {
                d[2 * lp] = t[kv];
                d[2 * lp + 1] = t[n + kv];
            } else {
                d[kv] = t[2 * lp];
                d[n + kv] = t[2 * lp + 1];
            }
        }
    safefree(t);
    return 0;
}

int checkable(const mobjdf* m) {
    if (!kovaop::isnum(m)) {
        xrcstate.m_xrc = 3251;
        return 1;
    }
    if (m->vkind) {
        xrcstate.m_xrc = 3103;
        return 1;
    }
    return 0;
}

}  // namespace

int speedy_flopin_re(mobjdf* m) { return copyconvert(m, false, true); }
int speedy_flopout_re(mobjdf* m) { return copyconvert(m, false, false); }
int speedy_flopin_cx(mobjdf* m) { return copyconvert(m, true, true); }
int speedy_flopout_cx(mobjdf* m) { return copyconvert(m, true, false); }
int slow_flopin_cx(mobjdf* m) { return speedy_flopin_cx(m); }
int slow_flopout_cx(mobjdf* m) { return speedy_flopout_cx(m); }

int slow_flopin_re(mobjdf* m) { return m_transposeonly(m) ? 1 : 0; }

int slow_flopout_re(mobjdf* m) {
    std::swap(m->rows, m->cols);
    const int rc = m_transposeonly(m);
    std::swap(m->rows, m->cols);
    return rc ? 1 : 0;
}

int flopin(mobjdf* m) {
    if (checkable(m)) return 1;
    if (m->rows == 0 || m->cols == 0) return 0;
    if (kovaop::iscx(m)) return kovaset.m_speed ? speedy_flopin_cx(m) : slow_flopin_cx(m);
    return kovaset.m_speed ? speedy_flopin_re(m) : slow_flopin_re(m);
}

int flopout(mobjdf* m) {
    if (checkable(m)) return 1;
    if (m->rows == 0 || m->cols == 0) return 0;
    if (kovaop::iscx(m)) return kovaset.m_speed ? speedy_flopout_cx(m) : slow_flopout_cx(m);
    return kovaset.m_speed ? speedy_flopout_re(m) : slow_flopout_re(m);
}

}  // namespace talvo
