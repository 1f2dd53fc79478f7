// Test doubles for the Kova compiler and machine until the front end and the
// run-time core exist: an expression compiler for names, numbers, strings,
// calls, assignments, comparisons and a few unary operators; and a machine
// that runs straight-line code with locals, literals, jumps and calls of
// exit(). Used by the unit tests and the compile benchmark.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/kova/vm/kova_values.h"

namespace talvo::kovatest {

using words = std::vector<std::int32_t>;

// --- expression compiler double ------------------------------------------

struct exprc {
    // A recursive-descent parser over tokens i up to, but not including, end. Each level calls the
    // next tighter one (expr, cmp, add, mul, primary) and emits operands before their operator, so
    // a+b*c becomes load a, load b, load c, the '*' opcode, then op_plus.
    exprtoklistdf* b;
    int i, end;

    // Past the end this gives -1, which matches no token, so callers can test the next token
    // without a bounds check.
    int tok() const { return i < end ? b->t[i].tok : -1; }
    const char* text() const { return static_cast<const char*>(b->t[i].val); }
    [[noreturn]] void bad() const { cc_fail("invalid expression\n"); }

    void primary() {
        const int t = tok();
        if (t == kTokNumber) {
            mop_add(op_ldlit);
            fu_refdlit();
            mop_add(m_litaddd(*static_cast<double*>(b->t[i].val)));
            ++i;
        } else if (t == kTokString) {
            mop_add(op_ldstr);
            fu_refslit();
            mop_add(m_litadds(text()));
            ++i;
        } else if (t == kTokName) {
            const std::string name = text();
            ++i;
            if (tok() == '(') {
                ++i;
                // The symbol is looked up before the arguments but op_call is emitted after them,
                // so f(a, b) becomes load a, load b, call f with count 2.
                const int f = tv_findoradd(name.c_str(), kKindFcn, 2);
                int n = 0;
                // A missing ')' can't loop forever: at the end of the tokens expr() reaches the
                // failure branch of primary().
                while (tok() != ')') {
                    expr();
                    ++n;
                    if (tok() == ',') ++i;
                }
                ++i;
                mop_add(op_call);
                mop_add_saddr(f);
                mop_add(n);
            } else {
                const int s = tv_findoradd(name.c_str(), kKindVar, 2);
                mop_add(op_load);
                mop_add_saddr(s);
                // The increment isn't emitted here. It is queued in b->post, and the load already
                // emitted yields the old value.
                if (tok() == kTokIncr) {
                    ++i;
                    b->post[b->npost].slot = s;
                    b->post[b->npost++].incr = 1;
                }
            }
        } else if (t == '(') {
            ++i;
            expr();
            if (tok() != ')') bad();
            ++i;
        } else if (t == '-' || t == '!') {
            // The operand is a primary with its trailing quotes, so -a' negates the transpose, and
            // -a*b is (-a)*b.
            ++i;
            primary();
            mop_add(t == '-' ? op_neg : op_not);
        } else {
            cc_fail("nothing found where subexp expected\n");
        }
        while (tok() == '\'') {
            ++i;
            mop_add(op_trans);
        }
    }
    void mul() {
        primary();
        while (tok() == '*') {
            ++i;
            primary();
            mop_add(21);
        }
    }
    // The loop emits each operator as soon as its right operand is done, which makes a-b-c group
    // as (a-b)-c.
    void add() {
        mul();
        while (tok() == '+' || tok() == '-') {
            const int t = tok();
            ++i;
            mul();
            mop_add(t == '+' ? op_plus : 36);
        }
    }
    // Takes one comparison at most. In a<b<c the second '<' is left over and exprtok_double
    // rejects it.
    void cmp() {
        add();
        int op = 0;
        switch (tok()) {
        case kTokEq2: op = op_ee; break;
        case kTokGe: op = op_ge; break;
        case kTokLe: op = op_le; break;
        case '>': op = op_gt; break;
        case '<': op = op_lt; break;
        case kTokNe: op = op_ne; break;
        default: return;
        }
        ++i;
        add();
        mop_add(op);
    }
    void expr() {
        // Two tokens of lookahead tell an assignment from a plain name. The right side recurses,
        // so a=b=1 stores b first; op_store leaves the value on the stack for the store to a.
        if (tok() == kTokName && i + 1 < end && b->t[i + 1].tok == '=') {
            const std::string name = text();
            i += 2;
            expr();
            const int s = tv_findoradd(name.c_str(), kKindVar, 1);
            symiscr(s);
            mop_add(op_store);
            mop_add_saddr(s);
            if (b->toplevel) b->consumed = 1;
            return;
        }
        const std::uint8_t top = b->toplevel;
        // Cleared while operands are parsed, so an assignment inside parentheses or call arguments
        // doesn't mark the whole expression as consumed.
        b->toplevel = 0;
        cmp();
        b->toplevel = top;
    }
};

inline void exprtok_double(exprtoklistdf* b, int first, int end) {
    if (first >= end) cc_fail("nothing found where subexp expected\n");
    exprc c{b, first, end};
    // A leading (void) counts as consuming the result, and toplevel is cleared because the flag is
    // already set.
    if (end - first >= 3 && b->t[first].tok == '(' && b->t[first + 1].tok == kRwVoid &&
        b->t[first + 2].tok == ')') {
        b->consumed = 1;
        c.i += 3;
        b->toplevel = 0;
    }
    c.expr();
    if (c.i != end) c.bad();
}

// --- machine double --------------------------------------------------------

// Functions the double knows by the names that opcode 138 finds.
inline std::map<const mobjdf*, std::string>& fnames() {
    static std::map<const mobjdf*, std::string> m;
    return m;
}

// The text starts one word after w.
inline const char* codestr(const std::int32_t* w) { return reinterpret_cast<const char*>(w + 1); }

inline void xeq_double(mobjdf* fcn, int /*nargs*/) {
    const auto* code = static_cast<const std::int32_t*>(fcn->data);
    std::vector<mobjdf*> slots(kMaxSymbols, nullptr);
    auto setslot = [&](std::int32_t s, mobjdf* o) {
        // The new object is counted before the old one is released, so storing a slot's own object
        // back into it can't free it.
        o->refcount += 1;
        if (slots[s]) mo_release(slots[s]);
        slots[s] = o;
    };
    // m_xrc_first keeps the first failure; later ones change only m_xrc.
    auto fail = [&](int rc) {
        xrcstate.m_xrc = rc;
        if (!xrcstate.m_xrc_first) xrcstate.m_xrc_first = rc;
    };
    std::int32_t ip = 2;
    int nslots = 0;  // frame slots filled by the prologue, in order
    for (;;) {
        const std::int32_t op = code[ip];
        if (op == op_jump) {
            // The target is an index from the start of the code. Breaks are tested only after a
            // jump, which is enough to stop an endless loop in otherwise straight-line code.
            ip = code[ip + 1];
            if (breakpending()) {
                fail(1);
                break;
            }
            continue;
        }
        if (op == op_return || op == op_stop) {
            // A return leaves its value on the stack; a stop has none, so a void is pushed.
            if (op == op_stop) opldvoid();
            break;
        }
        switch (op) {
        case op_pop: m_popfree(); break;
        case op_store: setslot(code[ip + 1], *mvm.m_stak); break;
        // Stored before the pop, so the slot's reference keeps the object alive.
        case op_storepop: setslot(code[ip + 1], *mvm.m_stak); m_popfree(); break;
        case op_load: m_push(slots[code[ip + 1]]); break;
        case op_ldlit: {
            double x;
            // Copied bytewise, because a double among 32-bit words may not be aligned for a direct
            // read.
            std::memcpy(&x, code + code[ip + 1], 8);
            pushdbl(x);
            break;
        }
        case op_ldvoid: opldvoid(); break;
        case op_ldstr: {
            const char* t = codestr(code + code[ip + 1]);
            mobjdf* m = m_mkmat(m_tname, kElString, 1, 1);
            selreplace(m, 0, t, static_cast<std::int32_t>(std::strlen(t)));
            m_push(m);
            break;
        }
        case op_find: {
            const char* nm = codestr(code + ip + 2);
            mobjdf* g = findglobalmat(nm);
            // An unknown global is created as 0x0, so that a later load has an object to push.
            if (!g) g = m_mkglobalmat(nm, kElReal, 0, 0);
            setslot(nslots++, g);
            break;
        }
        case op_findf: {
            mobjdf* f = m_mkmat(m_tname, kElBytes, 1, 1);
            // Only the address of this placeholder matters: it is the key under which op_call
            // finds the name.
            fnames()[f] = codestr(code + ip + 4);
            setslot(nslots++, f);
            break;
        }
        case op_call: {
            const std::string& nm = fnames()[slots[code[ip + 1]]];
            if (nm == "exit") {
                bi_exit(code[ip + 2]);
                if (xrcstate.m_xrc) fail(xrcstate.m_xrc);
            } else {
                fail(3499);
            }
            break;
        }
        default:
            // Opcodes below 13 and those with no table entry do nothing and are stepped over.
            if (op >= 13 && coplist[op]) {
                coplist[op]();
                if (xrcstate.m_xrc) fail(xrcstate.m_xrc);
            }
            break;
        }
        // The breaks above leave only the switch; this one ends the run after a failure.
        if (xrcstate.m_xrc) break;
        ip += m_lofmop(code + ip);
    }
    // Reached from each way out of the loop, so the slots' references are dropped after failures
    // too.
    for (mobjdf* s : slots)
        if (s) mo_release(s);
}

}  // namespace talvo::kovatest
