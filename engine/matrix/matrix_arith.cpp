// Matrix arithmetic on named matrices of the current family.
#include "engine/matrix/matrix_arith.h"

#include <cmath>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/safemalloc.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"

namespace talvo {

// Works mostly on matrices found by name: matset resolves a name to a handle, matel reads elements
// through it, and the result goes back under a name. The products, copies, extractions, inverse
// and two-matrix function gather the whole result in a separate array before matstorx stores it,
// so an output name may repeat an input name. mat01, matdiag and matfel set elements directly with
// matstel instead. orthrows works on plain arrays, and matorth wraps it for named matrices.
double dabs(double x) { return std::fabs(x); }

// Scales by the larger side so that no large value is squared. For 3 and 4, r is 0.75, the root
// 1.25 and the result 5; two zeros return early because r would divide by 0.
double pythag(double a, double b) {
    const double p = std::fabs(a), q = std::fabs(b);
    const double big = p > q ? p : q, small = p > q ? q : p;
    if (big == 0) return 0;
    const double r = small / big;
    return big * std::sqrt(1 + r * r);
}

int matmult(const char* cname, const matdf& a, const matdf& b, int flags) {
    const bool ta = flags & kMatTransA, tb = flags & kMatTransB;
    const bool da = flags & kMatDiagA, db = flags & kMatDiagB;
    // Shapes after transposing: a 3 x 2 A with kMatTransA counts as 2 x 3, and ael swaps its
    // indexes to match.
    const std::int64_t ar = ta ? a.cols : a.rows, ac = ta ? a.rows : a.cols;
    const std::int64_t br = tb ? b.cols : b.rows, bc = tb ? b.rows : b.cols;
    auto ael = [&](std::int64_t i, std::int64_t j) { return ta ? matel(a, j, i) : matel(a, i, j); };
    auto bel = [&](std::int64_t i, std::int64_t j) { return tb ? matel(b, j, i) : matel(b, i, j); };
    std::int64_t rows = 0, cols = 0;
    // A diagonal operand is held as a row or column vector, so the result takes the other
    // operand's shape. With both diagonal flags set, B is the one taken as the vector.
    if (db) {
        rows = ar;
        cols = ac;
    } else if (da) {
        rows = br;
        cols = bc;
    } else {
        rows = ar;
        cols = bc;
    }
    if (rows > memlimits.matsize || cols > memlimits.matsize) return error(908);
    std::vector<double> out(static_cast<std::size_t>(rows * cols));
    // The shorter of the two inner dimensions keeps the indexes of both operands in range.
    const std::int64_t inner = ac < br ? ac : br;
    for (std::int64_t i = 0; i < rows; ++i)
        for (std::int64_t j = 0; j < cols; ++j) {
            double s = 0;
            // A diagonal B scales column j of A by its element j; a diagonal A scales row i of B.
            // The vector is read without regard to its own transpose flag.
            if (db)
                s = ael(i, j) * (b.rows == 1 ? matel(b, 0, j) : matel(b, j, 0));
            else if (da)
                s = (a.rows == 1 ? matel(a, 0, i) : matel(a, i, 0)) * bel(i, j);
            else
                for (std::int64_t k = 0; k < inner; ++k) s += ael(i, k) * bel(k, j);
            out[static_cast<std::size_t>(i * cols + j)] = s;
        }
    const std::int32_t r32 = static_cast<std::int32_t>(rows), c32 = static_cast<std::int32_t>(cols);
    if (rows == 0 || cols == 0) {
        matdf h;
        return matdcl(&h, cname, kMatFull, r32, c32) || rows * cols == 0 ? 0 : 950;
    }
    return matstorx(cname, kMatFull, out.data(), c32, 0, r32 - 1, 0, c32 - 1) ? 0 : 950;
}

int matmulta(const char* cname, const char* aname, const char* bname, int flags) {
    matdf a, b;
    if (!matset(aname, &a)) return matnotfound(aname);
    if (!matset(bname, &b)) return matnotfound(bname);
    return matmult(cname, a, b, flags);
}

int matinvra(const char* out, const char* in) {
    matdf h;
    if (!matset(in, &h)) return matnotfound(in);
    if (h.rows != h.cols) return error(503);
    const std::int32_t n = h.rows;
    if (n > memlimits.matsize) return error(908);
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize > 0 ? memlimits.matsize : 1);
    // matrin is given no leading dimension, so the rows lie matsize doubles apart, and matstorx
    // below is passed the same stride. The substituted 1s keep the request above zero bytes for an
    // empty matrix.
    double* a = static_cast<double*>(safemalloc(ms * (n > 0 ? static_cast<std::size_t>(n) : 1) * sizeof(double)));
    if (!a) return error(909);
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) a[static_cast<std::size_t>(i) * ms + j] = matel(h, i, j);
    int rc = matrin(a, 0, n - 1, -1);
    // The result is stored only after matrin returns 0, so a failed inversion does not replace
    // out, which for matinvrs is the input itself.
    if (rc == 0 && n > 0 && !matstorx(out, kMatFull, a, static_cast<std::int32_t>(ms), 0, n - 1, 0, n - 1)) rc = 950;
    safefree(a);
    return rc;
}

int matinvrs(const char* name) { return matinvra(name, name); }

int mat01(const char* name, std::int32_t n, double v) {
    matdf h;
    if (!matdcl(&h, name, kMatFull, n, n) && n > 0) return 950;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) matstel(h, i, j, i == j ? v : 0);
    return 0;
}

// mat01 with 0 clears the whole square first, leaving only the n diagonal elements to set from v.
int matdiag(const char* name, const double* v, std::int32_t n) {
    if (const int rc = mat01(name, n, 0); rc) return rc;
    matdf h;
    matset(name, &h);
    for (std::int32_t i = 0; i < n; ++i) matstel(h, i, i, v[i]);
    return 0;
}

// A symmetric input stays symmetric even with diagonly, since zeros off the diagonal keep the
// symmetry; other kinds are stored full.
int matcpy(const char* out, const char* in, int diagonly) {
    matdf h;
    if (!matset(in, &h)) return matnotfound(in);
    std::vector<double> v(static_cast<std::size_t>(h.rows) * static_cast<std::size_t>(h.cols));
    for (std::int32_t i = 0; i < h.rows; ++i)
        for (std::int32_t j = 0; j < h.cols; ++j)
            v[static_cast<std::size_t>(i) * h.cols + j] = (diagonly && i != j) ? 0 : matel(h, i, j);
    if (h.rows == 0 || h.cols == 0) return 0;
    return matstorx(out, h.kind == kMatSym ? kMatSym : kMatFull, v.data(), h.cols, 0, h.rows - 1, 0, h.cols - 1) ? 0
                                                                                                              : 950;
}

int matext(const char* out, const char* in, std::int32_t r0, std::int32_t r1, std::int32_t c0, std::int32_t c1) {
    matdf h;
    if (!matset(in, &h)) return matnotfound(in);
    // Bounds are zero-based and inclusive: rows 3 to 4 make 4 - 3 + 1 = 2 rows. Reversed bounds
    // give 503.
    if (r0 < 0 || c0 < 0 || r1 >= h.rows || c1 >= h.cols || r1 < r0 || c1 < c0) return error(503);
    const std::int32_t rows = r1 - r0 + 1, cols = c1 - c0 + 1;
    std::vector<double> v(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < cols; ++j) v[static_cast<std::size_t>(i) * cols + j] = matel(h, r0 + i, c0 + j);
    return matstorx(out, kMatFull, v.data(), cols, 0, rows - 1, 0, cols - 1) ? 0 : 950;
}

int matexta(const char* out, std::int32_t rows, std::int32_t cols, const char* in, std::int32_t r0, std::int32_t c0) {
    return matext(out, in, r0, r0 + rows - 1, c0, c0 + cols - 1);
}

// A name that is not found gives 0, which the caller cannot tell from a true zero trace. A 2 x 3
// matrix sums its two elements (0,0) and (1,1).
double mattrace(const char* name) {
    matdf h;
    if (!matset(name, &h)) return 0;
    double s = 0;
    for (std::int32_t i = 0; i < h.rows && i < h.cols; ++i) s += matel(h, i, i);
    return s;
}

int matfel(const char* out, const char* in, double (*f)(double)) {
    if (const int rc = matcpy(out, in, 0); rc) return rc;
    matdf h;
    matset(out, &h);
    // A symmetric matrix is visited in its lower triangle only, so f is applied once to each
    // mirrored pair.
    for (std::int32_t i = 0; i < h.rows; ++i)
        for (std::int32_t j = 0; j < (h.kind == kMatSym ? i + 1 : h.cols); ++j) matstel(h, i, j, f(matel(h, i, j)));
    return 0;
}

int matf2el(const char* out, const char* a, const char* b, double (*f)(double, double)) {
    matdf hb;
    if (!matset(b, &hb)) return matnotfound(b);
    matdf ha;
    if (!matset(a, &ha)) return matnotfound(a);
    if (ha.rows != hb.rows || ha.cols != hb.cols) return error(503);
    std::vector<double> v(static_cast<std::size_t>(ha.rows) * static_cast<std::size_t>(ha.cols));
    for (std::int32_t i = 0; i < ha.rows; ++i)
        for (std::int32_t j = 0; j < ha.cols; ++j)
            v[static_cast<std::size_t>(i) * ha.cols + j] = f(matel(ha, i, j), matel(hb, i, j));
    if (ha.rows == 0 || ha.cols == 0) return 0;
    return matstorx(out, kMatFull, v.data(), ha.cols, 0, ha.rows - 1, 0, ha.cols - 1) ? 0 : 950;
}

// Gram-Schmidt on the rows of a, repeating every row operation on b. Rows (3,4) and (4,3) become
// (0.6,0.8) and (0.8,-0.6): d is 4.8, which leaves (1.12,-0.84) of length 1.4.
int orthrows(double* a, int r, int ca, int lda, double* b, int cb, int ldb) {
    const auto A = [&](int i) { return a + static_cast<std::ptrdiff_t>(i) * lda; };
    const auto B = [&](int i) { return b + static_cast<std::ptrdiff_t>(i) * ldb; };
    for (int i = 0; i < r; ++i) {
        if (breakpending()) return breakcode();
        double* ai = A(i);
        double n0 = 0;
        for (int c = 0; c < ca; ++c) n0 += ai[c] * ai[c];
        // Earlier rows already have unit length, so d needs no division. It is taken from the
        // partly reduced row, not the original, which limits the build-up of rounding error.
        for (int p = 0; p < i; ++p) {
            const double* ap = A(p);
            double d = 0;
            for (int c = 0; c < ca; ++c) d += ai[c] * ap[c];
            for (int c = 0; c < ca; ++c) ai[c] -= d * ap[c];
            for (int c = 0; c < cb; ++c) B(i)[c] -= d * B(p)[c];
        }
        double n1 = 0;
        for (int c = 0; c < ca; ++c) n1 += ai[c] * ai[c];
        // Squared lengths are compared, so 1e-24 means a row shrunk to 1e-12 of its length counts
        // as dependent. The negated test also catches NaN. Row 0 reports 2, row 3 reports 5.
        if (n0 == 0 || !(n1 > 1e-24 * n0)) return i + 2;
        const double s = std::sqrt(n1);
        for (int c = 0; c < ca; ++c) ai[c] /= s;
        for (int c = 0; c < cb; ++c) B(i)[c] /= s;
    }
    return 0;
}

int matorth(const char* a, const char* b) {
    matdf ha, hb;
    if (!matset(a, &ha)) return matnotfound(a);
    if (!matset(b, &hb)) return matnotfound(b);
    if (ha.rows != hb.rows) return 9999;
    const auto full = [](const matdf& h) {
        std::vector<double> v(static_cast<std::size_t>(h.rows) * static_cast<std::size_t>(h.cols));
        for (std::int32_t i = 0; i < h.rows; ++i)
            for (std::int32_t j = 0; j < h.cols; ++j) v[static_cast<std::size_t>(i) * h.cols + j] = matel(h, i, j);
        return v;
    };
    // orthrows changes its arrays as it goes, so it gets copies; a break or a dependent row then
    // leaves both named matrices untouched.
    std::vector<double> va = full(ha), vb = full(hb);
    const std::int32_t r = ha.rows, ca = ha.cols, cb = hb.cols;
    if (const int rc = orthrows(va.data(), r, ca, ca, vb.data(), cb, cb); rc) return rc;
    if (r == 0) return 0;
    if (!matstorx(a, kMatFull, va.data(), ca, 0, r - 1, 0, ca - 1)) return error(950);
    if (!matstorx(b, kMatFull, vb.data(), cb, 0, r - 1, 0, cb - 1)) return error(950);
    return 0;
}

}  // namespace talvo
