// The dense matrix helpers of the factor commands (facmat.h).
#include "engine/stats/describe/facmat.h"

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {
// The matrices of a solution live among the estimation objects.
struct family_keeper {
    // Initialized before the constructor body sets the new family, so the destructor puts the
    // caller's value back on every return path.
    std::int32_t saved = curcmd.dynmattype;
    family_keeper() { curcmd.dynmattype = kDmEstResult; }
    ~family_keeper() { curcmd.dynmattype = saved; }
};
}  // namespace

// With ta the product is a'b, formed without a transposed copy: a of 5 by 2 and b of 5 by 3 give 2
// by 3. The inner dimensions must agree, as they are not checked.
dmat dmul(const dmat& a, const dmat& b, bool ta) {
    const int n = ta ? a.c : a.r, k = ta ? a.r : a.c;
    dmat o(n, b.c);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < b.c; ++j) {
            double s = 0;
            for (int l = 0; l < k; ++l) s += (ta ? a(l, i) : a(i, l)) * b(l, j);
            o(i, j) = s;
        }
    return o;
}

// c must not exceed the columns of a.
dmat firstcols(const dmat& a, int c) {
    dmat o(a.r, c);
    for (int i = 0; i < a.r; ++i)
        for (int j = 0; j < c; ++j) o(i, j) = a(i, j);
    return o;
}

// a must be square. It is copied into a work array with rows matsize apart for matrin, and *out is
// assigned only after the inversion succeeds.
int syminv(const dmat& a, dmat* out) {
    const auto ms = static_cast<std::size_t>(memlimits.matsize);
    if (a.r > memlimits.matsize) return error(908);
    std::vector<double> w(ms * ms, 0.0);
    for (int i = 0; i < a.r; ++i)
        for (int j = 0; j < a.r; ++j) w[static_cast<std::size_t>(i) * ms + j] = a(i, j);
    if (const int rc = matrin(w.data(), 0, a.r - 1, -1); rc) return rc;
    *out = dmat(a.r, a.r);
    for (int i = 0; i < a.r; ++i)
        for (int j = 0; j < a.r; ++j) (*out)(i, j) = w[static_cast<std::size_t>(i) * ms + j];
    return 0;
}

// A false return leaves *m unchanged.
bool facload(const char* name, dmat* m) {
    family_keeper fam;
    matdf h;
    if (!matset(name, &h)) return false;
    *m = dmat(h.rows, h.cols);
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j < h.cols; ++j) (*m)(i, j) = matij(h, i, j);
    return true;
}

bool facsave(const char* name, const dmat& m) {
    family_keeper fam;
    // An empty matrix is refused first, since the inclusive upper bounds would be -1.
    return m.r > 0 && m.c > 0 && matstorx(name, kMatFull, m.v.data(), m.c, 0, m.r - 1, 0, m.c - 1) != nullptr;
}

}  // namespace talvo
