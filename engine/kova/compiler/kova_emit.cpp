// Compiled Kova code and its emission: the workspace behind one compilation,
// the append primitives with the size limit, fix-ups, tags, the literal pool
// and its placement after the code, compile-error abandonment, and operand
// replacement on the stack.
#include "engine/kova/compiler/kova_emit.h"

#include <cstdio>
#include <cstring>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/settings.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/output/output.h"

namespace talvo {

compwsdf compws;

void dumppgm() {}

void cc_fail(const char* msg) {
    spouterrat(msg);
    throw kova_cc_abort{};
}

int initpgm(kova_workspace* ws) {
    compws.m_maxpgmsize = curcmd.macrolen / 4 + 8000;
    auto* code = static_cast<std::int32_t*>(
        dmadd("", kDmKovaCode, 0, static_cast<std::uint64_t>(compws.m_maxpgmsize) * 4));
    if (!code) {
        spouterrat("insufficient memory\n");
        return 1;
    }
    compws.m_pgm = &ws->pgm;
    compws.m_fixup = &ws->fixup;
    compws.m_tagtab = &ws->tagtab;
    compws.m_litpool = &ws->litpool;
    compws.m_symtab = &ws->symtab;
    compws.m_typtab = &ws->typtab;
    compws.m_symtab->count = 0;
    compws.m_fixup->count = 0;
    compws.m_tagtab->count = 0;
    compws.m_tagtab->contag = compws.m_tagtab->brktag = kNoTag;
    compws.m_typtab->count = 0;
    compws.m_typtab->nameused = 0;
    compws.m_litpool->ndbl = 0;
    compws.m_litpool->nstr = 0;
    ktok.m_linenum = 1;
    *compws.m_pgm = m_pgmdf{};
    compws.m_pgm->code = code;
    compws.m_pgm->rettype = mtyp_add(kTyTransmorphic, kOrgMatrix, 0);
    cc_freeistmt();
    return 0;
}

void freepgm() {
    dmzap(kDmKovaCode);
    ktok.m_tokkey = nullptr;
    compws.m_pgm = nullptr;
    compws.m_fixup = nullptr;
    compws.m_tagtab = nullptr;
    compws.m_litpool = nullptr;
    compws.m_symtab = nullptr;
    compws.m_typtab = nullptr;
}

void epipgm() {
    if (kovaset.m_dbugflg && cchooks.pgmdump) cchooks.pgmdump();
}

std::int32_t mop_add(std::int32_t word) {
    if (compws.m_pgm->ncode >= compws.m_maxpgmsize) cc_fail("program too long\n");
    compws.m_pgm->code[compws.m_pgm->ncode] = word;
    return compws.m_pgm->ncode++;
}

std::int32_t mop_add_paddr(std::int32_t addr) { return mop_add(addr); }
std::int32_t mop_add_saddr(std::int32_t slot) { return mop_add(slot); }

void mop_fix_paddr(std::int32_t index, std::int32_t value) { compws.m_pgm->code[index] = value; }

void mop_sto(const void* bytes, std::int64_t len) {
    const std::int64_t w = (len + 3) / 4;
    if (w <= 0) return;
    if (compws.m_pgm->ncode + w - 1 >= compws.m_maxpgmsize) cc_fail("program too long\n");
    std::int32_t* dst = compws.m_pgm->code + compws.m_pgm->ncode;
    dst[w - 1] = 0;
    std::memcpy(dst, bytes, static_cast<std::size_t>(len));
    compws.m_pgm->ncode += static_cast<std::int32_t>(w);
}

void mop_add_str(const char* text) {
    const std::int64_t len = static_cast<std::int64_t>(std::strlen(text)) + 1;
    mop_add(static_cast<std::int32_t>((len + 3) / 4));
    mop_sto(text, len);
}

void mop_add_longstr(const char* text) { mop_add_str(text); }

namespace {
void fu_ref(std::int32_t kind) {
    if (compws.m_fixup->count >= kMaxFixups) cc_fail("fixup table full\n");
    compws.m_fixup->e[compws.m_fixup->count++] = fixupdf{compws.m_pgm->ncode, kind};
}
}  // namespace

void fu_refadr() { fu_ref(1); }
void fu_refdlit() { fu_ref(2); }
void fu_refslit() { fu_ref(3); }
void fu_reftag() { fu_ref(4); }

std::int32_t fu_crtag(const char* name) {
    if (name && std::strlen(name) > static_cast<std::size_t>(kMaxTagName)) {
        char msg[200];
        std::snprintf(msg, sizeof msg, "%s:  tag name too long\n", name);
        cc_fail(msg);
    }
    if (compws.m_tagtab->count >= kMaxTags) cc_fail("too many branch points\n");
    tagdf& t = compws.m_tagtab->t[compws.m_tagtab->count];
    t.addr = kNoTag;
    std::memset(t.name, 0, sizeof t.name);
    if (name) std::memcpy(t.name, name, std::strlen(name));
    return compws.m_tagtab->count++;
}

std::int32_t findtag(const char* name) {
    if (!name || !*name) return kNoTag;
    for (std::int32_t i = 0; i < compws.m_tagtab->count; ++i)
        if (std::strcmp(compws.m_tagtab->t[i].name, name) == 0) return i;
    return kNoTag;
}

std::int32_t fu_find_or_cr_tag(const char* name) {
    const std::int32_t t = findtag(name);
    return t != kNoTag ? t : fu_crtag(name);
}

void fu_settagadr(std::int32_t tag) {
    tagdf& t = compws.m_tagtab->t[tag];
    if (t.addr != kNoTag) {
        if (t.name[0]) {
            char msg[64];
            std::snprintf(msg, sizeof msg, "%s:  tag multiply defined\n", t.name);
            cc_fail(msg);
        }
        cc_fail("system failure:  redefined tag\n");
    }
    t.addr = compws.m_pgm->ncode;
}

void fu_fixtags() {
    for (std::int32_t i = 0; i < compws.m_fixup->count; ++i) {
        fixupdf& f = compws.m_fixup->e[i];
        if (f.kind != 4 || f.idx == 0) continue;
        const tagdf& t = compws.m_tagtab->t[compws.m_pgm->code[f.idx]];
        if (t.addr == kNoTag) {
            if (!t.name[0]) cc_fail("system error:  UDpaddr\n");
            char msg[64];
            std::snprintf(msg, sizeof msg, "%s undefined tag\n", t.name);
            cc_fail(msg);
        }
        compws.m_pgm->code[f.idx] = t.addr;
        f.kind = 1;
    }
}

void fu_reflit(std::int32_t lit, std::int32_t kind) {
    for (std::int32_t i = 0; i < compws.m_fixup->count; ++i) {
        fixupdf& f = compws.m_fixup->e[i];
        if (f.kind == kind && f.idx != 0 && compws.m_pgm->code[f.idx] == lit) {
            compws.m_pgm->code[f.idx] = compws.m_pgm->ncode;
            f.kind = 5;
        }
    }
}

void insert_literals() {
    if (compws.m_litpool->ndbl > 0) {
        while (compws.m_pgm->ncode % 2 != 0) mop_add(op_noop);
        mop_add(op_dbllits);
        mop_add(compws.m_litpool->ndbl);
        for (std::int32_t i = 0; i < compws.m_litpool->ndbl; ++i) {
            fu_reflit(i, 2);
            mop_sto(&compws.m_litpool->dbl[i], 8);
        }
    }
    if (compws.m_litpool->nstr > 0) {
        mop_add(op_strlits);
        mop_add(compws.m_litpool->nstr);
        for (std::int32_t i = 0; i < compws.m_litpool->nstr; ++i) {
            fu_reflit(i, 3);
            mop_add_str(compws.m_litpool->str[i]);
        }
    }
}

std::int32_t m_litaddd(double x) {
    for (std::int32_t i = 0; i < compws.m_litpool->ndbl; ++i)
        if (compws.m_litpool->dbl[i] == x) return i;
    if (compws.m_litpool->ndbl >= kMaxDblLits) cc_fail("no room to add more double literals\n");
    compws.m_litpool->dbl[compws.m_litpool->ndbl] = x;
    return compws.m_litpool->ndbl++;
}

std::int32_t m_litadds(const char* text) {
    for (std::int32_t i = 0; i < compws.m_litpool->nstr; ++i)
        if (std::strcmp(compws.m_litpool->str[i], text) == 0) return i;
    if (compws.m_litpool->nstr >= kMaxStrLits) cc_fail("too many string literals\n");
    compws.m_litpool->str[compws.m_litpool->nstr] = text;
    return compws.m_litpool->nstr++;
}

void emit_jump(std::int32_t opcode, std::int32_t tag) {
    mop_add(opcode);
    fu_reftag();
    mop_add(tag);
}

std::int32_t emit_jumpaddr(std::int32_t opcode, std::int32_t addr) {
    mop_add(opcode);
    fu_refadr();
    return mop_add_paddr(addr);
}

void qppp(mobjdf* result) {
    m_popfree();
    mo_release(*mvm.m_stak);
    *mvm.m_stak = result;
    result->refcount += 1;
}

void ppp(mobjdf* result) {
    mobjdf* top = mvm.m_stak[0];
    mobjdf* lower = mvm.m_stak[-1];
    if (result == lower) {
        m_popfree();
    } else if (result == top) {
        *mvm.m_stak-- = nullptr;
        mo_release(lower);
        *mvm.m_stak = result;
    } else {
        qppp(result);
    }
}

}  // namespace talvo
