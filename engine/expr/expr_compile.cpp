// The expression compiler: where an expression ends (cpyexp), the recursive
// split at operators (eqparse), names, literals and the literal pools, the
// type stack, and the compilation of function calls (compilefcn).
#include "engine/expr/expr_compile.h"
#include "engine/statfn/calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/base/version_state.h"
#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Compiles expression text into a stack program, operands before the operator that uses them.
// compmatexp copies the expression out of the command with cpyexp and hands the copy to compexp_u,
// whose eqparse splits a span at its loosest operator, compiles the parts and then emits the
// operator. The same steps keep a stack of operand types in compstate.ct, so type and depth errors
// show up while compiling. Literal text and numbers go to litpool, and the code holds only their
// positions. Errors inside eqparse travel as compile_abort to compexp_u, which turns them into a
// return code.
litpooldf litpool;
// The member ct points to a context only while compexp_u runs and is null afterwards. The helpers
// that emit code or touch the type stack therefore work only beneath compexp_u.
compstatedf compstate;

namespace {

// The exception that carries a compile error back to compexp_u.
struct compile_abort {
    // The return code for the caller of compexp_u. aborterror fills it with what error() returns;
    // abortout passes a code on as it stands, for failures whose message is already out or comes
    // from elsewhere.
    int rc;
};

constexpr int kMaxNameLen = 273;  // longest name the compiler reads
// A longer span is not tried as a number at all; eqparse hands it on to compilename.
constexpr int kMaxNumLen = 24;    // longest text read as a number
constexpr double kPi = 3.14159265358979323846264338327950288;

// Nesting depth of eqparse.
int eqdepth = 0;

// The name of the function call being compiled (the innermost one), for the
// message that refuses a function whose routine is not built yet.
const char* fcnname = nullptr;

// Just after the last character cpyexp copied (the end of the expression
// without trailing blanks).
const char* copyend = nullptr;

// Prints text at the error output level and puts the former level back.
void errtext(const char* text) {
    spoutat(3, text);
}

// A function whose routine is not built yet answers as an unknown one (and so
// does a name that is no function).
[[noreturn]] void unknownfcn(const char* name) {
    // The name may be null, since eqsavop passes fcnname, which is null outside a call; the
    // message then shows empty brackets.
    const std::string msg = std::string("Unknown function ") + (name ? name : "") + "()\n";
    errtext(msg.c_str());
    throw compile_abort{133};
}

// Refuses an opcode whose routine is not built yet, in a call of name.
void refuse_placeholder(int op, const char* name) {
    // While a placeholder_lift is active the opcode is let through and emitted like the others.
    if (op_placeholder(op) && !placeholder_lift::active()) unknownfcn(name);
}

bool isnamechar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isdigitc(char c) { return c >= '0' && c <= '9'; }
bool isxdigitc(char c) { return isdigitc(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether a string literal (simple or compound) starts at p.
bool at_literal(const char* p, const char* e) { return *p == '"' || (*p == '`' && p + 1 < e && p[1] == '"'); }

// p at a literal: the position after it, or e when it does not close; *closed
// tells which.
const char* skip_literal(const char* p, const char* e, bool* closed = nullptr) {
    // Cleared first, so that both exits which run into e report an unclosed literal without
    // setting it again.
    if (closed) *closed = false;
    if (*p == '"') {
        // A simple literal ends at the next double quote; there is no escape character.
        ++p;
        while (p < e && *p != '"') ++p;
        if (p < e) {
            if (closed) *closed = true;
            return p + 1;
        }
        return e;
    }
    // Compound literals nest, and the literal ends when the count is back at zero. In `"a `"b"'
    // c"' the depth goes 1, 2, 1, 0, and the result is the position after the last closing pair.
    int depth = 0;
    while (p < e) {
        if (p[0] == '`' && p + 1 < e && p[1] == '"') {
            ++depth;
            p += 2;
        } else if (p[0] == '"' && p + 1 < e && p[1] == '\'') {
            --depth;
            p += 2;
            if (depth == 0) {
                if (closed) *closed = true;
                return p;
            }
        } else {
            ++p;
        }
    }
    return e;
}

// Calls f(p) for every position of [b, e) at bracket depth zero outside
// string literals.
template <class F>
void scan_top(const char* b, const char* e, F f) {
    // Round and square brackets share one counter, and f sees neither the brackets nor what lies
    // inside them. An unclosed literal moves p to e and so ends the scan.
    int depth = 0;
    for (const char* p = b; p < e;) {
        if (at_literal(p, e)) {
            p = skip_literal(p, e);
            continue;
        }
        const char c = *p;
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if (depth == 0) {
            f(p);
        }
        ++p;
    }
}

std::string span(const char* b, const char* e) { return std::string(b, static_cast<std::size_t>(e - b)); }

// Emits one code word.
void emit(int word) {
    exppgmdf* pgm = compstate.ct->pgm;
    // lastcode is the index of the last word, -1 when the program is empty, so the highest index
    // ever written is exppgm_maxcode - 1. Words are stored in 16 bits, which an opcode or operand
    // has to fit.
    if (pgm->lastcode + 1 >= exppgm_maxcode) aborterror(130);
    pgm->code[++pgm->lastcode] = static_cast<std::int16_t>(word);
}

// Emits a numeric literal.
void numlit(double x) { eqsavop(op_numlit, eqaddlt(x), ty_num); }
// Emits a string literal of n characters.
void strlit(const char* s, std::size_t n) { eqsavop(op_strlit, eqaddsl(s, n), ty_str); }

// Saves and restores a compiler switch.
class switch_guard {
public:
    explicit switch_guard(unsigned char& s) : s_(s), old_(s) {}
    // Restoring in the destructor puts the switch back also when a compile_abort passes through
    // the scope.
    ~switch_guard() { s_ = old_; }
    switch_guard(const switch_guard&) = delete;
    switch_guard& operator=(const switch_guard&) = delete;

private:
    unsigned char& s_;
    unsigned char old_;
};

// --- names ---------------------------------------------------------------------

// The variable named by name among those a name may resolve to: its number,
// or 0 when there is none.
int findvar(const char* name) {
    // A negative result is a negated return code and ends the compilation. A number beyond i_nvar
    // or nvar counts as not found, which lets compilename go on to matrices and scalars.
    const int v = talvo_findvar(name, 11, 0);
    if (v < 0) abortout(-v);
    return v <= dataset.i_nvar && v <= dataset.nvar ? v : 0;
}

[[noreturn]] void notfound(const char* name) { abortout(gnrnotfound(name)); }

// A variable with time-series operators.
void tsvar(const char* name) {
    recipedf recipe{};
    int v = 0;
    if (const int rc = rcpfindvar(&recipe, &v, name); rc != 0) abortout(rc);
    // compexp_u clears this flag, so rcpxeqinit runs at most once per compiled expression, at its
    // first variable that goes through here.
    if (!compstate.rcp_initialized) {
        if (const int rc = rcpxeqinit(); rc != 0) abortout(rc);
        compstate.rcp_initialized = 1;
    }
    if (v < 1 || v > dataset.nvar || v > dataset.i_nvar) notfound(name);
    const char* ops = rcpstr(&recipe, 0);
    if (ops[0] == '\0') {
        eqsavop(op_numvar, v, ty_num);
        return;
    }
    // The instruction takes three words: the opcode, the pool offset of the operator text and the
    // variable number. The last one goes through eqsavword because eqsavop takes a single operand
    // and has already pushed the type.
    const int off = eqaddsl(ops, std::strlen(ops));
    eqsavop(op_tsvar, off, ty_num);
    eqsavword(v);
}

// name[subscripts]
void subscripted(exppgmdf* pgm, const char* name, const char* b, const char* e) {
    // The bracket must close at the very end of the span, so x[1][2] is a syntax error.
    if (!eqstrip(b, e)) aborterror(198);
    const int n = eqaprse(pgm, b, e, 0);
    // One subscript means a variable even in a matrix expression, where allowvn is 0 but
    // allowvn_explicit is 0 too. Only where a function such as scalar() or matrix() has switched
    // variables off explicitly is the name reported as not found.
    if (n == 1 && (compstate.allowvn || !compstate.allowvn_explicit)) {
        const int v = findvar(name);
        if (v == 0) notfound(name);
        // The subscript is compiled before the opcode, so its value is on the stack when the
        // variable is read; it has to be a number.
        eqparse(pgm, b + 1, e - 1);
        pop(ty_num, 1);
        if (isstrtype(dataset.typlist[v - 1]))
            eqsavop(op_strvarsub, v, ty_str);
        else
            eqsavop(op_numvarsub, v, ty_num);
        return;
    }
    if (n == 2) {
        eqsubmat(pgm, name, b, e);
        return;
    }
    if (n == 1) notfound(name);
    aborterror(198);
}

// A span that is a name, possibly followed by "(" or "[".
void compilename(exppgmdf* pgm, const char* b, const char* e) {
    // The order of the tests below decides what a name means: function call, built-in name, _pi,
    // coefficient, subscripted name, variable, matrix, numeric scalar, string scalar. A variable
    // therefore hides a scalar of the same name, but cannot hide a built-in name.
    const char* p = b;
    while (p < e && *p != '(' && *p != '[') ++p;
    if (p - b > kMaxNameLen) aborterror(198);
    const std::string name = span(b, p);
    const bool bracket = p < e;
    // Only letters, digits, underscores and the periods of time-series
    // operators make a name; anything else left here is bad syntax.
    for (const char c : name)
        if (!isnamechar(c) && c != '.') aborterror(198);

    if (bracket && *p == '(') {
        if (name.empty()) aborterror(198);
        switch_guard keep(compstate.commaisop);
        // Inside a call a comma separates arguments. Without clearing the switch, an argument list
        // within a matrix in brackets would be read as a join of columns.
        compstate.commaisop = 0;
        compilefcn(pgm, name.c_str(), p, e);
        return;
    }
    for (const bins_row& r : fntables.bins) {
        if (name == r.name) {
            if (bracket) aborterror(198);
            eqsavop(r.opcode, -1, ty_num);
            return;
        }
    }
    if (name == "_pi") {
        if (bracket) aborterror(198);
        numlit(kPi);
        return;
    }
    if (bracket) {
        int form = 0;
        // The name is empty when the span itself begins with a square bracket; such a span is left
        // whole to proccoef.
        if (name.empty()) form = 3;
        else if (name == "_b" || name == "_coef") form = 1;
        else if (name == "_se") form = 2;
        if (form != 0) {
            if (const int rc = proccoef(form, p, e); rc != 0) abortout(rc);
            return;
        }
        subscripted(pgm, name.c_str(), p, e);
        return;
    }
    if (name.empty()) aborterror(198);
    // Where variables are not allowed, a name with a period skips this and is still tried as a
    // matrix or a scalar.
    if (compstate.allowvn && name.find('.') != std::string::npos) {
        tsvar(name.c_str());
        return;
    }
    if (compstate.allowvn) {
        if (const int v = findvar(name.c_str()); v != 0) {
            if (isstrtype(dataset.typlist[v - 1]))
                eqsavop(op_strvar, v, ty_str);
            else
                eqsavop(op_numvar, v, ty_num);
            return;
        }
    }
    if (ismatrixname(name.c_str())) {
        eqsavop(op_matname, eqaddsl(name.c_str(), name.size()), ty_mat);
        return;
    }
    double x = 0;
    // The value is read now and becomes a literal, so a later change of the scalar does not reach
    // a program already compiled. The same holds for the string scalar below, whose text is cut at
    // strlit_maxlen.
    if (sclrld(name.c_str(), &x, 0) == 0) {
        numlit(x);
        return;
    }
    char text[strslot_size];
    if (ssclrld(name.c_str(), text, sizeof text, 0) == 0) {
        strlit(text, strnlen(text, strlit_maxlen));
        return;
    }
    notfound(name.c_str());
}

// --- function calls ------------------------------------------------------------------

// The argument count of the call [b, e) after checking that the brackets
// enclose the whole call.
int argcount(exppgmdf* pgm, const char* b, const char* e) {
    if (!eqstrip(b, e)) aborterror(198);
    // The last argument 0 makes eqaprse count only, so nothing is emitted before the count has
    // been checked.
    return eqaprse(pgm, b, e, 0);
}

// Compiles the arguments of [b, e), last first; their count must lie in
// [lo, hi].
int compileargs(exppgmdf* pgm, const char* b, const char* e, int lo, int hi) {
    const int n = argcount(pgm, b, e);
    if (n < lo || n > hi) aborterror(198);
    // Compiling the last argument first leaves the first one on top of the stack. Callers
    // therefore pop types in the order the arguments are written: for substr(s, n1, n2) one
    // string, then two numbers.
    eqaprse(pgm, b, e, 1);
    return n;
}

// The bracketed text compiled as one expression (one-argument functions).
void compileone(exppgmdf* pgm, const char* b, const char* e) {
    // The inside is compiled without looking for commas, so a caller that needs exactly one
    // argument has to check argcount first.
    if (!eqstrip(b, e)) aborterror(198);
    eqparse(pgm, b + 1, e - 1);
}

// A function of fixed arity whose arguments all have one type.
void fixedcall(exppgmdf* pgm, const char* b, const char* e, int op, int nargs, int argtype, int restype) {
    if (nargs == 1) {
        if (argcount(pgm, b, e) != 1) aborterror(198);
        compileone(pgm, b, e);
    } else {
        compileargs(pgm, b, e, nargs, nargs);
    }
    // The count is zero for functions without arguments, where compileargs has only made sure that
    // the brackets are empty.
    if (nargs > 0) pop(argtype, nargs);
    eqsavop(op, -1, restype);
}

// The text between the brackets of [b, e).
std::string inner(const char* b, const char* e) {
    // The text is returned uncompiled. It needs no trimming, since cpyexp drops the blanks outside
    // string literals.
    if (!eqstrip(b, e)) aborterror(198);
    return span(b + 1, e - 1);
}

// has_eprop(name): the literal 1 when the posted e() properties name it.
void has_eprop(const char* b, const char* e) {
    if (e - b < 2 || *b != '(' || e[-1] != ')') aborterror(198);
    const char* p = b + 1;
    const char* q = e - 1;
    std::string name;
    // The name may stand bare, in double quotes or in compound quotes; the length tests keep the
    // closing marks from being the same characters as the opening ones.
    if (p < q && *p == '"') {
        if (q - p < 2 || q[-1] != '"') aborterror(198);
        name = span(p + 1, q - 1);
    } else if (q - p >= 2 && p[0] == '`' && p[1] == '"') {
        if (q - p < 4 || q[-1] != '\'' || q[-2] != '"') aborterror(198);
        name = span(p + 2, q - 2);
    } else {
        name = span(p, q);
    }
    if (name.empty()) aborterror(198);
    // Starting with an empty string means that the loop finds no words if estuseshort leaves the
    // buffer as it is.
    char props[strslot_size + 1024] = "";
    estuseshort("properties", props, static_cast<int>(sizeof props));
    bool has = false;
    for (const char* p2 = props; *p2 != '\0' && !has;) {
        while (*p2 == ' ') ++p2;
        const char* w = p2;
        while (*p2 != '\0' && *p2 != ' ') ++p2;
        has = name == span(w, p2);
    }
    // For b and V the property alone is not enough: the matrix must be there as an estimation
    // result, or the answer is 0.
    if (has && name == "b") has = dmfind0("_b", kDmEstResult) != nullptr;
    if (has && name == "V") has = dmfind0("VCE", kDmEstResult) != nullptr;
    numlit(has ? 1 : 0);
}

// c(name): the system value at compile time.
void c_cfcn(const char* b, const char* e) {
    const std::string name = inner(b, e);
    char text[strslot_size + 1024];
    double x = 0;
    // The hook tells by its result what it filled in: 1 for a number in x, 2 for text; other
    // results mean that the name is unknown. The value is fixed at compile time, as that of a
    // scalar is.
    switch (cmdloophooks().cfcn_text(name.c_str(), text, sizeof text, &x)) {
    case 1:
        numlit(x);
        return;
    case 2:
        strlit(text, strnlen(text, str_maxlen));
        return;
    default: {
        const std::string msg = "c(" + name + ") undefined\n";
        errtext(msg.c_str());
        abortout(133);
    }
    }
}

// Two strings and an optional number: date(), clock(), yearly(), ...
void datestrcall(exppgmdf* pgm, const char* b, const char* e, int op2, int op3) {
    const int n = compileargs(pgm, b, e, 2, 3);
    pop(ty_str, 2);
    if (n == 3) pop(ty_num, 1);
    eqsavop(n == 2 ? op2 : op3, -1, ty_num);
}

// normalden, lnnormalden, rnormal: numbers, the opcode by argument count.
void countedcall(exppgmdf* pgm, const char* b, const char* e, int lo, int hi, const int* ops) {
    const int n = argcount(pgm, b, e);
    if (n < lo || n > hi) aborterror(198);
    if (n == 1)
        compileone(pgm, b, e);
    else if (n > 1)
        eqaprse(pgm, b, e, 1);
    if (n > 0) pop(ty_num, n);
    // The table starts at the lowest allowed count. rnormal has lo = 0, so two arguments pick
    // ops[2]; normalden has lo = 1, so two arguments pick ops[1].
    eqsavop(ops[n - lo], -1, ty_num);
}

bool is_one_of(const char* name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::strcmp(name, n) == 0) return true;
    return false;
}

}  // namespace

// ===================================================================================
// Building blocks

void aborterror(int rc) { throw compile_abort{error(rc)}; }
void abortout(int rc) { throw compile_abort{rc}; }

int badexp(int toomany, const char* what) {
    const std::string msg = std::string(toomany ? "too many " : "too few ") + what + "\n";
    errtext(msg.c_str());
    // Returned and not thrown, because cpyexp, which uses it, runs before compexp_u has set up the
    // handler for compile_abort.
    return 132;
}

// The zero character is tested first because strchr would find the terminator of the set and count
// it as a member.
int isnot(int c, const char* set) { return c == '\0' || std::strchr(set, c) == nullptr ? 1 : 0; }

void eqpush(int type) {
    // Opcodes that leave no value, such as the single tests of missing(), pass ty_nothing and
    // change no count.
    if (type == ty_nothing) return;
    // depth counts entries of all types, while nstr and nmat count the strings and matrices among
    // them. Each has its own limit, so a program can be refused for its strings alone while the
    // stack as a whole still has room.
    if (compstate.ct->depth >= numstack_size) aborterror(130);
    if (type == ty_str) {
        if (compstate.ct->nstr >= strstack_slots) aborterror(130);
        ++compstate.ct->nstr;
    } else if (type == ty_mat) {
        if (compstate.ct->nmat >= matstack_size) aborterror(130);
        ++compstate.ct->nmat;
    }
    compstate.ct->types[compstate.ct->depth++] = static_cast<std::uint8_t>(type);
}

void pop(int type, int count) {
    for (int k = 0; k < count; ++k) {
        // An empty stack means that an operand is absent, which is a syntax error (198); an entry
        // of another type is a type mismatch (109). The counts lowered here must mirror those
        // raised in eqpush.
        if (compstate.ct->depth == 0) aborterror(198);
        const int t = compstate.ct->types[compstate.ct->depth - 1];
        if (t != type) aborterror(109);
        --compstate.ct->depth;
        if (t == ty_str) --compstate.ct->nstr;
        if (t == ty_mat) --compstate.ct->nmat;
    }
}

// k = 0 is the top and k = 1 the entry below it. Below the bottom the answer is -1, so callers can
// compare types without checking the depth first.
int toptype(int k) { return compstate.ct->depth - 1 - k >= 0 ? compstate.ct->types[compstate.ct->depth - 1 - k] : -1; }

void eqsavword(int word) { emit(word); }

// The caller pops the operand types first, and the type of the result is pushed here at the end.
// An operand of -1 stands for none, so a word that could really be -1 has to go through eqsavword.
void eqsavop(int op, int operand, int type) {
    refuse_placeholder(op, fcnname);
    emit(op);
    if (operand != -1) emit(operand);
    exppgmdf* pgm = compstate.ct->pgm;
    // The two permissions start at 1 in compexp_u and are only ever cleared here, so one opcode
    // that forbids parallel or by-group running decides for the whole program.
    if (op_clears_parallelok(op)) pgm->parallelok = 0;
    // The leap-second tables are read on first use; until then the program
    // runs serially, so that the reading and its messages stay on this
    // thread.
    if (op_needs_leapsecs(op) && !leapsectabs_ready()) pgm->parallelok = 0;
    if (op_clears_bygroupok(op)) pgm->bygroupok = 0;
    if (op_sets_hasmatop(op)) pgm->hasmatop = 1;
    eqpush(type);
}

void toomanyliterals() {
    errtext("too many literals\n");
    abortout(130);
}

int eqaddlt(double x) {
    // Equal numbers share one entry, and the result is a position counted from 1. With 1 and 2 in
    // the pool, adding 2 returns 2, and adding 5 stores a third entry and returns 3.
    for (int k = 0; k < litpool.nsystak; ++k)
        if (litpool.systak[k] == x) return k + 1;
    if (litpool.nsystak >= systak_max) toomanyliterals();
    litpool.systak[litpool.nsystak++] = x;
    return litpool.nsystak;
}

int eqaddsl(const char* text, std::size_t n) {
    // The pool is a row of zero-terminated texts, walked by their lengths, and the result is an
    // offset counted from 0. After "ab" and "c" the texts lie at 0 and 3 and nssystak is 5. A text
    // must hold no zero byte, or the walk would take it for two.
    for (int off = 0; off < litpool.nssystak;) {
        const std::size_t len = std::strlen(litpool.ssystak + off);
        if (len == n && std::memcmp(litpool.ssystak + off, text, n) == 0) return off;
        off += static_cast<int>(len) + 1;
    }
    if (static_cast<std::size_t>(litpool.nssystak) + n + 1 > static_cast<std::size_t>(ssystak_size)) toomanyliterals();
    const int off = litpool.nssystak;
    std::memcpy(litpool.ssystak + off, text, n);
    litpool.ssystak[off + static_cast<int>(n)] = '\0';
    litpool.nssystak += static_cast<int>(n) + 1;
    return off;
}

bool eqstrip(const char* b, const char* e) {
    if (e - b < 2 || (*b != '(' && *b != '[')) return false;
    int depth = 0;
    for (const char* p = b; p < e;) {
        if (at_literal(p, e)) {
            p = skip_literal(p, e);
            continue;
        }
        if (*p == '(' || *p == '[') {
            ++depth;
        } else if (*p == ')' || *p == ']') {
            // The first bracket to bring the depth back to zero must be the last character. In
            // (a)+(b) it is reached after a, so the outer characters are not a pair and must stay.
            if (--depth == 0) return p == e - 1;
        }
        ++p;
    }
    return false;
}

bool nefmt(const char* p, const char* b, const char* e) {
    // Reads the character before p, so p must lie beyond b; both callers make sure of that. A true
    // result means that the sign at p joins two operands.
    const char before = p[-1];
    // After another operator the sign belongs to the operand that follows: in a*-b the minus is no
    // place to split.
    if (std::strchr("#*-/^", before) != nullptr) return false;
    const char after = p + 1 < e ? p[1] : '\0';
    if ((before == 'e' || before == 'E' || before == 'd' || before == 'D') && isdigitc(after)) {
        // digits and periods back to the start or to a character that
        // cannot be part of a name
        const char* q = p - 2;
        // Tells an exponent from a name that ends in e or d. In 1e-5 the walk back passes the 1
        // and reaches the start, so the minus is part of the number. In x1e-5 it stops at x, a
        // name character, so the minus subtracts 5 from x1e.
        bool digit = false;
        while (q >= b && (isdigitc(*q) || *q == '.')) {
            digit = digit || isdigitc(*q);
            --q;
        }
        if (digit && (q < b || (!isnamechar(*q) && *q != '.'))) return false;
    }
    // The same question for hexadecimal numbers such as 1.8x+1. The walk back passes the
    // hexadecimal digits to the period, which must follow a single 0 or 1 that is not itself the
    // tail of a longer name or number.
    if ((before == 'x' || before == 'X') && isxdigitc(after)) {
        const char* q = p - 2;
        while (q >= b && isxdigitc(*q) && *q != '.') --q;
        // q at the period; before it 0 or 1, and before that no name character
        if (q - 1 >= b && *q == '.' && (q[-1] == '0' || q[-1] == '1')) {
            const char* r = q - 2;
            if (r < b || (!isnamechar(*r) && *r != '.')) return false;
        }
    }
    return true;
}

const char* eqsplr(const char* b, const char* e, const char* op) {
    const std::size_t n = std::strlen(op);
    const char* found = nullptr;
    scan_top(b, e, [&](const char* p) {
        // At least one character must remain on each side, which leaves a sign at the start of the
        // span to the unary step of eqparse.
        if (p < b + 1 || p > e - 2) return;
        if (static_cast<std::size_t>(e - p) < n || std::memcmp(p, op, n) != 0) return;
        if ((op[0] == '+' || op[0] == '-') && n == 1 && !nefmt(p, b, e)) return;
        // Later matches overwrite earlier ones, so the rightmost wins and operators group from the
        // left: 2^3^2 splits at the second sign and gives 64, the square of 8.
        found = p;
    });
    return found;
}

int eqaprse(exppgmdf* pgm, const char* b, const char* e, int compile) {
    const char* ib = b + 1;
    const char* ie = e - 1;
    // Empty brackets are a list of no arguments, in both modes. The caller must have checked with
    // eqstrip that b and e really enclose a bracket pair, since one character is dropped at each
    // end unseen.
    if (ib >= ie) return 0;
    // the top-level commas of the list
    const char* commas[256];
    int ncommas = 0;
    bool toomany = false;
    scan_top(ib, ie, [&](const char* p) {
        if (*p != ',') return;
        if (ncommas < 255)
            commas[ncommas++] = p;
        else
            toomany = true;
    });
    // At most 255 commas are kept. A longer list reports 257, which lies above the largest limit
    // of 255 that the calls here allow, so it is refused by the count.
    const int n = toomany ? 257 : ncommas + 1;
    if (!compile) return n;
    if (toomany) aborterror(198);
    for (int k = n - 1; k >= 0; --k) {
        const char* s = k == 0 ? ib : commas[k - 1] + 1;
        const char* t = k == n - 1 ? ie : commas[k];
        // Refuses an empty argument, as in f(a,,b).
        if (s == t) aborterror(198);
        eqparse(pgm, s, t);
    }
    return n;
}

void qstr(exppgmdf* pgm, const char* b, const char* e) {
    (void)pgm;
    bool closed = false;
    const char* after = skip_literal(b, e, &closed);
    if (!closed) aborterror(198);
    // The opening mark has one character for a simple literal and two for a compound one, and the
    // closing mark has the same length.
    const char* cb = *b == '"' ? b + 1 : b + 2;
    const char* ce = *b == '"' ? after - 1 : after - 2;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(ce - cb), strlit_maxlen);
    if (after == e) {
        strlit(cb, n);
        return;
    }
    // Nothing may follow a literal but a colon and a label name.
    if (*after != ':' || after + 1 >= e) aborterror(198);
    // A value-label literal: "text":label
    const std::string label = span(after + 1, e);
    const std::string text(cb, n);
    const double x = vlsearch(vlfind(label.c_str()), text.c_str());
    // Text without a value in the label is no error: a note is printed with the output level
    // raised for that one line, and the missing value is compiled as the literal.
    if (x >= misval_code(0)) {
        const unsigned char old = outlevs.c_outlev;
        outlevs.c_outlev = 1;
        const std::string msg = "(value label " + text + " not found)\n";
        spout21(msg.c_str());
        outlevs.c_outlev = old;
    }
    numlit(x);
}

void changestr2mat() {
    // Does nothing for other types, so a number where a matrix is needed is still refused by the
    // pop(ty_mat, ...) that follows in the callers.
    if (toptype() != ty_str) return;
    pop(ty_str, 1);
    eqsavop(op_strmat, -1, ty_mat);
}

void constantfunction(exppgmdf* pgm, const char* b, const char* e, double x) {
    if (argcount(pgm, b, e) != 0) aborterror(198);
    numlit(x);
}

// ===================================================================================
// eqparse

void eqparse(exppgmdf* pgm, const char* b, const char* e) {
    // Every level of the recursion emits at least one code word, so an
    // expression nested deeper than a program can hold is too long; the
    // bound keeps the recursion off the end of the stack.
    struct depth_guard {
        depth_guard() {
            if (++eqdepth > exppgm_maxcode) {
                // The destructor does not run for an object whose constructor throws, so the count
                // has to be put back here.
                --eqdepth;
                aborterror(130);
            }
        }
        ~depth_guard() { --eqdepth; }
    } guard;
    // 1. enclosing brackets
    bool paren = false;
    while (eqstrip(b, e)) {
        paren = paren || *b == '(';
        ++b;
        --e;
    }
    // In a matrix expression round brackets may hold a matrix written out, so their inside is
    // parsed again with commas and backslashes as joins. The switch is cleared on both ways out,
    // so it does not reach what follows the closing bracket.
    if (compstate.allowmatops && paren && !compstate.commaisop) {
        compstate.commaisop = 1;
        try {
            eqparse(pgm, b, e);
        } catch (...) {
            compstate.commaisop = 0;
            throw;
        }
        compstate.commaisop = 0;
        return;
    }
    // 2. empty
    if (b >= e) aborterror(198);

    // 3. joins in matrix expressions
    if (compstate.commaisop) {
        const join_row* j = nullptr;
        const char* at = nullptr;
        // The backslash is tried first and so binds more loosely than the comma: 1,2\3,4 splits
        // into 1,2 and 3,4, which are joined as rows.
        for (const char* op : {"\\", ","}) {
            if ((at = eqsplr(b, e, op)) != nullptr) {
                for (const join_row& r : fntables.join)
                    if (std::strcmp(r.op, op) == 0) j = &r;
                break;
            }
        }
        if (at != nullptr && j != nullptr) {
            eqparse(pgm, b, at);
            // The conversion must come before the right side is compiled, because its opcode works
            // on the top of the stack, and that is still the left side here.
            if (toptype() == ty_num) {
                pop(ty_num, 1);
                eqsavop(op_numasmat, -1, ty_mat);
            } else {
                changestr2mat();
            }
            eqparse(pgm, at + 1, e);
            if (toptype() == ty_num) {
                pop(ty_num, 1);
                eqsavop(op_numasmat, -1, ty_mat);
            } else {
                changestr2mat();
            }
            pop(ty_mat, 2);
            eqsavop(j->opcode, -1, ty_mat);
            pgm->hasmatop = 1;
            return;
        }
    }

    // 4. binary operators, lowest precedence first: the first operator of
    // the table that occurs splits the span at its rightmost occurrence (one
    // scan finds the rightmost split point of every operator)
    const char* rightmost[dyd_count] = {};
    scan_top(b, e, [&](const char* p) {
        if (p < b + 1 || p > e - 2) return;
        for (int k = 0; k < dyd_count; ++k) {
            const char* op = fntables.dyd[k].op;
            // The last position looked at is e - 2, so reading p[1] stays inside the span.
            if (p[0] != op[0] || (op[1] != '\0' && p[1] != op[1])) continue;
            if ((op[0] == '+' || op[0] == '-') && !nefmt(p, b, e)) continue;
            rightmost[k] = p;
        }
    });
    for (int k = 0; k < dyd_count; ++k) {
        const dyd_row& d = fntables.dyd[k];
        const char* at = rightmost[k];
        if (at == nullptr) continue;
        // Left before right, so the right operand is on top: toptype(0) is its type and toptype(1)
        // that of the left one. Splitting at the rightmost sign makes a-b-c mean (a-b)-c.
        eqparse(pgm, b, at);
        eqparse(pgm, at + std::strlen(d.op), e);
        const int rt = toptype(0);
        const int lt = toptype(1);
        if (rt == ty_mat || lt == ty_mat) {
            // The type of the right operand picks the string form, and the two pops then demand
            // that the left one agrees. "a"+1 takes the numeric branch and fails there with a type
            // mismatch.
            compilematrixop(d.numop);
        } else if (d.strop != 0 && rt == ty_str) {
            pop(ty_str, 2);
            eqsavop(d.strop, -1, d.strop == op_strcat ? ty_str : ty_num);
        } else {
            pop(ty_num, 2);
            eqsavop(d.numop, -1, ty_num);
        }
        return;
    }

    // 5. Kronecker product
    if (compstate.allowmatops) {
        if (const char* at = eqsplr(b, e, "#"); at != nullptr) {
            eqparse(pgm, b, at);
            eqparse(pgm, at + 1, e);
            pop(ty_mat, 2);
            eqsavop(op_kron, -1, ty_mat);
            pgm->hasmatop = 1;
            return;
        }
    }

    // 6-8. unary operators (before "^" from version 5 on, after it before)
    auto unary = [&]() -> bool {
        // The operator takes the whole rest of the span. Looser binary operators have already been
        // split off above, so the rest holds only what binds more tightly.
        if (*b == '!' || *b == '~') {
            eqparse(pgm, b + 1, e);
            pop(ty_num, 1);
            eqsavop(op_not, -1, ty_num);
            return true;
        }
        if (*b == '-') {
            eqparse(pgm, b + 1, e);
            const int t = toptype();
            if (t == ty_num) {
                pop(ty_num, 1);
                eqsavop(op_neg, -1, ty_num);
            } else if (t == ty_mat) {
                if (!compstate.allowmatops) aborterror(509);
                pop(ty_mat, 1);
                eqsavop(op_mneg, -1, ty_mat);
            } else {
                aborterror(109);
            }
            return true;
        }
        return false;
    };
    // The version decides what -2^2 means. From 5 on the minus is taken first and negates 2^2,
    // giving -4; before that the power is split first, with -2 as its base, giving 4.
    if (verstate.vernum >= 500 && unary()) return;
    if (const char* at = eqsplr(b, e, "^"); at != nullptr) {
        eqparse(pgm, b, at);
        eqparse(pgm, at + 1, e);
        pop(ty_num, 2);
        eqsavop(op_pow, -1, ty_num);
        return;
    }
    if (verstate.vernum < 500 && unary()) return;

    // 9. transpose
    if (compstate.allowmatops && e[-1] == '\'' && !(e - b >= 2 && e[-2] == '"')) {
        eqparse(pgm, b, e - 1);
        if (toptype() == ty_num) return;
        pop(ty_mat, 1);
        eqsavop(op_transpose, -1, ty_mat);
        return;
    }

    // 10. string literals
    if (at_literal(b, e)) {
        qstr(pgm, b, e);
        return;
    }

    // 11. numeric literals
    if (e - b <= kMaxNumLen) {
        char text[kMaxNumLen + 1];
        const std::size_t n = static_cast<std::size_t>(e - b);
        std::memcpy(text, b, n);
        text[n] = '\0';
        double x = 0;
        if (cnvstoz(text, &x, 1) == 0) {
            numlit(x);
            return;
        }
    }

    // 12. names
    compilename(pgm, b, e);
}

// ===================================================================================
// Function calls

namespace {
void compilefcn_u(exppgmdf* pgm, const char* name, const char* b, const char* e);
}  // namespace

void compilefcn(exppgmdf* pgm, const char* name, const char* b, const char* e) {
    // Calls nest through the arguments, so the outer name is kept and put back on both ways out.
    // In f(g(x)) a refusal of the opcode of f, emitted after g is done, must still name f.
    const char* const outer = fcnname;
    fcnname = name;
    try {
        compilefcn_u(pgm, name, b, e);
    } catch (...) {
        fcnname = outer;
        throw;
    }
    fcnname = outer;
}

namespace {

// The opcode whose routine reads a date literal of the letter.
int literal_op(char letter) {
    switch (letter) {
    case 'c': return op_clock2;
    case 'C': return op_Clock2;
    case 'h': return op_halfyearly2;
    case 'm': return op_monthly2;
    case 'q': return op_quarterly2;
    case 'w': return op_weekly2;
    case 'y': return op_yearly2;
    default: return verstate.vernum < 1000 ? op_date_old2 : op_date2;
    }
}

void compilefcn_u(exppgmdf* pgm, const char* name, const char* b, const char* e) {
    // 1. fixed arity
    for (const cl1_row* r = fntables.cl1_f; r->opcode != 0; ++r) {
        if (std::strcmp(r->name, name) != 0) continue;
        int op = r->opcode;
        if (op == op_uniform && verstate.vernum < 320) op = op_uniform0;
        fixedcall(pgm, b, e, op, r->argtype == argtype_none ? 0 : r->nargs, r->argtype, r->restype);
        return;
    }
    // 2. names of older versions
    if (verstate.vernum < 700) {
        for (const oldcl1_row* r = fntables.oldcl1_f; r->opcode != 0; ++r) {
            // A row whose last version has passed is skipped and not refused, so the name can
            // still match a later row or step.
            if (std::strcmp(r->name, name) != 0 || verstate.vernum > r->lastver) continue;
            fixedcall(pgm, b, e, r->opcode, r->nargs, r->argtype, r->restype);
            return;
        }
    }
    // 3. variable arity
    for (const cl2_row* r = fntables.cl2_f; r->opcode != 0; ++r) {
        if (std::strcmp(r->name, name) != 0) continue;
        const int n = compileargs(pgm, b, e, r->minargs, r->maxargs == 255 ? 255 : r->maxargs);
        pop(r->argtype, n);
        // The argument count goes into the code as the operand, since it varies from call to call.
        eqsavop(r->opcode, n, r->restype);
        return;
    }
    // 4. functions of one matrix giving a number
    for (const cl3_row* r = fntables.cl3_f; r->opcode != 0; ++r) {
        if (std::strcmp(r->name, name) != 0) continue;
        if (argcount(pgm, b, e) != 1) aborterror(198);
        // Remembers where the program stood, so that eqmatshape can be told which words belong to
        // the argument: those after from.
        const int from = pgm->lastcode;
        {
            // Within the argument a plain name must mean a matrix and not a variable. The inner
            // block ends before the opcode is emitted, so the outer switches are back by then.
            switch_guard k1(compstate.allowvn), k2(compstate.allowvn_explicit);
            compstate.allowvn = 0;
            compstate.allowvn_explicit = 1;
            compileone(pgm, b, e);
        }
        changestr2mat();
        pop(ty_mat, 1);
        eqmatshape(pgm, from, r->opcode);
        eqsavop(r->opcode, -1, ty_num);
        return;
    }
    // 5. matrix-valued functions (matrix context only)
    if (compstate.allowmatops) {
        for (const cl4_row* r = fntables.cl4_f; r->opcode != 0; ++r) {
            if (std::strcmp(r->name, name) != 0) continue;
            compileargs(pgm, b, e, r->nargs, r->nargs);
            pop(r->argtype == argtype_mat ? ty_mat : ty_num, r->nargs);
            eqsavop(r->opcode, -1, ty_mat);
            return;
        }
        if (std::strcmp(name, "sweep") == 0) {
            compileargs(pgm, b, e, 2, 2);
            changestr2mat();
            pop(ty_mat, 1);
            pop(ty_num, 1);
            eqsavop(op_sweep, -1, ty_mat);
            return;
        }
        if (std::strcmp(name, "nullmat") == 0 || std::strcmp(name, "get") == 0) {
            // The argument is a name taken as it stands, not an expression: it is checked for
            // length and characters, stored as a string literal and turned into a matrix operand
            // at run time.
            const std::string arg = inner(b, e);
            if (arg.empty() || arg.size() > 32) aborterror(198);
            for (const char c : arg)
                if (!isnamechar(c)) aborterror(198);
            // nullmat's operand carries the mark that lets it be absent
            const std::string lit = name[0] == 'n' ? std::string(1, kNullmatMark) + arg : arg;
            strlit(lit.c_str(), lit.size());
            changestr2mat();
            if (name[0] == 'g') {
                pop(ty_mat, 1);
                eqsavop(op_get, -1, ty_mat);
            }
            return;
        }
    }
    // 6. cond
    if (std::strcmp(name, "cond") == 0) {
        const int n = compileargs(pgm, b, e, 3, 4);
        // The condition is on top, so the entry below it, the first result, decides between the
        // string and the numeric form. cond(x, "a", "b") pops one number and two strings; the
        // operand n tells whether a fourth argument was given.
        if (toptype(1) == ty_str) {
            pop(ty_num, 1);
            pop(ty_str, n - 1);
            eqsavop(op_scond, n, ty_str);
        } else {
            pop(ty_num, n);
            eqsavop(op_cond, n, ty_num);
        }
        return;
    }
    // 7. string(x [, fmt])
    if (is_one_of(name, {"string", "strofreal"})) {
        const int n = compileargs(pgm, b, e, 1, 2);
        pop(ty_num, 1);
        if (n == 2) pop(ty_str, 1);
        eqsavop(op_string, n, ty_str);
        return;
    }
    // 8. substr, word, abbrev
    if (std::strcmp(name, "substr") == 0) {
        compileargs(pgm, b, e, 3, 3);
        pop(ty_str, 1);
        pop(ty_num, 2);
        eqsavop(op_substr, -1, ty_str);
        return;
    }
    if (is_one_of(name, {"word", "abbrev"})) {
        compileargs(pgm, b, e, 2, 2);
        pop(ty_str, 1);
        pop(ty_num, 1);
        eqsavop(name[0] == 'w' ? op_word : op_abbrev, -1, ty_str);
        return;
    }
    // 9. rownumb, colnumb
    if (is_one_of(name, {"rownumb", "colnumb"})) {
        compileargs(pgm, b, e, 2, 2);
        changestr2mat();
        pop(ty_mat, 1);
        pop(ty_str, 1);
        eqsavop(name[0] == 'r' ? op_rownumb : op_colnumb, -1, ty_num);
        return;
    }
    // 10. el
    if (std::strcmp(name, "el") == 0) {
        compileargs(pgm, b, e, 3, 3);
        changestr2mat();
        pop(ty_mat, 1);
        pop(ty_num, 2);
        eqsavop(op_el, -1, ty_num);
        return;
    }
    // 11. sum
    if (std::strcmp(name, "sum") == 0) {
        if (argcount(pgm, b, e) != 1) aborterror(198);
        if (pgm->lastsum + 1 >= exppgm_maxsum) {
            errtext("Too many SUMs\n");
            abortout(130);
        }
        // The slot is taken before the argument is compiled, so a nested sum gets one of its own.
        // In sum(sum(x)) the outer call takes slot 0 and the inner one slot 1, emitted as operands
        // 1 and 2.
        const int slot = ++pgm->lastsum;
        compileone(pgm, b, e);
        pop(ty_num, 1);
        eqsavop(op_sum, slot + 1, ty_num);
        return;
    }
    // 12. scalar(), matrix(), variable()
    if (is_one_of(name, {"scalar", "matrix", "variable"})) {
        if (argcount(pgm, b, e) != 1) aborterror(198);
        // These functions emit nothing themselves; they only steer how the names in their argument
        // are looked up. With the explicit mark set, name[i] no longer falls back to a variable
        // either.
        switch_guard k1(compstate.allowvn), k2(compstate.allowvn_explicit);
        compstate.allowvn = name[0] == 'v' ? 1 : 0;
        compstate.allowvn_explicit = 1;
        compileone(pgm, b, e);
        return;
    }
    // 13. stored results
    if (std::strcmp(name, "r") == 0) return procretval(3, b, e);
    if (std::strcmp(name, "return") == 0) return procretval(4, b, e);
    if (std::strcmp(name, "e") == 0) return procretval(5, b, e);
    if (std::strcmp(name, "s") == 0) return procretval(6, b, e);
    // 14. _caller()
    if (std::strcmp(name, "_caller") == 0) return constantfunction(pgm, b, e, verstate.caller_vernum / 100.0);
    // 15. has_eprop()
    if (std::strcmp(name, "has_eprop") == 0) return has_eprop(b, e);
    // 16. missing(), mi()
    if (is_one_of(name, {"missing", "mi"})) {
        if (compstate.inmissing) {
            errtext("missing() may not be nested within missing()\n");
            abortout(198);
        }
        int n = 0;
        {
            switch_guard keep(compstate.inmissing);
            compstate.inmissing = 1;
            n = argcount(pgm, b, e);
            eqaprse(pgm, b, e, 1);
        }
        // The arguments are all on the stack by now, the first on top. Each is then taken off by a
        // test that suits its type: missing(x, "a") with a numeric variable x gives the literal,
        // x, op_missopen, op_missnum, op_missstr and op_missres, and only the last leaves a
        // number.
        eqsavop(op_missopen, -1, ty_nothing);
        for (int k = 0; k < n; ++k) {
            const int t = toptype();
            if (t == ty_num) {
                pop(ty_num, 1);
                eqsavop(op_missnum, -1, ty_nothing);
            } else if (t == ty_str) {
                pop(ty_str, 1);
                eqsavop(op_missstr, -1, ty_nothing);
            } else {
                aborterror(109);
            }
        }
        eqsavop(op_missres, -1, ty_num);
        return;
    }
    // 17-19. normal densities and normal variates
    if (std::strcmp(name, "normalden") == 0 || (verstate.vernum < 1000 && is_one_of(name, {"normd", "normden"}))) {
        static const int ops[] = {op_normalden1, op_normalden2, op_normalden3};
        return countedcall(pgm, b, e, 1, 3, ops);
    }
    if (is_one_of(name, {"lnnormalden", "lnormalden", "lnnormald", "lnormald"})) {
        static const int ops[] = {op_lnnormalden1, op_lnnormalden2, op_lnnormalden3};
        return countedcall(pgm, b, e, 1, 3, ops);
    }
    if (std::strcmp(name, "rnormal") == 0) {
        static const int ops[] = {op_rnormal0, op_rnormal1, op_rnormal2};
        return countedcall(pgm, b, e, 0, 2, ops);
    }
    // 20-21. dates and clocks from strings
    if (is_one_of(name, {"date", "daily"})) {
        if (verstate.vernum < 1000) return datestrcall(pgm, b, e, op_date_old2, op_date_old3);
        return datestrcall(pgm, b, e, op_date2, op_date3);
    }
    {
        struct dsrow {
            const char* name;
            int op2, op3;
        };
        static const dsrow rows[] = {
            {"clock", op_clock2, op_clock3},           {"Clock", op_Clock2, op_Clock3},
            {"yearly", op_yearly2, op_yearly3},        {"halfyearly", op_halfyearly2, op_halfyearly3},
            {"quarterly", op_quarterly2, op_quarterly3}, {"monthly", op_monthly2, op_monthly3},
            {"weekly", op_weekly2, op_weekly3},
        };
        for (const dsrow& r : rows)
            if (std::strcmp(name, r.name) == 0) return datestrcall(pgm, b, e, r.op2, r.op3);
    }
    // 22. date literals
    if (verstate.vernum < 1100 && name[1] == '\0' && std::strchr("dhmqwy", name[0]) != nullptr) {
        // These literals are read from raw text outside eqsavop's usual path through the
        // arguments, so an opcode without a routine is refused before the text is looked at.
        refuse_placeholder(literal_op(name[0]), name);
        return dopseudodatefcn(name[0], b, e);
    }
    // From version 11 on only this two-letter form, such as td, is left; it is accepted in earlier
    // versions as well.
    if (name[0] == 't' && name[1] != '\0' && name[2] == '\0' && std::strchr("cCdhmqw", name[1]) != nullptr) {
        refuse_placeholder(literal_op(name[1]), name);
        return donewpseudodatefcn(name[1], b, e);
    }
    // 23. time-range tests
    if (std::strcmp(name, "tin") == 0) return dopseudoinfcn(0, b, e);
    if (std::strcmp(name, "twithin") == 0) return dopseudoinfcn(1, b, e);
    // 24. subinstr, subinword
    if (is_one_of(name, {"subinstr", "subinword"})) {
        compileargs(pgm, b, e, 4, 4);
        pop(ty_str, 3);
        pop(ty_num, 1);
        // The sixth letter is the first one in which the two names differ.
        eqsavop(name[5] == 's' ? op_subinstr : op_subinword, -1, ty_str);
        return;
    }
    // 25-26. inrange, inlist
    if (std::strcmp(name, "inrange") == 0) {
        compileargs(pgm, b, e, 3, 3);
        // The second argument picks the form, and the pop below then requires the same type of all
        // three, so numbers and strings cannot be mixed.
        const bool str = toptype(1) == ty_str;
        pop(str ? ty_str : ty_num, 3);
        eqsavop(str ? op_sinrange : op_inrange, -1, ty_num);
        return;
    }
    if (std::strcmp(name, "inlist") == 0) {
        const int n = compileargs(pgm, b, e, 2, 255);
        const bool str = toptype(1) == ty_str;
        pop(str ? ty_str : ty_num, n);
        eqsavop(str ? op_sinlist : op_inlist, n, ty_num);
        return;
    }
    // 27. plural
    if (std::strcmp(name, "plural") == 0) {
        const int n = compileargs(pgm, b, e, 2, 3);
        pop(ty_num, 1);
        pop(ty_str, n - 1);
        eqsavop(n == 2 ? op_plural2 : op_plural3, -1, ty_str);
        return;
    }
    // 28-29. constants
    if (std::strcmp(name, "byteorder") == 0) return constantfunction(pgm, b, e, 2);
    {
        struct constrow {
            const char* name;
            double value;
        };
        // The integer maxima lie 27 below what the bits could hold: 127 - 27 = 100 for a byte and
        // 32767 - 27 = 32740 for an int.
        const constrow rows[] = {
            {"maxdouble", max_stdouble}, {"mindouble", min_stdouble}, {"epsdouble", eps_stdouble},
            {"smallestdouble", smallest_stdouble}, {"maxfloat", max_stfloat}, {"minfloat", min_stfloat},
            {"epsfloat", eps_stfloat}, {"maxlong", 2147483620.0}, {"minlong", -2147483647.0},
            {"maxint", 32740.0}, {"minint", -32767.0}, {"maxbyte", 100.0}, {"minbyte", -127.0},
        };
        for (const constrow& r : rows)
            if (std::strcmp(name, r.name) == 0) return constantfunction(pgm, b, e, r.value);
    }
    // 30. c()
    if (std::strcmp(name, "c") == 0) return c_cfcn(b, e);
    // 31. mreldif
    if (std::strcmp(name, "mreldif") == 0) {
        const int from = pgm->lastcode;
        {
            switch_guard k1(compstate.allowvn), k2(compstate.allowvn_explicit);
            compstate.allowvn = 0;
            compstate.allowvn_explicit = 1;
            compileargs(pgm, b, e, 2, 2);
        }
        // Both arguments must already be matrices; unlike the functions of one matrix above, a
        // string is not converted here.
        pop(ty_mat, 2);
        eqmatshape(pgm, from, op_mreldif);
        eqsavop(op_mreldif, -1, ty_num);
        return;
    }
    // 32-34. other names of table functions
    if (std::strcmp(name, "invnorm") == 0) return fixedcall(pgm, b, e, op_invnormal, 1, argtype_num, ty_num);
    if (verstate.vernum < 1000 && std::strcmp(name, "norm") == 0) return fixedcall(pgm, b, e, op_normal, 1, argtype_num, ty_num);
    if (verstate.vernum < 1000 && std::strcmp(name, "lnfact") == 0)
        return fixedcall(pgm, b, e, op_lnfactorial, 1, argtype_num, ty_num);
    // This name is still known in version 10 itself, while norm and lnfact above stop just before
    // it.
    if (verstate.vernum <= 1000 && std::strcmp(name, "Binomial") == 0)
        return fixedcall(pgm, b, e, op_binomialtail, 3, argtype_num, ty_num);
    // 35. no such function
    unknownfcn(name);
}

}  // namespace

// ===================================================================================
// Entry points

int cpyexp(char* dest, int closebracket, int commaop) {
    // When ugetflg is set, the expression starts at lc_ptr and not at the current position. dest
    // must have room for the rest of the text from there and a terminator.
    char* p = tokstate.ugetflg != 0 && tokstate.lc_ptr != nullptr ? tokstate.lc_ptr : tokstate.c_ptr;
    if (p == nullptr) {
        dest[0] = '\0';
        return error(198);
    }
    const char* ops = commaop ? "|&=><+-*/^:!~#\\," : "|&=><+-*/^:!~#";
    auto isop = [&](char c) { return c != '\0' && std::strchr(ops, c) != nullptr; };
    // Starting as if after an operator means that blanks in front do not end the expression and
    // that an empty text is refused with 198.
    char last = '+';
    int parens = 0, brackets = 0;
    char* q = dest;
    // The copy is never longer than the text it comes from.
    char* const qend = dest + std::strlen(p);
    auto put = [&](char c) {
        if (q < qend) *q++ = c;
    };
    copyend = p;
    int rc = 0;
    for (;;) {
        bool spaced = false;
        while (*p == ' ') {
            ++p;
            spaced = true;
        }
        const char c = *p;
        if (parens == 0 && brackets == 0) {
            // Outside brackets a comma ends the expression unless commas are operators; there the
            // expression runs to the end of the text or to a brace.
            if (c == ',' && !commaop) break;
            if (c == '\0' && commaop) {
                if (isop(last)) rc = error(198);
                break;
            }
            if (c == '{' || c == '}') break;
            // A single = ends the expression, but the second sign of == and the one in >= follow
            // an operator character and are copied.
            if (c == '=' && p[1] != '=' && !isop(last)) break;
            // A blank between two operands ends the expression: in a + b if c the copy is a+b. A
            // blank next to an operator does not, and neither does one before an apostrophe, so a
            // transpose may stand apart from its matrix.
            if ((spaced || c == '\0') && !isop(last) && !isop(c) && c != '\'') break;
        }
        if (c == '\0') {
            if (parens != 0 || brackets != 0)
                rc = badexp(0, "')' or ']'");
            else if (isop(last))
                rc = error(198);
            break;
        }
        if (c == '"' || (c == '`' && p[1] == '"')) {
            // a string literal, copied verbatim
            const char* end = p + std::strlen(p);
            bool closed = false;
            const char* after = skip_literal(p, end, &closed);
            if (!closed) {
                rc = badexp(0, "quotes");
                break;
            }
            for (const char* s = p; s < after; ++s) put(*s);
            // The last character is a quote or an apostrophe, neither of them an operator, so a
            // blank after the literal can end the expression.
            last = after[-1];
            p = const_cast<char*>(after);
            copyend = p;
            continue;
        }
        if (c == '(') {
            ++parens;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ')') {
            if (--parens < 0) {
                rc = badexp(1, "')' or ']'");
                break;
            }
        } else if (c == ']') {
            if (brackets == 0) {
                // The bracket that encloses the expression is neither copied nor skipped, so the
                // caller finds it as the next character.
                if (closebracket && parens == 0) break;
                rc = badexp(1, "')' or ']'");
                break;
            }
            --brackets;
        }
        put(c);
        last = c;
        ++p;
        copyend = p;
    }
    *q = '\0';
    // The position is set after errors too, at the place where the copying stopped. Blanks after
    // the expression are already behind it, whereas copyend stays before them.
    settok(p);
    return rc;
}

int compexp_u(const char* text, exppgmdf* pgm, int typereq) {
    // -1 means that there is no code word and no sum slot yet; emit and sum() raise the index
    // before they use it.
    pgm->lastcode = -1;
    pgm->lastsum = -1;
    pgm->hasmatop = 0;
    pgm->parallelok = 1;
    pgm->bygroupok = 1;
    pgm->restype = restype_num;
    compstate.inmissing = 0;
    compstate.rcp_initialized = 0;
    // Types 4 and 5 are the matrix contexts: matrix operators are allowed there, and plain names
    // do not mean variables.
    if (typereq == 4 || typereq == 5) {
        compstate.allowmatops = 1;
        compstate.allowvn = 0;
        compstate.allowvn_explicit = 0;
    } else {
        compstate.allowvn = 1;
        compstate.allowmatops = 0;
        compstate.allowvn_explicit = 0;
    }
    compctxdf ctx{};
    ctx.pgm = pgm;
    compstate.ct = &ctx;
    eqdepth = 0;
    int rc = 0;
    try {
        eqparse(pgm, text, text + std::strlen(text));
        // The bottom entry of the type stack is the value of the whole expression and gives the
        // program its result type.
        switch (ctx.depth > 0 ? ctx.types[0] : -1) {
        case ty_num: pgm->restype = restype_num; break;
        case ty_str: pgm->restype = restype_str; break;
        case ty_mat: pgm->restype = restype_mat; break;
        default: aborterror(109);
        }
        const int got = pgm->restype;
        bool ok = false;
        // Type 3 accepts a number or a string, 5 a number or a matrix, 1 only a string and 4 only
        // a matrix; other values ask for a number.
        switch (typereq) {
        case 3: ok = got == restype_num || got == restype_str; break;
        case 5: ok = got == restype_num || got == restype_mat; break;
        case 1: ok = got == restype_str; break;
        case 4: ok = got == restype_mat; break;
        default: ok = got == restype_num; break;
        }
        if (!ok) aborterror(109);
    } catch (const compile_abort& x) {
        rc = x.rc;
    }
    // The context lives on this call's stack, so the pointer to it must not outlast the call. The
    // switches go back to their defaults after success and failure alike.
    compstate.ct = nullptr;
    compstate.allowvn = 1;
    compstate.allowvn_explicit = 0;
    compstate.allowmatops = 0;
    compstate.inmissing = 0;
    if (rc != 0) {
        // A failed compilation leaves an empty program, not the part emitted before the error.
        pgm->lastcode = -1;
        pgm->lastsum = -1;
    }
    return rc;
}

int compmatexp(exppgmdf* pgm, int typereq, int closebracket, int skiponly, int commaop) {
    charmark mark;
    const char* start = tokstate.ugetflg != 0 && tokstate.lc_ptr != nullptr ? tokstate.lc_ptr : tokstate.c_ptr;
    if (start == nullptr) return error(198);
    while (*start == ' ') ++start;
    // Large enough for the rest of the command text with its terminator, which is what cpyexp may
    // write.
    const std::size_t need = std::max<std::size_t>(static_cast<std::size_t>(curcmd.conslen > 0 ? curcmd.conslen : 1), std::strlen(start) + 1);
    char* buf = allocchar(need);
    if (buf == nullptr) return 9710;
    pgm->textbeg = start;
    // Leaves the program empty when the copy fails or the caller only wants to skip the
    // expression, since compexp_u is not reached then.
    pgm->lastcode = -1;
    const int rc = cpyexp(buf, closebracket, commaop);
    // textbeg and textend point into the command text and not into buf, and they leave out blanks
    // at both ends.
    pgm->textend = copyend != nullptr && copyend >= start ? copyend : start;
    if (rc != 0 || skiponly) return rc;
    // Set before compexp_u, which leaves this switch alone, so that commas join at the top level
    // without brackets. It is cleared afterwards so that later expressions do not inherit it.
    compstate.commaisop = commaop ? 1 : 0;
    const int crc = compexp_u(buf, pgm, typereq);
    compstate.commaisop = 0;
    return crc;
}

int compexp(exppgmdf* pgm, int typereq, int closebracket, int skiponly) {
    return compmatexp(pgm, typereq, closebracket, skiponly, 0);
}

int compalgonly(exppgmdf* pgm, int typereq, int closebracket, int skiponly) {
    compstate.compile_for_algebra_only = 1;
    const int rc = compexp(pgm, typereq, closebracket, skiponly);
    // Errors come back as return codes and not as compile_abort, so this line is reached after a
    // failed compilation as well.
    compstate.compile_for_algebra_only = 0;
    return rc;
}

}  // namespace talvo
