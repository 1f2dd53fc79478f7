// Kova joins ("," and "\"), range subscripts x[|e|] and their stores, the
// range operators ".." and "::", and list subscripts x[e] and x[e1, e2]
// with their stores into variables and computed targets.
#include <cmath>
#include <vector>

#include "engine/kova/vm/kova_elcpy.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/kova/vm/kova_opsupport.h"

namespace talvo {

using namespace kovaop;

namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

// The variable in the slot named by the instruction word after the opcode.
mobjdf* slotarg() {
    // The slot number is the word after the opcode. Moving ip onto it here means the operand
    // counts as consumed even when the slot turns out to be bad, so this must run once per store
    // instruction.
    const i32 k = mvm.m_ops[m_rt.ip + 1];
    m_rt.ip += 1;
    mobjdf* m = m_frameslot(k);
    if (!m) xrcstate.m_xrc = kXrcBadSlot;
    return m;
}

// Puts res in place of the n topmost entries (res is none of them).
void replaceops(int n, mobjdf* res) {
    // One entry fewer than n is popped; the last is released in place and its stack slot takes
    // res. With n = 3, two entries go and the third is overwritten. Pointers a caller holds to its
    // operands must not be used afterwards, as this may have freed them.
    for (int k = 1; k < n; ++k) m_popfree();
    mo_release(*mvm.m_stak);
    *mvm.m_stak = res;
    // The stack's own hold on res is counted here, because the slot is written directly and not
    // through m_push.
    res->refcount += 1;
}

// Releases and pops the n topmost entries, then the entry below them stays.
void popn(int n) {
    for (int k = 0; k < n; ++k) m_popfree();
}

// A 1x1 passes as well, so code that treats single elements apart needs its own isscalar test.
bool isvec(const mobjdf* m) { return m->rows == 1 || m->cols == 1; }

// --- joins -------------------------------------------------------------

// The element type of a join, or 1 when the pairing cannot be joined.
int jointype(const mobjdf* a, const mobjdf* b) {
    // Real and complex mix and widen to complex; pointers, structs and strings join only with
    // their own type. The value 1 doubles as the refusal, so no element type returned here may be
    // equal to it.
    const int x = a->eltype, y = b->eltype;
    if (x == kElReal && y == kElReal) return kElReal;
    if ((x == kElReal || x == kElComplex) && (y == kElReal || y == kElComplex)) return kElComplex;
    if (x == y && (x == kElPointer || x == kElStruct || x == kElString)) return x;
    return 1;
}

// Joins the two top entries, the lower one first. With beside set the rows must agree and the
// columns add up, otherwise the other way round. The checks and the copying finish before the
// operands are given up, so an error leaves both on the stack.
void join(bool beside) {
    mobjdf* l = mvm.m_stak[-1];
    mobjdf* r = mvm.m_stak[0];
    if (mo_isfcn(l) || mo_isfcn(r)) return void(fail(3102));
    if (beside ? l->rows != r->rows : l->cols != r->cols) return void(fail(3200));
    const int el = jointype(l, r);
    if (el == 1) return void(fail(3250));
    // The sum is taken in 64 bits because two valid dimensions can pass the 32-bit limit:
    // 2000000000 + 2000000000 is 4000000000, which is refused with 3900 instead of wrapping.
    const i64 total = beside ? i64{l->cols} + r->cols : i64{l->rows} + r->rows;
    if (total > 2147483647) return void(fail(3900));
    const i32 rows = beside ? l->rows : static_cast<i32>(total);
    const i32 cols = beside ? static_cast<i32>(total) : l->cols;
    mobjdf* res = m_mkmat(m_tname, el, rows, cols);
    if (!res) return;
    int rc;
    // When stacking, l fills the leading rows of res at full width, so a real array that is no
    // view can go over in one piece. Beside each other, the rows of l and r alternate in storage
    // and need the block copy.
    if (!beside && el == kElReal && !l->vkind)
        rc = matcpy_ra_ra_full(res, l, l->rows, l->cols);
    else
        rc = matcpy_x_x(res, 0, 0, l, 0, 0, l->rows, l->cols);
    // The second operand starts where the first ends: at row l->rows when stacking, at column
    // l->cols when placed beside.
    if (!rc) rc = matcpy_x_x(res, beside ? 0 : l->rows, beside ? l->cols : 0, r, 0, 0, r->rows, r->cols);
    // The result is not on the stack yet, so it has to be freed here.
    if (rc) {
        mo_freemat(res);
        return;
    }
    qppp(res);
}

// --- range subscripts --------------------------------------------------

// The 0-based index of v against a dimension of length n: -1 unspecified
// (missing), -2 invalid (3301 set).
i64 getsub(double v, i64 n) {
    // Missing has to be recognised before the range test, since the caller turns it into the first
    // or last index depending on which end it stands for.
    if (miss(v)) return -1;
    // The bounds are tested before the cast, so the conversion cannot overflow, and the negated
    // form also refuses a NaN. Fractions are cut off before comparing with n: for n = 3, a
    // subscript of 3.9 counts as 3 and gives index 2. The list subscripts compare the uncut value
    // and refuse it.
    if (!(v >= 1.0 && v < 2147483647.0) || static_cast<i64>(v) > n) {
        xrcstate.m_xrc = 3301;
        return -2;
    }
    return static_cast<i64>(v) - 1;
}

// Both corners are 0-based and inclusive, so r0 = 1 and r1 = 3 make three rows. setsub hands out
// only ranges with at least one row and one column.
struct range {
    i64 r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    i32 rows() const { return static_cast<i32>(r1 - r0 + 1); }
    i32 cols() const { return static_cast<i32>(c1 - c0 + 1); }
};

// The block of x named by the subscript matrix e; false with 3301.
bool setsub(range* g, const mobjdf* x, const mobjdf* e) {
    // fail records the code and returns nonzero, so its negation is the false this function
    // reports.
    if (e->rows < 1 || e->rows > 2 || e->cols < 1 || e->cols > 2) return !fail(3301);
    i64 r0, c0, r1, c1;
    const i64 R = x->rows, C = x->cols;
    // A one-column subscript gives the first and last element along a vector, and a single row
    // uses the same value for both. For a 1x5 x, the column (2, 4) names columns 1 to 3 counted
    // from 0. A matrix with several rows and columns has no single direction and is refused.
    if (e->cols == 1) {
        const double a = rel(e, i64{0});
        const double b = e->rows == 2 ? rel(e, i64{1}) : a;
        if (x->rows == 1) {
            r0 = r1 = 0;
            c0 = getsub(a, C);
            c1 = getsub(b, C);
            if (c0 == -1) c0 = 0;
            if (c1 == -1) c1 = C - 1;
        } else if (x->cols == 1) {
            c0 = c1 = 0;
            r0 = getsub(a, R);
            r1 = getsub(b, R);
            if (r0 == -1) r0 = 0;
            if (r1 == -1) r1 = R - 1;
        } else {
            return !fail(3301);
        }
    } else {
        // Here the first row of e is the upper left corner and the second the lower right. With
        // one row both corners read the same pair, so a missing entry opens that whole dimension:
        // for a 4x5 x, (missing, 3) gives rows 0 to 3 of column 2, a 4x1 block.
        const bool two = e->rows == 2;
        r0 = getsub(rel(e, i64{0}), R);
        c0 = getsub(rel(e, i64{1}), C);
        r1 = getsub(rel(e, i64{two ? 2 : 0}), R);
        c1 = getsub(rel(e, i64{two ? 3 : 1}), C);
        if (r0 == -1) r0 = 0;
        if (c0 == -1) c0 = 0;
        if (r1 == -1) r1 = R - 1;
        if (c1 == -1) c1 = C - 1;
    }
    // An invalid subscript left -2 in one of the corners, which the replacements above do not
    // touch; the error code is what stops it. This relies on no error being pending on entry.
    if (xrcstate.m_xrc) return false;
    // Besides reversed corners this catches empty dimensions: with R = 0 a missing pair becomes r0
    // = 0 and r1 = -1.
    if (r1 < r0 || c1 < c0) return !fail(3301);
    *g = {r0, c0, r1, c1};
    return true;
}

// Refusing views here is what lets oprsubscr read the subscript directly through dbl(e).
bool checksubmat(const mobjdf* e) {
    if (e->vkind) return !fail(3103);
    if (!isreal(e)) return !fail(3253);
    return true;
}

// Stores v into the block of target that e names. The shapes must match exactly, so a scalar is
// not spread over a larger block, and the target is untouched until that has been checked.
int oprstosmatu(mobjdf* target, const mobjdf* v, const mobjdf* e) {
    if (!checksubmat(e) || brk()) return 1;
    range g;
    if (!setsub(&g, target, e)) return 1;
    if (v->rows != g.rows() || v->cols != g.cols()) return fail(3301);
    return matcpy_x_x(target, static_cast<i32>(g.r0), static_cast<i32>(g.c0), v, 0, 0, g.rows(), g.cols());
}

// --- range operators ---------------------------------------------------

void oprcwrk(bool row) {
    // The operator's name is set for the time of the work and cleared only at the normal end, so
    // it is still there after an error return.
    mvm.m_xeqerrid = row ? ".." : "::";
    if (brk()) return;
    const mobjdf* a = mvm.m_stak[-1];
    const mobjdf* b = mvm.m_stak[0];
    if (mo_isfcn(a) || mo_isfcn(b)) return void(fail(3102));
    if (!isreal(a) || !isreal(b)) return void(fail(3253));
    if (!isscalar(a) || !isscalar(b)) return void(fail(3204));
    // Both values are read out before the pop, which may free the matrices they come from. Errors
    // found later therefore leave the stack without the two operands.
    const double x = rel(a, i64{0}), y = rel(b, i64{0});
    popn(2);
    if (miss(x) || miss(y)) {
        pushdbl(kKovaMisval);
    } else if (x == y) {
        pushdbl(y);
    } else {
        const double d = y - x;
        // Bounding the distance first keeps the conversion to 64 bits defined. The count follows
        // from the truncated distance: 1 to 4 gives 4 entries, 1.5 to 4 has distance 2.5 and gives
        // 3 (1.5, 2.5, 3.5), and 5 to 2 gives 4 going down.
        if (!(d >= -2147483648.0 && d <= 2147483647.0)) return void(fail(3300));
        // The count in 64 bits: |trunc(d)| + 1 reaches 2147483649.
        const i64 n = static_cast<i64>(std::fabs(std::trunc(d))) + 1;
        if (n > 2147483647) return void(fail(3300));
        const double step = d > 0 ? 1.0 : -1.0;
        mobjdf* res = m_mktmpnz(kElReal, row ? 1 : static_cast<i32>(n), row ? static_cast<i32>(n) : 1);
        if (!res) return;
        double* p = dbl(res);
        // The limit is 2^52. Starting below it and moving by less than 2^32, the values stay under
        // 2^53, where doubles hold whole numbers exactly.
        if (x == std::trunc(x) && std::fabs(x) < 4503599627370496.0) {
            // Whole numbers: x + k is what the running sum gives, without
            // the chain of additions.
            p[0] = x;
            for (i32 k = 1; k < static_cast<i32>(n); ++k) p[k] = x + step * static_cast<double>(k);
        } else {
            // With a fractional start the additions may round, so x + k * step could differ in the
            // last bits; the running sum is kept as the definition of the result.
            double v = x;
            for (i64 k = 0; k < n; ++k, v += step) p[k] = v;
        }
        // A failed push leaves res without an owner, so it is freed here.
        if (!m_push(res)) return mo_freemat(res);
    }
    mvm.m_xeqerrid = nullptr;
}

// --- list subscripts ---------------------------------------------------

// The 0-based indices a list names in a dimension of length n; the all-flag
// is set by a single missing value. -1 with 3301.
i64 fillinidx(std::vector<i64>* idx, bool* all, const mobjdf* e, i64 n) {
    const i64 m = nel(e);
    *all = false;
    idx->clear();
    // An empty list is valid and names nothing; callers get 0, not the error value.
    if (m == 0) return 0;
    // The full index list is built even though the flag is set, so a caller may ignore the flag
    // and still get the right elements. Only a lone missing value has this meaning; in a longer
    // list it faces the range test below.
    if (m == 1 && miss(rel(e, i64{0}))) {
        *all = true;
        idx->resize(static_cast<std::size_t>(n));
        for (i64 k = 0; k < n; ++k) (*idx)[static_cast<std::size_t>(k)] = k;
        return n;
    }
    idx->resize(static_cast<std::size_t>(m));
    for (i64 k = 0; k < m; ++k) {
        const double v = rel(e, k);
        // The test is on the uncut value: with n = 3, 2.7 becomes index 1 but 3.5 is refused. The
        // call to fail is there for the error code, as both arms give -1.
        if (!(v >= 1.0 && v <= static_cast<double>(n))) return fail(3301) ? -1 : -1;
        (*idx)[static_cast<std::size_t>(k)] = static_cast<i64>(v) - 1;
    }
    return m;
}

// A list that names consecutive indices upwards (1::n, a single missing
// value for all) is copied as one block: its length, and in *first the
// 0-based start; -1 for any other list (fractions, views), which the general
// path reads and checks. Only for element types whose elements copy as
// values.
i64 runof(const mobjdf* e, i64 n, i64* first) {
    const i64 m = nel(e);
    if (m == 1 && miss(rel(e, i64{0}))) {
        *first = 0;
        // An empty dimension is no run, so it takes the general path, which builds the empty
        // result.
        return n > 0 ? n : -1;
    }
    // The elements are read directly from storage below, which a view does not allow.
    if (m < 1 || e->vkind) return -1;
    const double* v = dbl(e);
    const double v0 = v[0];
    // Checking the first and the last index is enough once the steps are known to be 1. For the
    // list 3, 4, 5 and n = 5, 3 + 2 is within 5, so the start is 2 and the length 3.
    if (!(v0 >= 1.0 && v0 + static_cast<double>(m - 1) <= static_cast<double>(n)) || v0 != std::trunc(v0))
        return -1;
    // Each element one above the one before: with a whole first number of
    // at most 2^31 the difference is exact, so the list is v0, v0 + 1, ...
    // (one test per element, without a branch that leaves early).
    int off = 0;
    // A list such as 3, 5, 4 sets the flag at its second element. The result is only looked at
    // after the loop.
    for (i64 k = 1; k < m; ++k) off |= v[k] - v[k - 1] != 1.0;
    if (off) return -1;
    *first = static_cast<i64>(v0) - 1;
    return m;
}

// Decides whether the list reads may try runof. Pointers and structs are left out, so longer lists
// over them go through oplsubscr_4.
bool copiesbyvalue(const mobjdf* x) {
    return x->eltype == kElReal || x->eltype == kElComplex || x->eltype == kElString;
}

// One element of x copied into element (ri, rj) of the new matrix res.
int getel(mobjdf* res, i32 ri, i32 rj, const mobjdf* x, i32 xi, i32 xj) {
    // Elements lie row by row, and the position is computed in 64 bits because rows times columns
    // can exceed 32.
    const i64 rk = i64{ri} * res->cols + rj, xk = i64{xi} * x->cols + xj;
    switch (x->eltype) {
    case kElReal: dbl(res)[rk] = rel(x, xi, xj); return 0;
    case kElComplex:
        // A complex matrix stores its real parts first and its imaginary parts after them. In a
        // 2x2 result, element 1 has its real part at 1 and its imaginary part at 4 + 1 = 5.
        dbl(res)[rk] = dbl(x)[xk];
        dbl(res)[nel(res) + rk] = dbl(x)[nel(x) + xk];
        return 0;
    case kElString: return x->vkind ? elcpy_sa_sv(res, ri, rj, x, xi, xj) : elcpy_sa_sa(res, ri, rj, x, xi, xj);
    case kElPointer:
    case kElStruct: pelreplace(res, rk, static_cast<mobjdf* const*>(x->data)[xk]); return 0;
    default: return fail(3999);
    }
}

// A new 1x1 holding element (i, j) of x, or the block given by a copy.
mobjdf* element(const mobjdf* x, i32 i, i32 j) {
    // Element types getel cannot copy are refused before anything is allocated.
    if (x->eltype != kElReal && x->eltype != kElComplex && x->eltype != kElString && !isptrorstc(x)) {
        xrcstate.m_xrc = 3999;
        return nullptr;
    }
    mobjdf* res = m_mkmat(m_tname, x->eltype, 1, 1);
    if (res && getel(res, 0, 0, x, i, j)) {
        mo_freemat(res);
        return nullptr;
    }
    return res;
}

// A new matrix holding the nr x nc block of x at (i, j); the copy fills
// every element, so numbers are not cleared first.
mobjdf* block(const mobjdf* x, i32 i, i32 j, i32 nr, i32 nc) {
    // Null stands for a failed allocation and for a failed copy alike, so callers need only test
    // the pointer and leave their operands on the stack.
    mobjdf* res = m_mktmpnz(x->eltype, nr, nc);
    if (res && matcpy_x_x(res, 0, 0, x, i, j, nr, nc)) {
        mo_freemat(res);
        return nullptr;
    }
    return res;
}

// Builds the nr x nc matrix of the listed rows and columns, in list order and with repeats: rows
// 2, 2, 1 give three rows. With callflag set, ci is not read and nc must equal x->cols, since
// whole rows are copied.
mobjdf* oplsubscr_4(const mobjdf* x, const std::vector<i64>& ri, bool callflag, const std::vector<i64>& ci,
                    i64 nr, i64 nc) {
    mobjdf* res = m_mkmat(m_tname, x->eltype, static_cast<i32>(nr), static_cast<i32>(nc));
    // An empty list gives a real result with a zero dimension, not an error.
    if (!res || nr == 0 || nc == 0) return res;
    for (i64 k = 0; k < nr; ++k) {
        int rc = 0;
        if (callflag) {
            rc = matcpy_x_x(res, static_cast<i32>(k), 0, x, static_cast<i32>(ri[k]), 0, 1, x->cols);
        } else {
            for (i64 l = 0; l < nc && !rc; ++l)
                rc = getel(res, static_cast<i32>(k), static_cast<i32>(l), x, static_cast<i32>(ri[k]),
                           static_cast<i32>(ci[l]));
        }
        if (rc) {
            mo_freemat(res);
            return nullptr;
        }
    }
    return res;
}

// One element of v (1x1) stored into element (i, j) of target.
int stoel(mobjdf* t, i32 i, i32 j, const mobjdf* v) {
    // The target keeps its element type, so the value must fit it: a complex target takes a real
    // value and a pointer target takes a struct, but a real target takes no complex and a struct
    // target no plain pointer.
    const int ve = v->eltype;
    // A view is written through its own store functions, as its elements are not at the row-by-row
    // position used for arrays below. Views that are not real accept only strings.
    if (t->vkind) {
        if (t->eltype == kElReal) {
            if (ve != kElReal) return fail(3253);
            v_sto_el(t, i, j, rel(v, i64{0}));
            return 0;
        }
        return ve == kElString ? elcpy_sv_s(t, i, j, v, 0, 0) : fail(3254);
    }
    switch (t->eltype) {
    case kElReal:
        if (ve != kElReal) return fail(3253);
        dbl(t)[i64{i} * t->cols + j] = rel(v, i64{0});
        return 0;
    case kElComplex:
        if (ve == kElComplex) return elcpy_ca_ca(t, i, j, v, 0, 0);
        return ve == kElReal ? elcpy_ca_r(t, i, j, v, 0, 0) : fail(3250);
    case kElPointer:
        if (!isptrorstc(v)) return fail(3257);
        pelreplace(t, i64{i} * t->cols + j, static_cast<mobjdf* const*>(v->data)[0]);
        return 0;
    case kElStruct: return ve == kElStruct ? elcpy_stc_stc(t, i, j, v, 0, 0) : fail(3259);
    case kElString: return ve == kElString ? elcpy_sa_s(t, i, j, v, 0, 0) : fail(3254);
    default: return fail(3999);
    }
}

// Stores v row by row into the listed places. If an index repeats, the later value stays: 5 and 6
// stored at indices 2, 2 leave 6. An error in the middle returns at once and does not undo the
// elements already stored.
int oplstosmat_4(mobjdf* t, const mobjdf* v, const std::vector<i64>& ri, bool callflag,
                 const std::vector<i64>& ci, i64 nr, i64 nc) {
    if (v->rows != nr || v->cols != nc) return fail(3301);
    for (i64 k = 0; k < nr; ++k) {
        // With the whole width named, each row is one copy and ci is not needed. For zero columns
        // the loop below simply does nothing.
        if (callflag && nc > 0) {
            if (matcpy_x_x(t, static_cast<i32>(ri[k]), 0, v, static_cast<i32>(k), 0, 1, static_cast<i32>(nc)))
                return 1;
            continue;
        }
        for (i64 l = 0; l < nc; ++l)
            if (elcpy_x_x(t, static_cast<i32>(ri[k]), static_cast<i32>(ci[l]), v, static_cast<i32>(k),
                          static_cast<i32>(l)))
                return 1;
    }
    return 0;
}

// Store into a vector by one list. The list may lie either way, but the value must lie the same
// way as the target.
int oplstosmat1u(mobjdf* t, const mobjdf* v, const mobjdf* e) {
    if (!isvec(t) || !isvec(e)) return fail(3201);
    if (!isreal(e)) return fail(3253);
    const i64 n = nel(t);
    if (isscalar(e)) {
        const double x = rel(e, i64{0});
        if (miss(x)) {
            if (v->rows != t->rows || v->cols != t->cols) return fail(3200);
            return matcpy_x_x(t, 0, 0, v, 0, 0, t->rows, t->cols);
        }
        // This also refuses an empty target, so the division by t->cols below is not reached with
        // zero columns.
        if (!(x >= 1.0 && x <= static_cast<double>(n))) return fail(3301);
        if (!isscalar(v)) return fail(3200);
        const i64 k = static_cast<i64>(x) - 1;
        // The linear index is split by the width: k = 3 is column 3 of a 1x5 target and row 3 of a
        // 5x1 target.
        return stoel(t, static_cast<i32>(k / t->cols), static_cast<i32>(k % t->cols), v);
    }
    // Only the direction is checked here; oplstosmat_4 compares the length with the list.
    if (t->rows == 1 ? v->rows != 1 : v->cols != 1) return fail(3200);
    std::vector<i64> idx, zero{0};
    bool all = false;
    const i64 m = fillinidx(&idx, &all, e, n);
    if (m < 0) return 1;
    if (t->rows == 1) return oplstosmat_4(t, v, zero, false, idx, 1, m);
    return oplstosmat_4(t, v, idx, false, zero, m, 1);
}

// Row or column choice of a 1x1 subscript: -1 all, else the 0-based index;
// -2 with 3301.
i64 onesub(const mobjdf* e, i64 n) {
    // Unlike getsub, this compares before cutting off the fraction, so a single list subscript
    // follows the same bounds as fillinidx.
    const double v = rel(e, i64{0});
    if (miss(v)) return -1;
    if (!(v >= 1.0 && v <= static_cast<double>(n))) return fail(3301) ? -2 : -2;
    return static_cast<i64>(v) - 1;
}

// Two single subscripts are handled without building lists, with a missing one opening its whole
// dimension. Otherwise both are taken as lists and every pairing of them is stored: rows 1, 3 and
// a missing column on a 3x4 target need a 2x4 value.
int oplstosmat2u(mobjdf* t, const mobjdf* v, const mobjdf* e1, const mobjdf* e2) {
    if (!isreal(e1) || !isreal(e2)) return fail(3253);
    if (isscalar(e1) && isscalar(e2)) {
        const i64 r = onesub(e1, t->rows);
        if (r == -2) return 1;
        const i64 c = onesub(e2, t->cols);
        if (c == -2) return 1;
        if (r < 0 && c < 0) {
            if (v->rows != t->rows || v->cols != t->cols) return fail(3200);
            return matcpy_x_x(t, 0, 0, v, 0, 0, t->rows, t->cols);
        }
        if (r < 0) {
            if (v->rows != t->rows || v->cols != 1) return fail(3200);
            return matcpy_x_x(t, 0, static_cast<i32>(c), v, 0, 0, t->rows, 1);
        }
        if (c < 0) {
            if (v->rows != 1 || v->cols != t->cols) return fail(3200);
            return matcpy_x_x(t, static_cast<i32>(r), 0, v, 0, 0, 1, t->cols);
        }
        if (!isscalar(v)) return fail(3200);
        return stoel(t, static_cast<i32>(r), static_cast<i32>(c), v);
    }
    if (!isvec(e1) || !isvec(e2)) return fail(3301);
    std::vector<i64> ri, ci;
    bool rall = false, call = false;
    const i64 nr = fillinidx(&ri, &rall, e1, t->rows);
    if (nr < 0) return 1;
    const i64 nc = fillinidx(&ci, &call, e2, t->cols);
    if (nc < 0) return 1;
    // The row flag is not passed on, because ri already holds each row index when all rows are
    // named.
    return oplstosmat_4(t, v, ri, call, ci, nr, nc);
}

// A store whose value is the target itself reads from a duplicate.
template <typename F>
int storewith(mobjdf* t, const mobjdf* v, F store) {
    // Storing in place would read elements already overwritten. For x = (7, 8) stored into its own
    // places (2, 1), the first step puts 7 in place 2 and the second would read that 7 back; with
    // the duplicate the result is (8, 7).
    if (t != v) return store(v);
    mobjdf* dup = m_dupmat(v);
    if (!dup) return 1;
    const int rc = store(dup);
    mo_freemat(dup);
    return rc;
}

// Store opcodes: nsub subscripts on the top, the value below them (and,
// for computed targets, the target between the value and the subscripts).
template <int Nsub, bool Computed, bool Popvalue, typename F>
void storeop(F worker) {
    // For two subscripts and a computed target, the subscripts are at -1 and 0, the target at -2
    // and the value at -3. With a slot target the value moves up to -2.
    mobjdf* t = Computed ? mvm.m_stak[-Nsub] : slotarg();
    if (!t) return;
    mobjdf* v = mvm.m_stak[-Nsub - (Computed ? 1 : 0)];
    // A count of 1 means only the stack holds the target, so the store would vanish with the pop;
    // it is refused with 3011.
    if (Computed && t->refcount == 1) return void(fail(3011));
    if (storewith(t, v, [&](const mobjdf* src) { return worker(t, src); })) {
        // A worker can fail without a code of its own, for instance when the duplicate cannot be
        // made. Setting one here ensures that a failed store is seen as an error.
        if (!xrcstate.m_xrc) xrcstate.m_xrc = 3900;
        return;
    }
    // Popping waits until the worker is done, since it reads the subscripts from the stack. The
    // value is then on top and stays as the result unless Popvalue is set.
    popn(Nsub + (Computed ? 1 : 0));
    if (Popvalue) m_popfree();
}

// These adapters fetch the subscripts from the top of the stack at the time of the call, which is
// why storeop must leave the operands in place.
int rsto(mobjdf* t, const mobjdf* v) { return oprstosmatu(t, v, mvm.m_stak[0]); }
int lsto1(mobjdf* t, const mobjdf* v) { return oplstosmat1u(t, v, mvm.m_stak[0]); }
int lsto2(mobjdf* t, const mobjdf* v) { return oplstosmat2u(t, v, mvm.m_stak[-1], mvm.m_stak[0]); }

}  // namespace

// Two matrices of 2x3 and 2x4 become 2x7 here; opaddr turns 2x3 and 4x3 into 6x3.
void opaddc() { join(true); }
void opaddr() { join(false); }

// Range read x[|e|]. A plain element of a real array is answered at once; missing or invalid
// subscripts drop out of the fast path and are resolved or reported by setsub.
void oprsubscr() {
    const mobjdf* x = mvm.m_stak[-1];
    const mobjdf* e = mvm.m_stak[0];
    if (!checksubmat(e)) return;
    // The fast path: one real element of a real array.
    if (isreal(x) && !x->vkind && e->rows == 1 && (e->cols == 2 || (e->cols == 1 && isvec(x)))) {
        const double a = dbl(e)[0];
        const double b = e->cols == 2 ? dbl(e)[1] : 0.0;
        if (e->cols == 1) {
            const i64 n = nel(x);
            if (a >= 1.0 && a < 2147483647.0 && static_cast<i64>(a) <= n) {
                mobjdf* res = m_mktsmat();
                if (!res) return;
                dbl(res)[0] = dbl(x)[static_cast<i64>(a) - 1];
                return replaceops(2, res);
            }
        } else if (a >= 1.0 && a < 2147483647.0 && static_cast<i64>(a) <= x->rows && b >= 1.0 &&
                   b < 2147483647.0 && static_cast<i64>(b) <= x->cols) {
            mobjdf* res = m_mktsmat();
            if (!res) return;
            // For a 3x4 x and the pair (2, 3) the position is (2 - 1) * 4 + 3 - 1 = 6. Fractions
            // are cut off as in getsub, so both paths pick the same element.
            dbl(res)[0] = dbl(x)[(static_cast<i64>(a) - 1) * x->cols + static_cast<i64>(b) - 1];
            return replaceops(2, res);
        }
    }
    if (brk()) return;
    range g;
    if (!setsub(&g, x, e)) return;
    mobjdf* res = block(x, static_cast<i32>(g.r0), static_cast<i32>(g.c0), g.rows(), g.cols());
    // The operands are given up last, because x and e point into them and an error must leave them
    // in place.
    if (res) replaceops(2, res);
}

// The three forms differ in what remains: this one leaves the value on the stack, the next drops
// it, and the last takes its target from the stack.
void oprstosmat() { storeop<1, false, false>(rsto); }
void oprstosmatp() { storeop<1, false, true>(rsto); }
void oprsstosmat() { storeop<1, true, false>(rsto); }

void oprowto() { oprcwrk(true); }
void opcolto() { oprcwrk(false); }

// One list read from a vector; the result lies the same way as x, whichever way the list lies. A
// single subscript, a consecutive run and a general list are tried in that order.
void oplsubscr1() {
    const mobjdf* x = mvm.m_stak[-1];
    const mobjdf* e = mvm.m_stak[0];
    if (!isvec(e) || !isvec(x)) return void(fail(3201));
    if (!isreal(e)) return void(fail(3253));
    const i64 n = nel(x);
    mobjdf* res = nullptr;
    if (isscalar(e)) {
        const double v = rel(e, i64{0});
        if (miss(v)) {
            res = block(x, 0, 0, x->rows, x->cols);
        } else {
            if (!(v >= 1.0 && v <= static_cast<double>(n))) return void(fail(3301));
            const i64 k = static_cast<i64>(v) - 1;
            res = element(x, static_cast<i32>(k / x->cols), static_cast<i32>(k % x->cols));
        }
    } else if (i64 first = 0, run = copiesbyvalue(x) ? runof(e, n, &first) : -1; run > 0) {
        // A run is one stretch along x, so 3, 4, 5 on a 1x9 row copies the 1x3 block at column 2.
        res = x->rows == 1 ? block(x, 0, static_cast<i32>(first), 1, static_cast<i32>(run))
                           : block(x, static_cast<i32>(first), 0, static_cast<i32>(run), 1);
    } else {
        std::vector<i64> idx, zero{0};
        bool all = false;
        // Lists that runof turned down for being out of range also arrive here, and this call sets
        // their error.
        const i64 m = fillinidx(&idx, &all, e, n);
        if (m < 0) return;
        // The list runs along x's one dimension.
        if (x->rows == 1)
            res = oplsubscr_4(x, zero, false, idx, 1, m);
        else
            res = oplsubscr_4(x, idx, false, zero, m, 1);
    }
    if (res) replaceops(2, res);
}

// Two lists read from a matrix. The row subscript is checked before the column one, so its error
// is the one reported when both are bad.
void oplsubscr() {
    const mobjdf* x = mvm.m_stak[-2];
    const mobjdf* e1 = mvm.m_stak[-1];
    const mobjdf* e2 = mvm.m_stak[0];
    if (!isreal(e1) || !isreal(e2)) return void(fail(3253));
    mobjdf* res = nullptr;
    if (isscalar(e1) && isscalar(e2)) {
        const i64 r = onesub(e1, x->rows);
        if (r == -2) return;
        const i64 c = onesub(e2, x->cols);
        if (c == -2) return;
        if (r < 0 && c < 0)
            res = block(x, 0, 0, x->rows, x->cols);
        else if (r < 0)
            res = block(x, 0, static_cast<i32>(c), x->rows, 1);
        else if (c < 0)
            res = block(x, static_cast<i32>(r), 0, 1, x->cols);
        else
            res = element(x, static_cast<i32>(r), static_cast<i32>(c));
    } else {
        if (!isvec(e1) || !isvec(e2)) return void(fail(3301));
        i64 r0 = 0, c0 = 0;
        const i64 runr = copiesbyvalue(x) ? runof(e1, x->rows, &r0) : -1;
        // The block copy needs runs in both dimensions, so the columns are tested only after the
        // rows have passed.
        const i64 runc = runr > 0 ? runof(e2, x->cols, &c0) : -1;
        if (runc > 0) {
            res = block(x, static_cast<i32>(r0), static_cast<i32>(c0), static_cast<i32>(runr), static_cast<i32>(runc));
            if (res) replaceops(3, res);
            return;
        }
        std::vector<i64> ri, ci;
        bool rall = false, call = false;
        const i64 nr = fillinidx(&ri, &rall, e1, x->rows);
        if (nr < 0) return;
        const i64 nc = fillinidx(&ci, &call, e2, x->cols);
        if (nc < 0) return;
        // When all columns are named, call lets whole rows be copied even if the row list jumps
        // about.
        res = oplsubscr_4(x, ri, call, ci, nr, nc);
    }
    if (res) replaceops(3, res);
}

// The first template argument must match the number of subscripts the chosen worker reads, as
// storeop uses it both to find the value and to pop.
void oplstosmat1() { storeop<1, false, false>(lsto1); }
void oplstosmat1p() { storeop<1, false, true>(lsto1); }
void oplstosmat2() { storeop<2, false, false>(lsto2); }
void oplstosmat2p() { storeop<2, false, true>(lsto2); }
void oplsstosmat1() { storeop<1, true, false>(lsto1); }
void oplsstosmat2() { storeop<2, true, false>(lsto2); }

}  // namespace talvo
