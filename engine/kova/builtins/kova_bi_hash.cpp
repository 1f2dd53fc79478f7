// Kova built-ins that hash values (hash1) and fill or rearrange matrices in
// place: the duplication, elimination and commutation matrices, vec() and
// vech() copies, the weighted within-panel demeaning and the expansion of
// regressors into threshold blocks. The fill built-ins write into matrices
// their caller made with the right shape.
#include <cmath>

#include "engine/core/base/hashcode.h"
#include "engine/kova/builtins/kova_bicheck.h"

namespace talvo {

using namespace kovabi;

namespace {

using u32 = std::uint32_t;

// Turns the sense round: the not... tests are true on failure and have raised the error by then,
// so a false here means the caller just returns.
inline bool realarray(const mobjdf* m) { return !(notmat(m) || notarray(m) || notrealarg(m)); }
// Passes ok through, raising 3200 when it is false.
inline bool conform(bool ok) { return ok || !fail(3200); }

// --- hash1 ----------------------------------------------------------------

void bihash(int n) {
    mvm.m_xeqerrid = "hash1()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x)) return;
    if (!(isnum(x) || isstr(x) || x->eltype == kElPointer) && fail(3250)) return;
    u32 range = 0;
    int order = 2;
    if (n >= 2) {
        const mobjdf* r = arg(n, 1);
        if (notmat(r) || notrealarg(r) || not1x1(r)) return;
        const double v = first(r);
        // A missing range leaves 0, the same as leaving the argument out.
        if (!miss(v)) {
            // The test also refuses NaN and keeps the cast within u32; fractions are cut off, so
            // 10.9 gives a range of 10.
            if (!(v >= 1.0 && v < 2147483648.0) && fail(3300)) return;
            range = static_cast<u32>(v);
        }
    }
    if (n == 3) {
        const mobjdf* b = arg(n, 2);
        if (notmat(b) || notrealarg(b) || not1x1(b)) return;
        const double v = first(b);
        if (!(miss(v) || v == 1.0 || v == 2.0) && fail(3300)) return;
        // 2 and missing both keep the default order of 2.
        if (v == 1.0) order = 1;
    }
    // h is carried from one element to the next, so the order of the elements matters. The shape
    // is not hashed: a 1 x 4 and a 4 x 1 matrix with the same elements give the same value.
    u32 h = 0;
    const i64 N = nel(x);
    if (isstr(x)) {
        for (i64 k = 0; k < N; ++k) {
            const strel e(x, k);
            // Strings are hashed with a fixed order of 2; the third argument has no effect on
            // them.
            h = hashcode(h, 2, e.text, e.len);
        }
    } else if (x->eltype == kElPointer) {
        const auto* p = static_cast<const mobjdf* const*>(x->data);
        // The address itself is hashed, not what it points to, so the value can differ from run to
        // run.
        for (i64 k = 0; k < N; ++k) h = hashcode(h, order, &p[k], sizeof p[k]);
    } else {
        for (i64 k = 0; k < N; ++k) {
            const double re = rel(x, k);
            h = hashcode(h, order, &re, 8);
            // A complex matrix stores its N real parts first and the N imaginary parts after them,
            // so the partner of element k is at N + k.
            if (iscx(x)) h = hashcode(h, order, &dbl(x)[N + k], 8);
        }
    }
    // The 1 is added in double, so the largest 32-bit hash, 4294967295, gives 4294967296 and does
    // not wrap to 0.
    resultdbl(n, static_cast<double>(hashcode_epilog(h, range)) + 1.0);
}

// --- the special matrices -------------------------------------------------

// The order k of an n argument (a real 1x1 array), truncated; values that
// cannot give a matrix shape come back as -1, which matches no shape.
bool orderarg(const mobjdf* m, i64* k) {
    if (!realarray(m) || not1x1(m)) return false;
    // A NaN fails the comparison below and gives -1 too. The bound keeps k * k within i64. Small
    // negative values pass through, so callers have to test the sign themselves.
    const double v = first(m);
    *k = std::fabs(v) < 2147483648.0 ? static_cast<i64>(v) : -1;
    return true;
}

// Position of (i, j), i >= j, in vech of a k x k matrix.
inline i64 vechpos(i64 k, i64 i, i64 j) { return j * k - j * (j - 1) / 2 + (i - j); }

void bi_dmatrix_u(int n) {
    mvm.m_xeqerrid = "_dmatrix_u()";
    mobjdf* d = arg(n, 0);
    i64 k = 0;
    if (!realarray(d) || !orderarg(arg(n, 1), &k)) return;
    // The test of k >= 0 is needed: with k = -1 the two products are 1 and 0, which a 1 x 0 matrix
    // would match.
    if (!conform(k >= 0 && d->rows == k * k && d->cols == k * (k + 1) / 2)) return;
    double* D = dbl(d);
    for (i64 j = 0; j < k; ++j)
        for (i64 i = j; i < k; ++i) {
            // Both (i, j) and (j, i) of a symmetric matrix come from the one vech element q. With
            // k = 3, i = 2, j = 1, q is 4 and the ones go to rows 5 and 7 of column 4. Just ones
            // are written, so the caller must pass a matrix of zeros.
            const i64 q = vechpos(k, i, j);
            D[(j * k + i) * d->cols + q] = 1.0;
            D[(i * k + j) * d->cols + q] = 1.0;
        }
    resultvoid(n);
}

void bi_lmatrix_u(int n) {
    mvm.m_xeqerrid = "_lmatrix_u()";
    mobjdf* l = arg(n, 0);
    i64 k = 0;
    if (!realarray(l) || !orderarg(arg(n, 1), &k)) return;
    if (!conform(k >= 0 && l->rows == k * (k + 1) / 2 && l->cols == k * k)) return;
    // Each row gets a single one, picking an element of the lower triangle out of vec. With k = 2,
    // element (1, 1) has vech position 2 and vec position 3, so row 2 gets its one in column 3.
    for (i64 j = 0; j < k; ++j)
        for (i64 i = j; i < k; ++i) dbl(l)[vechpos(k, i, j) * l->cols + j * k + i] = 1.0;
    resultvoid(n);
}

void bi_kmatrix_u(int n) {
    mvm.m_xeqerrid = "_kmatrix_u()";
    mobjdf* K = arg(n, 0);
    i64 m = 0, c = 0;
    if (!realarray(K) || notsquare(K) || !orderarg(arg(n, 1), &m) || !orderarg(arg(n, 2), &c)) return;
    // For an m x c matrix A, K times vec(A) is vec of A transposed: row i * c + j takes column j *
    // m + i. With m = 2 and c = 3, element (0, 1) puts a one in row 1, column 2.
    if (!conform(K->rows == m * c)) return;
    if (m > 0 && c > 0)
        for (i64 i = 0; i < m; ++i)
            for (i64 j = 0; j < c; ++j) dbl(K)[(i * c + j) * K->cols + j * m + i] = 1.0;
    resultvoid(n);
}

// v of A's numeric element type, a vector of len rows and one column.
bool vecdest(const mobjdf* a, const mobjdf* v, i64 len) {
    if (notmat(v) || notarray(v) || notvec(v) || (v->eltype != a->eltype && fail(3250))) return false;
    if (!conform(v->rows == len && v->cols == 1)) return false;
    // Reached with equal element types, so testing a covers v; two string matrices of fitting
    // shape fail here.
    return isnum(a) || !fail(3250);
}

void bi_vec_u(int n) {
    mvm.m_xeqerrid = "_vec_u()";
    const mobjdf* a = arg(n, 0);
    mobjdf* v = arg(n, 1);
    if (notmat(a) || notarray(a) || !vecdest(a, v, nel(a))) return;
    const i64 r = a->rows, c = a->cols, N = nel(a);
    // Elements are stored row by row, and vec stacks columns. In a 2 x 3 matrix, element (0, 1)
    // sits at 1 and goes to 1 * 2 + 0 = 2. The second pass does the same for the imaginary parts,
    // which start at N in both matrices.
    for (int plane = 0; plane < (iscx(a) ? 2 : 1); ++plane)
        for (i64 i = 0; i < r; ++i)
            for (i64 j = 0; j < c; ++j) dbl(v)[plane * N + j * r + i] = dbl(a)[plane * N + i * c + j];
    resultvoid(n);
}

void bi_vech_u(int n) {
    mvm.m_xeqerrid = "_vech_u()";
    const mobjdf* a = arg(n, 0);
    mobjdf* v = arg(n, 1);
    if (notmat(a) || notarray(a) || notsquare(a)) return;
    const i64 k = a->rows, N = nel(a), M = k * (k + 1) / 2;
    if (!vecdest(a, v, M)) return;
    for (int plane = 0; plane < (iscx(a) ? 2 : 1); ++plane) {
        // q starts again for each plane. The imaginary parts start at M in v but at N in a: for k
        // = 3 these are 6 and 9.
        i64 q = 0;
        for (i64 j = 0; j < k; ++j)
            for (i64 i = j; i < k; ++i) dbl(v)[plane * M + q++] = dbl(a)[plane * N + i * k + j];
    }
    resultvoid(n);
}

// --- panel demeaning and threshold blocks ---------------------------------

// The caller's arrays are checked before anything is written, so that no
// argument can make these write outside a matrix.
void bi_DMD_PDmean_u(int n) {
    mvm.m_xeqerrid = "_DMD_PDmean_u()";
    const mobjdf* info = arg(n, 0);
    mobjdf* x = arg(n, 1);
    const mobjdf* w = arg(n, 2);
    mobjdf* mean = arg(n, 3);
    if (!realarray(info) || !realarray(x) || !realarray(w) || !realarray(mean)) return;
    const i64 N = x->rows, p = x->cols;
    if (!conform(info->cols >= 2 && nel(w) == N && nel(mean) == p)) return;
    // All groups are checked before the first is changed, so a bad bound in a later row leaves x
    // and mean as they were.
    for (i64 g = 0; g < info->rows; ++g) {
        const double a = dbl(info)[g * info->cols], b = dbl(info)[g * info->cols + 1];
        if (!(a >= 1.0 && a <= b && b <= static_cast<double>(N)) && fail(3300)) return;
    }
    double* X = dbl(x);
    double* mu = dbl(mean);
    for (i64 g = 0; g < info->rows; ++g) {
        // The bounds are 1-based and inclusive; a row of info holding 3 and 5 covers rows 2 to 4
        // here.
        const i64 a = static_cast<i64>(dbl(info)[g * info->cols]) - 1;
        const i64 b = static_cast<i64>(dbl(info)[g * info->cols + 1]) - 1;
        // mean doubles as working space for each group, so on return it holds the means of the
        // last group alone.
        std::fill(mu, mu + p, 0.0);
        // Of w it matters just whether it is zero: a weight of 2 counts a row once. Rows with
        // weight 0 are left out of the mean and are not changed.
        i64 cnt = 0;
        for (i64 r = a; r <= b; ++r)
            if (dbl(w)[r] != 0.0) {
                ++cnt;
                for (i64 c = 0; c < p; ++c) mu[c] += X[r * p + c];
            }
        // The mean must be complete before any row is changed. Values 2, 4, 9 with weights 1, 1, 0
        // have mean 3 and become -1, 1, 9. A group without weighted rows gets NaN means and keeps
        // its rows.
        for (i64 c = 0; c < p; ++c) mu[c] = cnt ? mu[c] / static_cast<double>(cnt) : std::nan("");
        if (cnt)
            for (i64 r = a; r <= b; ++r)
                if (dbl(w)[r] != 0.0)
                    for (i64 c = 0; c < p; ++c) X[r * p + c] -= mu[c];
    }
    resultvoid(n);
}

void bi_DMD_GETvarsb_u(int n) {
    mvm.m_xeqerrid = "_DMD_GETvarsb_u()";
    const mobjdf* x = arg(n, 0);
    const mobjdf* z = arg(n, 1);
    const mobjdf* cuts = arg(n, 2);
    mobjdf* out = arg(n, 3);
    if (!realarray(x) || !realarray(z) || !realarray(cuts) || !realarray(out)) return;
    const i64 N = x->rows, p = x->cols, m = nel(cuts);
    // Without cut points nothing is written, and the shape of out is not looked at.
    if (!conform(nel(z) == N && (m == 0 || cuts->rows == 1))) return;
    if (m > 0) {
        if (!conform(out->rows == N && out->cols == (m + 1) * p)) return;
        const double* C = dbl(cuts);
        for (i64 i = 0; i < N; ++i) {
            const double t = dbl(z)[i];
            for (i64 j = 0; j <= m; ++j) {
                // m cuts make m + 1 blocks, each closed on the right. With cuts 2 and 5, t = 2
                // falls in block 0, t = 5 in block 1 and t = 6 in block 2, so a row (7, 8) with t
                // = 5 becomes 0 0 7 8 0 0. The cuts must ascend for a row to land in one block; a
                // NaN t lands in none and gives a row of zeros.
                const bool in = j == 0 ? t <= C[0] : j == m ? t > C[m - 1] : (C[j - 1] < t && t <= C[j]);
                for (i64 c = 0; c < p; ++c)
                    dbl(out)[i * out->cols + j * p + c] = in ? dbl(x)[i * p + c] : 0.0;
            }
        }
    }
    resultvoid(n);
}

}  // namespace

// These slots are the way into the file-local handlers above; the _u built-ins change their
// arguments in place and return void.
void kova_bi_hash_install() {
    cbilist[439] = bihash;
    cbilist[440] = bi_dmatrix_u;
    cbilist[441] = bi_lmatrix_u;
    cbilist[442] = bi_kmatrix_u;
    cbilist[443] = bi_vec_u;
    cbilist[444] = bi_vech_u;
    cbilist[445] = bi_DMD_PDmean_u;
    cbilist[446] = bi_DMD_GETvarsb_u;
}

}  // namespace talvo
