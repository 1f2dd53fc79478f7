// The Kova expression compiler: operator-precedence parsing of one
// expression's token list, compile-time operand type checks with their
// type-mismatch messages, and emission of the expression's code in postfix
// order (literals, variables, calls of built-in and user functions, unary
// and binary operators, subscripts, assignments and their targets,
// increments, pointers, struct members and the conditional operator).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/compiler/kova_struct.h"
#include "engine/kova/compiler/kova_symtab.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/kova/compiler/kova_types.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Upper bound on pending operand types. push accepts an entry while ts holds at most 998, so the
// stack can reach 999 entries and the thousandth push ends the compile with "expression too long".
constexpr int kMaxTypeStack = 999;

// B, ts and commaflag are the shared state of the whole recursive descent. cc_exprtok_real saves
// and replaces them on entry and puts them back on exit, so the helpers below may use them freely
// but work only while such a call is active.
exprtoklistdf* B = nullptr;     // the list being compiled
// Holds type-table indices, not element codes; el() and ty() do the lookup. It mirrors at compile
// time what the emitted code leaves on the run-time stack, so a code path that emits an operator
// must also pop its operand types and push the result type.
std::vector<int> ts;            // the expression type stack
// Cleared while arguments and single subscripts are compiled, because there a comma separates
// items. Parentheses set it again, so f((a,b)) passes one joined value while f(a,b) passes two.
bool commaflag = true;          // commas join columns while set

int T(int i) { return B->t[i].tok; }
const char* txt(int i) { return static_cast<const char*>(B->t[i].val); }
double num(int i) { return *static_cast<const double*>(B->t[i].val); }

// The three bracket kinds share one depth counter in the scanners below, so nested groups of
// different kinds are skipped together.
bool isopen(int t) { return t == '(' || t == '[' || t == kTokLBrackBar; }
bool isclose(int t) { return t == ')' || t == ']' || t == kTokRBrackBar; }

[[noreturn]] void fail(const char* msg) { cc_fail(msg); }
// Formats into a fixed 200-byte buffer; snprintf cuts a longer message short and still terminates
// it.
[[noreturn]] void failf(const char* fmt, const char* arg) {
    char msg[200];
    std::snprintf(msg, sizeof msg, fmt, arg);
    cc_fail(msg);
}

// --- the type stack ------------------------------------------------------------

void push(int type) {
    if (static_cast<int>(ts.size()) + 1 >= kMaxTypeStack + 1) fail("expression too long\n");
    ts.push_back(type);
}
// The stack must not be empty: back() and pop_back() on an empty vector are undefined, so callers
// pop just what an earlier subexpr or push left there.
int pop() {
    const int t = ts.back();
    ts.pop_back();
    return t;
}
const mtypdf& ty(int t) { return compws.m_typtab->t[t]; }
int el(int t) { return ty(t).el; }

// The type given to a result about which nothing is known at compile time, such as the value of a
// user function.
int tm() { return mtyp_add(kTyTransmorphic, kOrgMatrix, 0); }
int plain(int e, int org = kOrgMatrix) { return mtyp_add(e, org, 0); }

// Operand classes by element code. Code 0, which match_type gives to a declaration without an
// element keyword, belongs to all five classes, so an untyped operand passes these tests. Code 4
// counts as real-like as well as numeric-like, while code 3 is numeric-like only.
bool reallike(int e) { return e == 0 || e == 1 || e == 4; }
bool numericlike(int e) { return e == 0 || e == 1 || e == 3 || e == 4; }
bool logicallike(int e) { return e == 0 || e == 1 || e == 4 || e == 5; }
bool stringlike(int e) { return e == 0 || e == 2; }
bool pointerlike(int e) { return e == 0 || e == 5; }

// --- type-mismatch messages ------------------------------------------------------

[[noreturn]] void paragraph(const std::string& body) {
    spouttmlat(3, ("{p}type mismatch: " + body + "{p_end}\n").c_str());
    throw kova_cc_abort{};
}

[[noreturn]] void optypemismatch(int left, const char* op, int right) {
    // The left word is copied into a string before elwordoftidx is called again, so the second
    // call cannot disturb it.
    std::string l = elwordoftidx(left);
    paragraph(l + " " + op + " " + elwordoftidx(right) + " not allowed");
}

[[noreturn]] void typemismatch(const char* check, int found, const char* expected) {
    paragraph(std::string(check) + ": " + elwordoftidx(found) + " found where " + expected + " expected");
}

// The numeric-like combination of two element codes.
int combine(int a, int b) {
    if (a == kTyReal && b == kTyReal) return kTyReal;
    if (a == kTyComplex || b == kTyComplex) return kTyComplex;
    return kTyNumeric;
}

// --- operator signatures: result type of the two top entries --------------------

using sigcheck = int (*)(const char* op, int l, int r);

int osc_none(const char*, int, int) { return tm(); }
int osc_equality(const char*, int, int) { return plain(kTyReal); }
// Strings compare with strings and numbers with numbers, and an untyped side goes with either. The
// result is typed real whatever was compared; a pointer or struct operand is refused.
int osc_cmp(const char* op, int l, int r) {
    const int a = el(l), b = el(r);
    if ((a == 0 && b == 0) || (stringlike(a) && stringlike(b)) || (numericlike(a) && numericlike(b)))
        return plain(kTyReal);
    optypemismatch(l, op, r);
}
int osc_minus(const char* op, int l, int r) {
    // Two untyped operands stay untyped, because the operands could still be something other than
    // numbers. As soon as one side has a numeric type the result is taken as numeric-like, so
    // untyped minus real is numeric.
    const int a = el(l), b = el(r);
    if (a == 0 && b == 0) return tm();
    if (numericlike(a) && numericlike(b)) return plain(combine(a, b));
    optypemismatch(l, op, r);
}
// Adds the string case, where one typed string is enough to make the result a string, and leaves
// the rest to osc_minus. The operator text is passed along, so a mismatch is still reported with
// the plus sign the user wrote.
int osc_plus(const char* op, int l, int r) {
    const int a = el(l), b = el(r);
    if (a == 0 && b == 0) return tm();
    if (stringlike(a) && stringlike(b)) return plain(kTyString);
    return osc_minus(op, l, r);
}
// Looks the result up instead of computing it, since a string may be combined with a real.
// Example: real (code 1) with string (code 2) reads table[col[1]][col[2]] = table[1][4] = 2, a
// string; string with string reads table[4][4] = X and is refused.
int osc_mult(const char* op, int l, int r) {
    // Rows: left element; columns: right element (0..4; 5 pointer or struct).
    constexpr int X = -1;
    static constexpr int table[5][6] = {
        {0, 0, 0, 0, 2, X}, {0, 1, 3, 4, 2, X}, {0, 3, 3, 3, X, X}, {0, 4, 3, 4, 2, X}, {2, 2, X, 2, X, X}};
    // Needed because the table orders its columns differently from the element codes. Rows go
    // through the same mapping, so a change to the codes must be made here and not in the table.
    static constexpr int col[5] = {0, 1, 4, 2, 3};  // element code -> column
    const int a = el(l), b = el(r);
    // Must come before the lookup: col has five entries, and a pointer or struct code would index
    // past its end.
    if (a > 4 || b > 4) optypemismatch(l, op, r);
    const int res = table[col[a]][col[b]];
    if (res == X) optypemismatch(l, op, r);
    return plain(res);
}
int osc_kron(const char* op, int l, int r) {
    // Strings are refused here, unlike in osc_mult. Two untyped operands give numeric and not an
    // untyped result, because only numeric-like operands can get this far.
    const int a = el(l), b = el(r);
    if (!numericlike(a) || !numericlike(b)) optypemismatch(l, op, r);
    if (a == kTyComplex || b == kTyComplex) return plain(kTyComplex);
    return plain(a == kTyReal ? kTyReal : kTyNumeric);
}
int osc_real(const char* op, int l, int r) {
    if (!reallike(el(l)) || !reallike(el(r))) optypemismatch(l, op, r);
    return plain(kTyReal);
}
// Accepts pointers beside real-like values, so a pointer can serve as a truth value; strings,
// complex values and structs are refused.
int osc_logical(const char* op, int l, int r) {
    if (!logicallike(el(l)) || !logicallike(el(r))) optypemismatch(l, op, r);
    return plain(kTyReal);
}
// Type rule for the joins by comma and backslash. Structs come first because they join only with a
// struct of the same name, not even with an untyped operand. Joined pointers lose their target
// type and become pointers to transmorphic.
int osc_flexible(const char* op, int l, int r) {
    const int a = el(l), b = el(r);
    if (a == kTyStruct || b == kTyStruct) {
        if (a == kTyStruct && b == kTyStruct && std::strcmp(mtyp_sname(l), mtyp_sname(r)) == 0)
            return mtyp_addstruct(mtyp_sname(l), kOrgMatrix, 0);
        const std::string want = elwordoftidx(l);
        typemismatch(op, r, want.c_str());
    }
    if (a == 0 && b == 0) return tm();
    if (stringlike(a) && stringlike(b)) return plain(kTyString);
    if (numericlike(a) && numericlike(b)) return plain(combine(a, b));
    if (pointerlike(a) && pointerlike(b)) return mtyp_add_ptrtotm(kOrgMatrix, 0);
    optypemismatch(l, op, r);
}

}  // namespace

// An untyped value is accepted by any target, and an untyped target takes strings, numbers and
// pointers but not structs. Numeric may go into real, while complex into real is refused: with a =
// 1 and b = 3 the last clause fails. The declared type of the target is returned unchanged.
int osc_assignment(int target, int value) {
    const int a = el(target), b = el(value);
    bool ok = b == 0 || (stringlike(a) && stringlike(b)) || (pointerlike(a) && pointerlike(b)) ||
              (a == kTyStruct && b == kTyStruct && std::strcmp(mtyp_sname(target), mtyp_sname(value)) == 0) ||
              (numericlike(a) && numericlike(b) && !(a == kTyReal && b == kTyComplex));
    if (!ok) optypemismatch(target, "=", value);
    return target;
}

namespace {

// --- the binary operator table, loosest first ----------------------------------

struct dydrow {
    int tok;
    int opcode;  // 0 assignment, -1 conditional
    sigcheck check;
    const char* name;
};

// Row order is the precedence: subexpr splits at the first row that matches, so earlier rows bind
// looser and no two operators share a level. Plus stands before minus, hence a + b - c is compiled
// as a + (b - c). Moving a row changes how existing expressions group.
const dydrow kDyd[] = {
    {'=', 0, osc_none, ""},          {'?', -1, osc_none, ""},         {'\\', 74, osc_flexible, "\\"},
    {157, 88, osc_real, "::"},       {',', 58, osc_flexible, ","},    {156, 87, osc_real, ".."},
    {152, 59, osc_logical, ":|"},    {124, 43, osc_logical, "|"},     {153, 60, osc_logical, ":&"},
    {38, 13, osc_logical, "&"},      {141, 64, osc_equality, ":=="},  {133, 14, osc_equality, "=="},
    {143, 65, osc_cmp, ":>="},       {136, 15, osc_cmp, ">="},        {145, 66, osc_cmp, ":<="},
    {135, 16, osc_cmp, "<="},        {144, 67, osc_cmp, ":<"},        {'<', 18, osc_cmp, "<"},
    {142, 68, osc_cmp, ":>"},        {'>', 17, osc_cmp, ">"},         {147, 69, osc_equality, ":!="},
    {134, 19, osc_equality, "!="},   {150, 70, osc_plus, ":+"},       {'+', 32, osc_plus, "+"},
    {151, 61, osc_minus, ":-"},      {'-', 36, osc_minus, "-"},       {149, 62, osc_mult, ":*"},
    {'*', 21, osc_mult, "*"},        {'#', 86, osc_kron, "#"},        {148, 63, osc_kron, ":/"},
    {'/', 73, osc_kron, "/"},
};

// Tokens after which &, * and - are unary.
bool unaryafter(int t) {
    switch (t) {
    case '!': case '&': case '*': case '+': case '-': case '/': case '@': case '^':
    case 148: case 149: case 150: case 151: case 153: case 154: return true;
    default: return false;
    }
}

// The rightmost split point of tok in [first, end), or -1.
int splitr(int first, int end, int tok) {
    // The scan starts at end - 2, so a closer in the last position has to be counted in advance;
    // otherwise the contents of a trailing group would be taken for depth 0.
    int depth = isclose(T(end - 1)) ? 1 : 0;
    for (int i = end - 2; i > first; --i) {
        const int t = T(i);
        if (isclose(t)) {
            ++depth;
            continue;
        }
        if (isopen(t)) {
            --depth;
            continue;
        }
        if (depth != 0 || t != tok) continue;
        // Inside an argument or subscript list a comma is not a join, so it cannot split the
        // expression.
        if (t == ',' && !commaflag) continue;
        // Tells a binary sign from a prefix one by the token before it. In a - - b the second
        // minus follows a minus and is skipped, so the split falls on the first one.
        if ((t == '&' || t == '*' || t == '-') && unaryafter(T(i - 1))) continue;
        return i;
    }
    return -1;
}

// The opener matching the closer at index close (searching back to first).
int match_back(int first, int close) {
    int depth = 0;
    for (int i = close; i >= first; --i) {
        if (isclose(T(i))) ++depth;
        if (isopen(T(i)) && --depth == 0) return i;
    }
    fail(T(close) == ']' ? "find_matching_ob: How did this happen?\n" : "find_matching_orb: How did this happen?\n");
}

// The closer matching the opener at index open (searching up to end).
int match_fwd(int open, int end) {
    int depth = 0;
    for (int i = open; i < end; ++i) {
        if (isopen(T(i))) ++depth;
        if (isclose(T(i)) && --depth == 0) return i;
    }
    return -1;
}

// Returns end when no comma is left at depth 0, so the caller can use the result as the end of the
// current item in both cases.
int nextcomma(int i, int end) {
    int depth = 0;
    for (; i < end; ++i) {
        if (isopen(T(i))) ++depth;
        if (isclose(T(i))) --depth;
        if (depth == 0 && T(i) == ',') return i;
    }
    return end;
}

// Whether [first, end) is one parenthesised group.
bool onegroup(int first, int end) { return end - first >= 2 && T(first) == '(' && match_fwd(first, end) == end - 1; }

void subexpr(int first, int end);

// Compiles with the comma flag set as given, restoring it.
void subexpr_with(int first, int end, bool comma) {
    // If compiling throws, the last line is skipped; the restore object in cc_exprtok_real then
    // resets the flag.
    const bool saved = commaflag;
    commaflag = comma;
    subexpr(first, end);
    commaflag = saved;
}

// Tests the type on top without popping it, so the caller still has to remove or reuse the entry.
void needclass(bool (*cls)(int), const char* check, const char* word) {
    if (!cls(el(ts.back()))) typemismatch(check, ts.back(), word);
}

void emit_dlit(int opcode, double x) {
    // The order is fixed: opcode, then fu_refdlit while the next word to be written is the
    // literal's index, then that index.
    mop_add(opcode);
    fu_refdlit();
    mop_add(m_litaddd(x));
}

void emit_real(double x) {
    // Zero, one and the missing value have opcodes of their own and need no literal entry. The
    // sign test is there because -0.0 == 0.0 holds; without it a negative zero would lose its
    // sign.
    if (x == 0.0 && !std::signbit(x))
        mop_add(op_ld0);
    else if (x == 1.0)
        mop_add(op_ld1);
    else if (x == kKovaMisval)
        mop_add(op_ldmiss);
    else
        emit_dlit(op_ldlit, x);
    push(plain(kTyReal, kOrgScalar));
}

// The address of a function named at token i: "&name()" or "@name()".
void fcnaddr_check(int i) {
    if (m_findbuiltin(txt(i)) >= 0) failf("%s() built-in, may not evaluate address\n", txt(i));
}

// The argument list of tokens open .. close (the parentheses); the count.
int arglist(int open, int close) {
    if (T(open) != '(' || T(close) != ')') fail("illegal arglist\n");
    const bool saved = commaflag;
    commaflag = false;
    int n = 0;
    int i = open + 1;
    // An empty list has to be caught here, because the loop would try to compile an empty range
    // and fail. Each nonempty argument leaves one type on ts, and the caller pops as many as the
    // returned count.
    if (i == close) {
        commaflag = saved;
        return 0;
    }
    for (;;) {
        const int c = nextcomma(i, close);
        // The bound on i matters for a trailing comma: in f(a,) i reaches close, the test is false
        // and subexpr reports the empty range. A function argument must be just the four tokens @
        // name ( ), and it is pushed untyped.
        if (i < close && T(i) == '@') {
            if (c - i != 4 || T(i + 1) != kTokName || T(i + 2) != '(' || T(i + 3) != ')') fail("invalid &fcn()\n");
            fcnaddr_check(i + 1);
            const int s = tv_findoradd(txt(i + 1), kKindFcn, 2);
            mop_add(op_ldmat);
            mop_add_saddr(s);
            push(tm());
        } else {
            subexpr(i, c);
        }
        ++n;
        if (c >= close) break;
        i = c + 1;
    }
    commaflag = saved;
    return n;
}

// Splits the inside of [ ] (tokens open+1 .. close-1) into subscripts.
int subscripts(int open, int close) {
    const bool saved = commaflag;
    commaflag = false;
    int n = 0;
    for (int i = open + 1; i < close;) {
        const int c = nextcomma(i, close);
        subexpr(i, c);
        needclass(reallike, "[] (subscripts)", "real");
        ++n;
        i = c + 1;
        // With a trailing comma, as in x[1,], the next i equals close and the loop would end
        // quietly with one subscript, so the case is reported here.
        if (c == close - 1 && T(c) == ',') fail("nothing found where subexp expected\n");
    }
    commaflag = saved;
    return n;
}

// The struct member named at token i of the struct type on top.
void dottedref(int i) {
    const int st = pop();
    int mtype = 0;
    const int m = struct_member(mtyp_sname(st), txt(i), &mtype);
    push(mtype);
    mop_add(op_drill);
    mop_add(m);
}

// The rightmost '.' (160) or '->' at depth 0 in [first, end), or -1.
int lastdot(int first, int end) {
    int depth = 0;
    for (int i = end - 1; i > first; --i) {
        const int t = T(i);
        if (isclose(t)) ++depth;
        if (isopen(t)) --depth;
        if (depth == 0 && (t == kTokDot || t == kTokArrow)) return i;
    }
    return -1;
}

// A struct member access: left part, then the member (and what follows it).
void compile_dot(int first, int k, int end) {
    if (k + 1 >= end || T(k + 1) != kTokName) fail("invalid structure reference\n");
    subexpr(first, k);
    if (T(k) == kTokArrow) {
        const int p = ts.back();
        if (el(p) != kTyPointer) typemismatch("-> (pointing to)", p, "pointer");
        pop();
        push(ty(p).target >= 0 ? ty(p).target : tm());
        mop_add(op_deref);
        if (el(ts.back()) != kTyStruct) typemismatch("exp->exp", ts.back(), "struct");
    } else if (el(ts.back()) != kTyStruct) {
        typemismatch("exp.exp", ts.back(), "struct");
    }
    dottedref(k + 1);
    // Anything after the member name: a subscript of the member.
    if (k + 2 < end) {
        if (T(k + 2) == '[' && T(end - 1) == ']' && match_fwd(k + 2, end) == end - 1) {
            const int n = subscripts(k + 2, end - 1);
            if (n != 1 && n != 2) fail("invalid [ ] list subscript\n");
            for (int j = 0; j < n; ++j) pop();
            mop_add(n == 1 ? op_lsubscr1 : op_lsubscr);
        } else {
            fail("invalid expression\n");
        }
    }
}

// Whether [first, end) is a dotted target (after unwrapping parentheses
// and leading '*').
bool isdotted(int first, int end) {
    while (onegroup(first, end)) ++first, --end;
    while (first < end && T(first) == '*') ++first;
    if (first >= end || T(end - 1) == ']' || T(end - 1) == kTokRBrackBar) return false;
    return lastdot(first, end) > first;
}

// Accepts a plain variable or a dotted member. For a variable, the prefix form changes it and then
// loads it, while the postfix form loads the old value and only records the change in B->post, to
// be made later.
void incdec(int first, int end, bool postfix) {
    const int op = postfix ? T(end - 1) : T(first);
    const bool inc = op == kTokIncr;
    const char* check = inc ? "++ (increment)" : "-- (decrement)";
    const int a = postfix ? first : first + 1;
    const int b = postfix ? end - 1 : end;
    if (b - a == 1 && T(a) == kTokName) {
        const int s = tv_findoradd(txt(a), kKindVar, 2);
        if (!reallike(el(compws.m_symtab->s[s].type))) typemismatch(check, compws.m_symtab->s[s].type, "real");
        if (postfix) {
            mop_add(op_load);
            mop_add_saddr(s);
            // Checked before the write, because post is a table of kMaxPostOps entries shared by
            // the whole expression.
            if (B->npost >= kMaxPostOps) fail("too many postponed ++ or --\n");
            // Example: for i++ the code so far loads i, and the entry keeps the slot of i with
            // incr 1; i-- stores 0 in incr.
            B->post[B->npost].slot = s;
            B->post[B->npost++].incr = inc ? 1 : 0;
        } else {
            mop_add(inc ? op_incr : op_decr);
            mop_add_saddr(s);
            mop_add(op_load);
            mop_add_saddr(s);
        }
        push(plain(kTyReal, kOrgScalar));
    } else if (isdotted(a, b)) {
        subexpr(a, b);
        needclass(reallike, check, "real");
        // The member was compiled as an ordinary expression, so the target is already on the
        // run-time stack and the opcode takes no symbol. The type pushed by subexpr stays as the
        // type of the result.
        mop_add(postfix ? (inc ? 152 : 153) : (inc ? 150 : 151));
    } else {
        fail("invalid use of ++ or --\n");
    }
    // Marks the expression as having had its effect. subexpr clears the flag before it calls
    // primary, so this value survives the return.
    B->consumed = 1;
}

void lval(int first, int end);

void power(int first, int k, int end, int opcode) {
    // Leading minus signs are taken off the base and applied after the power, so -2^2 is compiled
    // as 2, 2, power, negate and gives -4. An even number of signs cancels out. The result is left
    // untyped.
    int minus = 0;
    int i = first;
    while (i < k && T(i) == '-') ++i, ++minus;
    subexpr(i, k);
    subexpr(k + 1, end);
    pop();
    pop();
    push(tm());
    mop_add(opcode);
    if (minus % 2) mop_add(op_neg);
}

// Emits condition, op_tst0 to the else part, then part, jump to the end, else part. Both jump
// targets are written as 0 and patched once the code position is known.
void conditional(int first, int q, int end) {
    subexpr(first, q);
    const int c = pop();
    if (!logicallike(el(c))) paragraph(elwordoftidx(c) + std::string(" ? ... : ... not allowed"));
    const std::int32_t branch = emit_jumpaddr(op_tst0, 0);
    int colon = -1;
    int depth = 0;
    for (int i = end - 1; i > q; --i) {
        if (isclose(T(i))) ++depth;
        if (isopen(T(i))) --depth;
        // Brackets hide their colons, so only a ':' at depth 0 separates the branches; the scan
        // from the end takes the last one.
        if (depth == 0 && T(i) == ':') {
            colon = i;
            break;
        }
    }
    if (colon < 0) fail("? :  matching ':' not found\n");
    subexpr(q + 1, colon);
    const std::int32_t jump = emit_jumpaddr(op_jump, 0);
    // Must follow the emission of the jump, so that a false condition lands on the first word of
    // the else part and not on the jump itself.
    mop_fix_paddr(branch, compws.m_pgm->ncode);
    subexpr(colon + 1, end);
    mop_fix_paddr(jump, compws.m_pgm->ncode);
    // Both branches pushed a type although only one value exists at run time, so two entries
    // become one. If the two types differ, the result is untyped.
    const int e = pop(), t = pop();
    push(mtyp_isequal(t, e, true) ? t : tm());
}

// Step 6: prefix operators and primaries.
void primary(int first, int end) {
    const int n = end - first;
    const int t0 = T(first);
    if (t0 == kTokString) {
        if (n != 1) fail("invalid expression\n");
        mop_add(op_ldstr);
        fu_refslit();
        mop_add(m_litadds(txt(first)));
        push(plain(kTyString, kOrgScalar));
        return;
    }
    if (t0 == kTokNumber || t0 == kTokImag) {
        if (n != 1) fail("invalid expression\n");
        if (t0 == kTokNumber) return emit_real(num(first));
        emit_dlit(op_ldilit, num(first));
        push(plain(kTyComplex, kOrgScalar));
        return;
    }
    if (t0 == '-') {
        if (n == 2 && (T(first + 1) == kTokNumber || T(first + 1) == kTokImag)) {
            const double x = num(first + 1);
            // A signed literal is folded into one constant. Negating the stored code of a missing
            // value would not give a missing value, so every missing literal becomes kKovaMisval.
            const double v = kova_ismissing(x) ? kKovaMisval : -x;
            if (T(first + 1) == kTokNumber) {
                emit_dlit(op_ldlit, v);
                push(plain(kTyReal, kOrgScalar));
            } else {
                emit_dlit(op_ldilit, v);
                push(plain(kTyComplex, kOrgScalar));
            }
            return;
        }
        subexpr(first + 1, end);
        const int o = pop();
        if (!numericlike(el(o))) typemismatch("- (negation)", o, "numeric");
        push(plain(el(o) == kTyComplex ? kTyComplex : kTyReal, ty(o).org));
        mop_add(op_neg);
        return;
    }
    if (t0 == '(' && n >= 4) {
        const int c = match_fwd(first, end);
        // The form (f)(args) is a call through an expression. The second group must run to the end
        // of the range, so (a)[1] is left to the subscript case below.
        if (c > first && c + 1 < end && T(c + 1) == '(' && onegroup(c + 1, end)) {
            // The arguments are compiled first and the function expression last, so the function
            // ends on top of the stack. That is why nargs + 1 types are popped.
            const int nargs = arglist(c + 1, end - 1);
            subexpr_with(first + 1, c, true);
            for (int k = 0; k <= nargs; ++k) pop();
            push(tm());
            mop_add(op_callind);
            mop_add(nargs);
            return;
        }
    }
    if (t0 == '*') {
        subexpr(first + 1, end);
        const int o = pop();
        if (el(o) == kTyPointer)
            push(ty(o).target >= 0 ? ty(o).target : tm());
        else if (el(o) == kTyTransmorphic)
            push(tm());
        else
            typemismatch("* (deref.)", o, "pointer");
        mop_add(op_deref);
        return;
    }
    if (t0 == '&') {
        if (n == 4 && T(first + 1) == kTokName && T(first + 2) == '(' && T(first + 3) == ')') {
            fcnaddr_check(first + 1);
            // op_findf takes three zero words and the name; insert_stack_initilization writes the
            // same sequence, so a change of the format must be made in both places.
            mop_add(op_findf);
            mop_add(0);
            mop_add(0);
            mop_add(0);
            mop_add_str(txt(first + 1));
            push(mtyp_add_ptrtotm(kOrgScalar, 0));
        } else {
            subexpr(first + 1, end);
            const int o = pop();
            push(mtyp_add_ptrtotidx(kOrgScalar, 0, o));
        }
        mop_add(op_ref);
        return;
    }
    if (t0 == '!') {
        subexpr(first + 1, end);
        const int o = pop();
        if (!reallike(el(o))) typemismatch("! (not)", o, "real");
        push(plain(kTyReal, ty(o).org));
        mop_add(op_not);
        return;
    }
    const int tl = T(end - 1);
    if (tl == ']') {
        if (n < 3) fail("invalid []\n");
        const int ob = match_back(first, end - 1);
        if (ob == first) fail("invalid expression\n");
        subexpr(first, ob);
        const int k = subscripts(ob, end - 1);
        if (k != 1 && k != 2) fail("invalid [ ] list subscript\n");
        // Only the subscript types are removed, so the result keeps the type of the subscripted
        // expression.
        for (int j = 0; j < k; ++j) pop();
        mop_add(k == 1 ? op_lsubscr1 : op_lsubscr);
        return;
    }
    if (tl == kTokRBrackBar) {
        if (n < 3) fail("invalid [||]\n");
        const int ob = match_back(first, end - 1);
        if (ob == first) fail("invalid expression\n");
        subexpr(first, ob);
        // The commas are turned back on because the inside of [| |] is one joined matrix and not a
        // list; so one type is checked and popped, however many elements it has.
        subexpr_with(ob + 1, end - 1, true);
        needclass(reallike, "[| |] (subscripts)", "real");
        pop();
        mop_add(op_rsubscr);
        return;
    }
    if (t0 == kTokName && n >= 3 && T(first + 1) == '(' && tl == ')' && match_fwd(first + 1, end) == end - 1) {
        const char* name = txt(first);
        const int nargs = arglist(first + 1, end - 1);
        for (int k = 0; k < nargs; ++k) pop();
        // Built-in names are looked up first and so win over user functions. Only they can have
        // the argument count checked and the result typed here; a user function is called by
        // symbol and returns an untyped value.
        const int row = m_findbuiltin(name);
        if (row >= 0) {
            const bidf& b = bis[row];
            if (nargs < b.minargs || nargs > b.maxargs) failf("wrong number of arguments for %s()\n", name);
            // rettype packs two codes: the low byte is the element type and the next byte the
            // organisation. A value of 0x0301 would mean element 1 and organisation 3.
            push(mtyp_add(b.rettype & 0xff, (b.rettype >> 8) & 0xff, 0));
            mop_add(op_biltin);
            mop_add(b.id);
            mop_add(nargs);
        } else {
            const int s = tv_findoradd(name, kKindFcn, 2);
            push(tm());
            mop_add(op_call);
            mop_add_saddr(s);
            mop_add(nargs);
        }
        return;
    }
    // Tested before the member access, so that a.b++ reaches incdec whole instead of failing on
    // the token after the member name.
    if (tl == kTokIncr || tl == kTokDecr) return incdec(first, end, true);
    if (t0 == kTokIncr || t0 == kTokDecr) return incdec(first, end, false);
    const int dot = lastdot(first, end);
    if (dot > first) return compile_dot(first, dot, end);
    if (t0 == kTokName) {
        if (n != 1) fail("invalid expression\n");
        const int s = tv_findoradd(txt(first), kKindVar, 2);
        push(compws.m_symtab->s[s].type);
        mop_add(op_load);
        mop_add_saddr(s);
        return;
    }
    if (t0 == kRwVOID && n == 1) {
        push(plain(kTyReal, kOrgVoid));
        mop_add(op_ldvoid);
        return;
    }
    if (t0 == kRwNULL && n == 1) {
        push(mtyp_add_ptrtotm(kOrgScalar, 0));
        mop_add(op_ldnull);
        return;
    }
    if (t0 == '(' && n >= 4 && T(first + 1) == kRwPointer && T(first + 2) == ')') {
        subexpr(first + 3, end);
        const int o = pop();
        const int e = el(o);
        if (e != kTyTransmorphic && e != kTyPointer && e != kTyStruct)
            paragraph(std::string("(pointer): ") + elwordoftidx(o) + " found where pointer or struct expected");
        // The cast keeps the organisation of the operand but drops the pointer's target type.
        push(mtyp_add_ptrtotm(ty(o).org, 0));
        mop_add(op_castp);
        return;
    }
    fail("expression invalid\n");
}

// Compiles [first, end) and leaves one type on ts. The first operator found in kDyd becomes the
// root, and both sides are compiled before its opcode. For 2 + 3 * 4 the plus row matches first,
// so the code is 2, 3, 4, then opcode 21 and opcode 32.
void subexpr(int first, int end) {
    if (first >= end) fail("nothing found where subexp expected\n");
    if (onegroup(first, end)) {
        // Removing the parentheses turns comma joins back on, whatever list surrounds the group.
        subexpr_with(first + 1, end - 1, true);
        return;
    }
    for (const dydrow& r : kDyd) {
        const int k = splitr(first, end, r.tok);
        if (k < 0) continue;
        if (r.opcode == 0) {
            // The value goes first because the store code expects it on the stack below the
            // target. lval leaves the value's type in place, so an assignment is itself an
            // expression with that value.
            subexpr(k + 1, end);
            lval(first, k);
            B->consumed = 1;
            return;
        }
        if (r.opcode == -1) {
            conditional(first, k, end);
            B->consumed = 0;
            return;
        }
        subexpr(first, k);
        subexpr(k + 1, end);
        const int rt = ts.back();
        // Operands were pushed left to right, so the right type is on top and the left one just
        // below.
        const int lt = ts[ts.size() - 2];
        const int res = r.check(r.name, lt, rt);
        pop();
        pop();
        push(res);
        mop_add(r.opcode);
        B->consumed = 0;
        return;
    }
    // Tried after the whole table, so powers bind tighter than the binary operators there; token
    // 154 is tried first and is the looser of the two.
    for (int ptok : {154, static_cast<int>('^')}) {
        const int k = splitr(first, end, ptok);
        if (k >= 0) {
            power(first, k, end, ptok == '^' ? op_power : op_cpower);
            B->consumed = 0;
            return;
        }
    }
    // Transpose is looked for before the prefix operators, so -a' is the transpose of -a. The type
    // on ts stays as it was.
    if (T(end - 1) == '\'' && end - first >= 2) {
        subexpr(first, end - 1);
        mop_add(op_trans);
        B->consumed = 0;
        return;
    }
    // Cleared before the call and not after it, because incdec sets the flag from inside primary.
    B->consumed = 0;
    primary(first, end);
}

// A target with a trailing subscript, after the value's code: 1 or 2
// indices, or a range subscript; the opcodes for a named variable or an
// l-value on the stack.
void subscripted_store(int open, int close, bool range, int symbol) {
    // Read before the subscripts are compiled, since they push types of their own and the offset
    // would no longer hold.
    const int value = ts[ts.size() - (symbol >= 0 ? 1 : 2)];
    if (range) {
        subexpr_with(open + 1, close, true);
        needclass(reallike, "[| |] (subscripts)", "real");
        pop();
        mop_add(symbol >= 0 ? op_rstosmat : 117);
    } else {
        const int k = subscripts(open, close);
        if (k != 1 && k != 2) fail("invalid [ ] list subscript\n");
        for (int j = 0; j < k; ++j) pop();
        mop_add(symbol >= 0 ? (k == 1 ? op_lstosmat1 : op_lstosmat2) : (k == 1 ? 115 : 116));
    }
    if (symbol >= 0) {
        osc_assignment(compws.m_symtab->s[symbol].type, value);
        mop_add_saddr(symbol);
    } else {
        osc_assignment(pop(), value);
    }
}

// Emits the store for a target whose value is already compiled. The value's type stays on ts, so
// the same value can be stored again into the next target of a chain.
void lval(int first, int end) {
    if (first >= end) fail("invalid lval\n");
    while (onegroup(first, end)) ++first, --end;
    // For a = b = 3, subexpr splits at the last '=' and passes a = b here; b is stored first and
    // then a, both from the one value.
    const int eq = splitr(first, end, '=');
    if (eq >= 0) {
        lval(eq + 1, end);
        lval(first, eq);
        return;
    }
    if (T(first) != kTokName) {
        if (T(first) != '*' && T(first) != '(') fail("invalid lval\n");
        const int tl = T(end - 1);
        if (tl == ']' || tl == kTokRBrackBar) {
            const int ob = match_back(first, end - 1);
            // Only a parenthesised base is subscripted after it is evaluated: (*p)[1] stores into
            // the matrix p points to. *p[1] does not match and goes on as an ordinary dereference
            // of p[1].
            if (ob > first && (onegroup(first, ob) || (T(first) == '*' && onegroup(first + 1, ob)))) {
                subexpr(first, ob);
                subscripted_store(ob, end - 1, tl == kTokRBrackBar, -1);
                return;
            }
        }
        subexpr(first, end);
        pop();
        mop_add(op_sstomat);
        return;
    }
    if (std::strcmp(txt(first), "_void") == 0) failf("may not change %s\n", txt(first));
    const int n = end - first;
    if (n == 1) {
        // A whole-variable store passes 1 to tv_findoradd; the reads, calls and subscripted stores
        // in this file pass 2, since they need a variable that already has a value.
        const int s = tv_findoradd(txt(first), kKindVar, 1);
        symiscr(s);
        osc_assignment(compws.m_symtab->s[s].type, ts.back());
        mop_add(op_store);
        mop_add_saddr(s);
        return;
    }
    const int tl = T(end - 1);
    if ((T(first + 1) == '[' && tl == ']') || (T(first + 1) == kTokLBrackBar && tl == kTokRBrackBar)) {
        if (match_fwd(first + 1, end) == end - 1) {
            const int s = tv_findoradd(txt(first), kKindVar, 2);
            subscripted_store(first + 1, end - 1, tl == kTokRBrackBar, s);
            return;
        }
    }
    if (isdotted(first, end) || (tl == ']' || tl == kTokRBrackBar)) {
        if (tl == ']' || tl == kTokRBrackBar) {
            // The subscript is cut off first, because isdotted refuses a range that ends in one;
            // for a.b[2] the part up to ob is a.b.
            const int ob = match_back(first, end - 1);
            if (ob > first && isdotted(first, ob)) {
                subexpr(first, ob);
                subscripted_store(ob, end - 1, tl == kTokRBrackBar, -1);
                return;
            }
            fail("invalid subscripted lval\n");
        }
        subexpr(first, end);
        osc_assignment(pop(), ts.back());
        mop_add(op_sstomat);
        return;
    }
    fail("invalid lval\n");
}

void exprtok_u(exprtoklistdf* b, int first, int end) {
    if (breakpending()) breakout();
    if (end - first >= 3 && b->t[first].tok == '(' && b->t[first + 1].tok == kRwVoid && b->t[first + 2].tok == ')') {
        subexpr(first + 3, end);
        // Set after the call, since subexpr writes its own value into consumed.
        b->consumed = 1;
        return;
    }
    subexpr(first, end);
}

}  // namespace

// Compiles one expression and may be entered again while another is in progress: the outer list,
// type stack and comma flag are set aside and come back on return.
void cc_exprtok_real(exprtoklistdf* b, int first, int end) {
    exprtoklistdf* savedb = B;
    std::vector<int> savedts;
    // The swap leaves ts empty, which the size check at the end relies on.
    savedts.swap(ts);
    const bool savedcomma = commaflag;
    B = b;
    commaflag = true;
    // A destructor does the restoring because type errors leave by exception. savedts is declared
    // earlier, so it still exists when the destructor swaps it back.
    struct restore {
        exprtoklistdf* b;
        std::vector<int>* saved;
        bool comma;
        ~restore() {
            B = b;
            ts.swap(*saved);
            commaflag = comma;
        }
    } r{savedb, &savedts, savedcomma};
    b->consumed = 0;
    exprtok_u(b, first, end);
    // A well-formed expression leaves just its own type. Another count means that some path pushed
    // or popped a type out of step.
    if (ts.size() != 1) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "expr. stack misaligned, n=%d\n", static_cast<int>(ts.size()));
        fail(msg);
    }
}

}  // namespace talvo
