// Kova built-ins that compare matrices numerically (reldif, mreldif,
// mreldifsym, mreldifre), test symmetry (issymmetric, issymmetriconly, and
// the predicates issym and issymonly the listing and operators use), give
// the machine precision (epsilon), and change a matrix in place
// (_makesymmetric, _transposeonly, _transpose, _conj, and the in-place
// transposition m_transposeonly).
#include <algorithm>
#include <cstring>

#include "engine/core/base/safemalloc.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/pctile.h"

namespace talvo {

using namespace kovabi;

double creldif(double a, double b, double c, double d) {
    // Equal pairs answer 0 before the missing test, so the same missing code on both sides is no
    // difference, while a missing real part against a number gives missing.
    if (a == c && b == d) return 0.0;
    if (miss(a) || miss(c)) return kKovaMisval;
    const double num = stpythag(a - c, b - d), den = stpythag(c, d);
    if (miss(num) || miss(den)) return kKovaMisval;
    // The scale is the modulus of the second number plus 1, so the order of arguments matters:
    // 3+4i against 0 gives 5 / 1 = 5, but 0 against 3+4i gives 5 / 6.
    return num / (den + 1.0);
}

double mreldifre_u(const mobjdf* x) {
    if (!iscx(x)) return 0.0;
    double m = 0.0;
    const i64 N = nel(x);
    for (i64 k = 0; k < N; ++k) {
        const double re = dbl(x)[k];
        // Each element is compared as its real part alone against the full number, so 3+4i gives 4
        // / (5 + 1). Elements whose real part is missing are skipped.
        if (!miss(re)) m = std::max(m, creldif(re, 0.0, re, dbl(x)[N + k]));
    }
    return m;
}

namespace {

// The equality test comes first so that two equal missing codes give 0.
double rd(double x, double y) { return x == y ? 0.0 : reldif(x, y); }

// The relative difference of element k of x and element k of y.
double elreldif(const mobjdf* x, const mobjdf* y, i64 k) {
    // One complex argument is enough to send both elements through the complex formula.
    if (isreal(x) && isreal(y)) return rd(rel(x, k), rel(y, k));
    return creldif(rel(x, k), iel(x, k), rel(y, k), iel(y, k));
}

bool notpair(const mobjdf* x, const mobjdf* y) {
    return notmat(x) || notnum(x) || notmat(y) || notnum(y) || notpconform(x, y);
}

void bireldif(int n) {
    mvm.m_xeqerrid = "reldif()";
    const mobjdf* x = arg(n, 0);
    const mobjdf* y = arg(n, 1);
    if (notpair(x, y)) return;
    mobjdf* r = m_mktmpnz(kElReal, x->rows, x->cols);
    if (!r) return;
    for (i64 k = 0, N = nel(x); k < N; ++k) dbl(r)[k] = elreldif(x, y, k);
    result(n, r);
}

void bimreldif(int n) {
    mvm.m_xeqerrid = "mreldif()";
    const mobjdf* x = arg(n, 0);
    const mobjdf* y = arg(n, 1);
    if (brk() || notpair(x, y)) return;
    double m = 0.0;
    // The missing value lies above every number, so the maximum carries it: one missing difference
    // makes the whole answer missing. Matrices without elements give 0.
    for (i64 k = 0, N = nel(x); k < N; ++k) m = std::max(m, elreldif(x, y, k));
    resultdbl(n, m);
}

void bisymmetricmreldif(int n) {
    mvm.m_xeqerrid = "mreldifsym()";
    const mobjdf* x = arg(n, 0);
    if (brk() || notmat(x) || notarray(x) || notnum(x) || notsquare(x)) return;
    const i32 d = x->rows;
    const i64 N = nel(x);
    double m = 0.0;
    for (i32 i = 0; i < d; ++i)
        for (i32 j = 0; j < d; ++j) {
            // Both orders of each pair are visited because the scale comes from the second
            // element: for 1 and 3 the difference is 2 / 4 one way and 2 / 2 the other, and the
            // larger must count.
            const i64 p = i64{j} * d + i, q = i64{i} * d + j;  // x[j, i] against x[i, j]
            if (isreal(x)) {
                m = std::max(m, rd(dbl(x)[p], dbl(x)[q]));
            } else {
                // The first element is conjugated before the comparison, so on the diagonal an
                // imaginary part other than 0 shows up as a difference. A missing code keeps its
                // sign, since negated it would pass for an ordinary number.
                const double b = dbl(x)[N + p];
                m = std::max(m, creldif(dbl(x)[p], miss(b) ? b : -b, dbl(x)[q], dbl(x)[N + q]));
            }
        }
    resultdbl(n, m);
}

void bimreldifre(int n) {
    mvm.m_xeqerrid = "mreldifre()";
    const mobjdf* x = arg(n, 0);
    if (brk() || notmat(x) || notnum(x)) return;
    resultdbl(n, mreldifre_u(x));
}

// Element (i, j) of the string matrix m into buf (a view) or its cell.
const char* symtext(const mobjdf* m, i64 k, char* buf) {
    i64 len;
    return stext(m, k, buf, &len);
}

// A[i, j] and A[j, i] equal without conjugation, for j < i.
bool pairequal(const mobjdf* m, i64 p, i64 q) {
    switch (m->eltype) {
    // Missing codes are compared like other doubles, so two cells match when they hold the same
    // code and differ when the codes differ.
    case kElReal: return rel(m, p) == rel(m, q);
    case kElComplex: return dbl(m)[p] == dbl(m)[q] && dbl(m)[nel(m) + p] == dbl(m)[nel(m) + q];
    case kElString:
        if (m->vkind) {
            // Two buffers are needed because both texts must exist at once; with one, the second
            // read could overwrite the first.
            char x[256], y[256];
            return std::strcmp(symtext(m, p, x), symtext(m, q, y)) == 0;
        }
        return exstrcmp(cells(m)[p], cells(m)[q]) == 0;
    // Pointers and structures are equal when the cells hold the same address; what they point to
    // is not compared.
    case kElPointer:
    case kElStruct: return static_cast<mobjdf* const*>(m->data)[p] == static_cast<mobjdf* const*>(m->data)[q];
    default: return false;
    }
}

// Expects a square complex matrix, which issym has checked, and tests each element against the
// conjugate of its mirror image.
bool hermitian(const mobjdf* m) {
    const i32 d = m->rows;
    const i64 N = nel(m);
    const double* re = dbl(m);
    const double* im = re + N;
    for (i32 j = 0; j < d; ++j) {
        const i64 jj = i64{j} * d + j;
        // A diagonal element equals its own conjugate when its imaginary part is 0; where the real
        // part is missing, the imaginary part is ignored.
        if (!miss(re[jj]) && im[jj] != 0.0) return false;
        for (i32 k = 0; k < j; ++k) {
            const i64 p = i64{j} * d + k, q = i64{k} * d + j;
            if (!(re[p] == re[q])) return false;
            // Mirrored elements need opposite imaginary parts, as in 2+3i and 2-3i. When the real
            // parts hold the same missing code, the imaginary parts do not count.
            if (!miss(re[p]) && !(im[p] == -im[q])) return false;
        }
    }
    return true;
}

bool symmetric(const mobjdf* m) {
    const i32 d = m->rows;
    // Pairs below the diagonal suffice, because equality works both ways and an element equals
    // itself without conjugation.
    for (i32 i = 1; i < d; ++i)
        for (i32 j = 0; j < i; ++j)
            if (!pairequal(m, i64{i} * d + j, i64{j} * d + i)) return false;
    return true;
}

bool knowneltype(const mobjdf* m) {
    return isnum(m) || isstr(m) || m->eltype == kElPointer || m->eltype == kElStruct;
}

}  // namespace

bool issymonly(const mobjdf* m) {
    if (m->rows != m->cols) return false;
    // A single element has no mirror partner, so the answer is true before the element type is
    // looked at.
    if (m->rows <= 1) return true;
    return knowneltype(m) && symmetric(m);
}

bool issym(const mobjdf* m) {
    if (m->rows != m->cols) return false;
    // Just the empty matrix is settled early here. A 1 by 1 complex matrix must still reach
    // hermitian, which rejects it if its imaginary part is not 0.
    if (m->rows == 0) return true;
    if (!knowneltype(m)) return false;
    return iscx(m) ? hermitian(m) : symmetric(m);
}

namespace {

template <bool Conj>
void biissym(int n) {
    mvm.m_xeqerrid = Conj ? "issymmetric()" : "issymmetriconly()";
    const mobjdf* a = arg(n, 0);
    if (notmat(a)) return;
    const bool v = Conj ? issym(a) : issymonly(a);
    // A break during the comparison is noticed here, before an answer is pushed.
    if (brk()) return;
    resultdbl(n, v ? 1.0 : 0.0);
}

void biepslon(int n) {
    mvm.m_xeqerrid = "epsilon()";
    mobjdf* x = arg(n, 0);
    if (notmat(x) || notarray(x) || notrealarg(x)) return;
    // An empty argument has no first element: `.`.
    const double e = nel(x) == 0 ? kKovaMisval : stepslon(dbl(x)[0]);
    // A reference count of 1 means nothing else holds this scalar, so it can be overwritten and
    // left on the stack as the result. With another holder, that write would change a value still
    // in use.
    if (isscalar(x) && x->refcount == 1) {
        dbl(x)[0] = e;
        mvm.m_xeqerrid = nullptr;
        return;
    }
    resultdbl(n, e);
}

void bi_makesymmetric(int n) {
    mvm.m_xeqerrid = "_makesymmetric()";
    mobjdf* a = arg(n, 0);
    if (notmat(a) || notarray(a) || notnum(a) || notsquare(a)) return;
    if (a->rows > 0 && brk()) return;
    const i32 d = a->rows;
    const i64 N = nel(a);
    double* re = dbl(a);
    for (i32 i = 0; i < d; ++i) {
        if (iscx(a)) {
            const i64 ii = i64{i} * d + i;
            // An element on the diagonal must equal its own conjugate, so its imaginary part is
            // cleared unless the element is missing.
            if (!miss(re[ii])) re[N + ii] = 0.0;
        }
        for (i32 j = 0; j < i; ++j) {
            // The lower triangle is the source and the upper one is overwritten: 3+4i in row 2,
            // column 1 puts 3-4i in row 1, column 2.
            const i64 lo = i64{i} * d + j, up = i64{j} * d + i;
            re[up] = re[lo];
            // A missing real part is copied into the imaginary plane too, with its code unchanged.
            if (iscx(a)) re[N + up] = miss(re[lo]) ? re[lo] : -re[N + lo];
        }
    }
    resultvoid(n);
}

// The cycles of the transposition of an r x c plane (or two planes, moved
// alike) in place; done marks the positions already placed.
void transpose_cycles(double* re, double* im, i64 r, i64 c, unsigned char* done) {
    const i64 n = r * c;
    // One bit for each position: position 13 is bit 5 of byte 1.
    auto mark = [done](i64 p) { done[p >> 3] = static_cast<unsigned char>(done[p >> 3] | (1u << (p & 7))); };
    auto marked = [done](i64 p) { return (done[p >> 3] >> (p & 7)) & 1u; };
    // The first and last cells keep their places in any transposition, so the walk leaves them
    // out.
    for (i64 k = 1; k < n - 1; ++k) {
        if (marked(k)) continue;
        double hr = re[k], hi = im ? im[k] : 0.0;
        i64 p = k;
        for (;;) {
            mark(p);
            // The cell in row p / c and column p % c moves to row p % c of a matrix with r
            // columns. For 2 by 3, position 1 goes to 2, then 4, then 3, then back to 1.
            const i64 q = p / c + r * (p % c);
            if (q == k) break;
            // hr carries the value to be placed; the swap drops it at its new position and picks
            // up the one it displaces.
            std::swap(hr, re[q]);
            if (im) std::swap(hi, im[q]);
            p = q;
        }
        // The cycle has closed, so the last carried value belongs in the starting cell.
        re[k] = hr;
        if (im) im[k] = hi;
    }
}

}  // namespace

// Moves the cells but leaves rows and cols as they were; after a return of 0 the caller must swap
// them, as bi_transpose does. A nonzero return means no cell was moved.
int m_transposeonly(mobjdf* a) {
    if (notmat(a) || notnum(a) || notarray(a)) return 1;
    const i64 r = a->rows, c = a->cols, n = r * c;
    // The cells of a vector lie in the same order either way, so there is nothing to move.
    if (r <= 1 || c <= 1) return 0;
    double* re = dbl(a);
    double* im = iscx(a) ? re + n : nullptr;
    if (r == c) {
        // Here each cell trades places with its mirror image, so no marks are needed.
        for (i64 i = 1; i < r; ++i)
            for (i64 j = 0; j < i; ++j) {
                std::swap(re[i * c + j], re[j * c + i]);
                if (im) std::swap(im[i * c + j], im[j * c + i]);
            }
        return 0;
    }
    unsigned char local[264];
    unsigned char* done = local;
    const auto bytes = static_cast<std::size_t>(n / 8 + 1);
    // Up to 2039 cells the marks fit in the local buffer: 2039 / 8 + 1 is 255 bytes of its 264.
    // The allocation comes before any move, so if it fails the matrix is intact.
    if (n > 2039 && !(done = static_cast<unsigned char*>(safemalloc(bytes)))) return fail(3900);
    std::memset(done, 0, bytes);
    transpose_cycles(re, im, r, c, done);
    if (done != local) safefree(done);
    return 0;
}

namespace {

template <bool Conj>
void bi_transpose(int n) {
    mvm.m_xeqerrid = Conj ? "_transpose()" : "_transposeonly()";
    mobjdf* a = arg(n, 0);
    if (notmat(a) || m_transposeonly(a)) return;
    // The shape changes after the cells have moved, since the cycles are worked out from the old
    // dimensions.
    std::swap(a->rows, a->cols);
    if (Conj && iscx(a)) {
        double* im = dbl(a) + nel(a);
        for (i64 k = 0, N = nel(a); k < N; ++k)
            if (!miss(im[k])) im[k] = -im[k];
    }
    resultvoid(n);
}

void bi_conj(int n) {
    mvm.m_xeqerrid = "_conj()";
    mobjdf* a = arg(n, 0);
    if (notmat(a)) return;
    // A real matrix is its own conjugate and passes unchanged; a type that is neither real nor
    // complex gives 3251.
    if (iscx(a)) {
        const i64 N = nel(a);
        double* re = dbl(a);
        for (i64 k = 0; k < N; ++k)
            if (!miss(re[k])) re[N + k] = -re[N + k];
    } else if (!isreal(a)) {
        return void(fail(3251));
    }
    resultvoid(n);
}

}  // namespace

void kova_bi_sym_install() {
    cbilist[107] = bireldif;
    cbilist[108] = bimreldif;
    cbilist[120] = bisymmetricmreldif;
    cbilist[301] = bimreldifre;
    cbilist[295] = biissym<true>;
    cbilist[69] = biissym<false>;
    cbilist[73] = biepslon;
    cbilist[55] = bi_makesymmetric;
    cbilist[110] = bi_transpose<false>;
    cbilist[236] = bi_transpose<true>;
    cbilist[237] = bi_conj;
}

}  // namespace talvo
