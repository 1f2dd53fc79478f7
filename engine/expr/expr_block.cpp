// The block evaluator and the parallel entry points of expressions: the
// plans (expr_blockplan.h) read off a parallel-safe program, its stack of
// vectors (vstack), genxeq_block, the one-pass comparison and arithmetic
// over the records, the block store into a variable's cells, and the
// column and count entry points that share blocks over threads.
#include "engine/expr/expr_eval.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/version_state.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_elemops.h"
#include "engine/statfn/numutil.h"

namespace talvo {

using namespace elemops;

// ===================================================================================
// The block evaluator: a parallel-safe numeric program made only of the
// operations below runs one operation at a time over a block of up to
// kVec observations, each element computed by the same operation as genxeq
// computes it. Others go through genxeq observation by observation.

namespace {

constexpr int kVec = 256;
constexpr int kVecDepth = 16;

// Whether pgm can use the block evaluator.
bool blockable(const exppgmdf* pgm) {
    if (pgm->restype != restype_num || !pgm->parallelok || pgm->lastcode < 0) return false;
    int d = 0, maxd = 0;
    for (int pc = 0; pc <= pgm->lastcode;) {
        int delta = 0;
        if (!block_stack_effect(pgm->code, pc, delta)) return false;
        d += delta;
        if (d < 1) return false;
        maxd = std::max(maxd, d);
    }
    return d == 1 && maxd <= kVecDepth;
}

// Loads variable v for observations j0 .. j0+n-1.
void loadvar(int v, std::int32_t j0, int n, double* out) {
    if (dataset.mapj_identity) {
        const datacolumn c = data_column(v);
        const unsigned char* p = c.ptr(j0);
        if (c.type == kTypeDouble) {
            for (int i = 0; i < n; ++i) out[i] = celldetail::load<double>(p + i * c.stride);
        } else {
            for (int i = 0; i < n; ++i) out[i] = decode_cell(c.type, p + i * c.stride);
        }
        return;
    }
    for (int i = 0; i < n; ++i) out[i] = talvo_data(v, j0 + i);
}

// The plan of a blockable program while the observation map is the
// identity; none for a program without variables or with too many.
loadplan makeloadplan(const exppgmdf* pgm) {
    loadplan plan;
    if (!dataset.mapj_identity) return plan;
    int vars[kPlanVars];
    int nv = 0, nl = 0;
    const std::int16_t* code = pgm->code;
    for (int pc = 0; pc <= pgm->lastcode;) {
        const int op = code[pc++];
        switch (op) {
        case op_numvar: {
            const int v = code[pc++];
            int k = 0;
            while (k < nv && vars[k] != v) ++k;
            if (k == nv) {
                if (nv == kPlanVars) return loadplan{};
                vars[nv++] = v;
            }
            if (nl == kPlanLoads) return loadplan{};
            plan.slot[nl++] = static_cast<unsigned char>(k);
            break;
        }
        case op_numlit:
        case op_coefmark:
        case op_round:
        case op_max_:
        case op_min_:
        case op_cond: ++pc; break;
        default: break;
        }
    }
    for (int k = 0; k < nv; ++k) {
        plan.offset[k] = dataset.mapi[vars[k] - 1];
        plan.type[k] = dataset.typlist[vars[k] - 1];
        plan.alldouble = plan.alldouble && plan.type[k] == kTypeDouble;
    }
    plan.nvars = nv;
    return plan;
}

// Records ahead of the one at hand whose lines a pass over the records asks
// for.
constexpr std::int64_t kPassAhead = 16;

// One pass over the records of observations j0 ... j0+n-1, in order: calls
// f(i, r) with r the i-th record, asking meanwhile for the line at offset at
// of the record dist further on (asking never faults, past the last record
// too).
template <class F>
[[gnu::always_inline]] inline void recordpass(std::int32_t j0, std::int64_t n, std::int64_t dist, std::int64_t at,
                                              F&& f) {
    const std::int64_t w = dataset.syslrecl;
    const unsigned char* r = dataset.xtraptr + static_cast<std::int64_t>(j0 - 1) * w;
    const std::int64_t ahead = dist * w + at;
    for (std::int64_t i = 0; i < n; ++i, r += w) {
        __builtin_prefetch(r + ahead);
        f(i, r);
    }
}

// The planned variables of observations j0 .. j0+n-1 into out[k], one pass
// over the records; NV > 0 the number of variables known when compiled (the
// common few, their offsets in registers), 0 any number.
template <int NV>
void loadpass(const loadplan& plan, std::int32_t j0, int n, double (*out)[kVec]) {
    const int nv = NV > 0 ? NV : plan.nvars;
    std::int32_t off[kPlanVars];
    for (int k = 0; k < nv; ++k) off[k] = plan.offset[k];
    if (plan.alldouble) {
        // The next block's records are asked for while this one is computed.
        recordpass(j0, n, n, off[0], [&](std::int64_t i, const unsigned char* r) {
            for (int k = 0; k < nv; ++k) out[k][i] = celldetail::load<double>(r + off[k]);
        });
    } else {
        const std::int64_t w = dataset.syslrecl;
        const unsigned char* r = dataset.xtraptr + static_cast<std::int64_t>(j0 - 1) * w;
        for (int i = 0; i < n; ++i, r += w)
            for (int k = 0; k < nv; ++k) out[k][i] = decode_cell(plan.type[k], r + off[k]);
    }
}

void loadplanned(const loadplan& plan, std::int32_t j0, int n, double (*out)[kVec]) {
    switch (plan.nvars) {
    case 1: loadpass<1>(plan, j0, n, out); break;
    case 2: loadpass<2>(plan, j0, n, out); break;
    case 3: loadpass<3>(plan, j0, n, out); break;
    default: loadpass<0>(plan, j0, n, out); break;
    }
}

bool is_cmpop(int op) { return op == op_eq || op == op_ne || op == op_ge || op == op_le || op == op_lt || op == op_gt; }

// The operand of a one-pass plan that op (with its operand word arg) loads:
// a variable's cell in the records or a number. False for any other op.
bool planleaf(int op, int arg, arithleaf& l) {
    if (op == op_numvar) {
        l.konst = false;
        l.type = dataset.typlist[arg - 1];
        l.offset = dataset.mapi[arg - 1];
        return true;
    }
    if (op == op_numlit) {
        l.konst = true;
        l.k = litpool.systak[arg - 1];
        return true;
    }
    return false;
}

cmpplan makecmpplan(const exppgmdf* pgm) {
    cmpplan c;
    const std::int16_t* code = pgm->code;
    if (!dataset.mapj_identity || pgm->restype != restype_num || pgm->lastcode != 4 || !is_cmpop(code[4])) return c;
    // A variable and a number, in either order.
    arithleaf a, b;
    if (!planleaf(code[0], code[1], a) || !planleaf(code[2], code[3], b) || a.konst == b.konst) return c;
    const arithleaf& var = a.konst ? b : a;
    c.konstleft = a.konst;
    c.op = code[4];
    c.k = a.konst ? a.k : b.k;
    c.offset = var.offset;
    c.type = var.type;
    c.isdouble = c.type == kTypeDouble;
    c.ok = true;
    return c;
}

// The comparison of plan c on the record at r: 1 or 0. isdouble and
// konstleft are c's, given apart so that a pass may fix them when compiled.
[[gnu::always_inline]] inline double cmprecord(const cmpplan& c, const unsigned char* r, bool modern, bool isdouble,
                                               bool konstleft) {
    const unsigned char* q = r + c.offset;
    const double x = isdouble ? celldetail::load<double>(q) : decode_cell(c.type, q);
    return konstleft ? e_cmp(c.op, c.k, x, modern) : e_cmp(c.op, x, c.k, modern);
}

// Calls put(j, 1 or 0) for j = j0 ... j1 under plan c.
template <bool Double, bool KonstLeft, class Put>
void cmppass_as(const cmpplan& c, std::int32_t j0, std::int32_t j1, Put& put) {
    const bool modern = verstate.mvmodern != 0;
    const cmpplan mine = c;  // held in registers: put's stores cannot reach it
    const std::int64_t n = static_cast<std::int64_t>(j1) - j0 + 1;
    recordpass(j0, n, kPassAhead, c.offset, [&](std::int64_t i, const unsigned char* r) {
        put(static_cast<std::int32_t>(j0 + i), cmprecord(mine, r, modern, Double, KonstLeft));
    });
}

template <class Put>
void cmppass(const cmpplan& c, std::int32_t j0, std::int32_t j1, Put put) {
    if (c.isdouble) {
        if (c.konstleft) cmppass_as<true, true>(c, j0, j1, put);
        else cmppass_as<true, false>(c, j0, j1, put);
    } else if (c.konstleft) {
        cmppass_as<false, true>(c, j0, j1, put);
    } else {
        cmppass_as<false, false>(c, j0, j1, put);
    }
}

bool is_arithop(int op) { return op == op_add || op == op_sub || op == op_mul || op == op_div; }

arithplan makearithplan(const exppgmdf* pgm) {
    arithplan a;
    if (!dataset.mapj_identity || pgm->restype != restype_num || !pgm->parallelok) return a;
    const std::int16_t* code = pgm->code;
    const int last = pgm->lastcode;
    // The code as leaves (L) and operations (O): LLO, LLOLO or LLLOO.
    char shape[6];
    int ops[2];
    int nl = 0, no = 0, len = 0;
    bool anyvar = false;
    for (int pc = 0; pc <= last;) {
        if (len == 5) return a;
        const int op = code[pc++];
        if (op == op_numvar || op == op_numlit) {
            if (pc > last || nl == 3) return a;
            arithleaf& l = a.leaf[nl++];
            planleaf(op, code[pc++], l);
            if (!l.konst) {
                if (!isnumtype(l.type)) return a;
                anyvar = true;
            }
            shape[len++] = 'L';
        } else if (is_arithop(op) && no < 2) {
            ops[no++] = op;
            shape[len++] = 'O';
        } else {
            return a;
        }
    }
    shape[len] = '\0';
    if (!anyvar) return a;
    if (std::strcmp(shape, "LLO") == 0) {
        a.nops = 1;
    } else if (std::strcmp(shape, "LLOLO") == 0) {
        a.nops = 2;
    } else if (std::strcmp(shape, "LLLOO") == 0) {
        a.nops = 2;
        a.nestright = true;
    } else {
        return a;
    }
    a.op1 = ops[0];
    a.op2 = no == 2 ? ops[1] : 0;
    a.ok = true;
    return a;
}

inline double arithop(int op, double x, double y) {
    switch (op) {
    case op_add: return e_add(x, y);
    case op_sub: return e_sub(x, y);
    case op_mul: return e_mul(x, y);
    default: return e_div(x, y);
    }
}

// The double test is made here although decode_cell makes it too: left to
// decode_cell, the whole codec is inlined for each leaf in the pass, which
// runs it measurably slower.
inline double arithval(const arithleaf& l, const unsigned char* r) {
    if (l.konst) return l.k;
    return l.type == kTypeDouble ? celldetail::load<double>(r + l.offset) : decode_cell(l.type, r + l.offset);
}

// Stores the value of plan a for observations j0 ... j0+n-1 into the cells
// of col: `.` for a value that is not finite, and where the selection
// rejects the observation (keep given and keep[i] 0, or sc given and its
// comparison false, read in the same pass); the number of cells that read
// back as missing.
std::int32_t arithpass(const arithplan& a, const cmpplan* sc, const datacolumn& col, std::int32_t j0, int n,
                       const double* keep) {
    const bool modern = verstate.mvmodern != 0;
    unsigned char* p = col.ptr(j0);
    std::int32_t first = 0;
    while (a.leaf[first].konst) ++first;
    const std::int64_t w = col.stride;
    const std::int64_t tahead = kPassAhead * w;
    std::int32_t cnt = 0;
    recordpass(j0, n, kPassAhead, a.leaf[first].offset, [&](std::int64_t i, const unsigned char* r) {
        __builtin_prefetch(p + tahead, 1);
        const double x = arithval(a.leaf[0], r);
        const double y = arithval(a.leaf[1], r);
        double v;
        if (a.nops == 1) v = arithop(a.op1, x, y);
        else if (a.nestright) v = arithop(a.op2, x, arithop(a.op1, y, arithval(a.leaf[2], r)));
        else v = arithop(a.op2, arithop(a.op1, x, y), arithval(a.leaf[2], r));
        bool on = !keep || keep[i] != 0;
        if (sc) on = cmprecord(*sc, r, modern, sc->isdouble, sc->konstleft) != 0;
        if (!on || !std::isfinite(v)) v = kDot;
        cnt += storecell(col.type, p, v) ? 1 : 0;
        p += w;
    });
    return cnt;
}

// The stack of the block evaluator: one vector per entry, or a constant for
// the whole block (a literal, _N, or an operation on constants only). An
// entry's values are read through src, which is its own vector or a block
// of loaded values it has not changed (a variable's load is not copied).
struct vstack {
    alignas(64) double v[kVecDepth][kVec];
    const double* src[kVecDepth];
    double k[kVecDepth];
    bool konst[kVecDepth];
    int d = 0;
    int n = 0;

    double* push() {
        konst[d] = false;
        src[d] = v[d];
        return v[d++];
    }
    void pushref(const double* a) {
        konst[d] = false;
        src[d++] = a;
    }
    void pushk(double x) {
        konst[d] = true;
        k[d++] = x;
    }
    // Entry s as a vector of its own.
    double* vec(int s) {
        if (konst[s]) {
            const double x = k[s];
            for (int i = 0; i < n; ++i) v[s][i] = x;
            konst[s] = false;
        } else if (src[s] != v[s]) {
            std::memcpy(v[s], src[s], static_cast<std::size_t>(n) * sizeof(double));
        }
        src[s] = v[s];
        return v[s];
    }
    template <class F>
    void unary(F f) {
        const int s = d - 1;
        if (konst[s]) {
            k[s] = f(k[s]);
            return;
        }
        const double* a = src[s];
        double* o = v[s];
        for (int i = 0; i < n; ++i) o[i] = f(a[i]);
        src[s] = o;
    }
    // The two top entries (left below, right on top) replaced by f(left, right).
    template <class F>
    void binary(F f) {
        const int r = --d;
        const int l = r - 1;
        double* o = v[l];
        if (konst[l] && konst[r]) {
            k[l] = f(k[l], k[r]);
            return;
        }
        if (konst[l]) {
            const double x = k[l];
            const double* b = src[r];
            for (int i = 0; i < n; ++i) o[i] = f(x, b[i]);
            konst[l] = false;
        } else if (konst[r]) {
            const double y = k[r];
            const double* a = src[l];
            for (int i = 0; i < n; ++i) o[i] = f(a[i], y);
        } else {
            const double* a = src[l];
            const double* b = src[r];
            for (int i = 0; i < n; ++i) o[i] = f(a[i], b[i]);
        }
        src[l] = o;
    }
};

// x^k for a whole vector, k an integer in 1 ... 64 (as e_pow computes it).
void vpowint(double* a, int n, int k) {
    for (int i = 0; i < n; ++i) {
        const double x = a[i];
        if (miss(x)) {
            a[i] = kDot;
        } else if (x == 0) {
            a[i] = stpow(x, k);
        } else {
            double r = x;
            for (int m = 1; m < k; ++m) r *= x;
            a[i] = r >= kDot ? kDot : r;
        }
    }
}

// Evaluates a blockable pgm for observations j0 .. j0+n-1 (n <= kVec) into
// out, without the floating-point tests and without making non-finite
// results `.`; plan is makeloadplan's for pgm.
void genxeq_block(const exppgmdf* pgm, const loadplan& plan, std::int32_t j0, int n, double* out) {
    vstack st;
    st.n = n;
    alignas(64) double loaded[kPlanVars][kVec];
    if (plan.nvars > 0) loadplanned(plan, j0, n, loaded);
    int nload = 0;
    const bool modern = verstate.mvmodern != 0;
    const std::int16_t* code = pgm->code;
    for (int pc = 0; pc <= pgm->lastcode;) {
        const int op = code[pc++];
        switch (op) {
        case op_numvar:
            if (plan.nvars > 0) {
                ++pc;
                st.pushref(loaded[plan.slot[nload++]]);
            } else {
                loadvar(code[pc++], j0, n, st.push());
            }
            break;
        case op_numlit: st.pushk(litpool.systak[code[pc++] - 1]); break;
        case op_n: {
            double* a = st.push();
            for (int i = 0; i < n; ++i) a[i] = j0 + i - pgm->nobss1 + 1;
            break;
        }
        case op_N: st.pushk(static_cast<double>(pgm->nobss2) - pgm->nobss1 + 1); break;
        case op_cons: st.pushk(1.0); break;
        case op_rc: st.pushk(cmdloop.captrc); break;
        case op_coefmark: ++pc; break;
        case op_add: st.binary(e_add); break;
        case op_sub: st.binary(e_sub); break;
        case op_mul: st.binary(e_mul); break;
        case op_div: st.binary(e_div); break;
        case op_pow: {
            const int r = st.d - 1;
            const double y = st.k[r];
            if (st.konst[r] && !st.konst[r - 1] && y >= 1 && y <= 64 && std::floor(y) == y) {
                --st.d;
                vpowint(st.vec(r - 1), n, static_cast<int>(y));
            } else {
                st.binary(e_pow);
            }
            break;
        }
        case op_and: st.binary(e_and); break;
        case op_or: st.binary(e_or); break;
        case op_eq: st.binary([&](double a, double b) { return e_cmp(op_eq, a, b, modern); }); break;
        case op_ne: st.binary([&](double a, double b) { return e_cmp(op_ne, a, b, modern); }); break;
        case op_ge: st.binary([&](double a, double b) { return e_cmp(op_ge, a, b, modern); }); break;
        case op_le: st.binary([&](double a, double b) { return e_cmp(op_le, a, b, modern); }); break;
        case op_lt: st.binary([&](double a, double b) { return e_cmp(op_lt, a, b, modern); }); break;
        case op_gt: st.binary([&](double a, double b) { return e_cmp(op_gt, a, b, modern); }); break;
        case op_mod: st.binary([](double y, double x) { return stmod(x, y); }); break;  // x on top
        case op_neg: st.unary(e_neg); break;
        case op_not: st.unary(e_not); break;
        case op_abs: st.unary(e_abs); break;
        case op_sign: st.unary(e_sign); break;
        case op_int: st.unary(e_int); break;
        case op_floor: st.unary(e_floor); break;
        case op_ceil: st.unary(e_ceil); break;
        case op_log10: st.unary(e_log10); break;
        case op_group: {
            double* a = st.vec(st.d - 1);
            for (int i = 0; i < n; ++i) a[i] = xeqgroup(pgm, a[i], j0 + i);
            break;
        }
        case op_round: {
            const int k = code[pc++];
            if (k == 1) st.unary([](double x) { return stround(x, 1.0); });
            else st.binary([](double y, double x) { return stround(x, y); });  // x on top
            break;
        }
        case op_max_:
        case op_min_:
        case op_cond: {
            const int k = code[pc++];
            const int base = st.d - k;
            double* args[kVecDepth];
            for (int m = 0; m < k; ++m) args[m] = st.vec(base + m);
            double* dest = args[0];
            double tmp[kVecDepth];
            for (int i = 0; i < n; ++i) {
                if (op == op_cond) {
                    // c on top, then a, b, m
                    const double m4 = k == 4 ? args[0][i] : kDot;
                    dest[i] = Xcond(k, args[k - 1][i], args[k - 2][i], args[k - 3][i], m4);
                } else {
                    for (int m = 0; m < k; ++m) tmp[m] = args[m][i];
                    dest[i] = xeqmxmn(op == op_max_, k, tmp);
                }
            }
            st.d = base + 1;
            break;
        }
        default: {
            const opfunc& f = opfuncs[static_cast<std::size_t>(op)];
            switch (f.form) {
            case fnform::n0: {
                double* a = st.push();
                for (int i = 0; i < n; ++i) a[i] = f.fn.n0();
                break;
            }
            case fnform::n1: {
                double* a = st.vec(st.d - 1);
                for (int i = 0; i < n; ++i) a[i] = opfn1(f, a[i]);
                break;
            }
            case fnform::n2: {
                const double* first = st.vec(st.d - 1);
                double* dest = st.vec(st.d - 2);
                for (int i = 0; i < n; ++i) dest[i] = opfn2(f, first[i], dest[i]);
                --st.d;
                break;
            }
            case fnform::n3: {
                const double* first = st.vec(st.d - 1);
                const double* second = st.vec(st.d - 2);
                double* dest = st.vec(st.d - 3);
                for (int i = 0; i < n; ++i) dest[i] = opfn3(f, first[i], second[i], dest[i]);
                st.d -= 2;
                break;
            }
            default: {  // n4
                const double* first = st.vec(st.d - 1);
                const double* second = st.vec(st.d - 2);
                const double* third = st.vec(st.d - 3);
                double* dest = st.vec(st.d - 4);
                for (int i = 0; i < n; ++i) dest[i] = f.fn.n4(first[i], second[i], third[i], dest[i]);
                st.d -= 3;
                break;
            }
            }
            break;
        }
        }
    }
    if (st.konst[0]) std::fill(out, out + n, st.k[0]);
    else std::memcpy(out, st.src[0], static_cast<std::size_t>(n) * sizeof(double));
}

}  // namespace

// ===================================================================================
// Parallel evaluation

namespace {

// Evaluates observations j0..j1 of a parallel-safe program whose range is in
// place. The floating-point flags are tested once for the block; a block in
// which an exception was raised is evaluated again observation by
// observation, so that exactly the observations that raised it are `.`.
template <class Put>
void xeq_block(exppgmdf* pgm, const blockplan& bp, std::int32_t j0, std::int32_t j1, Put put) {
    fpe_clear();
    if (bp.cmp.ok) {
        cmppass(bp.cmp, j0, j1, put);
    } else if (bp.vector) {
        double vals[kVec];
        for (std::int32_t b = j0; b <= j1; b += kVec) {
            const int n = static_cast<int>(std::min<std::int64_t>(kVec, static_cast<std::int64_t>(j1) - b + 1));
            genxeq_block(pgm, bp.load, b, n, vals);
            for (int i = 0; i < n; ++i) put(b + i, std::isfinite(vals[i]) ? vals[i] : kDot);
        }
    } else {
        for (std::int32_t j = j0; j <= j1; ++j) {
            double r = kDot;
            genxeq(pgm, j, &r, nullptr);
            put(j, std::isfinite(r) ? r : kDot);
        }
    }
    if (fpe_raised())
        for (std::int32_t j = j0; j <= j1; ++j) put(j, xeqforby(pgm, j));
}

// The values of pgm for observations first ... last, shared over threads as
// xeq_column shares them; bp is make_blockplan's for pgm.
// D is the work-split divisor (100 unless the pass is a cheap one).
template <class Put>
void xeq_columnwise(exppgmdf* pgm, const blockplan& bp, std::int32_t first, std::int32_t last, Put put, int D = 100) {
    if (pgm->parallelok) {
        xeq_parallel_blocks(pgm, first, last, D, [&](exppgmdf& mine, std::int32_t j0, std::int32_t j1) {
            xeq_block(&mine, bp, j0, j1, put);
        });
    } else {
        xeq_parallel(pgm, first, last, D, [&](exppgmdf& mine, std::int32_t j) { put(j, xeq(&mine, j)); });
    }
}

// Stores vals[i] into the cells of col for observations j0 ... j0+n-1, `.`
// where keep is given and keep[i] is 0; the number of cells that read back
// as missing (a value beyond what the storage type holds is one). The
// cells of the next block are asked for meanwhile (a plain read hint does
// better here than one with intent to write).
std::int32_t storecells(const datacolumn& col, std::int32_t j0, int n, const double* vals, const double* keep) {
    unsigned char* p = col.ptr(j0);
    const std::int64_t ahead = kVec * col.stride;
    std::int32_t cnt = 0;
    for (int i = 0; i < n; ++i, p += col.stride) {
        __builtin_prefetch(p + ahead);
        cnt += storecell(col.type, p, keep && keep[i] == 0 ? kDot : vals[i]) ? 1 : 0;
    }
    return cnt;
}

// out[j - first] = pselobs(pgm, j) for j = first ... last under pgm's plan.
void selcolumn(exppgmdf* pgm, const blockplan& bp, std::int32_t first, std::int32_t last, unsigned char* out) {
    // a selection: the program's steps and a store of one byte
    xeq_columnwise(
        pgm, bp, first, last, [out, first](std::int32_t j, double v) { out[j - first] = v != 0 ? 1 : 0; },
        smp_divisor(100, pgm->lastcode + 2));
}

}  // namespace

blockplan make_blockplan(const exppgmdf* pgm) {
    blockplan bp;
    if (!pgm->parallelok || !blockable(pgm)) return bp;
    bp.vector = true;
    bp.cmp = makecmpplan(pgm);
    if (!bp.cmp.ok) bp.load = makeloadplan(pgm);
    return bp;
}

storeplan make_storeplan(const exppgmdf* pgm, const exppgmdf* sel) {
    storeplan plan;
    plan.arith = makearithplan(pgm);
    plan.pgm = make_blockplan(pgm);
    if (sel) plan.sel = make_blockplan(sel);
    plan.fused = plan.arith.ok && sel && plan.sel.cmp.ok;
    return plan;
}

void xeq_column(exppgmdf* pgm, std::int32_t first, std::int32_t last, double* out) {
    xeq_columnwise(pgm, make_blockplan(pgm), first, last,
                   [out, first](std::int32_t j, double v) { out[j - first] = v; });
}

void xeq_block_column(exppgmdf* pgm, const blockplan& plan, std::int32_t first, std::int32_t last, double* out) {
    if (last < first) return;
    xeqrange(pgm);
    auto put = [out, first](std::int32_t j, double v) { out[j - first] = v; };
    if (pgm->parallelok) {
        xeq_block(pgm, plan, first, last, put);
    } else {
        for (std::int32_t j = first; j <= last; ++j) put(j, xeqforby(pgm, j));
    }
}

std::int32_t xeq_block_store(exppgmdf* pgm, exppgmdf* sel, const storeplan& plan, std::int32_t first, std::int32_t last,
                             std::int32_t var) {
    if (last < first) return 0;
    xeqrange(pgm);
    if (sel) xeqrange(sel);
    const datacolumn col = data_column(var);
    // Copies of the plans, held in registers in the record passes: the
    // stores into the records cannot reach them.
    const arithplan ap = plan.arith;
    const cmpplan sc = plan.sel.cmp;
    // The selection: a comparison read in the arithmetic's own pass, or a
    // block of its values evaluated first.
    const bool fused = plan.fused;
    double vals[kVec];
    double keep[kVec];
    std::int32_t cnt = 0;
    for (std::int32_t b = first; b <= last; b += kVec) {
        const int n = static_cast<int>(std::min<std::int64_t>(kVec, static_cast<std::int64_t>(last) - b + 1));
        const double* kb = nullptr;
        if (sel && !fused) {
            if (sel->parallelok)
                xeq_block(sel, plan.sel, b, b + n - 1, [&keep, b](std::int32_t j, double v) { keep[j - b] = v; });
            else
                for (int i = 0; i < n; ++i) keep[i] = xeqforby(sel, b + i);
            kb = keep;
        }
        if (ap.ok) {
            // The block's floating-point flags as xeq_block tests them.
            fpe_clear();
            const std::int32_t c = arithpass(ap, fused ? &sc : nullptr, col, b, n, kb);
            if (!fpe_raised()) {
                cnt += c;
                continue;
            }
            for (int i = 0; i < n; ++i) {
                const bool on = !sel || (kb ? kb[i] != 0 : xeqforby(sel, b + i) != 0);
                vals[i] = on ? xeqforby(pgm, b + i) : kDot;
            }
            cnt += storecells(col, b, n, vals, nullptr);
            continue;
        }
        if (!pgm->parallelok) {
            // in order, each value stored before the next is evaluated
            for (int i = 0; i < n; ++i) {
                const double x = kb && kb[i] == 0 ? kDot : xeqforby(pgm, b + i);
                cnt += storecell(col.type, col.ptr(b + i), x) ? 1 : 0;
            }
            continue;
        }
        xeq_block(pgm, plan.pgm, b, b + n - 1, [&vals, b](std::int32_t j, double v) { vals[j - b] = v; });
        cnt += storecells(col, b, n, vals, kb);
    }
    return cnt;
}

bool xeq_vector_values(exppgmdf* pgm, const blockplan& plan, std::int32_t first, std::int32_t last, double* out) {
    // make_blockplan gives a vector plan exactly when the program is blockable.
    if (!plan.vector) return false;
    if (last >= first)
        xeq_block(pgm, plan, first, last, [out, first](std::int32_t j, double v) { out[j - first] = v; });
    return true;
}

std::int64_t selobs_count(exppgmdf* pgm, const blockplan& plan, std::int32_t first, std::int32_t last) {
    if (last < first) return 0;
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    if (pgm == nullptr || pgm->lastcode == 0) return n;
    const cmpplan& c = plan.cmp;
    if (!c.ok) {
        std::vector<unsigned char> sel(static_cast<std::size_t>(n));
        selcolumn(pgm, plan, first, last, sel.data());
        std::int64_t total = 0;
        for (const unsigned char s : sel) total += s;
        return total;
    }
    // The counts of the shares are whole numbers: their total is the same
    // at any processor count.
    xeqrange(pgm);
    const smpsplitdf split = smp_split(n, smp_divisor(100, pgm->lastcode + 1));
    std::vector<std::int64_t> part(static_cast<std::size_t>(std::max(split.T, 1)), 0);
    for_each_share(split, n, first, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t cnt = 0;
        std::int32_t polls = 0;
        for (std::int64_t b = lo; b < hi; b += kVec * 64) {
            if (share_break(polls)) break;
            const std::int64_t e = std::min(hi, b + kVec * 64);
            cmppass(c, static_cast<std::int32_t>(b), static_cast<std::int32_t>(e - 1),
                    [&cnt](std::int32_t, double v) { cnt += v != 0 ? 1 : 0; });
        }
        part[static_cast<std::size_t>(t)] = cnt;
    });
    std::int64_t total = 0;
    for (const std::int64_t p : part) total += p;
    return total;
}

void selobs_column(exppgmdf* pgm, std::int32_t first, std::int32_t last, unsigned char* out) {
    if (pgm == nullptr || pgm->lastcode == 0) {
        if (last >= first) std::memset(out, 1, static_cast<std::size_t>(last - first + 1));
        return;
    }
    selcolumn(pgm, make_blockplan(pgm), first, last, out);
}

}  // namespace talvo
