// Kova built-ins that tell what a value is (rows, cols, length, eltype,
// orgtype, the is-type tests, sizeof, reference counts, missingof) and that
// build elementary matrices (I, J, J2, rowshape, colshape, diagonal,
// _fillmissing); the index conversion getidx0 and the argument checks are
// in kova_bicheck.h.
#include <cmath>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/settings.h"
#include "engine/kova/builtins/kova_bicheck.h"

namespace talvo {

using namespace kovabi;

namespace {

// One body for the three size queries; What indexes kNames and picks the value, so both must be
// kept in step with the instances installed at the end.
template <int What>
void bidims(int n) {
    static const char* const kNames[] = {"rows()", "cols()", "length()"};
    mvm.m_xeqerrid = kNames[What];
    const mobjdf* x = arg(n, 0);
    if (notmat(x)) return;
    const double v = What == 0 ? x->rows : What == 1 ? x->cols : static_cast<double>(nel(x));
    resultdbl(n, v);
}

void bieltype(int n) {
    mvm.m_xeqerrid = "eltype()";
    const mobjdf* x = arg(n, 0);
    // In a function the type code to show is in cols, while in a matrix it is in eltype, so the
    // two cases need different name tables.
    resultstr(n, mo_isfcn(x) ? fcneltypestr(x->cols) : mateltypestr(x->eltype));
}

void biorgtype(int n) {
    mvm.m_xeqerrid = "orgtype()";
    const mobjdf* x = arg(n, 0);
    const char* w;
    if (mo_isfcn(x)) {
        static const char* const kOrg[] = {"matrix", "scalar", "vector", "rowvector", "colvector", "void"};
        // In a function eltype is an index into kOrg; the range test keeps an unexpected code from
        // reading past the six names.
        w = x->eltype >= 0 && x->eltype <= 5 ? kOrg[x->eltype] : "unknown";
    } else if (x->rows == 1) {
        // Just the counts decide, so empty matrices have a type too: 1 x 0 is a rowvector, 0 x 1 a
        // colvector and 0 x 0 a matrix.
        w = x->cols == 1 ? "scalar" : "rowvector";
    } else {
        w = x->cols == 1 ? "colvector" : "matrix";
    }
    resultstr(n, w);
}

// A function's code fields hold its declared type, not an element type:
// the tests answer 0 for it.
template <int Eltype>
void verclass(int n) {
    const mobjdf* x = arg(n, 0);
    resultdbl(n, !mo_isfcn(x) && x->eltype == Eltype);
}

void biisrealonly(int n) {
    mvm.m_xeqerrid = "isrealvalues()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x) || notnum(x)) return;
    // A real matrix answers 1 without a scan. For a complex one the scan stops at the first
    // imaginary part that is neither 0 nor missing.
    int v = 1;
    if (iscx(x))
        for (i64 k = 0; k < nel(x) && v; ++k) {
            const double im = dbl(x)[nel(x) + k];
            v = im == 0.0 || miss(im);
        }
    resultdbl(n, v);
}

void bisizeof(int n) { resultdbl(n, static_cast<double>(m_objsize(arg(n, 0)))); }

// The holders of the argument other than its own argument slot. A named
// variable is also held by the frame slot its name was looked up into; that
// slot is not a holder the user made, so a variable referred to by its name
// alone gives 1, as a local does.
void bisys_linkcount(int n) {
    mvm.m_xeqerrid = "sys_linkcount()";
    const mobjdf* x = arg(n, 0);
    // Takes off the reference held by the argument slot of this very call.
    double held = static_cast<double>(x->refcount) - 1;
    if (x->level == -1 && !mo_isfcn(x)) {
        // m_stak points at the last argument, so this is the first of the n argument slots, and
        // the search covers the frame up to it but not the arguments. The break takes off one slot
        // at most: a refcount of 3 with a hit in the frame gives 3 - 1 - 1 = 1.
        mobjdf* const* const args = mvm.m_stak - n + 1;
        for (mobjdf* const* s = mvm.m_stakbase + m_rt.framebase; s < args; ++s)
            if (*s == x) {
                held -= 1;
                break;
            }
    }
    resultdbl(n, held);
}

void bifavorspeed(int n) {
    mvm.m_xeqerrid = "favorspeed()";
    resultdbl(n, kovaset.m_speed ? 1 : 0);
}

void bimissingof(int n) {
    mvm.m_xeqerrid = "missingof()";
    const mobjdf* x = arg(n, 0);
    if (notmat(x)) return;
    mobjdf* r = m_mkmat(m_tname, x->eltype, 1, 1);
    if (!r) return;
    // Just numeric results are set here; for other element types the cell stays as m_mkmat() made
    // it.
    if (isreal(r)) dbl(r)[0] = kKovaMisval;
    // In a 1x1 complex matrix the real part is at 0 and the imaginary part at 1.
    if (iscx(r)) dbl(r)[0] = dbl(r)[1] = kKovaMisval;
    result(n, r);
}

void bi_fillwithmissing(int n) {
    mvm.m_xeqerrid = "_fillmissing()";
    mobjdf* x = arg(n, 0);
    // The argument itself is filled, and no new matrix is made; a nonzero answer from
    // fillwithmissing() ends the call before the arguments are popped.
    if (notmat(x) || notarray(x) || fillwithmissing(x)) return;
    popoff(n);
    opldvoid();
}

void biidmat(int n) {
    mvm.m_xeqerrid = "I()";
    if (brk()) return;
    i64 rows, cols;
    if (n == 1) {
        const mobjdf* a = arg(n, 0);
        if (notindexarg(a)) return;
        // A single argument gives a square matrix.
        rows = cols = getidx0(a);
    } else {
        const mobjdf* a = arg(n, 0);
        const mobjdf* b = arg(n, 1);
        if (notindexarg(b) || notindexarg(a)) return;
        rows = getidx0(a);
        // getidx0() reports failure through m_xrc and not through its value, so this must be
        // tested before rows is used. A missing column count is refused here, ahead of its own
        // conversion.
        if (xrcstate.m_xrc || miss(dbl(b)[0])) return void(fail(3300));
        cols = getidx0(b);
    }
    // Covers the conversion of the single argument as well as that of the column count.
    if (xrcstate.m_xrc) return;
    mobjdf* r = m_mkmat(m_tname, kElReal, static_cast<i32>(rows), static_cast<i32>(cols));
    if (!r) return;
    // Just the diagonal is written; the other cells rely on m_mkmat() having cleared them. I(2, 3)
    // sets cells 0 and 1 * 3 + 1 = 4.
    for (i64 i = 0; i < std::min(rows, cols); ++i) dbl(r)[i * cols + i] = 1.0;
    result(n, r);
}

// Fills r (r x c cells of v's eltype) with copies of the 1x1 array v.
int fillcells(mobjdf* r, const mobjdf* v) {
    const i64 n = nel(r);
    switch (v->eltype) {
    case kElReal:
        for (i64 k = 0; k < n; ++k) dbl(r)[k] = dbl(v)[0];
        return 0;
    case kElComplex:
        for (i64 k = 0; k < n; ++k) {
            // r keeps its real parts in cells 0 to n - 1 and its imaginary parts from n on, while
            // the 1x1 v has them at 0 and 1.
            dbl(r)[k] = dbl(v)[0];
            dbl(r)[n + k] = dbl(v)[1];
        }
        return 0;
    case kElString: {
        // A null cell ends the loop at once and leaves the cells of r as they were made.
        const mstrdf* c = cells(v)[0];
        // A failure can leave r partly filled; r stays with the caller, which has to free it.
        for (i64 k = 0; k < n && c; ++k)
            if (selreplace(r, k, ctext(c), clen(c))) return 1;
        return 0;
    }
    case kElPointer: {
        // Each cell refers to the same target, which may be null; the target is not copied.
        mobjdf* t = static_cast<mobjdf* const*>(v->data)[0];
        for (i64 k = 0; k < n; ++k) pelreplace(r, k, t);
        return 0;
    }
    case kElStruct:
        for (i64 k = 0; k < n; ++k)
            if (copyastruct(static_cast<mobjdf**>(r->data) + k, static_cast<mobjdf* const*>(v->data)[0])) return 1;
        return 0;
    default: return fail(3999);
    }
}

void bifilmat(int n) {
    mvm.m_xeqerrid = "J()";
    if (brk()) return;
    const mobjdf* r = arg(n, 0);
    const mobjdf* c = arg(n, 1);
    const mobjdf* v = arg(n, 2);
    if (notmat(r) || notmat(c) || notmat(v) || notarray(r) || notarray(c) || not1x1(r) || not1x1(c) ||
        notrealarg(r) || notrealarg(c))
        return;
    const i64 R = getidx0(r);
    // The error state is tested after each conversion, so a bad row count ends the call before the
    // column count is converted.
    if (xrcstate.m_xrc) return;
    const i64 C = getidx0(c);
    if (xrcstate.m_xrc) return;
    mobjdf* res;
    // A v that is not a plain 1x1 array is repeated as a block, with R and C counting copies and
    // not cells.
    if (v->vkind || !isscalar(v)) {
        i64 rr = 0, cc = 0;
        // The products are formed with an overflow check and must also fit the 32-bit dimensions.
        // J(2, 3, v) with a 2 x 2 v gives 4 x 6, and the copy at i = 1, j = 2 starts at row 2,
        // column 4.
        if (m_canmultiply(&rr, R, v->rows) || m_canmultiply(&cc, C, v->cols) || rr > 2147483647 ||
            cc > 2147483647)
            return void(fail(3300));
        if (!(res = m_mkmat(m_tname, v->eltype, static_cast<i32>(rr), static_cast<i32>(cc)))) return;
        for (i64 i = 0; i < R; ++i)
            for (i64 j = 0; j < C; ++j)
                if (matcpy_x_x(res, static_cast<i32>(i * v->rows), static_cast<i32>(j * v->cols), v, 0, 0, v->rows,
                               v->cols)) {
                    // res is not yet on the stack, so this function still owns it and must free it
                    // when a copy fails.
                    mo_freemat(res);
                    return;
                }
    } else {
        if (!(res = m_mkmat(m_tname, v->eltype, static_cast<i32>(R), static_cast<i32>(C)))) return;
        if (fillcells(res, v)) {
            mo_freemat(res);
            return;
        }
    }
    result(n, res);
}

void bifilmat2(int n) {
    mvm.m_xeqerrid = "J2()";
    if (brk()) return;
    const mobjdf* v = arg(n, 0);
    const mobjdf* r = arg(n, 1);
    const mobjdf* c = arg(n, 2);
    // The value comes first here and last in J(), and it must be 1x1, so there is no repeating of
    // blocks.
    if (notmat(v) || notmat(r) || notmat(c) || notarray(v) || notarray(r) || notarray(c) || not1x1(v) ||
        not1x1(r) || not1x1(c) || notrealarg(r) || notrealarg(c))
        return;
    const i64 R = getidx0(r);
    if (xrcstate.m_xrc) return;
    const i64 C = getidx0(c);
    if (xrcstate.m_xrc) return;
    // Tested before the result is made: pointers and structures, which J() can fill, end with 3999
    // here.
    if (!isnum(v) && !isstr(v)) return void(fail(3999));
    mobjdf* res = m_mkmat(m_tname, v->eltype, static_cast<i32>(R), static_cast<i32>(C));
    if (!res) return;
    if (fillcells(res, v)) {
        mo_freemat(res);
        return;
    }
    result(n, res);
}

template <bool Rows>
void bireshape(int n) {
    mvm.m_xeqerrid = Rows ? "rowshape()" : "colshape()";
    mobjdf* x = arg(n, 0);
    const mobjdf* d = arg(n, 1);
    if (notmat(x) || notarray(x) || notindexarg(d)) return;
    const i64 k = getidx0(d);
    if (xrcstate.m_xrc) return;
    // k has to be read before this, since d goes with the pop. Afterwards x is the one argument
    // left, which is why result() is called with 1 and not n.
    m_popfree();  // the count goes first
    const i64 total = nel(x);
    i64 other = 0;
    // The test of k > 0 protects the division. With 12 elements, k = 3 gives 3 x 4 from rowshape()
    // and 4 x 3 from colshape(), and k = 5 fails since 12 % 5 is 2. A k of 0 is accepted just for
    // an empty x and gives 0 x 0.
    if (k > 0) {
        if (total % k != 0 || total / k > 2147483647) return void(fail(3300));
        other = total / k;
    } else if (total != 0) {
        return void(fail(3300));
    }
    mobjdf* res = m_mkmat(m_tname, x->eltype, 1, 1);
    if (!res) return;
    if (cpymat(res, x, true)) {
        mo_freemat(res);
        return;
    }
    // Just the two counts change; the elements keep their row-by-row order. That is valid because
    // k * other equals the number of elements copied.
    res->rows = static_cast<i32>(Rows ? k : other);
    res->cols = static_cast<i32>(Rows ? other : k);
    result(1, res);
}

void bidiagonal(int n) {
    mvm.m_xeqerrid = "diagonal()";
    const mobjdf* a = arg(n, 0);
    if (notmat(a) || notnum(a) || brk()) return;
    const i32 k = std::min(a->rows, a->cols);
    // The loop writes each cell, both planes included, so the result needs no cleared storage. A
    // matrix without rows or columns gives 0 x 1.
    mobjdf* r = m_mktmpnz(a->eltype, k, 1);
    if (!r) return;
    for (i32 i = 0; i < k; ++i) {
        dbl(r)[i] = rel(a, i, i);
        // The imaginary parts start at k in r but at nel(a) in a: for a 2 x 3 matrix and i = 1
        // this reads cell 6 + 4 = 10.
        if (iscx(a)) dbl(r)[k + i] = dbl(a)[nel(a) + i64{i} * a->cols + i];
    }
    result(n, r);
}

}  // namespace

// Each template instance gets a slot of its own, so a new value of What or Eltype needs both an
// instance and an entry here.
void kova_bi_info_install() {
    cbilist[1] = bidims<0>;
    cbilist[2] = bidims<1>;
    cbilist[83] = bidims<2>;
    cbilist[44] = bieltype;
    cbilist[121] = biorgtype;
    cbilist[10] = verclass<kElReal>;
    cbilist[72] = verclass<kElComplex>;
    cbilist[11] = verclass<kElString>;
    cbilist[221] = verclass<kElPointer>;
    cbilist[296] = biisrealonly;
    cbilist[3] = bisizeof;
    cbilist[300] = bisys_linkcount;
    cbilist[298] = bifavorspeed;
    cbilist[290] = bimissingof;
    cbilist[299] = bi_fillwithmissing;
    cbilist[7] = biidmat;
    cbilist[8] = bifilmat;
    cbilist[113] = bifilmat2;
    cbilist[9] = bireshape<true>;
    cbilist[359] = bireshape<false>;
    cbilist[302] = bidiagonal;
}

}  // namespace talvo
