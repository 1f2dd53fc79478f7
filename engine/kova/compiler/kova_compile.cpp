// The Kova statement compiler: cc_compile (recovery, breaks, compile state),
// the unit layout around a statement or function, every statement form and
// the code of the control structures, and the stored function object.
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_struct.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/settings.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/compiler/kova_function.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/core/base/version_state.h"
#include "engine/output/output.h"

namespace talvo {

cchooksdf cchooks{.pgmdump = dumppgm};

void cc_structdef() {
    if (cchooks.cc_structdef_hook) {
        cchooks.cc_structdef_hook();
        return;
    }
    cc_structdef_real();
}


void breakout() {
    if (kovarun.kova_state != 2) return;
    cc_fail("--Break--\n");
}

namespace {

void intr_reset() {
    breakflags.stopflag.store(0, std::memory_order_relaxed);
    breakflags.altstopflag.store(0, std::memory_order_relaxed);
}

bool isstructdef() {
    if (ktok.m_token != kRwStruct || m_nexttok() != kTokName) return false;
    const int t = m_nextnexttok();
    return t == '{' || t == kTokEol;
}

void skipnl() {
    if (ktok.m_token == kTokEol) m_nlokay();
}

// The braces open around the statement being compiled. Inside them the
// lines that follow belong to the unit anyway, so they may be read ahead;
// at the top of an interactive statement the statement ends with its line.
int openbraces = 0;

struct inbraces {
    inbraces() { ++openbraces; }
    ~inbraces() { --openbraces; }
    inbraces(const inbraces&) = delete;
    inbraces& operator=(const inbraces&) = delete;
};

// Skips the line ends, and the ";" that stand for them, between a
// statement and a possible `else`: inside braces reading the next lines,
// at the top only through the lines already given.
void skip_to_else() {
    for (;;) {
        if (ktok.m_token == ';') {
            m_gettok();
        } else if (ktok.m_token != kTokEol) {
            return;
        } else if (openbraces > 0) {
            m_nlokay();
        } else {
            m_nlskip();
            return;
        }
    }
}

// Loop tags: saved on entry to a loop, restored on exit.
struct looptags {
    std::int32_t con, brk;
    looptags(std::int32_t c, std::int32_t b) : con(compws.m_tagtab->contag), brk(compws.m_tagtab->brktag) {
        compws.m_tagtab->contag = c;
        compws.m_tagtab->brktag = b;
    }
    ~looptags() {
        if (compws.m_tagtab) {
            compws.m_tagtab->contag = con;
            compws.m_tagtab->brktag = brk;
        }
    }
};

void cc_while() {
    m_gettok();
    m_match('(');
    skipnl();
    const std::int32_t c = fu_crtag(nullptr);
    const std::int32_t b = fu_crtag(nullptr);
    fu_settagadr(c);
    cc_expr(')');
    emit_jump(op_tst0, b);
    skipnl();
    {
        looptags keep(c, b);
        cc_stmt();
    }
    emit_jump(op_jump, c);
    fu_settagadr(b);
}

void cc_do() {
    m_gettok();
    skipnl();
    const std::int32_t c = fu_crtag(nullptr);
    const std::int32_t b = fu_crtag(nullptr);
    const std::int32_t s = compws.m_pgm->ncode;
    {
        looptags keep(c, b);
        cc_stmt();
    }
    fu_settagadr(c);
    m_match(kRwWhile);
    m_match('(');
    skipnl();
    cc_expr(')');
    emit_jump(op_tst0, b);
    emit_jumpaddr(op_jump, s);
    fu_settagadr(b);
}

void cc_for() {
    m_gettok();
    m_match('(');
    skipnl();
    if (ktok.m_token == ';') {
        m_gettok();
    } else {
        cc_expr(';');
        mop_add(op_pop);
    }
    skipnl();
    const std::int32_t t = compws.m_pgm->ncode;
    cc_expr(';');
    const std::int32_t b = fu_crtag(nullptr);
    emit_jump(op_tst0, b);
    const std::int32_t d = fu_crtag(nullptr);
    emit_jump(op_jump, d);
    const std::int32_t c = fu_crtag(nullptr);
    fu_settagadr(c);
    skipnl();
    if (ktok.m_token == ')') {
        m_gettok();
    } else {
        cc_expr(')');
        mop_add(op_pop);
    }
    emit_jumpaddr(op_jump, t);
    fu_settagadr(d);
    skipnl();
    {
        looptags keep(c, b);
        cc_stmt();
    }
    emit_jump(op_jump, c);
    fu_settagadr(b);
}

void cc_if() {
    m_gettok();
    m_match('(');
    skipnl();
    cc_expr(')');
    const std::int32_t e = emit_jumpaddr(op_tst0, 0);
    skipnl();
    cc_stmt();
    skip_to_else();
    if (ktok.m_token == kRwElse) {
        m_gettok();
        const std::int32_t x = emit_jumpaddr(op_jump, 0);
        mop_fix_paddr(e, compws.m_pgm->ncode);
        skipnl();
        cc_stmt();
        mop_fix_paddr(x, compws.m_pgm->ncode);
    } else {
        mop_fix_paddr(e, compws.m_pgm->ncode);
    }
}

void cc_breakcont(bool isbreak) {
    m_gettok();
    m_tokenis(kTokEol);
    const std::int32_t tag = isbreak ? compws.m_tagtab->brktag : compws.m_tagtab->contag;
    if (tag == kNoTag) cc_fail("misplaced break or continue\n");
    emit_jump(op_jump, tag);
}

void cc_goto() {
    m_gettok();
    m_tokenis(kTokName);
    const std::int32_t tag = fu_find_or_cr_tag(ktok.m_tokstr);
    m_gettok();
    m_tokenis(kTokEol);
    emit_jump(op_jump, tag);
}

void cc_label() {
    fu_settagadr(fu_find_or_cr_tag(ktok.m_tokstr));
    m_gettok();  // the ':'
    m_gettok();
    m_nlskip();
    // The labelled statement, unless the label ends its block.
    if (ktok.m_token != '}' && ktok.m_token != kTokEol) cc_stmt();
}

void cc_version() {
    m_gettok();
    m_tokenis(kTokNumber);
    const int k = getlibnum(ktok.m_toknum);
    if (k < 0) cc_fail("version number invalid\n");
    m_gettok();
    m_tokenis(kTokEol);
    mop_add(op_libver);
    mop_add(k);
}

void cc_pragma() {
    m_gettok();
    int what = 0;
    if (ktok.m_token == kTokName) {
        if (std::strcmp(ktok.m_tokstr, "unused") == 0) what = 1;
        if (std::strcmp(ktok.m_tokstr, "unset") == 0) what = 2;
    }
    if (!what) cc_fail("invalid pragma\n");
    m_gettok();
    m_tokenis(kTokName);
    int i = symfindu(ktok.m_tokstr, kKindVar);
    if (i < 0) i = symfindu(ktok.m_tokstr, kKindExtVar);
    if (i < 0) i = symfindu(ktok.m_tokstr, kKindFcn);
    if (i < 0) {
        char msg[160];
        std::snprintf(msg, sizeof msg, "%s not found\n", ktok.m_tokstr);
        cc_fail(msg);
    }
    if (what == 1)
        compws.m_symtab->s[i].used = 1;
    else
        compws.m_symtab->s[i].set = 1;
    m_gettok();
    m_tokenis(kTokEol);
}

void cc_return() {
    m_gettok();
    if (ktok.m_token == '(') {
        m_gettok();
        skipnl();
        cc_expr(')');
    } else {
        mop_add(op_ldvoid);
    }
    m_tokenis(kTokEol);
    emit_jumpaddr(op_jump, compws.m_pgm->retaddr);
}

}  // namespace

int getlibnum(double v) {
    if (!(v >= 0.0) || v >= 1e6) return -1;  // missing, negative, or out of any range
    const int k = static_cast<int>(std::floor(100.0 * v + 0.5));
    return k >= kKovaOldestRelease && k <= kKovaRelease ? k : -1;
}

void addlinenum() {
    if (!kovaset.m_lnumflg) return;
    mop_add(op_linum);
    mop_add(ktok.m_linenum);
}

void cc_stmt() {
    addlinenum();
    switch (ktok.m_token) {
    case kTokEol: return;
    case '{': {
        const inbraces open;
        m_gettok();
        skipnl();
        while (ktok.m_token != '}') {
            cc_stmt();
            skipnl();
        }
        m_gettok();
        return;
    }
    case kRwWhile: cc_while(); return;
    case kRwDo: cc_do(); return;
    case kRwFor: cc_for(); return;
    case kRwIf: cc_if(); return;
    case kRwBreak: cc_breakcont(true); return;
    case kRwContinue: cc_breakcont(false); return;
    case kRwGoto: cc_goto(); return;
    case kRwVersion: cc_version(); return;
    case kRwPragma: cc_pragma(); return;
    case ';': m_gettok(); return;
    default: break;
    }
    if (ktok.m_token == kTokName && m_nexttok() == ':') {
        cc_label();
        return;
    }
    if (compws.m_pgm->infunc) {
        if (cc_istype() || ktok.m_token == kRwExternal) {
            declare();
            return;
        }
        if (ktok.m_token == kRwReturn) {
            cc_return();
            return;
        }
    }
    if (!cc_expr(kTokEol)) mop_add(op_list);
    mop_add(op_pop);
}

void cc_istmt() {
    mop_add(kKovaRelease);
    mop_add(verstate.vernum < 900 ? 900 : verstate.vernum);
    const std::int32_t first = emit_jumpaddr(op_jump, 0);
    const bool isfn = cc_istype() || ktok.m_token == kRwFunction;
    if (isfn) {
        addlinenum();
        cc_function();
    } else {
        cc_stmt();
    }
    mop_add(op_stop);
    mop_fix_paddr(first, compws.m_pgm->ncode);
    const bool structs = add_structure_scalar_functions();
    insert_argument_processing();
    if (isfn) function_warning_messages();
    insert_stack_initilization(isfn);
    if (structs) insert_call_structure_scalar_functions();
    emit_jumpaddr(op_jump, 4);
    fu_fixtags();
    if (kovaset.m_optimise && !kovaset.m_lnumflg) cc_optimize();
    insert_literals();
    if (!isfn) name_istmt(compws.m_pgm->name);
}

mobjdf* m_mkfcn(int interactive, const char* name, std::int32_t words, std::int32_t cols,
                int eltype, const std::int32_t* code) {
    char istmt[33];
    name_istmt(istmt);
    const bool priv = interactive && pgmrun.sys_pgmclass[0] && std::strcmp(name, istmt) != 0;
    mobjdf* f = mo_allocfcn(priv ? pgmrun.sys_pgmclass : name, static_cast<std::uint64_t>(words) * 4);
    if (!f) {
        char msg[120];
        std::snprintf(msg, sizeof msg, "cannot create %s%s%s():  insufficient memory\n",
                      priv ? pgmrun.sys_pgmclass : "", priv ? "." : "", name);
        spouterrat(msg);
        return nullptr;
    }
    if (priv) {
        f->adoflag = 1;
        std::memset(f->name, 0, sizeof f->name);
        std::snprintf(f->name, 33, "%.32s", name);
    }
    f->rows = words;
    f->cols = cols;
    f->eltype = static_cast<std::int16_t>(eltype);
    f->vkind = 0;
    f->refcount = 1;
    if (code) std::memcpy(f->data, code, static_cast<std::size_t>(words) * 4);
    return f;
}

int cc_stofunc() {
    const mtypdf& t = compws.m_typtab->t[compws.m_pgm->rettype];
    // A structure definition keeps -1 in cols.
    return m_mkfcn(1, compws.m_pgm->name, compws.m_pgm->ncode, t.el == 255 ? -1 : t.el, t.org, compws.m_pgm->code) ? 0 : 1;
}

int cc_compile() {
    std::unique_ptr<kova_workspace> ws(new (std::nothrow) kova_workspace);
    if (!ws) {
        spouterrat("insufficient memory\n");
        return 1;
    }
    if (initpgm(ws.get())) return 1;
    try {
        m_gettok();
        intr_reset();
        kovarun.kova_state = 2;
        if (ktok.m_token == kTokEol) {  // nothing but comments
            kovarun.kova_state = -1;
            freepgm();
            return -1;
        }
        if (isstructdef()) {
            cc_structdef();
        } else {
            cc_istmt();
            if (breakpending()) breakout();
            epipgm();
        }
        outlevs.c_outlev = 0;
        if (breakpending()) breakout();
        kovarun.kova_state = -1;
        const int rc = cc_stofunc();
        freepgm();
        return rc;
    } catch (const kova_cc_abort&) {
        kovarun.kova_state = -1;
        freepgm();
        return 1;
    } catch (const std::bad_alloc&) {
        spouterrat("insufficient memory\n");
        kovarun.kova_state = -1;
        freepgm();
        return 1;
    }
}

}  // namespace talvo
