// Stand-in for the matrix operators and subscripts of expressions until
// their module lands: operators with a matrix operand compile as the
// matrix module will compile them; a subscripted matrix name is not
// available (or not found); at run time the functions of a matrix give `.`
// and the operations that make matrices end the evaluation with 509.
#include <cstring>

#include "engine/core/dm_types.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/matrix/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Pops one entry of each of the two types on top, in any order.
void popmixed(int a, int b) {
    if (toptype() == a) {
        pop(a, 1);
        pop(b, 1);
    } else {
        pop(b, 1);
        pop(a, 1);
    }
}

}  // namespace

void compilematrixop(int numop) {
    if (!allowmatops) aborterror(509);
    ct->pgm->hasmatop = 1;
    const bool rnum = toptype(0) == ty_num;
    const bool lnum = toptype(1) == ty_num;
    switch (numop) {
    case op_sub:
        if (rnum) {
            pop(ty_num, 1);
            eqsavop(op_neg, -1, ty_num);
        } else {
            pop(ty_mat, 1);
            eqsavop(op_mneg, -1, ty_mat);
        }
        [[fallthrough]];
    case op_add:
        if (rnum) {
            pop(ty_num, 1);
            eqsavop(op_numasmat, -1, ty_mat);
            pop(ty_mat, 2);
            eqsavop(op_mplusm, -1, ty_mat);
        } else if (lnum) {
            popmixed(ty_num, ty_mat);
            eqsavop(op_nplusm, -1, ty_mat);
        } else {
            pop(ty_mat, 2);
            eqsavop(op_mplusm, -1, ty_mat);
        }
        return;
    case op_mul:
        if (!rnum && !lnum) {
            pop(ty_mat, 2);
            eqsavop(op_mtimesm, -1, ty_mat);
        } else {
            popmixed(ty_num, ty_mat);
            eqsavop(op_ntimesm, -1, ty_mat);
        }
        return;
    case op_div:
        if (!rnum || lnum) aborterror(109);
        pop(ty_num, 1);
        pop(ty_mat, 1);
        eqsavop(op_mdivn, -1, ty_mat);
        return;
    default: aborterror(109);
    }
}

void eqsubmat(exppgmdf* pgm, const char* name, const char* b, const char* e) {
    (void)pgm;
    (void)b;
    (void)e;
    // Subscripts of an existing matrix are not built yet.
    matdf h;
    if (matset_f(name, kDmMatrix, &h)) abortout(not_available("matrix subscripts"));
    abortout(gnrnotfound(name));
}

void xeqmatop(exppgmdf* pgm, int op, const std::int16_t* operands, xeqstackdf& st) {
    (void)pgm;
    (void)operands;
    const double dot = misval_code(0);
    auto popm = [&](int k) { st.nm -= k; };
    auto pops = [&](int k) { st.ns -= k; };
    auto popn = [&](int k) { st.nn -= k; };
    auto pushn = [&](double x) { st.num[st.nn++] = x; };
    switch (op) {
    case op_trace: case op_det: case op_rowsof: case op_colsof: case op_diag0cnt:
    case op_matmissing: case op_issym:
        popm(1);
        pushn(dot);
        return;
    case op_mreldif:
        popm(2);
        pushn(dot);
        return;
    case op_rownumb: case op_colnumb:
        popm(1);
        pops(1);
        pushn(dot);
        return;
    case op_matel:
        popm(1);
        popn(4);
        pushn(dot);
        return;
    case op_el:
        popm(1);
        popn(2);
        pushn(dot);
        return;
    case op_rcnamerange:
        popm(1);
        pops(1);
        pushn(dot);
        pushn(dot);
        return;
    case op_rcname:
        popm(1);
        pops(1);
        pushn(dot);
        return;
    default:
        break;
    }
    // Operations that make matrices.
    if (xeqmat_active()) xeqmatabort(error(509));
}

}  // namespace talvo
