// Kova colon operators: element-by-element arithmetic, comparisons and
// logic under the colon conformability rule (a scalar, row or column
// expanded against a matrix), on real, complex, string and struct
// operands; string joining and repetition.
#include <cstring>
#include <vector>

#include "engine/expr/fn_math.h"
#include "engine/kova/vm/kova_complex.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/kova/vm/kova_opsupport.h"

namespace talvo {

using namespace kovaop;

namespace {

// The colon conformability of two operands: the case code (0 when they do
// not conform) and the result's shape. Element (i, j) of the result reads
// element lk(i, j) of the left operand and rk(i, j) of the right one.
struct colcase {
    int code = 0;
    std::int32_t rows = 0, cols = 0;
    std::int32_t lcols = 0, rcols = 0;
    std::int64_t lk(std::int32_t i, std::int32_t j) const {
        switch (code) {
        case 7: return 0;
        case 4: return j;
        case 5: return i;
        default: return static_cast<std::int64_t>(i) * lcols + j;
        }
    }
    std::int64_t rk(std::int32_t i, std::int32_t j) const {
        switch (code) {
        case 6: return 0;
        case 2: return j;
        case 3: return i;
        default: return static_cast<std::int64_t>(i) * rcols + j;
        }
    }
    // Element (i, j) of a real operand read by row and column, so that a view
    // is read without dividing a linear index.
    double lval(const mobjdf* m, std::int32_t i, std::int32_t j) const {
        if (!m->vkind) return dbl(m)[lk(i, j)];
        return v_el(m, code == 7 || code == 4 ? 0 : i, code == 7 || code == 5 ? 0 : j);
    }
    double rval(const mobjdf* m, std::int32_t i, std::int32_t j) const {
        if (!m->vkind) return dbl(m)[rk(i, j)];
        return v_el(m, code == 6 || code == 2 ? 0 : i, code == 6 || code == 3 ? 0 : j);
    }
    // The result has the left operand's shape (else the right one's).
    bool likeleft() const { return code == 1 || code == 2 || code == 3 || code == 6; }
    bool likeright() const { return code == 1 || code == 4 || code == 5 || code == 7; }
};

colcase setcase(const mobjdf* l, const mobjdf* r) {
    colcase c;
    c.lcols = l->cols;
    c.rcols = r->cols;
    const std::int32_t r1 = l->rows, c1 = l->cols, r2 = r->rows, c2 = r->cols;
    if (r1 == r2 && c1 == c2)
        c.code = 1;
    else if (r1 == 1 && c1 == 1)
        c.code = 7;
    else if (r2 == 1 && c2 == 1)
        c.code = 6;
    else if (r2 == 1 && c2 == c1)
        c.code = 2;
    else if (c2 == 1 && r2 == r1)
        c.code = 3;
    else if (r1 == 1 && c1 == c2)
        c.code = 4;
    else if (c1 == 1 && r1 == r2)
        c.code = 5;
    if (c.likeleft()) {
        c.rows = r1;
        c.cols = c1;
    } else {
        c.rows = r2;
        c.cols = c2;
    }
    return c;
}

// The result's storage: an operand of the result's shape and element type
// held only by the stack, else a new matrix.
mobjdf* colresult(const colcase& c, mobjdf* l, mobjdf* r, int eltype) {
    if (c.likeleft() && reusable(l) && l->eltype == eltype) return l;
    if (c.likeright() && reusable(r) && r->eltype == eltype) return r;
    return m_mktmpnz(eltype, c.rows, c.cols);
}

using realfn = double (*)(double, double);
using cxfn = void (*)(double*, double*, double, double, double, double);
using strfn = int (*)(int);

double caddwrk(double a, double b) { return miss(a) || miss(b) ? kKovaMisval : fin(a + b); }
double csubwrk(double a, double b) { return miss(a) || miss(b) ? kKovaMisval : fin(a - b); }
double cmultwrk(double a, double b) { return miss(a) || miss(b) ? kKovaMisval : fin(a * b); }
double cdivwrk(double a, double b) { return miss(a) || miss(b) || b == 0.0 ? kKovaMisval : fin(a / b); }
double mystpow(double a, double b) { return miss(a) || miss(b) ? kKovaMisval : kova_stpow(a, b); }
double candwrk(double a, double b) { return a != 0.0 && b != 0.0; }
double corwrk(double a, double b) { return a != 0.0 || b != 0.0; }
double ceewrk(double a, double b) { return a == b; }
double cnewrk(double a, double b) { return a != b; }
double cgtwrk(double a, double b) { return a > b; }
double cgewrk(double a, double b) { return a >= b; }
double cltwrk(double a, double b) { return a < b; }
double clewrk(double a, double b) { return a <= b; }

// ":+" and ":-" with a complex operand: each part by the real rule, and a
// missing part makes both parts missing.
template <realfn F>
void cpartwise(double* re, double* im, double a, double b, double c, double d) {
    const double x = F(a, c);
    const double y = miss(x) ? x : F(b, d);
    if (miss(x) || miss(y)) {
        *re = *im = kKovaMisval;
        return;
    }
    *re = x;
    *im = y;
}

int seewrk(int s) { return s == 0; }
int snewrk(int s) { return s != 0; }
int sgtwrk(int s) { return s > 0; }
int sgewrk(int s) { return s >= 0; }
int sltwrk(int s) { return s < 0; }
int slewrk(int s) { return s <= 0; }

template <realfn f>
void opcolon() {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (!isreal(l) || !isreal(r)) return void(fail(3253));
    const colcase c = setcase(l, r);
    if (!c.code) return void(fail(3200));
    mobjdf* res = colresult(c, l, r, kElReal);
    if (!res) return;
    double* d = dbl(res);
    const bool views = l->vkind || r->vkind;
    // A view of the result's shape is read a row at a time.
    const bool lrow = l->vkind && l->rows == c.rows && l->cols == c.cols;
    const bool rrow = r->vkind && r->rows == c.rows && r->cols == c.cols;
    std::vector<double> lbuf(lrow ? c.cols : 0), rbuf(rrow ? c.cols : 0);
    for (std::int32_t i = 0; i < c.rows; ++i) {
        if (brk()) {
            if (res != l && res != r) mo_freemat(res);
            return;
        }
        const std::int64_t row = static_cast<std::int64_t>(i) * c.cols;
        if (!views && c.code == 1) {
            const double* a = dbl(l) + row;
            const double* b = dbl(r) + row;
            for (std::int32_t j = 0; j < c.cols; ++j) d[row + j] = f(a[j], b[j]);
        } else {
            if (lrow) v_elrow(l, i, lbuf.data());
            if (rrow) v_elrow(r, i, rbuf.data());
            for (std::int32_t j = 0; j < c.cols; ++j)
                d[row + j] = f(lrow ? lbuf[j] : c.lval(l, i, j), rrow ? rbuf[j] : c.rval(r, i, j));
        }
    }
    ppp(res);
}

template <realfn f, cxfn g>
void copcolon() {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (isstr(l) || isstr(r) || !isnum(l) || !isnum(r)) return void(fail(3251));
    if (isreal(l) && isreal(r)) return opcolon<f>();
    const colcase c = setcase(l, r);
    if (!c.code) return void(fail(3200));
    mobjdf* res = colresult(c, l, r, kElComplex);
    if (!res) return;
    const std::int64_t n = nel(res);
    for (std::int32_t i = 0; i < c.rows; ++i) {
        if (brk()) {
            if (res != l && res != r) mo_freemat(res);
            return;
        }
        for (std::int32_t j = 0; j < c.cols; ++j) {
            const std::int64_t lk = c.lk(i, j), rk = c.rk(i, j);
            const double a = rel(l, lk), b = iel(l, lk), x = rel(r, rk), y = iel(r, rk);
            const std::int64_t k = static_cast<std::int64_t>(i) * c.cols + j;
            g(dbl(res) + k, dbl(res) + n + k, a, b, x, y);
        }
    }
    ppp(res);
}

template <realfn f, strfn s>
void opcolons() {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (isreal(l) && isreal(r)) return opcolon<f>();
    if (!isstr(l) || !isstr(r)) return void(fail(3253));
    const colcase c = setcase(l, r);
    if (!c.code) return void(fail(3200));
    mobjdf* res = m_mktmpnz(kElReal, c.rows, c.cols);
    if (!res) return;
    cellbuf lb, rb;
    for (std::int32_t i = 0; i < c.rows; ++i) {
        if (brk()) {
            mo_freemat(res);
            return;
        }
        for (std::int32_t j = 0; j < c.cols; ++j) {
            const std::int64_t lk = c.lk(i, j), rk = c.rk(i, j);
            const mstrdf* a = l->vkind ? v_exsel1(l, lk, lb.cell()) : cells(l)[lk];
            const mstrdf* b = r->vkind ? v_exsel1(r, rk, rb.cell()) : cells(r)[rk];
            dbl(res)[static_cast<std::int64_t>(i) * c.cols + j] = s(exstrcmp(a, b));
        }
    }
    qppp(res);
}

// ":==" and ":!=" with a complex operand (the other real or complex, a real
// view read through the dataset).
void copee(bool negate) {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (isstr(l) || isstr(r) || !isnum(l) || !isnum(r)) return void(fail(3251));
    const colcase c = setcase(l, r);
    if (!c.code) return void(fail(3200));
    mobjdf* res = m_mktmpnz(kElReal, c.rows, c.cols);
    if (!res) return;
    for (std::int32_t i = 0; i < c.rows; ++i) {
        if ((i == 0 || l->vkind || r->vkind) && brk()) {
            mo_freemat(res);
            return;
        }
        for (std::int32_t j = 0; j < c.cols; ++j) {
            const std::int64_t lk = c.lk(i, j), rk = c.rk(i, j);
            const double a = rel(l, lk), b = iel(l, lk), x = rel(r, rk), y = iel(r, rk);
            const bool eq = a == x && (b == y || miss(a));
            dbl(res)[static_cast<std::int64_t>(i) * c.cols + j] = eq != negate;
        }
    }
    qppp(res);
}

void stcopee(bool negate) {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (l->eltype != kElStruct || r->eltype != kElStruct) return void(fail(3259));
    const colcase c = setcase(l, r);
    if (!c.code) return void(fail(3200));
    mobjdf* res = m_mktmpnz(kElReal, c.rows, c.cols);
    if (!res) return;
    auto* const* x = static_cast<mobjdf* const*>(l->data);
    auto* const* y = static_cast<mobjdf* const*>(r->data);
    for (std::int32_t i = 0; i < c.rows; ++i) {
        if (brk()) {
            mo_freemat(res);
            return;
        }
        for (std::int32_t j = 0; j < c.cols; ++j) {
            const bool eq = structmbrsequal(x[c.lk(i, j)], y[c.rk(i, j)]);
            dbl(res)[static_cast<std::int64_t>(i) * c.cols + j] = eq != negate;
        }
    }
    qppp(res);
}

template <realfn F, strfn S, bool Negate, bool Equality>
void colcompare() {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if constexpr (Equality) {
        if (iscx(l) || iscx(r)) return copee(Negate);
        if (l->eltype == kElStruct || r->eltype == kElStruct) return stcopee(Negate);
    }
    opcolons<F, S>();
}

// Repetition: x real, y string; x and y are the operands in stack order
// given by xleft.
void opcmult_s(mobjdf* x, mobjdf* y, bool xleft) {
    if (!isreal(x)) return void(fail(3253));
    const colcase c = xleft ? setcase(x, y) : setcase(y, x);
    if (!c.code) return void(fail(3200));
    mobjdf* res = m_mkmat(m_tname, kElString, c.rows, c.cols);
    if (!res) return;
    char buf[256];
    for (std::int32_t i = 0; i < c.rows; ++i) {
        if (brk()) {
            mo_freemat(res);
            return;
        }
        for (std::int32_t j = 0; j < c.cols; ++j) {
            const std::int64_t xk = xleft ? c.lk(i, j) : c.rk(i, j);
            const std::int64_t yk = xleft ? c.rk(i, j) : c.lk(i, j);
            const double v = rel(x, xk);
            const double t = miss(v) || v < 0.0 ? 0.0 : std::trunc(v);
            std::int64_t len = 0;
            const char* text = stext(y, yk, buf, &len);
            const std::int64_t k = static_cast<std::int64_t>(i) * c.cols + j;
            if (repcell(res, k, text, len, t)) {
                mo_freemat(res);
                return;
            }
        }
    }
    qppp(res);
}

void opcadd_s(mobjdf* l, mobjdf* r) {
    const colcase c = setcase(l, r);
    if (!c.code) return void(fail(3200));
    mobjdf* res = m_mkmat(m_tname, kElString, c.rows, c.cols);
    if (!res) return;
    char lb[256], rb[256];
    for (std::int32_t i = 0; i < c.rows; ++i) {
        if (brk()) {
            mo_freemat(res);
            return;
        }
        for (std::int32_t j = 0; j < c.cols; ++j) {
            std::int64_t ll = 0, rl = 0;
            const char* lt = stext(l, c.lk(i, j), lb, &ll);
            const char* rt = stext(r, c.rk(i, j), rb, &rl);
            const std::int64_t k = static_cast<std::int64_t>(i) * c.cols + j;
            if (joincell(res, k, lt, ll, rt, rl)) {
                mo_freemat(res);
                return;
            }
        }
    }
    qppp(res);
}

}  // namespace

void opcadd() {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (isstr(l) && isstr(r)) return opcadd_s(l, r);
    copcolon<caddwrk, cpartwise<caddwrk>>();
}
void opcsub() { copcolon<csubwrk, cpartwise<csubwrk>>(); }
void opcmult() {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (isstr(l)) return opcmult_s(r, l, false);
    if (isstr(r)) return opcmult_s(l, r, true);
    copcolon<cmultwrk, cxmult>();
}
void opcdiv() { copcolon<cdivwrk, cxdiv>(); }
void opcpower() { copcolon<mystpow, cxpower>(); }
void opcee() { colcompare<ceewrk, seewrk, false, true>(); }
void opcne() { colcompare<cnewrk, snewrk, true, true>(); }
void opcgt() { colcompare<cgtwrk, sgtwrk, false, false>(); }
void opcge() { colcompare<cgewrk, sgewrk, false, false>(); }
void opclt() { colcompare<cltwrk, sltwrk, false, false>(); }
void opcle() { colcompare<clewrk, slewrk, false, false>(); }
void opcand() { opcolon<candwrk>(); }
void opcor() { opcolon<corwrk>(); }

}  // namespace talvo
