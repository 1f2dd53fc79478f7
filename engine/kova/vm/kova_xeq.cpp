// The Kova virtual machine: one activation per m_xeq, opcodes 1 to 12 inline,
// every other opcode through coplist; calls, argument-count checks, locals
// and defaulted arguments, loads, literals, stores through l-values,
// condition tests, type and shape assertions, references and built-ins.
// Every jump back passes the break test: the loops' own jump, and the
// conditional jumps (fused or not), which only damaged code points back.
#include "engine/kova/vm/kova_xeq.h"

#include <pthread.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/poll.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_lookup.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/compiler/kova_struct.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/kova/vm/kova_xeqerr.h"

namespace talvo {

xeqhooksdf xeqhooks;
kova_handler coplist[155] = {};

namespace {

inline mobjdf* slot(std::int32_t k) {
    mobjdf* m = m_frameslot(k);
    if (!m) xrcstate.m_xrc = kXrcBadSlot;
    return m;
}
inline std::int32_t operand(int i) { return mvm.m_ops[m_rt.ip + i]; }
// The break test of the interpreter: the window events are handled every
// poll_rate tests, so that a Break from a menu reaches a running loop.
inline bool brk() {
    smp_search_event(polling.poll_rate);
    return breakpending();
}
// Whether a jump from the instruction at ip to target may go on: not when
// it goes back and a break is pending (m_xrc is then the break code).
inline bool jump_ok(std::int32_t target, std::int32_t ip) {
    if (target > ip || !brk()) return true;
    xrcstate.m_xrc = kXrcBreak;
    return false;
}

// A real 1x1 array (not a view, not a function).
inline bool realscalar(const mobjdf* m) {
    return m->eltype == kElReal && m->rows == 1 && m->cols == 1 && m->vkind == 0 && !mo_isfcn(m);
}
inline double dblof(const mobjdf* m) { return *static_cast<const double*>(m->data); }

// The comparisons 14-19 on two doubles (missing values are large numbers).
inline int compare(std::int32_t op, double x, double y) {
    switch (op) {
    case 14: return x == y;
    case 15: return !(x < y);
    case 16: return !(x > y);
    case 17: return x > y;
    case 18: return x < y;
    default: return x != y;
    }
}

const char* tmpname(const mobjdf* m) { return m->name[0] ? m->name : "<tmp>"; }

// "%s[%d,%d] found where %s required" for a value, "%s() does not return %s"
// for a function object.
void assertfail(const mobjdf* m, const char* word, const char* valueword, int code) {
    char msg[160];
    if (mo_isfcn(m))
        std::snprintf(msg, sizeof msg, "%s() does not return %s", m->name, word);
    else
        std::snprintf(msg, sizeof msg, "%s[%d,%d] found where %s required", tmpname(m), m->rows, m->cols,
                      valueword);
    m_custom_xeqerr(code, msg);
}

// Shape and element assertions on the top entry. For a function object the
// declared result is tested: shape code in eltype, element code in cols.
struct assertion {
    int opcode;
    const char* word;
    const char* valueword;
    int code;
    bool (*value)(const mobjdf*);
    bool (*fcn)(const mobjdf*);
};

const assertion kAssertions[] = {
    {26, "rowvector", "rowvector", 3202, [](const mobjdf* m) { return m->rows == 1; },
     [](const mobjdf* f) { return f->eltype == 3; }},
    {27, "colvector", "colvector", 3203, [](const mobjdf* m) { return m->cols == 1; },
     [](const mobjdf* f) { return f->eltype == 4; }},
    {29, "vector", "vector", 3201, [](const mobjdf* m) { return m->rows == 1 || m->cols == 1; },
     [](const mobjdf* f) { return f->eltype >= 2 && f->eltype <= 4; }},
    {90, "void", "void", 3258, [](const mobjdf* m) { return m->rows == 0 && m->cols == 0; },
     [](const mobjdf* f) { return f->eltype == 5; }},
    {12, "scalar", "scalar", 3204, [](const mobjdf* m) { return m->rows == 1 && m->cols == 1; },
     [](const mobjdf* f) { return f->eltype == 1; }},
    {75, "real", "real", 3253, [](const mobjdf* m) { return m->eltype == kElReal; },
     [](const mobjdf* f) { return f->cols == 1; }},
    {83, "complex", "complex", 3252, [](const mobjdf* m) { return m->eltype == kElComplex; },
     [](const mobjdf* f) { return f->cols == 3; }},
    {85, "numeric", "real or complex", 3251,
     [](const mobjdf* m) { return m->eltype == kElReal || m->eltype == kElComplex; },
     [](const mobjdf* f) { return f->cols == 1 || f->cols == 3 || f->cols == 4; }},
    {76, "string", "string", 3254, [](const mobjdf* m) { return m->eltype == kElString; },
     [](const mobjdf* f) { return f->cols == 2; }},
};

void runassert(const assertion& a) {
    const mobjdf* m = *mvm.m_stak;
    if (mo_isfcn(m) ? a.fcn(m) : a.value(m)) return;
    assertfail(m, a.word, a.valueword, a.code);
}

template <int Op>
void opassert() {
    for (const assertion& a : kAssertions)
        if (a.opcode == Op) return runassert(a);
}

void opisfcn() {
    const mobjdf* m = *mvm.m_stak;
    if (mo_isfcn(m)) return;
    char msg[64];
    std::snprintf(msg, sizeof msg, "%s not a function", tmpname(m));
    m_custom_xeqerr(3101, msg);
}

void opunimplemented() { xrcstate.m_xrc = 3997; }

// Pushes a new temporary, or fails with its code.
mobjdf* pushnew(int eltype, std::int32_t rows, std::int32_t cols) {
    mobjdf* t = m_mkmat(m_tname, eltype, rows, cols);
    if (!t) return nullptr;
    if (!m_push(t)) {
        mo_freemat(t);
        return nullptr;
    }
    return t;
}

void opldlit() {
    double x;
    std::memcpy(&x, mvm.m_ops + operand(1), sizeof x);
    ++m_rt.ip;
    pushdbl(x);
}

void opldilit() {
    double x;
    std::memcpy(&x, mvm.m_ops + operand(1), sizeof x);
    ++m_rt.ip;
    if (mobjdf* t = pushnew(kElComplex, 1, 1)) static_cast<double*>(t->data)[1] = x;
}

void opldstr() {
    const char* text = reinterpret_cast<const char*>(mvm.m_ops + operand(1) + 1);
    ++m_rt.ip;
    pushstr(text, static_cast<std::int32_t>(std::strlen(text)));
}

void opld0() { pushdbl(0.0); }
void opld1() { pushdbl(1.0); }
void opldmiss() { pushdbl(kKovaMisval); }
void opldnull() { pushnew(kElPointer, 1, 1); }
void opldvoid_op() { opldvoid(); }

void opldmat() {
    const std::int32_t k = operand(1);
    ++m_rt.ip;
    if (mobjdf* m = slot(k)) m_push(m);
}

void opdup() { m_push(*mvm.m_stak); }

void opelim() { ++m_rt.ip; }

void oplinum() {
    const std::int32_t line = operand(1);
    ++m_rt.ip;
    if (brk())
        xrcstate.m_xrc = kXrcBreak;
    else
        m_rt.line = line;
}

void oplibver() {
    m_rt.version = operand(1);
    ++m_rt.ip;
}

void opstop() {
    opldvoid();
    if (xrcstate.m_xrc == 0) xrcstate.m_xrc = kXrcReturn;
}

void oparg2() {
    const std::int32_t lo = operand(1), hi = operand(2);
    m_rt.ip += 2;
    if (m_rt.nargs >= lo && m_rt.nargs <= hi) return;
    opargerror_range(lo, hi, m_rt.nargs);
}

// Where the outermost activation of this thread began, and how many bytes of
// machine stack nested calls may use below it (half the thread's stack).
thread_local std::uintptr_t stack_origin = 0;
thread_local std::uintptr_t stack_budget = 0;

std::uintptr_t thread_stack_budget() {
    std::size_t size = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    if (size == 0) size = std::size_t{8} << 20;
    return size / 2;
}

bool stack_exhausted() {
    char here = 0;
    const auto at = reinterpret_cast<std::uintptr_t>(&here);
    return stack_origin > at && stack_origin - at > stack_budget;
}

// Runs fcn with the n topmost entries as arguments, the record saved.
void callfcn(mobjdf* fcn, int n) {
    if (brk()) {
        xrcstate.m_xrc = kXrcBreak;
        return;
    }
    if (m_rt.level >= kKovaMaxCallDepth || stack_exhausted()) {
        xrcstate.m_xrc = 3998;
        return;
    }
    const m_rtdf saved = m_rt;
    const std::int32_t* ops = mvm.m_ops;
    m_rt.line = 0;
    m_rt.useclass = fcn->adoflag ? 1 : 0;
    m_xeq(fcn, n);
    m_rt = saved;
    mvm.m_ops = ops;
    mvm.m_xeqerrid = nullptr;
    if (brk()) xrcstate.m_xrc = kXrcBreak;
}

void opcall() {
    mobjdf* f = slot(operand(1));
    const int n = operand(2);
    m_rt.ip += 2;
    if (!f) return;
    if (!mo_isfcn(f)) {
        xrcstate.m_xrc = 3101;
        return;
    }
    if (f->cols == -1) {
        m_xeqstruct(f, n);  // a structure's constructor
        if (breakpending()) xrcstate.m_xrc = kXrcBreak;
        return;
    }
    callfcn(f, n);
}

void opcallind() {
    const int n = operand(1);
    ++m_rt.ip;
    mobjdf* f = *mvm.m_stak;
    if (!mo_isfcn(f)) {
        xrcstate.m_xrc = 3101;
        return;
    }
    f->refcount += 1;  // held while it runs
    m_popfree();
    callfcn(f, n);
    mo_release(f);
}

void opbiltin() {
    const std::int32_t id = operand(1);
    const int n = operand(2);
    m_rt.ip += 2;
    int lo = 0, hi = 0;
    if (id < 0 || id >= kKovaBuiltins)
        binull(n);
    else if (bis_argrange(id, &lo, &hi) && (n < lo || n > hi))
        opargerror_range(lo, hi, n);
    else
        cbilist[id](n);
    if (brk()) xrcstate.m_xrc = kXrcBreak;
}

void optst0() {
    const std::int32_t target = operand(1);
    ++m_rt.ip;
    const mobjdf* m = *mvm.m_stak;
    if (mo_isfcn(m)) return ismaterr();
    if (m->rows != 1 || m->cols != 1) {
        xrcstate.m_xrc = 3204;
        return;
    }
    bool istrue = true;
    switch (m->eltype) {
    case kElReal: istrue = (m->vkind ? v_el(m, 0, 0) : *static_cast<const double*>(m->data)) != 0.0; break;
    case kElComplex: {
        const auto* d = static_cast<const double*>(m->data);
        istrue = d[0] != 0.0 || d[1] != 0.0;
        break;
    }
    case kElPointer:
    case kElStruct: istrue = *static_cast<void* const*>(m->data) != nullptr; break;
    default: xrcstate.m_xrc = 3250; return;
    }
    m_popfree();
    // A jump back (only damaged code has one here) passes the break test.
    if (!istrue && jump_ok(target, m_rt.ip)) m_rt.ip = target - 1;
}

void opsstomat() {
    mobjdf* dst = *mvm.m_stak;
    mobjdf* val = mvm.m_stak[-1];
    if (dst == val) {
        if (cpymat(dst, dst, true) == 0) m_popfree();
        return;
    }
    if (dst->refcount == 1) {
        xrcstate.m_xrc = 3011;
        return;
    }
    if (cpymat(dst, val, true)) return;
    --mvm.m_stak;
    mvm.m_stak[0] = dst;  // the top slot's reference moves down
    mvm.m_stak[1] = nullptr;
    mo_release(val);
}

void opderef() {
    mobjdf* p = *mvm.m_stak;
    if (mo_isfcn(p)) return ismaterr();
    if (p->eltype != kElPointer) {
        xrcstate.m_xrc = 3257;
        return;
    }
    if (p->rows != 1 || p->cols != 1) {
        xrcstate.m_xrc = 3204;
        return;
    }
    mobjdf* target = *static_cast<mobjdf**>(p->data);
    if (!target) {
        xrcstate.m_xrc = 3010;
        return;
    }
    target->refcount += 1;
    *mvm.m_stak = target;
    mo_release(p);
}

void opref() {
    mobjdf* m = *mvm.m_stak;
    mobjdf* p = m_mkmat(m_tname, kElPointer, 1, 1);
    if (!p) return;
    pelreplace(p, 0, m);
    p->refcount += 1;
    *mvm.m_stak = p;
    mo_release(m);
}

// The code for a value that cannot be incremented in place, or 0.
int incrcheck(const mobjdf* m) {
    if (m->vkind) return 3103;
    if (mo_isfcn(m) || m->eltype != kElReal) return 3253;
    if (m->rows == 0 || m->cols == 0) return 3204;
    return 0;
}

void incr_top(double by, bool post) {
    mobjdf* m = *mvm.m_stak;
    if ((xrcstate.m_xrc = incrcheck(m)) != 0) return;
    double* d = static_cast<double*>(m->data);
    mobjdf* old = nullptr;
    if (post) {
        old = m_mktsmat();
        if (!old) return;
        *static_cast<double*>(old->data) = *d;
    }
    if (!kova_ismissing(*d)) *d += by;
    if (old) {
        old->refcount += 1;
        *mvm.m_stak = old;
        mo_release(m);
    }
}

void opincs() { incr_top(1.0, false); }
void opdecs() { incr_top(-1.0, false); }
void opdincs() { incr_top(1.0, true); }
void opddecs() { incr_top(-1.0, true); }

// Locals and defaulted arguments: element type and shape of each opcode.
struct localkind {
    int eltype;
    char shape;  // m r c s
};

bool localof(std::int32_t op, localkind* out, bool* defaulted) {
    // No defaulted struct scalar exists: its slot stays -1.
    static constexpr std::int32_t alc[5][4] = {{37, 99, 102, 105}, {97, 100, 103, 106}, {98, 101, 104, 107},
                                               {108, 109, 110, 111}, {143, 144, 145, 146}};
    static constexpr std::int32_t olc[5][4] = {{122, 125, 128, 131}, {123, 126, 129, 132}, {124, 127, 130, 133},
                                               {134, 135, 136, 137}, {147, 148, 149, -1}};
    static constexpr int el[5] = {kElReal, kElComplex, kElString, kElPointer, kElStruct};
    static constexpr char shapes[4] = {'m', 'r', 'c', 's'};
    for (int e = 0; e < 5; ++e)
        for (int s = 0; s < 4; ++s)
            if (alc[e][s] == op || olc[e][s] == op) {
                *out = {el[e], shapes[s]};
                *defaulted = olc[e][s] == op;
                return true;
            }
    return false;
}

void opalc() {
    const std::int32_t op = operand(0);
    localkind k{};
    bool defaulted = false;
    localof(op, &k, &defaulted);
    const std::int32_t len = m_lofmop(mvm.m_ops + m_rt.ip);
    const char* name = reinterpret_cast<const char*>(mvm.m_ops + m_rt.ip + (defaulted ? 3 : 2));
    const bool skip = defaulted && m_rt.nargs >= operand(1);
    m_rt.ip += len - 1;
    if (skip) return;
    const std::int32_t rows = k.shape == 'r' || k.shape == 's' ? 1 : 0;
    const std::int32_t cols = k.shape == 'c' || k.shape == 's' ? 1 : 0;
    mobjdf* m = m_mkmat(name, k.eltype, rows, cols);
    if (!m) return;
    m->level = m_rt.level;
    m->refcount = 0;  // held by its frame slot alone
    if (k.shape == 's') {
        if (k.eltype == kElReal) *static_cast<double*>(m->data) = kKovaMisval;
        if (k.eltype == kElComplex) static_cast<double*>(m->data)[0] = static_cast<double*>(m->data)[1] = kKovaMisval;
    }
    if (!m_push(m)) mo_freemat(m);
}

// Member m of the first instance of struct value v, or null (3259).
mobjdf* member(const mobjdf* v, std::int32_t m) {
    if (!v || mo_isfcn(v) || v->eltype != kElStruct || v->rows == 0 || v->cols == 0) return nullptr;
    const mobjdf* inst = *static_cast<mobjdf* const*>(v->data);
    if (!inst || m < 0 || inst->rows <= m) return nullptr;
    return static_cast<mobjdf* const*>(inst->data)[m];
}

void opdrill() {
    mobjdf* v = *mvm.m_stak;
    mobjdf* mem = member(v, operand(1));
    ++m_rt.ip;
    if (!mem) {
        xrcstate.m_xrc = 3259;
        return;
    }
    mem->refcount += 1;  // its stack reference before the struct goes
    *mvm.m_stak = mem;
    mo_release(v);
}

void opldmatd() {
    mobjdf* s = slot(operand(1));
    const std::int32_t k = operand(2);
    m_rt.ip += 2;
    if (!s) return;
    mobjdf* mem = member(s, k);
    if (!mem)
        xrcstate.m_xrc = 3259;
    else
        m_push(mem);
}

void opldmatdd() {
    mobjdf* s = slot(operand(1));
    const std::int32_t k1 = operand(2), k2 = operand(3);
    m_rt.ip += 3;
    if (!s) return;
    mobjdf* mem = member(member(s, k1), k2);
    if (!mem)
        xrcstate.m_xrc = 3259;
    else
        m_push(mem);
}

}  // namespace

void m_xeq(mobjdf* fcn, int nargs) {
    if (xeqhooks.m_xeq_hook) {
        xeqhooks.m_xeq_hook(fcn, nargs);
        return;
    }
    fcn->stamp = fcnuse.m_sysclock;
    if (m_rt.level < 0 || stack_origin == 0) {
        char here = 0;
        stack_origin = reinterpret_cast<std::uintptr_t>(&here);
        if (!stack_budget) stack_budget = thread_stack_budget();
    }
    m_rt.framebase = static_cast<std::int32_t>(mvm.m_stak - mvm.m_stakbase) - nargs + 1;
    m_rt.level += 1;
    m_rt.fcn = fcn;
    m_rt.nargs = nargs;
    mvm.m_ops = static_cast<const std::int32_t*>(fcn->data);
    m_rt.callerversion = m_rt.version;
    m_rt.version = mvm.m_ops[1];
    std::int32_t ip = 2;
    const std::int32_t* const code = mvm.m_ops;
    // Every instruction that fails leaves the loop at once, so m_xrc is
    // tested only on entry.
    if (xrcstate.m_xrc == 0) for (;;) {
        const std::int32_t op = code[ip];
        switch (op) {
        case 1:
            if (brk()) {
                xrcstate.m_xrc = kXrcBreak;
                break;
            }
            ip = code[ip + 1];
            continue;
        case 2: m_popfree(); ip += 1; continue;
        case 3: xrcstate.m_xrc = kXrcReturn; break;
        case 4:
            if (m_rt.nargs != code[ip + 1]) {
                m_rt.ip = ip;
                opargerror(code[ip + 1]);
                break;
            }
            ip += 2;
            continue;
        case 5:
        case 6: {
            mobjdf* var = slot(code[ip + 1]);
            mobjdf* val = *mvm.m_stak;
            if (!var || cpymat(var, val, true)) break;
            if (op == 6) {
                m_popfree();
            } else if (var != val) {
                var->refcount += 1;
                *mvm.m_stak = var;
                mo_release(val);
            }
            ip += 2;
            continue;
        }
        case 7: {
            mobjdf* m = slot(code[ip + 1]);
            if (!m) break;
            // A load tested at once ([7 k] [28 target], the head of every
            // while loop): a real scalar array is tested where it lies, with
            // the effect of the push and the test's pop.
            if (code[ip + 2] == 28 && realscalar(m)) {
                if (*static_cast<const double*>(m->data) != 0.0) {
                    ip += 4;
                } else {
                    if (!jump_ok(code[ip + 3], ip)) break;
                    ip = code[ip + 3];
                }
                continue;
            }
            // Two loads and a comparison of real scalars tested at once
            // ([7 a] [7 b] [14-19] [10 target], a for loop's head), or
            // added or subtracted into a real scalar variable ([7 a] [7 b]
            // [32 or 36] [6 v]): no temporaries, the same values.
            if (code[ip + 2] == 7 && realscalar(m)) {
                const mobjdf* b = m_frameslot(code[ip + 3]);
                const std::int32_t op2 = code[ip + 4];
                if (b && op2 >= 14 && op2 <= 19 && code[ip + 5] == 10 && realscalar(b)) {
                    mvm.m_condflag = compare(op2, dblof(m), dblof(b));
                    if (mvm.m_condflag) {
                        ip += 7;
                    } else {
                        if (!jump_ok(code[ip + 6], ip)) break;
                        ip = code[ip + 6];
                    }
                    continue;
                }
                if (b && (op2 == 32 || op2 == 36) && code[ip + 5] == 6 && realscalar(b)) {
                    mobjdf* v = m_frameslot(code[ip + 6]);
                    if (v && realscalar(v)) {
                        const double x = dblof(m), y = dblof(b);
                        double r = kKovaMisval;
                        if (!kova_ismissing(x) && !kova_ismissing(y)) r = op2 == 32 ? x + y : x - y;
                        *static_cast<double*>(v->data) = std::isfinite(r) ? r : kKovaMisval;
                        ip += 7;
                        continue;
                    }
                }
            }
            if (!m_push(m)) break;
            ip += 2;
            continue;
        }
        case 8:
        case 9: {
            mobjdf* m = slot(code[ip + 1]);
            if (!m || (xrcstate.m_xrc = incrcheck(m)) != 0) break;
            double* d = static_cast<double*>(m->data);
            if (!kova_ismissing(*d)) *d += op == 8 ? 1.0 : -1.0;
            ip += 2;
            continue;
        }
        case 10:
            m_popfree();
            if (mvm.m_condflag != 0) {
                ip += 2;
                continue;
            }
            if (!jump_ok(code[ip + 1], ip)) break;
            ip = code[ip + 1];
            continue;
        case 11:
            if (mo_isfcn(*mvm.m_stak)) {
                m_rt.ip = ip;
                ismaterr();
                break;
            }
            ip += 1;
            continue;
        case 12:
            m_rt.ip = ip;
            runassert(kAssertions[4]);
            if (xrcstate.m_xrc) break;
            ip += 1;
            continue;
        default:
            m_rt.ip = ip;
            if (op < 0 || op > kKovaMaxOpcode || !coplist[op])
                xrcstate.m_xrc = 3997;
            else
                coplist[op]();
            if (xrcstate.m_xrc) break;  // the failing instruction stays current
            ip = m_rt.ip + 1;
            continue;
        }
        break;
    }
    m_rt.ip = ip;
    mobjdf** base = mvm.m_stakbase + m_rt.framebase;
    if (xrcstate.m_xrc == kXrcReturn) {
        mobjdf* res = *mvm.m_stak;
        *mvm.m_stak-- = nullptr;
        while (mvm.m_stak >= base) m_popfree();
        *++mvm.m_stak = res;
        if (res->level == m_rt.level && m_rt.level > 0) {
            res->name[0] = '\0';
            res->level -= 1;
        }
        xrcstate.m_xrc = 0;
        return;
    }
    if (xrcstate.m_xrc_first == 0) xrcstate.m_xrc_first = xrcstate.m_xrc;
    m_xeqerrstd();
    while (mvm.m_stak >= base) m_popfree();
}

void kova_xeq_install() {
    auto set = [](int op, kova_handler h) {
        if (!coplist[op]) coplist[op] = h;
    };
    set(25, opcall);
    set(26, opassert<26>);
    set(27, opassert<27>);
    set(28, optst0);
    set(29, opassert<29>);
    set(30, opstop);
    set(31, opldlit);
    set(33, opelim);
    set(35, oparg2);
    set(40, opldstr);
    set(42, opldvoid_op);
    set(55, opbiltin);
    set(56, opisfcn);
    set(57, opldmat);
    set(75, opassert<75>);
    set(76, opassert<76>);
    set(78, opdup);
    set(79, opld0);
    set(80, opld1);
    set(81, opldmiss);
    set(83, opassert<83>);
    set(84, opldilit);
    set(85, opassert<85>);
    set(89, oplinum);
    set(90, opassert<90>);
    for (int op = 97; op <= 111; ++op) set(op, opalc);
    set(37, opalc);
    set(112, opderef);
    set(113, opref);
    set(114, opldnull);
    set(118, opsstomat);
    set(119, opcallind);
    set(121, oplibver);
    for (int op = 122; op <= 137; ++op) set(op, opalc);
    for (int op = 143; op <= 149; ++op) set(op, opalc);
    set(140, opdrill);
    set(141, opldmatd);
    set(142, opldmatdd);
    set(150, opincs);
    set(151, opdecs);
    set(152, opdincs);
    set(153, opddecs);
    kova_lookup_install();
    for (auto& h : coplist)
        if (!h) h = opunimplemented;
    kova_builtins_install();
}

}  // namespace talvo
