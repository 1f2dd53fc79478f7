// Kova addition and subtraction (scalar fast path, the element driver for
// real, complex and mixed operands, string joining), the scalar-valued
// comparisons and equality of whole matrices, and the scalar logical
// operators.
#include <cstring>

#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/kova/vm/kova_opsupport.h"

namespace talvo {

using namespace kovaop;

namespace {

// Missing operands are tested before the arithmetic, so a missing value on either side gives
// kKovaMisval and is never added as a number. Other results pass through fin. byel and addsub both
// go through this pair, so the scalar and matrix paths treat missing values alike.
double addwrk(double a, double b) { return miss(a) || miss(b) ? kKovaMisval : fin(a + b); }
double subwrk(double a, double b) { return miss(a) || miss(b) ? kKovaMisval : fin(a - b); }

// "+" of two string matrices of one shape.
void oppluss(mobjdf* l, mobjdf* r) {
    mobjdf* res = m_mkmat(m_tname, kElString, l->rows, l->cols);
    if (!res) return;
    // Each side has its own buffer, because both texts must still be readable when joincell takes
    // them.
    char lb[256], rb[256];
    const std::int64_t n = nel(l);
    for (std::int64_t k = 0; k < n; ++k) {
        std::int64_t ll = 0, rl = 0;
        const char* lt = stext(l, k, lb, &ll);
        const char* rt = stext(r, k, rb, &rl);
        // A break or a failed join drops the half-built result and leaves without pushing
        // anything.
        if (brk() || joincell(res, k, lt, ll, rt, rl)) {
            mo_freemat(res);
            return;
        }
    }
    qppp(res);
}

// The reusable operand for a result of a's shape and element type, or null.
mobjdf* reuse(mobjdf* l, mobjdf* r, int eltype) {
    if (reusable(l) && l->eltype == eltype) return l;
    if (reusable(r) && r->eltype == eltype) return r;
    return nullptr;
}

template <bool Plus>
void byel(mobjdf* l, mobjdf* r) {
    if (brk()) return;
    if (l->rows != r->rows || l->cols != r->cols) return void(fail(3200));
    if (isstr(l)) {
        if (!isstr(r)) return void(fail(3250));
        // Both branches return, so no string operand on the left gets as far as the numeric code.
        if constexpr (Plus)
            return oppluss(l, r);
        else
            return void(fail(3253));  // strings cannot be subtracted
    }
    // The left is known not to be a string here, so a string on the right means mixed types.
    if (isstr(r)) return void(fail(3250));
    if (isptrorstc(l) || isptrorstc(r)) return void(fail(3012));
    if (!isnum(l) || !isnum(r)) return void(fail(3250));
    constexpr auto f = Plus ? addwrk : subwrk;
    const std::int64_t n = nel(l);
    if (isreal(l) && isreal(r)) {
        mobjdf* res = reuse(l, r, kElReal);
        if (!res && !(res = m_mktmpnz(kElReal, l->rows, l->cols))) return;
        double* d = dbl(res);
        // When neither side has a vkind, the stored doubles are read directly. Otherwise each
        // element has to be fetched through rel.
        if (!l->vkind && !r->vkind) {
            const double* a = dbl(l);
            const double* b = dbl(r);
            for (std::int64_t k = 0; k < n; ++k) d[k] = f(a[k], b[k]);
        } else {
            for (std::int64_t k = 0; k < n; ++k) d[k] = f(rel(l, k), rel(r, k));
        }
        return ppp(res);
    }
    if (iscx(l) && iscx(r)) {
        mobjdf* res = reuse(l, r, kElComplex);
        if (!res && !(res = m_mktmpnz(kElComplex, l->rows, l->cols))) return;
        double* d = dbl(res);
        const double* a = dbl(l);
        const double* b = dbl(r);
        // Complex data holds n real parts followed by n imaginary parts, so one run over 2n
        // doubles handles both. For a 2x2 matrix that is 8 doubles, with the imaginary parts
        // starting at index 4.
        for (std::int64_t k = 0; k < 2 * n; ++k) d[k] = f(a[k], b[k]);
        return ppp(res);
    }
    // One real, one complex.
    mobjdf* res = m_mktmpnz(kElComplex, l->rows, l->cols);
    if (!res) return;
    double* re = dbl(res);
    double* im = re + n;
    for (std::int64_t k = 0; k < n; ++k) re[k] = f(rel(l, k), rel(r, k));
    for (std::int64_t k = 0; k < n; ++k) {
        // The real side contributes no imaginary part. For a sum the complex side's part is
        // copied; for a difference it is negated when the complex operand is on the right: 5 -
        // (2+3i) gives 3 and -3.
        if (Plus) {
            im[k] = iscx(l) ? dbl(l)[n + k] : dbl(r)[n + k];
        } else if (miss(re[k])) {
            im[k] = re[k];
        } else if (iscx(l)) {
            im[k] = dbl(l)[n + k];
        } else {
            const double v = dbl(r)[n + k];
            // A missing value is passed on as it is, since negating it would change its bit
            // pattern.
            im[k] = miss(v) ? v : -v;
        }
        // Makes both parts missing as soon as one is, so a mixed result never holds a half-missing
        // element.
        if (miss(re[k]))
            im[k] = re[k];
        else if (miss(im[k]))
            re[k] = im[k];
    }
    qppp(res);
}

template <bool Plus>
void addsub() {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (mo_isfcn(l) || mo_isfcn(r)) return void(fail(3102));
    if (isreal(l) && isreal(r) && isscalar(l) && isscalar(r)) {
        // Both values are read before the result is chosen, because the result may be one of the
        // operands.
        const double a = rel(l, std::int64_t{0}), b = rel(r, std::int64_t{0});
        mobjdf* res = reusable(l) ? l : reusable(r) ? r : m_mktsmat();
        if (!res) return;
        dbl(res)[0] = Plus ? addwrk(a, b) : subwrk(a, b);
        return ppp(res);
    }
    byel<Plus>(l, r);
}

// --- comparisons -------------------------------------------------------

// Accepted exstrcmp signs and the empty-pair value of each comparison code.
bool signok(int code, int sign) {
    switch (code) {
    case 14: return sign == 0;
    case 15: return sign >= 0;
    case 16: return sign <= 0;
    case 17: return sign > 0;
    case 18: return sign < 0;
    default: return sign != 0;
    }
}
// The relations that admit equality hold for an empty pair, and the strict ones do not.
int emptyvalue(int code) { return code == 14 || code == 15 || code == 16; }

const mstrdf* scell(const mobjdf* m, std::int64_t k, cellbuf* buf) {
    return m->vkind ? v_exsel1(m, k, buf->cell()) : cells(m)[k];
}

int sgn(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// The relation must hold for every pair of cells, and the first pair that breaks it ends the scan
// with 0.
int scomp(const mobjdf* l, const mobjdf* r, int code) {
    const std::int64_t n = nel(l);
    if (n == 0) return emptyvalue(code);
    // Two buffers are needed, since both cells of a pair may be extracted into them before
    // exstrcmp runs.
    cellbuf lb, rb;
    for (std::int64_t k = 0; k < n; ++k)
        if (!signok(code, sgn(exstrcmp(scell(l, k, &lb), scell(r, k, &rb))))) return 0;
    return 1;
}

// Holds for one pair of the ordering relations.
bool holds(int code, double x, double y) {
    switch (code) {
    case 18: return x < y;
    case 16: return !(x > y);
    case 17: return x > y;
    default: return !(x < y);
    }
}

// Modulus of element k for the complex ordering. hypot rounds once, so
// |3+4i| is exactly 5 (the iterative stpythag lands one unit above).
double cpythag(const mobjdf* m, std::int64_t k) {
    if (iscx(m)) {
        const double a = dbl(m)[k], b = dbl(m)[nel(m) + k];
        return miss(a) || miss(b) ? kKovaMisval : std::hypot(a, b);
    }
    const double x = rel(m, k);
    return miss(x) ? kKovaMisval : std::fabs(x);
}

// Puts a 1x1 real truth value in place of the two operands.
void pushtruth(int v) {
    mobjdf* res = m_mktsmat();
    if (!res) return;
    dbl(res)[0] = v;
    qppp(res);
}

// The fast path of two real scalar arrays: the value goes into an operand
// held only by the stack.
bool scalarfast(mobjdf* l, mobjdf* r, int (*rel2)(double, double, int), int code) {
    if (!(isreal(l) && isreal(r) && isscalar(l) && isscalar(r) && !l->vkind && !r->vkind)) return false;
    // The relation is worked out first, because the store below may overwrite one of its inputs.
    const int v = rel2(dbl(l)[0], dbl(r)[0], code);
    mvm.m_condflag = v;
    mobjdf* res = l->refcount == 1 ? l : r->refcount == 1 ? r : m_mktsmat();
    if (!res) return true;
    dbl(res)[0] = v;
    ppp(res);
    return true;
}

int ordrel(double x, double y, int code) { return holds(code, x, y); }
int eqrel(double x, double y, int code) { return code == 14 ? x == y : x != y; }

// Gives one truth value for the whole matrix, 1 only if the relation holds for every element. So
// for [1 5] and [2 3] both < and >= give 0, and one is not the negation of the other.
void logical(int code) {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (mo_isfcn(l) || mo_isfcn(r)) return void(fail(3102));
    if (scalarfast(l, r, ordrel, code)) return;
    if (brk()) return;
    if (l->rows != r->rows || l->cols != r->cols) return void(fail(3200));
    const std::int64_t n = nel(l);
    int v = 1;
    if (isstr(l)) {
        if (!isstr(r)) return void(fail(3250));
        v = scomp(l, r, code);
    } else if (isreal(l) && isreal(r)) {
        if (n == 0) v = emptyvalue(code);
        for (std::int64_t k = 0; k < n && v; ++k) v = holds(code, rel(l, k), rel(r, k));
    } else if (isstr(r)) {
        return void(fail(3250));
    } else if (isptrorstc(l) || isptrorstc(r)) {
        // Differing types give 3250, while two operands of the same pointer or structure type give
        // 3012.
        return void(fail(l->eltype != r->eltype ? 3250 : 3012));
    } else if (!isnum(l) || !isnum(r)) {
        return void(fail(3250));
    } else {
        if (n == 0) v = emptyvalue(code);
        // With a complex operand present, moduli are compared and a real element loses its sign:
        // -5 against 3+4i compares 5 with 5, so <= holds and < does not.
        for (std::int64_t k = 0; k < n && v; ++k) v = holds(code, cpythag(l, k), cpythag(r, k));
    }
    mvm.m_condflag = v;
    pushtruth(v);
}

// One operand complex, the other real or complex.
int copeewrk(const mobjdf* a, const mobjdf* b) {
    const std::int64_t n = nel(a);
    for (std::int64_t k = 0; k < n; ++k)
        if (!(rel(a, k) == rel(b, k))) return 0;
    if (iscx(a) && iscx(b)) {
        for (std::int64_t k = 0; k < n; ++k)
            if (!(dbl(a)[n + k] == dbl(b)[n + k])) return 0;
        return 1;
    }
    // A real number equals a complex one when the imaginary part is zero or missing: 3 equals 3+0i
    // but not 3+1i.
    const mobjdf* c = iscx(a) ? a : b;
    for (std::int64_t k = 0; k < n; ++k) {
        const double im = dbl(c)[n + k];
        if (im != 0.0 && !miss(im)) return 0;
    }
    return 1;
}

int structsequal(const mobjdf* a, const mobjdf* b) {
    if (a->eltype != kElStruct || b->eltype != kElStruct || nel(a) != nel(b)) return 0;
    auto* const* x = static_cast<mobjdf* const*>(a->data);
    auto* const* y = static_cast<mobjdf* const*>(b->data);
    for (std::int64_t k = 0; k < nel(a); ++k)
        if (!structmbrsequal(x[k], y[k])) return 0;
    return 1;
}

template <int Code>
void eqne() {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (mo_isfcn(l) || mo_isfcn(r)) return void(fail(3102));
    if (brk()) return;
    if (scalarfast(l, r, eqrel, Code)) return;
    int v = matricesequal(l, r);
    if (Code == 19) v = !v;
    mvm.m_condflag = v;
    pushtruth(v);
}

// Truth of a 1x1 operand of & and |: -1 for a type it has no truth for.
int truth(const mobjdf* m) {
    if (isreal(m)) return rel(m, std::int64_t{0}) != 0.0;
    if (isptrorstc(m)) return static_cast<mobjdf* const*>(m->data)[0] != nullptr;
    return -1;
}

template <bool And>
void andor() {
    mvm.m_xeqerrid = And ? "&" : "|";
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (mo_isfcn(l) || mo_isfcn(r)) return void(fail(3102));
    if (!isscalar(l) || !isscalar(r)) return void(fail(3204));
    const int a = truth(l);
    if (a < 0) return void(fail(3250));
    // Both operands are evaluated whatever the first one gives, so 0 & "a" fails with 3250 instead
    // of returning 0.
    const int b = truth(r);
    if (b < 0) return void(fail(3250));
    const int v = And ? (a && b) : (a || b);
    // Only a real operand can be reused, because the truth value is stored as a double.
    mobjdf* res = reusable(l) && isreal(l) ? l : reusable(r) && isreal(r) ? r : m_mktsmat();
    if (!res) return;
    dbl(res)[0] = v;
    ppp(res);
    mvm.m_xeqerrid = nullptr;
}

}  // namespace

// Compares members by position and calls matricesequal for each, which comes back here for nested
// structures. Two unset members match, and an unset one never matches a set one.
int structmbrsequal(const mobjdf* s, const mobjdf* t) {
    if (s == t) return 1;
    if (!s || !t) return 0;
    if (s->rows != t->rows) return 0;
    auto* const* x = static_cast<mobjdf* const*>(s->data);
    auto* const* y = static_cast<mobjdf* const*>(t->data);
    for (std::int32_t k = 0; k < s->rows; ++k) {
        if (!x[k] && !y[k]) continue;
        if (!x[k] || !y[k] || !matricesequal(x[k], y[k])) return 0;
    }
    return 1;
}

// Shape and then type must agree, except that real and complex may be compared with each other.
// Two empty matrices of the same shape and type are equal.
int matricesequal(const mobjdf* a, const mobjdf* b) {
    if (a->rows != b->rows || a->cols != b->cols) return 0;
    const std::int64_t n = nel(a);
    switch (a->eltype) {
    case kElReal:
        if (isreal(b)) {
            if (!a->vkind && !b->vkind) {
                for (std::int64_t k = 0; k < n; ++k)
                    if (!(dbl(a)[k] == dbl(b)[k])) return 0;
                return 1;
            }
            for (std::int64_t k = 0; k < n; ++k)
                if (!(rel(a, k) == rel(b, k))) return 0;
            return 1;
        }
        return iscx(b) ? copeewrk(a, b) : 0;
    case kElComplex: return isnum(b) ? copeewrk(a, b) : 0;
    case kElString: return isstr(b) ? scomp(a, b, 14) : 0;
    case kElPointer:
        if (b->eltype != kElPointer) return 0;
        // Returns before memcmp, which must not be given null pointers even for a length of zero.
        if (n == 0) return 1;
        // Pointers are equal when they hold the same addresses; what they point to is not
        // compared.
        return std::memcmp(a->data, b->data, static_cast<std::size_t>(n) * sizeof(void*)) == 0;
    case kElStruct: return structsequal(a, b);
    default: return 0;
    }
}

void opplus() { addsub<true>(); }
void opsub() { addsub<false>(); }
void oplt() { logical(18); }
void ople() { logical(16); }
void opgt() { logical(17); }
void opge() { logical(15); }
void opee() { eqne<14>(); }
void opne() { eqne<19>(); }
void opand() { andor<true>(); }
void opor() { andor<false>(); }

}  // namespace talvo
