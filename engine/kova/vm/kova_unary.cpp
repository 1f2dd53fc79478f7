// Kova unary operators: negation, logical not, the conjugate transpose (in
// place for vectors and square arrays held only by the stack) and the cast
// of struct matrices to pointer matrices.
#include "engine/kova/vm/kova_unary.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "engine/core/base/breakflags.h"
#include "engine/kova/vm/kova_elcpy.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/vm/kova_values.h"

namespace talvo {

namespace {

// Widening before the multiply keeps the count in 64 bits: 70000 x 70000 gives 4900000000, which
// an int32 cannot hold.
std::int64_t nel(const mobjdf* m) { return static_cast<std::int64_t>(m->rows) * m->cols; }
double* dbl(mobjdf* m) { return static_cast<double*>(m->data); }

// The operand may take the result when only the stack holds it.
bool reusable(const mobjdf* a) { return a->refcount == 1 && a->vkind == 0; }

// A new result replaces the operand in its stack entry.
void replace_top(mobjdf* a, mobjdf* r) {
    // An operand reused for the result already sits in the entry with its one reference; releasing
    // it here would drop the result itself.
    if (r == a) return;
    mo_release(a);
    *mvm.m_stak = r;
    // The stack entry counts as a reference, just as in m_push.
    r->refcount += 1;
}

// The handlers call this once their result is on the stack, so a break leaves a complete entry
// behind and only the code reports it.
void breaktest() {
    if (breakpending()) xrcstate.m_xrc = 1;
}

double negate(double x) {
    // Missing values are the numbers from 2^1023 up, so flipping their sign would turn them into
    // ordinary large negatives. They all become the system missing value instead.
    if (kova_ismissing(x)) return kKovaMisval;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) ^ 0x8000000000000000ull);
}

// Unlike negate, this keeps a missing value exactly as it was, so which missing value it is
// survives a transpose.
double conj_im(double x) { return kova_ismissing(x) ? x : negate(x); }

}  // namespace

void opneg() {
    mobjdf* a = *mvm.m_stak;
    if (mo_isfcn(a)) {
        xrcstate.m_xrc = 3102;
        return;
    }
    if (a->eltype != kElReal && a->eltype != kElComplex) {
        xrcstate.m_xrc = 3251;
        return;
    }
    // The result may start unset because the loop below writes every element. When allocation
    // fails the error is already reported and the operand stays on the stack.
    mobjdf* r = reusable(a) ? a : m_mktmpnz(a->eltype, a->rows, a->cols);
    if (!r) return;
    // A complex array holds all real parts and then all imaginary parts, so one flat loop covers
    // both: a 2 x 3 complex array gives 12 doubles.
    const std::int64_t n = nel(a) * (a->eltype == kElComplex ? 2 : 1);
    for (std::int64_t k = 0; k < n; ++k)
        dbl(r)[k] = negate(a->vkind ? v_el1(a, k) : dbl(a)[k]);
    replace_top(a, r);
    breaktest();
}

void opnot() {
    mobjdf* a = *mvm.m_stak;
    if (mo_isfcn(a)) {
        xrcstate.m_xrc = 3102;
        return;
    }
    if (a->eltype != kElReal) {
        xrcstate.m_xrc = 3253;
        return;
    }
    mobjdf* r = reusable(a) ? a : m_mktmpnz(kElReal, a->rows, a->cols);
    if (!r) return;
    const std::int64_t n = nel(a);
    for (std::int64_t k = 0; k < n; ++k) {
        const double x = a->vkind ? v_el1(a, k) : dbl(a)[k];
        // A missing value is not zero, so its negation is 0. Element k is read before it is
        // written, which lets r be the operand itself.
        dbl(r)[k] = x == 0.0 ? 1.0 : 0.0;
    }
    replace_top(a, r);
    breaktest();
}

void optrans() {
    mobjdf* a = *mvm.m_stak;
    if (mo_isfcn(a)) {
        xrcstate.m_xrc = 3102;
        return;
    }
    const int el = a->eltype;
    // Other element types, such as raw blocks, have no layout of elements that could be
    // transposed.
    const bool known = el == kElReal || el == kElComplex || el == kElString || el == kElPointer ||
                       el == kElStruct;
    if (!known) {
        xrcstate.m_xrc = 3999;
        return;
    }
    const std::int32_t rows = a->rows, cols = a->cols;
    const std::int64_t n = nel(a);
    const bool vector = rows == 1 || cols == 1;
    if (reusable(a) && (vector || rows == cols)) {
        if (vector) {
            // A row and a column store their elements in the same order, so 1 x 5 becomes 5 x 1 by
            // exchanging the dimensions; no cell moves.
            std::swap(a->rows, a->cols);
            if (el == kElComplex)
                for (std::int64_t k = 0; k < n; ++k) dbl(a)[n + k] = conj_im(dbl(a)[n + k]);
            return;
        }
        if (el == kElComplex) {
            double* re = dbl(a);
            double* im = dbl(a) + n;
            for (std::int32_t i = 0; i < rows; ++i) {
                // Stopping at j < i visits each pair across the diagonal once; running over all j
                // would swap every pair back. In a 3 x 3 array, i = 2 and j = 0 exchange elements
                // 6 and 2.
                for (std::int32_t j = 0; j < i; ++j) {
                    const std::int64_t p = static_cast<std::int64_t>(i) * cols + j;
                    const std::int64_t q = static_cast<std::int64_t>(j) * cols + i;
                    std::swap(re[p], re[q]);
                    // Both old imaginary parts are read first, since each one is conjugated into
                    // the other's place.
                    const double ip = im[p], iq = im[q];
                    im[p] = conj_im(iq);
                    im[q] = conj_im(ip);
                }
                const std::int64_t d = static_cast<std::int64_t>(i) * cols + i;
                // The diagonal stays where it is, but its imaginary part still changes sign.
                im[d] = conj_im(im[d]);
            }
            return;
        }
        // Tested before the first swap, so a break leaves the operand untouched rather than half
        // transposed.
        if (breakpending()) {
            xrcstate.m_xrc = 1;
            return;
        }
        // Reals and cell pointers are both 8 bytes wide, so they are exchanged as plain words.
        // Cells only change places, hence no reference count changes.
        auto* w = static_cast<std::uint64_t*>(a->data);
        for (std::int32_t i = 0; i < rows; ++i)
            for (std::int32_t j = 0; j < i; ++j)
                std::swap(w[static_cast<std::int64_t>(i) * cols + j], w[static_cast<std::int64_t>(j) * cols + i]);
        return;
    }
    // For strings, pointers and structs m_mktmpnz still clears the cells, so a result given up
    // halfway holds only null or finished cells when it is freed.
    mobjdf* r = m_mktmpnz(el, cols, rows);
    if (!r) return;
    const std::int64_t nr = nel(r);
    if (el == kElReal && !a->vkind) {
        // Tiles keep both the reads and the writes within cache lines.
        constexpr std::int32_t T = 32;
        const double* s = dbl(a);
        double* d = dbl(r);
        for (std::int32_t i0 = 0; i0 < rows; i0 += T)
            for (std::int32_t j0 = 0; j0 < cols; j0 += T) {
                // The last tile is cut at the edge: 70 rows are taken as 0-31, 32-63 and 64-69.
                const std::int32_t i1 = std::min(i0 + T, rows), j1 = std::min(j0 + T, cols);
                for (std::int32_t i = i0; i < i1; ++i)
                    for (std::int32_t j = j0; j < j1; ++j)
                        d[static_cast<std::int64_t>(j) * rows + i] = s[static_cast<std::int64_t>(i) * cols + j];
            }
        return replace_top(a, r);
    }
    for (std::int32_t i = 0; i < rows; ++i) {
        for (std::int32_t j = 0; j < cols; ++j) {
            // Rows of the result are `rows` elements long. In a 2 x 3 operand, element (0, 2)
            // moves from index 2 to 2 * 2 + 0 = 4.
            const std::int64_t dk = static_cast<std::int64_t>(j) * rows + i;
            int rc = 0;
            if (el == kElReal) {
                dbl(r)[dk] = a->vkind ? v_el(a, i, j) : dbl(a)[static_cast<std::int64_t>(i) * cols + j];
            } else if (el == kElComplex) {
                const std::int64_t sk = static_cast<std::int64_t>(i) * cols + j;
                dbl(r)[dk] = dbl(a)[sk];
                dbl(r)[nr + dk] = conj_im(dbl(a)[n + sk]);
            } else if (a->vkind) {
                rc = elcpy_x_x(r, j, i, a, i, j);
            } else if (el == kElString) {
                rc = elcpy_sa_sa(r, j, i, a, i, j);
            } else if (el == kElPointer) {
                rc = elcpy_pa_pa(r, j, i, a, i, j);
            } else {
                rc = elcpy_stc_stc(r, j, i, a, i, j);
            }
            if (rc) {
                // A code set by the element copy is more exact and is kept; 3900 only fills in
                // when there is none. The operand remains on the stack.
                if (!xrcstate.m_xrc) xrcstate.m_xrc = 3900;
                mo_freemat(r);
                return;
            }
        }
    }
    replace_top(a, r);
}

void opcastp() {
    mobjdf* a = *mvm.m_stak;
    if (mo_isfcn(a)) {
        xrcstate.m_xrc = 3102;
        return;
    }
    if (a->eltype == kElPointer) return;
    if (a->eltype != kElStruct) {
        xrcstate.m_xrc = 3257;
        return;
    }
    // m_mkmat starts the cells at null, so pelreplace finds no old target to release and null
    // struct cells can be skipped.
    mobjdf* r = m_mkmat(m_tname, kElPointer, a->rows, a->cols);
    if (!r) return;
    auto** src = static_cast<mobjdf**>(a->data);
    const std::int64_t n = nel(a);
    // The instances are shared, not copied. Each gains a reference here before replace_top
    // releases the struct matrix, which keeps them alive when that matrix goes away.
    for (std::int64_t k = 0; k < n; ++k)
        if (src[k]) pelreplace(r, k, src[k]);
    replace_top(a, r);
}

void kova_unary_install() {
    coplist[op_not] = opnot;
    coplist[op_neg] = opneg;
    coplist[op_trans] = optrans;
    coplist[op_castp] = opcastp;
}

}  // namespace talvo
