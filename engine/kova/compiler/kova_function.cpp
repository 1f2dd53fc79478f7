// Kova function definitions, declarations and the unit prologue: headers,
// argument lists, types, declarations, the return point, argument and type
// checks, defaults of optional arguments, locals, externals, struct scalars
// and the compile notes for functions.
#include "engine/kova/compiler/kova_function.h"

#include <cstdio>
#include <cstring>

#include "engine/core/base/runstate.h"
#include "engine/core/base/settings.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Acts only on an end-of-line token, so it may be called wherever a list can continue on the next
// line, such as after an opening parenthesis or a comma.
void skipnl() {
    if (ktok.m_token == kTokEol) m_nlokay();
}

const mtypdf& typeof_sym(int i) { return compws.m_typtab->t[compws.m_symtab->s[i].type]; }

bool is_structure_scalar(int i) {
    // Arguments are excluded by their storage class and functions by their kind. Registering the
    // struct functions, calling them and leaving out the used-before-set note all rest on this one
    // test, so they treat the same variables.
    const symdf& s = compws.m_symtab->s[i];
    const mtypdf& t = typeof_sym(i);
    return s.cls == kSymLocal && s.kind != kKindFcn && t.el == kTyStruct && t.org == kOrgScalar;
}

[[noreturn]] void failf(const char* fmt, const char* arg) {
    char msg[200];
    std::snprintf(msg, sizeof msg, fmt, arg);
    cc_fail(msg);
}

// A new type-table entry (pointer types carry their own target).
int newtype(int el, int org, int target) {
    mtypdf t;
    t.el = el;
    t.org = org;
    t.target = target;
    return mtyp_new(t);
}

void note(const char* a, const char* name, const char* b) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout_setcoloroflev();
    char line[128];
    std::snprintf(line, sizeof line, "note: %s%s%s", a, name, b);
    spout21(line);
}

}  // namespace

// Looks at the current token without consuming it; -1 means it is no element keyword. match_type
// does the consuming, so callers can probe first.
int cc_iseltype() {
    switch (ktok.m_token) {
    case kRwTransmorphic: return kTyTransmorphic;
    case kRwReal: return kTyReal;
    case kRwString: return kTyString;
    case kRwComplex: return kTyComplex;
    case kRwNumeric: return kTyNumeric;
    case kRwPointer: return kTyPointer;
    case kRwStruct: return kTyStruct;
    default: return -1;
    }
}

int cc_isorgtype() {
    switch (ktok.m_token) {
    case kRwMatrix: return kOrgMatrix;
    case kRwScalar: return kOrgScalar;
    case kRwVector: return kOrgVector;
    case kRwRowvector: return kOrgRowvector;
    case kRwColvector: return kOrgColvector;
    case kRwVoid: return kOrgVoid;
    default: return -1;
    }
}

bool cc_istype() { return cc_iseltype() >= 0 || cc_isorgtype() >= 0; }

// Called with the word pointer already consumed. No parentheses and empty parentheses both mean a
// transmorphic matrix target, and the word function adds the function flag. It calls match_type
// for the target, so pointer types can nest.
int match_ptrtype() {
    if (ktok.m_token != '(') return mtyp_add(kTyTransmorphic, kOrgMatrix, 0);
    m_gettok();
    skipnl();
    if (ktok.m_token == ')') {
        m_gettok();
        return mtyp_add(kTyTransmorphic, kOrgMatrix, 0);
    }
    if (ktok.m_token == kRwFunction) {
        m_gettok();
        skipnl();
        m_match(')');
        return mtyp_add(kTyTransmorphic, kOrgMatrix, 1);
    }
    const int t = match_type();
    if (ktok.m_token == kRwFunction) {
        m_gettok();
        skipnl();
        m_match(')');
        return mtyp_refcn(t);
    }
    m_match(')');
    m_nlskip();
    return t;
}

// Either half may be left out: "real" alone leaves organisation 0, and "scalar" alone leaves
// element 0. With no type keyword at all it consumes nothing and still returns a type, which lets
// cc_function call it without probing.
int match_type() {
    int el = cc_iseltype();
    int target = -1;
    char sname[33] = {};
    if (el >= 0) {
        m_gettok();
        if (el == kTyPointer) target = match_ptrtype();
        if (el == kTyStruct) {
            m_tokenis(kTokName);
            std::snprintf(sname, 33, "%.32s", ktok.m_tokstr);
            m_gettok();
        }
    } else {
        el = 0;
    }
    int org = cc_isorgtype();
    if (org >= 0)
        m_gettok();
    else
        org = 0;
    // Pointers take this route because mtyp_addany has no parameter for the target type.
    if (el == kTyPointer) return newtype(el, org, target);
    return mtyp_addany(el, sname, org, 0);
}

void m_tokenis_valid_function_name() {
    m_tokenis(kTokName);
    char existing[67];
    // The name is checked against existing functions first and then against built-ins, which
    // primary would call in place of a user function of the same name.
    if (!fcnnameavbl(ktok.m_tokstr, pgmrun.sys_pgmclass, existing)) failf("%s() already exists\n", existing);
    if (m_findbuiltin(ktok.m_tokstr) >= 0) failf("%s() is built-in\n", ktok.m_tokstr);
}

// Starts after the opening parenthesis and consumes the closing one. Arguments get the first nargs
// places of the symbol table; the passes below depend on this when they treat indices under nargs
// as arguments and the rest as other symbols.
void cc_farglist() {
    skipnl();
    if (ktok.m_token == ')') {
        m_gettok();
        return;
    }
    for (;;) {
        // optfirst becomes the zero-based index of the first optional argument. In (a, b, | c) two
        // arguments were counted before the bar, so it is 2; a negative value means there are
        // none.
        if (ktok.m_token == '|' && compws.m_pgm->optfirst < 0) {
            compws.m_pgm->optfirst = compws.m_pgm->nargs;
            m_gettok();
            skipnl();
        }
        const int type = cc_istype() ? match_type() : mtyp_add(kTyTransmorphic, kOrgMatrix, 0);
        m_tokenis(kTokName);
        char name[33] = {};
        std::snprintf(name, 33, "%.32s", ktok.m_tokstr);
        m_gettok();
        bool isfcn = false;
        // An argument written as name() is itself a function and is entered with the function
        // kind.
        if (ktok.m_token == '(') {
            m_gettok();
            m_match(')');
            isfcn = true;
        }
        ++compws.m_pgm->nargs;
        const int i = tv_add(name, isfcn ? kKindFcn : kKindVar, kSymArgument);
        compws.m_symtab->s[i].type = type;
        skipnl();
        if (ktok.m_token == ',') {
            m_gettok();
            skipnl();
            if (!cc_istype() && ktok.m_token != kTokName && ktok.m_token != '|') m_tokenis(kTokName);
            continue;
        }
        m_match(')');
        return;
    }
}

// Lays the code out as a jump to the body, the return point, the body, op_ldvoid, and then the
// exit with its type checks and op_return. The return point is a jump to the exit.
void cc_function() {
    int rt = match_type();
    if (!compws.m_typtab->t[rt].fcn) rt = mtyp_refcn(rt);
    compws.m_pgm->rettype = rt;
    if (ktok.m_token == kRwFunction) m_gettok();
    m_tokenis_valid_function_name();
    std::memset(compws.m_pgm->name, 0, sizeof compws.m_pgm->name);
    std::snprintf(compws.m_pgm->name, 33, "%.32s", ktok.m_tokstr);
    m_gettok();
    m_match('(');
    cc_farglist();
    skipnl();
    compws.m_pgm->infunc = 1;
    const std::int32_t b = emit_jumpaddr(op_jump, 0);
    // The exit address is unknown while the body is compiled, so retaddr names this fixed spot in
    // front of the body, whose own jump is patched at the end.
    compws.m_pgm->retaddr = compws.m_pgm->ncode;
    const std::int32_t e = emit_jumpaddr(op_jump, 0);
    mop_fix_paddr(b, compws.m_pgm->ncode);
    // infunc is 1 just for the body, so statements compiled here can tell that they are inside a
    // function.
    cc_stmt();
    compws.m_pgm->infunc = 0;
    m_tokenis(kTokEol);
    // Reached when the body runs off its end, so that there is a value to check. The exit address
    // is taken after this word, and code coming through the return point skips it and keeps its
    // own value.
    mop_add(op_ldvoid);
    mop_fix_paddr(e, compws.m_pgm->ncode);
    const mtypdf& t = compws.m_typtab->t[rt];
    op_tyassert(t.el, t.org);
    mop_add(op_return);
}

void declare() {
    bool ext = false;
    if (ktok.m_token == kRwExternal) {
        ext = true;
        m_gettok();
    }
    // Read once and given to each name in the list, so a declaration such as real scalar a, b
    // types both alike.
    const int type = match_type();
    for (;;) {
        m_tokenis(kTokName);
        char name[33] = {};
        std::snprintf(name, 33, "%.32s", ktok.m_tokstr);
        m_gettok();
        int i;
        // External names may already be in the table, hence tv_findoradd; locals go through
        // tv_add. An external function must not carry a built-in name.
        if (ext && ktok.m_token == '(') {
            m_gettok();
            m_match(')');
            if (m_findbuiltin(name) >= 0) failf("%s() is built-in\n", name);
            i = tv_findoradd(name, kKindFcn, 0);
        } else if (ext) {
            i = tv_findoradd(name, kKindExtVar, 0);
        } else {
            i = tv_add(name, kKindVar, kSymLocal);
        }
        compws.m_symtab->s[i].type = type;
        // Keeps function_warning_messages from reporting the variable as undeclared under strict
        // checking and from turning an external into a local.
        compws.m_symtab->s[i].declared = 1;
        if (ktok.m_token == ',') {
            m_gettok();
            skipnl();
            continue;
        }
        m_tokenis(kTokEol);
        return;
    }
}

// Emits checks for the value on top of the stack: organisation first, then element type. Real
// scalar gives op_isscalar and op_isreal. Matrix, transmorphic, pointer and struct add nothing, so
// a pointer matrix gets no check at all.
void op_tyassert(int el, int org) {
    switch (org) {
    case kOrgScalar: mop_add(op_isscalar); break;
    case kOrgVector: mop_add(op_isvec); break;
    case kOrgRowvector: mop_add(op_isrowvec); break;
    case kOrgColvector: mop_add(op_iscolvec); break;
    case kOrgVoid: mop_add(op_isvoid); break;
    default: break;
    }
    switch (el) {
    case kTyReal: mop_add(op_isreal); break;
    case kTyString: mop_add(op_isstring); break;
    case kTyComplex: mop_add(op_iscx); break;
    case kTyNumeric: mop_add(op_isnumer); break;
    default: break;
    }
}

namespace {

// Column of the allocation tables by element code: real forms for
// transmorphic, real and numeric.
int elcolumn(int el) {
    switch (el) {
    case kTyComplex: return 1;
    case kTyString: return 2;
    case kTyPointer: return 3;
    case kTyStruct: return 4;
    default: return 0;
    }
}

// Row by organisation: matrix, vector and rowvector, colvector, scalar.
int orgrow(int org) {
    switch (org) {
    case kOrgVector:
    case kOrgRowvector: return 1;
    case kOrgColvector: return 2;
    case kOrgScalar: return 3;
    default: return 0;
    }
}

}  // namespace

// Picks the opcode that allocates a variable of the given type. A string colvector has row 2 and
// column 2, which is opcode 104. Void has no row and uses op_alc_rm. The range tests come before
// the lookup to keep the index inside the table.
void mop_add_mopalc(int type, const char* name) {
    static constexpr int kAlc[4][5] = {
        {37, 97, 98, 108, 143}, {99, 100, 101, 109, 144}, {102, 103, 104, 110, 145}, {105, 106, 107, 111, 146}};
    static const char* const kErr[4] = {"sysfail 42\n", "sysfail 43\n", "sysfail 44\n", "sysfail 45\n"};
    const mtypdf& t = compws.m_typtab->t[type];
    if (t.org > kOrgVoid || t.org < 0) cc_fail("sysfail 41\n");
    const int row = orgrow(t.org);
    if (t.el > kTyStruct || t.el < 0) cc_fail(kErr[row]);
    mop_add(t.org == kOrgVoid ? op_alc_rm : kAlc[row][elcolumn(t.el)]);
    mop_add_str(name);
}

// The counterpart of mop_add_mopalc for an optional argument; the argument's number, counted from
// 1, follows the opcode. An optional real scalar has row 3 and column 0, which is opcode 131.
void mop_add_mopolc(int type, bool isfcn, int argno, const char* name) {
    static constexpr int kOlc[4][5] = {
        {122, 123, 124, 134, 147}, {125, 126, 127, 135, 148}, {128, 129, 130, 136, 149}, {131, 132, 133, 137, 0}};
    static const char* const kErr[4] = {"sysfail o42\n", "sysfail o43\n", "sysfail o44\n", "sysfail o45\n"};
    if (isfcn) cc_fail("function arguments cannot be optional\n");
    const mtypdf& t = compws.m_typtab->t[type];
    if (t.org > kOrgVoid || t.org < 0) cc_fail("sysfail 41\n");
    const int row = orgrow(t.org);
    if (t.el > kTyStruct || t.el < 0) cc_fail(kErr[row]);
    int op = t.org == kOrgVoid ? op_olc_rm : kOlc[row][elcolumn(t.el)];
    // The 0 in the table marks the one combination without an opcode, a struct scalar, and is
    // reported to the user instead of being emitted.
    if (op == 0) {
        spouttmlat(3, "{p 0 4 2}\n",
                      "struct scalars may not be received as optional arguments.{break}\n",
                      "Remove the qualifier -scalar- from the argument's declaration.\n",
                      "Now, if the argument is not passed, you will receive a 0 x 0\n",
                      "struct and, if necessary, you can allocate it yourself.\n",
                      "{p_end}\n");
        throw kova_cc_abort{};
    }
    mop_add(op);
    mop_add(argno);
    mop_add_str(name);
}

// Emits nothing itself; it returns the operand that follows op_extern. The element group is
// multiplied by 256 and the organisation added: a string colvector is 3 * 256 + 4 = 772. Void is
// coded like a real matrix, 257.
int mop_add_mopextern(int el, int org) {
    int e;
    switch (el) {
    case kTyTransmorphic:
    case kTyReal:
    case kTyNumeric: e = 1; break;
    case kTyComplex: e = 2; break;
    case kTyString: e = 3; break;
    case kTyPointer:
    case kTyStruct: e = 4; break;
    default: cc_fail("sysfail 52\n");
    }
    int o;
    switch (org) {
    case kOrgMatrix: o = 1; break;
    case kOrgVector: o = 2; break;
    case kOrgRowvector: o = 3; break;
    case kOrgColvector: o = 4; break;
    case kOrgScalar: o = 5; break;
    case kOrgVoid: e = 1; o = 1; break;
    default: cc_fail("sysfail 53\n");
    }
    return e * 256 + o;
}

bool add_structure_scalar_functions() {
    bool any = false;
    // The count is taken before the loop because tv_findoradd can append symbols, and those are
    // functions that need no visit.
    const int n = compws.m_symtab->count;
    for (int i = compws.m_pgm->nargs; i < n; ++i) {
        if (!is_structure_scalar(i)) continue;
        any = true;
        // Registers a function with the same name as the struct, which
        // insert_call_structure_scalar_functions later looks up; this pass must therefore run
        // before that one.
        tv_findoradd(mtyp_sname(compws.m_symtab->s[i].type), kKindFcn, 2);
    }
    return any;
}

void insert_argument_processing() {
    const int nargs = compws.m_pgm->nargs;
    if (compws.m_pgm->optfirst < 0) {
        // Without optional arguments one exact count is checked; with them op_arg2 gets the lower
        // and the upper limit, and each optional argument gets its default allocation.
        mop_add(op_nargs);
        mop_add(nargs);
    } else {
        mop_add(op_arg2);
        mop_add(compws.m_pgm->optfirst);
        mop_add(nargs);
        for (int i = compws.m_pgm->optfirst; i < nargs; ++i) {
            const symdf& s = compws.m_symtab->s[i];
            mop_add_mopolc(s.type, s.kind == kKindFcn, i + 1, s.name);
        }
    }
    // Runs after the defaults are emitted, so optional arguments are checked like the others. Each
    // one is loaded, tested for kind and type, and popped again, since the checks leave it on the
    // stack.
    for (int i = 0; i < nargs; ++i) {
        const symdf& s = compws.m_symtab->s[i];
        mop_add(op_load);
        mop_add_saddr(i);
        mop_add(s.kind == kKindFcn ? op_isfcn : op_ismat);
        op_tyassert(typeof_sym(i).el, typeof_sym(i).org);
        mop_add(op_pop);
    }
}

// More than messages: it also settles the storage class of undeclared variables, so it has to run
// before insert_stack_initilization reads that class.
void function_warning_messages() {
    const int nargs = compws.m_pgm->nargs;
    const int n = compws.m_symtab->count;
    int undeclared = 0;
    for (int i = nargs; i < n; ++i) {
        symdf& s = compws.m_symtab->s[i];
        if (s.declared || s.kind == kKindFcn) continue;
        if (kovaset.m_strict) {
            char msg[80];
            std::snprintf(msg, sizeof msg, "variable %s undeclared\n", s.name);
            outlev_keeper keep;
            spouterr(msg);
            // Counted instead of thrown at once, so that one compile reports every undeclared
            // variable.
            ++undeclared;
        } else if (s.cls == kSymExternal) {
            // Without strict checking an undeclared variable belongs to the function, so it is
            // allocated as a local and not looked up outside.
            s.cls = kSymLocal;
        }
    }
    if (undeclared) throw kova_cc_abort{};
    for (int i = nargs; i < n; ++i) {
        const symdf& s = compws.m_symtab->s[i];
        // Struct scalars are left out because insert_call_structure_scalar_functions gives them a
        // value at the start.
        if (!s.usedbeforeset || s.kind == kKindFcn || s.cls == kSymExternal || is_structure_scalar(i))
            continue;
        note("variable ", s.name, " may be used before set\n");
    }
    for (int i = 0; i < nargs; ++i) {
        const symdf& s = compws.m_symtab->s[i];
        if (s.used || s.set) continue;
        if (s.kind == kKindFcn)
            note("function ", s.name, "() unused\n");
        else
            note("argument ", s.name, " unused\n");
    }
    for (int i = nargs; i < n; ++i) {
        const symdf& s = compws.m_symtab->s[i];
        const bool ext = s.cls == kSymExternal;
        // Storing into an external counts as a use, since the value lives on outside the function;
        // a local that is stored but not read gets the note "set but not used".
        if (s.used || (ext && s.set)) continue;
        const bool fcn = s.kind == kKindFcn;
        const char* tail = s.set && !ext ? " set but not used\n" : " unused\n";
        if (fcn) {
            char nm[40];
            std::snprintf(nm, sizeof nm, "%s()", s.name);
            note("function ", nm, tail);
        } else {
            note("variable ", s.name, tail);
        }
    }
}

void insert_stack_initilization(bool isfn) {
    // Goes through the symbols in table order, because mop_add_saddr refers to a variable by its
    // table index. The arguments are skipped, as the caller supplies them.
    for (int i = compws.m_pgm->nargs; i < compws.m_symtab->count; ++i) {
        const symdf& s = compws.m_symtab->s[i];
        const mtypdf& t = typeof_sym(i);
        if (s.cls == kSymExternal) {
            if (s.kind == kKindFcn) {
                mop_add(op_findf);
                mop_add(0);
                mop_add(0);
                mop_add(0);
                mop_add_str(s.name);
                continue;
            }
            // Inside a function an external is bound with its packed type, elsewhere it is found
            // by kind. Both forms are followed by the name and then by checks against the declared
            // type.
            if (isfn) {
                mop_add(op_extern);
                mop_add(mop_add_mopextern(t.el, t.org));
            } else {
                mop_add(op_find);
                mop_add(s.kind);
            }
            mop_add_str(s.name);
            op_tyassert(t.el, t.org);
        } else if (s.cls == kSymLocal) {
            mop_add_mopalc(s.type, s.name);
        } else {
            cc_fail("system failure:  illegal storage class\n");
        }
    }
}

void insert_call_structure_scalar_functions() {
    const int n = compws.m_symtab->count;
    for (int i = compws.m_pgm->nargs; i < n; ++i) {
        if (!is_structure_scalar(i)) continue;
        // The symbol was entered by add_structure_scalar_functions. The call needs the variable's
        // slot and the function to be set up already, so this code belongs after the stack
        // initialisation.
        const int f = symfindu(mtyp_sname(compws.m_symtab->s[i].type), kKindFcn);
        mop_add(op_call);
        mop_add_saddr(f);
        // Zero arguments. The result is stored in the variable, and op_pop then removes the value,
        // because op_store leaves it on the stack.
        mop_add(0);
        mop_add(op_store);
        mop_add_saddr(i);
        mop_add(op_pop);
    }
}

}  // namespace talvo
