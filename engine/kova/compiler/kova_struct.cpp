// Kova structures: compiling a definition into its member directory (type
// records and names as words of a function object whose cols is -1),
// member look-up for the expression compiler, and instances made when the
// structure's name is called, with every member at its default.
#include "engine/kova/compiler/kova_struct.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/runstate.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/compiler/kova_compile.h"
#include "engine/kova/compiler/kova_emit.h"
#include "engine/kova/compiler/kova_function.h"
#include "engine/kova/compiler/kova_library.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/compiler/kova_symtab.h"
#include "engine/kova/compiler/kova_tokens.h"
#include "engine/kova/compiler/kova_types.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/kova/vm/kova_xeqerr.h"
#include "engine/core/base/version_state.h"

namespace talvo {

namespace {

using i32 = std::int32_t;

[[noreturn]] void failf(const char* fmt, const char* a, const char* b = "") {
    char msg[200];
    std::snprintf(msg, sizeof msg, fmt, a, b);
    cc_fail(msg);
}

// Appends a text record {2, words + 1, text}; the offset of its text.
i32 addtext(const char* text) {
    const std::size_t len = std::strlen(text) + 1;
    const i32 words = static_cast<i32>((len + 3) / 4);
    mop_add(2);
    mop_add(words + 1);
    const i32 at = compws.m_pgm->ncode;
    std::vector<i32> w(static_cast<std::size_t>(words), 0);
    std::memcpy(w.data(), text, len);
    for (i32 x : w) mop_add(x);
    return at;
}

// Writes the member directory of the symbols (the members, in order).
void compilestruct() {
    const i32 n = compws.m_symtab->count;
    mop_add(kKovaRelease);
    mop_add(verstate.vernum < 900 ? 900 : verstate.vernum);
    mop_add(op_structdef);
    mop_add(n);
    const i32 dir = compws.m_pgm->ncode;
    for (i32 j = 0; j < n; ++j) {
        mop_add(0);
        mop_add(0);
        mop_add(0);
    }
    // Type records; struct-name words filled in with the texts below.
    std::vector<std::vector<i32>> namefix(static_cast<std::size_t>(n));
    for (i32 j = 0; j < n; ++j) {
        compws.m_pgm->code[dir + 3 * j + 1] = compws.m_pgm->ncode;
        for (int t = compws.m_symtab->s[j].type;;) {
            const mtypdf& ty = compws.m_typtab->t[t];
            mop_add(1);
            mop_add(ty.el);
            mop_add(ty.org);
            mop_add(ty.fcn);
            namefix[static_cast<std::size_t>(j)].push_back(mop_add(-1));
            if (ty.el == kTyPointer && ty.target >= 0) {
                mop_add(compws.m_pgm->ncode + 1);  // the link: the target record follows
                t = ty.target;
                continue;
            }
            mop_add(-1);
            break;
        }
    }
    for (i32 j = 0; j < n; ++j) {
        compws.m_pgm->code[dir + 3 * j + 2] = addtext(compws.m_symtab->s[j].name);
        for (i32 at : namefix[static_cast<std::size_t>(j)]) {
            const i32 el = compws.m_pgm->code[at - 3];
            if (el == kTyStruct) {
                // The record's type: walk again to find its struct name.
                int t = compws.m_symtab->s[j].type;
                while (compws.m_typtab->t[t].el == kTyPointer && compws.m_typtab->t[t].target >= 0) t = compws.m_typtab->t[t].target;
                compws.m_pgm->code[at] = addtext(mtyp_sname(t));
            }
        }
    }
    mop_add(3);
}

const char* textat(const i32* code, i32 off) { return reinterpret_cast<const char*>(code + off); }

// The type of a member rebuilt from its records, innermost first.
int rebuild(const i32* code, i32 off) {
    std::vector<i32> recs;
    for (;;) {
        recs.push_back(off);
        if (code[off + 1] == kTyPointer && code[off + 5] >= 0) {
            off = code[off + 5];
            continue;
        }
        break;
    }
    int t = -1;
    for (auto it = recs.rbegin(); it != recs.rend(); ++it) {
        const i32* r = code + *it;
        if (t < 0) {
            t = r[1] == kTyStruct ? mtyp_addstruct(textat(code, r[4]), r[2], r[3]) : mtyp_add(r[1], r[2], r[3]);
        } else {
            t = mtyp_add_ptrtotidx(r[2], r[3], t);
        }
    }
    return t;
}

// The structure definition of a name, or null.
mobjdf* findstruct(const char* name) {
    mobjdf* f = mo_findfcn(name, pgmrun.sys_pgmclass[0] ? pgmrun.sys_pgmclass : nullptr);
    return f ? f : m_autoload(name);
}

int depth = 0;

mobjdf* mkstruct_u(const mobjdf* def);

// A member value at its default, from its first type record.
mobjdf* mkstruct_mbr(const i32* code, i32 off) {
    const i32 el = code[off + 1], org = code[off + 2];
    int eltype = kElReal;
    switch (el) {
    case kTyString: eltype = kElString; break;
    case kTyComplex: eltype = kElComplex; break;
    case kTyPointer: eltype = kElPointer; break;
    case kTyStruct: eltype = kElStruct; break;
    default:
        if (el > kTyStruct) {
            xrcstate.m_xrc = 3999;
            return nullptr;
        }
    }
    const i32 rows = org == kOrgScalar || org == kOrgRowvector || org == kOrgVector ? 1 : 0;
    const i32 cols = org == kOrgScalar || org == kOrgColvector ? 1 : 0;
    mobjdf* v = m_mkmat(m_tname, eltype, rows, cols);
    if (!v || org != kOrgScalar) return v;
    auto* d = static_cast<double*>(v->data);
    if (eltype == kElReal) d[0] = kKovaMisval;
    if (eltype == kElComplex) d[0] = d[1] = kKovaMisval;
    if (eltype == kElStruct) {
        const mobjdf* sub = rt_findstruct(textat(code, code[off + 4]));
        mobjdf* inst = sub ? mkstruct_u(sub) : nullptr;
        if (!inst) {
            mo_freemat(v);
            return nullptr;
        }
        pelreplace(v, 0, inst);
    }
    return v;
}

mobjdf* mkstruct_u(const mobjdf* def) {
    if (++depth > kKovaStructDepth) {
        --depth;
        xrcstate.m_xrc = 3304;
        return nullptr;
    }
    const auto* code = static_cast<const i32*>(def->data);
    const i32 n = code[3];
    mobjdf* inst = m_mkmat(m_tname, kElPointer, n, 1);
    for (i32 j = 0; inst && j < n; ++j) {
        mobjdf* v = mkstruct_mbr(code, code[4 + 3 * j + 1]);
        if (!v) {
            mo_freemat(inst);
            inst = nullptr;
            break;
        }
        pelreplace(inst, j, v);
    }
    --depth;
    return inst;
}

// The shape argument at stack depth k: its floor, or -1 with m_xrc set.
std::int64_t shapearg(const mobjdf* a) {
    if (mo_isfcn(a)) return xrcstate.m_xrc = 3102, -1;
    if (a->eltype != kElReal) return xrcstate.m_xrc = 3253, -1;
    if (a->rows != 1 || a->cols != 1) return xrcstate.m_xrc = 3204, -1;
    const double x = a->vkind ? v_el(a, 0, 0) : *static_cast<const double*>(a->data);
    if (kova_ismissing(x) || x < 0 || x >= 2147483648.0) return xrcstate.m_xrc = 3300, -1;
    return static_cast<std::int64_t>(x);
}

}  // namespace

void cc_structdef_real() {
    m_gettok();  // struct
    if (m_findbuiltin(ktok.m_tokstr) >= 0) failf("%s() is built-in\n", ktok.m_tokstr);
    m_tokenis_valid_function_name();
    std::snprintf(compws.m_pgm->name, sizeof compws.m_pgm->name, "%.32s", ktok.m_tokstr);
    compws.m_pgm->rettype = mtyp_add(255, kOrgScalar, 1);
    m_gettok();
    m_nlokay();
    m_match('{');
    for (;;) {
        while (ktok.m_token == ';') m_gettok();
        m_nlokay();
        if (ktok.m_token == '}') break;
        if (!cc_istype()) cc_fail("type declaration required\n");
        const int type = match_type();
        for (;;) {
            m_tokenis(kTokName);
            const int s = tv_add(ktok.m_tokstr, kKindVar, kSymLocal);
            compws.m_symtab->s[s].type = type;
            compws.m_symtab->s[s].declared = 1;
            m_gettok();
            if (ktok.m_token != ',') break;
            m_gettok();
            m_nlokay();
        }
        m_tokenis(kTokEol);
        if (ktok.m_token == ';') m_gettok();
    }
    m_gettok();
    compilestruct();
}

int struct_member(const char* sname, const char* member, int* type) {
    mobjdf* def = findstruct(sname);
    if (!def) failf("struct %s undefined\n", sname);
    if (def->cols != -1) failf("function %s() is not a struct\n", sname);
    const auto* code = static_cast<const i32*>(def->data);
    for (i32 j = 0; j < code[3]; ++j) {
        if (std::strcmp(textat(code, code[4 + 3 * j + 2]), member) != 0) continue;
        *type = rebuild(code, code[4 + 3 * j + 1]);
        return j;
    }
    failf("%s not found -- struct %s contains no such member\n", member, sname);
}

const mobjdf* rt_findstruct(const char* name) {
    mobjdf* def = findstruct(name);
    char msg[80];
    if (!def)
        std::snprintf(msg, sizeof msg, "struct %s not found", name);
    else if (def->cols != -1)
        std::snprintf(msg, sizeof msg, "%s() not struct definition", name);
    else
        return def;
    m_custom_xeqerr(3499, msg);
    return nullptr;
}

mobjdf* m_mkstruct(const mobjdf* def) {
    depth = 0;
    return mkstruct_u(def);
}

void m_xeqstruct(mobjdf* def, int nargs) {
    mobjdf* const savedfcn = m_rt.fcn;
    m_rt.fcn = def;
    mobjdf* result = nullptr;
    std::int64_t r = 1, c = 1;
    if (nargs > 2) {
        opargerror_range(0, 2, nargs);
    } else {
        if (nargs == 1) r = 1, c = shapearg(*mvm.m_stak);
        if (nargs == 2) r = shapearg(mvm.m_stak[-1]), c = r < 0 ? -1 : shapearg(*mvm.m_stak);
        if (r >= 0 && c >= 0) {
            result = m_mkmat(m_tname, kElStruct, static_cast<i32>(r), static_cast<i32>(c));
            for (std::int64_t k = 0; result && k < r * c; ++k) {
                mobjdf* inst = m_mkstruct(def);
                if (!inst) {
                    mo_freemat(result);
                    result = nullptr;
                    break;
                }
                pelreplace(result, k, inst);
            }
        }
    }
    if (!result) {
        if (xrcstate.m_xrc == 0) xrcstate.m_xrc = 3900;
        if (xrcstate.m_xrc != kXrcReported && xrcstate.m_xrc_first == 0) xrcstate.m_xrc_first = xrcstate.m_xrc;
        m_xeqerrstd();
        m_rt.fcn = savedfcn;
        xrcstate.m_xrc = 2;
        return;
    }
    m_rt.fcn = savedfcn;
    popoff(nargs);
    if (!m_push(result)) mo_freemat(result);
}

}  // namespace talvo
