// The compiler's symbol table and the expression token buffer: loading an
// expression's tokens with its implicit tokens, the bracket check, and the
// hand-over to the expression compiler with the pending post-increments.
#include "engine/kova/compiler/kova_symtab.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/kova/vm/kova_values.h"

namespace talvo {

int symfindu(const char* name, int kind) {
    for (int i = 0; i < compws.m_symtab->count; ++i) {
        const symdf& s = compws.m_symtab->s[i];
        if (s.kind == kind && std::strcmp(s.name, name) == 0) return i;
    }
    return -1;
}

int tv_find(const char* name, int kind) {
    int i = symfindu(name, kind);
    if (i >= 0) return i;
    if (kind == kKindVar) return symfindu(name, kKindExtVar);
    if (kind == kKindExtVar) {
        i = symfindu(name, kKindVar);
        if (i >= 0 && !compws.m_symtab->s[i].assigned) compws.m_symtab->s[i].kind = kKindExtVar;
    }
    return i;
}

int tv_add(const char* name, int kind, int cls) {
    if (tv_find(name, kind) >= 0) {
        char msg[200];
        std::snprintf(msg, sizeof msg, "symbol %s multiply defined\n", name);
        cc_fail(msg);
    }
    if (compws.m_symtab->count >= kMaxSymbols) cc_fail("no room to add more symbols\n");
    symdf& s = compws.m_symtab->s[compws.m_symtab->count];
    std::memset(&s, 0, sizeof s);
    std::snprintf(s.name, 33, "%.32s", name);
    s.cls = static_cast<std::uint8_t>(cls);
    s.kind = static_cast<std::uint8_t>(kind);
    s.type = mtyp_add(kTyTransmorphic, kOrgMatrix, 0);
    return compws.m_symtab->count++;
}

int tv_findoradd(const char* name, int kind, int use) {
    int i = tv_find(name, kind);
    if (i < 0) i = tv_add(name, kind, kSymExternal);
    symdf& s = compws.m_symtab->s[i];
    if (use == 1) {
        s.set = 1;
    } else if (use == 2) {
        if (!s.set) s.usedbeforeset = 1;
        s.used = 1;
    }
    return i;
}

void symiscr(int index) { compws.m_symtab->s[index].assigned = 1; }

void* alloclit(std::int64_t n) {
    void* p = dmadd("", kDmKovaCode, 0, static_cast<std::uint64_t>(n));
    if (!p) cc_fail("no room to add more literals\n");
    return p;
}

namespace {

void* dadd(double x) {
    auto* p = static_cast<double*>(alloclit(8));
    *p = x;
    return p;
}

void* sadd() {
    const std::size_t n = std::strlen(ktok.m_tokstr) + 1;
    auto* p = static_cast<char*>(alloclit(static_cast<std::int64_t>(n)));
    std::memcpy(p, ktok.m_tokstr, n);
    return p;
}

void* saddqstr() {
    char* p = ktok.m_tokkey;
    ktok.m_tokkey = nullptr;
    if (!p) {
        p = static_cast<char*>(alloclit(1));
        p[0] = '\0';
    }
    return p;
}

bool isopener(int t) { return t == '(' || t == '[' || t == kTokLBrackBar; }
bool iscloser(int t) { return t == ')' || t == ']' || t == kTokRBrackBar; }

// Tokens after which the expression may continue on the next line.
bool continues(int t) {
    switch (t) {
    case 38: case 42: case 43: case 44: case 45: case 47: case 58: case 60: case 61:
    case 62: case 63: case 64: case 92: case 94: case 124: return true;
    default: return (t >= 133 && t <= 136) || (t >= 141 && t <= 145) || (t >= 147 && t <= 153);
    }
}

bool allowed(int t) {
    if (t == kTokEol || t == kTokInvalid) return false;
    if (t < 200) return true;
    return t == kRwVoid || t == kRwPointer || t == kRwNULL || t == kRwVOID;
}

}  // namespace

int bump(exprtoklistdf* b, int index) {
    if (index + 1 >= kMaxExprTokens) cc_fail("too many tokens\n");
    b->t[index + 1].val = nullptr;
    return index + 1;
}

int insert(exprtoklistdf* b, int index) {
    if (index == 0) return index;
    const int prev = b->t[index - 1].tok;
    if (prev == '\'' && (ktok.m_token == kTokName || ktok.m_token == '(')) {
        b->t[index].tok = '*';
        b->t[index].val = nullptr;
        return bump(b, index);
    }
    if ((prev == '[' && ktok.m_token == ',') || (prev == ',' && ktok.m_token == ']')) {
        b->t[index].tok = kTokNumber;
        b->t[index].val = dadd(kKovaMisval);
        return bump(b, index);
    }
    return index;
}

void load(exprtoklistdf* b, int terminator) {
    int i = 0;
    int depth = 0;
    b->n = 0;
    b->t[0].val = nullptr;
    for (;;) {
        const bool isterm = ktok.m_token == terminator || (terminator == kTokEol && ktok.m_token == ';');
        if (isterm && depth <= 0) {
            m_gettok();
            b->n = i;
            return;
        }
        if (ktok.m_token == kTokEol && (terminator != kTokEol || depth > 0)) {
            m_nlokay();
            continue;
        }
        if (!allowed(ktok.m_token)) m_tokenis(kTokAnything);
        i = insert(b, i);
        const int t = ktok.m_token;
        b->t[i].tok = t;
        if (isopener(t)) ++depth;
        if (iscloser(t)) --depth;
        if (t == kTokNumber || t == kTokImag)
            b->t[i].val = dadd(ktok.m_toknum);
        else if (t == kTokName)
            b->t[i].val = sadd();
        else if (t == kTokString)
            b->t[i].val = saddqstr();
        m_gettok();
        if (continues(t) && ktok.m_token == kTokEol) m_nlokay();
        i = bump(b, i);
    }
}

const char* lrbrak(int token) {
    switch (token) {
    case '(': return "(";
    case ')': return ")";
    case '[': return "[";
    case ']': return "]";
    case kTokLBrackBar: return "[|";
    case kTokRBrackBar: return "|]";
    default: return "?";
    }
}

void balance(const exprtoklistdf* b) {
    std::vector<int> expect;
    char msg[80];
    for (int i = 0; i < b->n; ++i) {
        const int t = b->t[i].tok;
        if (isopener(t)) {
            if (static_cast<int>(expect.size()) >= kMaxBracketDepth) cc_fail("expression too long\n");
            expect.push_back(t == '(' ? ')' : t == '[' ? ']' : kTokRBrackBar);
        } else if (iscloser(t)) {
            if (expect.empty()) {
                std::snprintf(msg, sizeof msg, "too many '%s'\n", lrbrak(t));
                cc_fail(msg);
            }
            if (expect.back() != t) {
                std::snprintf(msg, sizeof msg, "%s found where %s expected\n", lrbrak(t),
                              lrbrak(expect.back()));
                cc_fail(msg);
            }
            expect.pop_back();
        }
    }
    if (!expect.empty()) cc_fail("too many '(', '[', or '['\n");
}

void cc_exprtok(exprtoklistdf* b, int first, int end) {
    if (cchooks.cc_exprtok_hook) {
        cchooks.cc_exprtok_hook(b, first, end);
        return;
    }
    cc_exprtok_real(b, first, end);
}

int cc_expr(int terminator) {
    auto b = std::make_unique<exprtoklistdf>();
    load(b.get(), terminator);
    balance(b.get());
    cc_exprtok(b.get(), 0, b->n);
    for (int k = 0; k < b->npost; ++k) {
        mop_add(b->post[k].incr ? op_incr : op_decr);
        mop_add_saddr(b->post[k].slot);
    }
    // Number and name copies go; string texts stay for the literal pool.
    for (int k = 0; k < b->n; ++k)
        if (b->t[k].val && (b->t[k].tok == kTokNumber || b->t[k].tok == kTokImag || b->t[k].tok == kTokName))
            dmrm(b->t[k].val);
    return b->consumed;
}

}  // namespace talvo
