// Matrix operators and subscripts in expressions: how a binary operator with
// a matrix operand and a subscripted matrix name compile, and what the matrix
// opcodes do at run time. Every intermediate matrix is a temporary of the
// matrix store named "1" and a counter (tmpmatfmt); an operation whose
// operand is a temporary writes its result into it, and xeqmat_g erases all
// temporaries when an evaluation ends early. Only a matrix evaluation may
// end early: elsewhere (display, generate, if, scalar, ...) a matrix routine
// never leaves the evaluator, its shape faults are refused when the
// expression is compiled and a fault found later gives `.`.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_types.h"
#include "engine/expr/expr_buffers.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/matrix_umat.h"
#include "engine/matrix/store/matrix_store.h"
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

void pushmatname(const char* name) { eqsavop(op_matname, eqaddsl(name, std::strlen(name)), ty_mat); }

// The value just compiled, when it is a string, becomes the number of the
// row (rc 1) or column (2) it names.
void eqsubmat_lookup(const char* name, int rc) {
    if (toptype() != ty_str) return;
    pushmatname(name);
    pop(ty_mat, 1);
    pop(ty_str, 1);
    eqsavop(op_rcname, rc, ty_num);
}

// One subscript [b, e) of rows (rc 1) or columns (2); leaves two numbers,
// the first index on top. True when it was a single number.
bool eqsubmat_range(exppgmdf* pgm, const char* name, const char* b, const char* e, int rc) {
    if (b >= e) aborterror(198);
    if (const char* at = eqsplr(b, e, ".."); at != nullptr) {
        eqparse(pgm, at + 2, e);
        eqsubmat_lookup(name, rc);
        eqparse(pgm, b, at);
        eqsubmat_lookup(name, rc);
        return false;
    }
    eqparse(pgm, b, e);
    if (toptype() == ty_str) {
        pushmatname(name);
        pop(ty_mat, 1);
        pop(ty_str, 1);
        eqsavop(op_rcnamerange, rc, ty_num);
        eqpush(ty_num);
        return false;
    }
    eqsavop(op_dup, -1, ty_num);
    return true;
}

// The kind-prefixed entries of the matrix operands compiled into the code
// words after from, when those words are nothing but matrices named in the
// text (a name, r(name), e(name), return(name) or a string literal); in code
// order. False when anything else was compiled there.
bool named_operands(const exppgmdf* pgm, int from, std::vector<std::string>* out) {
    const int end = pgm->lastcode;
    for (int pc = from + 1; pc <= end;) {
        const int op = pgm->code[pc];
        char kind = 0;
        int width = 2;
        switch (op) {
        case op_matname: kind = 'm'; break;
        case op_ematname: kind = 'e'; break;
        case op_rmatname: kind = 'r'; break;
        case op_returnmatname: kind = 'R'; break;
        case op_strlit:
            kind = 'm';
            width = 3;
            if (pc + 2 > end || pgm->code[pc + 2] != op_strmat) return false;
            break;
        default: return false;
        }
        if (pc + 1 > end) return false;
        char entry[matentry_size];
        entry[0] = kind;
        stccpy(entry + 1, litpool.ssystak + pgm->code[pc + 1], matentry_size - 1);
        out->emplace_back(entry);
        pc += width;
    }
    return true;
}

}  // namespace

void eqmatshape(const exppgmdf* pgm, int from, int op) {
    std::vector<std::string> m;
    if (!named_operands(pgm, from, &m)) return;
    auto rows = [&](std::size_t k) { return msfrowsof(m[k].c_str(), 0); };
    auto cols = [&](std::size_t k) { return msfrowsof(m[k].c_str(), 1); };
    // a matrix not found is reported where the expression runs
    for (std::size_t k = 0; k < m.size(); ++k)
        if (ismissing(rows(k))) return;
    if ((op == op_trace || op == op_det) && m.size() == 1 && rows(0) != cols(0)) aborterror(503);
    if (op == op_mreldif && m.size() == 2 && (rows(0) != rows(1) || cols(0) != cols(1))) aborterror(503);
}

void compilematrixop(int numop) {
    if (!compstate.allowmatops) aborterror(509);
    compstate.ct->pgm->hasmatop = 1;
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
    if (!ismatrixname(name)) abortout(gnrnotfound(name));
    // the rightmost top-level comma splits rows from columns
    const char* comma = eqsplr(b + 1, e - 1, ",");
    if (comma == nullptr) aborterror(198);
    const bool onecol = eqsubmat_range(pgm, name, comma + 1, e - 1, 2);
    const bool onerow = eqsubmat_range(pgm, name, b + 1, comma, 1);
    pushmatname(name);
    pop(ty_mat, 1);
    pop(ty_num, 4);
    if (onecol && onerow) {
        eqsavop(op_matel, -1, ty_num);
        return;
    }
    if (!compstate.allowmatops) aborterror(509);
    eqsavop(op_submat, -1, ty_mat);
    pgm->hasmatop = 1;
}

namespace {

bool istmp(const char* entry) { return entry[0] == 'm' && entry[1] == '1'; }

void erasetmp(const char* entry) {
    if (istmp(entry)) umaterase(entry + 1, 'm');
}

void newtmp(char* entry) {
    ++mateval.tmpmatctr;
    std::snprintf(entry, matentry_size, tmpmatfmt, mateval.tmpmatctr);
}

// A failed matrix routine ends the matrix evaluation that runs; it is
// called only where one runs.
void check(int rc) {
    if (rc != 0) xeqmatabort(rc);
}

}  // namespace

void xeqmatop(exppgmdf* pgm, int op, const std::int16_t* operands, xeqstackdf& st) {
    (void)pgm;
    auto top = [&](int k) -> char* { return st.mat[st.nm - 1 - k]; };
    auto popn = [&]() { return st.num[--st.nn]; };
    auto pushn = [&](double x) { st.num[st.nn++] = x; };
    auto pushm = [&](const char* entry) { std::memcpy(st.mat[st.nm++], entry, matentry_size); };
    char dest[matentry_size];

    // A result that is a number: the operand entries are dropped afterwards
    // (temporaries erased).
    auto numresult = [&](double x, int nmats) {
        for (int k = 0; k < nmats; ++k) erasetmp(top(k));
        st.nm -= nmats;
        pushn(x);
    };
    // The destination of a one-operand operation: its operand when that is a
    // temporary, else a new temporary.
    auto onedest = [&]() {
        if (istmp(top(0)))
            std::memcpy(dest, top(0), matentry_size);
        else
            newtmp(dest);
    };
    auto replace_top = [&]() { std::memcpy(top(0), dest, matentry_size); };
    // A matrix evaluation reports an operand that does not exist (a name
    // made by a string expression; named ones are checked when compiled).
    auto need = [&](int k) {
        if (xeqmat_active()) check(umatfound(top(k)));
    };

    switch (op) {
    // --- functions of a matrix giving a number
    // Outside a matrix evaluation a shape fault gives `.` (the compiler has
    // refused it when the operands were named in the text).
    case op_trace: case op_det: {
        need(0);
        if (msfrowsof(top(0), 0) != msfrowsof(top(0), 1) && xeqmat_active()) check(error(503));
        numresult(op == op_trace ? msftrace(top(0)) : msfdet(top(0)), 1);
        return;
    }
    case op_rowsof: case op_colsof: numresult(msfrowsof(top(0), op == op_colsof), 1); return;
    case op_diag0cnt: numresult(msfdiag0(top(0)), 1); return;
    case op_matmissing: need(0); numresult(msfmatmiss(top(0)), 1); return;
    case op_issym: need(0); numresult(msfissym(top(0)), 1); return;
    case op_mreldif: {
        need(0);
        need(1);
        if ((msfrowsof(top(0), 0) != msfrowsof(top(1), 0) || msfrowsof(top(0), 1) != msfrowsof(top(1), 1)) &&
            xeqmat_active())
            check(error(503));
        numresult(msfmreldif(top(0), top(1)), 2);
        return;
    }
    case op_rownumb: case op_colnumb: {
        const double x = msfrownumb(top(0), op == op_colnumb, st.str[st.ns - 1]);
        --st.ns;
        numresult(x, 1);
        return;
    }
    case op_el: {
        const double i = popn(), j = popn();
        numresult(msfelement(top(0), i, j), 1);
        return;
    }
    case op_matel: {
        const double r = popn();
        popn();
        const double c = popn();
        popn();
        // out of range: `.`
        numresult(msfelement(top(0), r, c), 1);
        return;
    }
    // --- row and column names
    case op_rcnamerange: case op_rcname: {
        // compiled for matrix subscripts, which only a matrix evaluation runs
        double first = stmissing, last = stmissing;
        if (xeqmat_active()) check(umatlookup(&first, &last, top(0), operands[0], st.str[st.ns - 1]));
        --st.ns;
        --st.nm;
        if (op == op_rcnamerange) pushn(last);
        pushn(first);
        return;
    }
    default:
        break;
    }

    // Everything below makes matrices: a matrix evaluation only.
    if (!xeqmat_active()) return;  // refused when compiled (509)

    switch (op) {
    case op_I: {
        const double n = popn();
        newtmp(dest);
        check(umatmkid(dest, mateval.wkmat, n));
        pushm(dest);
        return;
    }
    case op_J: {
        const double r = popn(), c = popn(), z = popn();
        newtmp(dest);
        check(umatmkj(dest, mateval.wkmat, r, c, z));
        pushm(dest);
        return;
    }
    case op_matuniform: {
        const double r = popn(), c = popn();
        newtmp(dest);
        check(umatunif(dest, mateval.wkmat, r, c));
        pushm(dest);
        return;
    }
    case op_numasmat: {
        // a number written in the expression carries no names: a join
        // gives it the default names of its position
        newtmp(dest);
        check(umatmk1x1(dest, 0, 0, popn()));
        pushm(dest);
        return;
    }
    case op_nplusm: {
        char one[matentry_size];
        newtmp(one);
        check(umatmk1x1(one, 1, 1, popn()));
        if (istmp(top(0))) {
            check(umatadd(top(0), one, top(0), 0, mateval.wkmat));
            erasetmp(one);
        } else {
            check(umatadd(one, one, top(0), 0, mateval.wkmat));
            std::memcpy(top(0), one, matentry_size);
        }
        return;
    }
    case op_get: {
        newtmp(dest);
        check(umatget(dest, top(0) + 1, mateval.wkmat));
        replace_top();
        return;
    }
    case op_submat: {
        const double ra = popn(), rb = popn(), ca = popn(), cb = popn();
        onedest();
        check(umatextract(dest, top(0), mateval.wkmat, ra, rb, ca, cb));
        replace_top();
        return;
    }
    case op_mneg: case op_mdivn: case op_ntimesm: case op_sweep: {
        double k = -1;
        if (op != op_mneg) k = popn();
        if (op == op_mdivn) {
            if (k == 0 || ismissing(k)) check(error(504));
            k = 1 / k;
        }
        onedest();
        check(op == op_sweep ? umatsweep(dest, top(0), 0, mateval.wkmat, k) : umatmults(dest, top(0), 0, mateval.wkmat, k));
        replace_top();
        return;
    }
    case op_transpose: case op_syminv: case op_corr: case op_diag: case op_vecdiag: case op_cholesky:
    case op_inv: case op_vec: {
        onedest();
        const char* src = top(0);
        int rc = 0;
        switch (op) {
        case op_transpose: rc = umattranspose(dest, src, 0, mateval.wkmat); break;
        case op_syminv: rc = umatsyminv(dest, src, mateval.wkmat); break;
        case op_corr: rc = umatcorr(dest, src, 0, mateval.wkmat); break;
        case op_diag: rc = umatdiag(dest, src, 0, mateval.wkmat); break;
        case op_vecdiag: rc = umatvecdiag(dest, src, 0, mateval.wkmat); break;
        case op_cholesky: rc = umatcholesky(dest, src, 0, mateval.wkmat); break;
        case op_inv: rc = umatnsinv(dest, src, 0, mateval.wkmat); break;
        default: rc = umatvec(dest, src, 0, mateval.wkmat); break;
        }
        check(rc);
        replace_top();
        return;
    }
    case op_mplusm: case op_mtimesm: case op_joincol: case op_joinrow: case op_kron: case op_hadamard: {
        // operators: the left operand lies below the right one; hadamard()
        // has its first argument on top
        char* left = op == op_hadamard ? top(0) : top(1);
        char* right = op == op_hadamard ? top(1) : top(0);
        if (istmp(left))
            std::memcpy(dest, left, matentry_size);
        else if (istmp(right))
            std::memcpy(dest, right, matentry_size);
        else
            newtmp(dest);
        int rc = 0;
        switch (op) {
        case op_mplusm: rc = umatadd(dest, left, right, 0, mateval.wkmat); break;
        case op_mtimesm: rc = umatmult(dest, left, right, 0, mateval.wkmat); break;
        case op_joincol: rc = umatcomma(dest, left, right, 0, mateval.wkmat); break;
        case op_joinrow: rc = umatslash(dest, left, right, 0, mateval.wkmat); break;
        case op_kron: rc = umatkron(dest, left, right, 0, mateval.wkmat); break;
        default: rc = umathadam(dest, left, right, 0, mateval.wkmat); break;
        }
        check(rc);
        if (istmp(left) && istmp(right) && std::strcmp(left, right) != 0) erasetmp(right);
        --st.nm;
        std::memcpy(top(0), dest, matentry_size);
        return;
    }
    default:
        break;
    }
}

}  // namespace talvo
