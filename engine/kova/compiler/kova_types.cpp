// The compiler's type table: shared entries, the structure-name area,
// equality and the words of type messages.
#include "engine/kova/compiler/kova_types.h"

#include <cstdio>
#include <cstring>

#include "engine/kova/compiler/kova_emit.h"

namespace talvo {

// Keeps types as entries of one table in compws and passes them around as indexes, which stay good
// because entries are appended and not removed here. The mtyp_add family first searches for an
// equal entry and falls back on mtyp_new, while plain pointer requests, function variants and
// duplicates are appended without a search. Since an index may have several holders, changing an
// entry in place changes the type for all of them. Indexes passed in are used unchecked, so they
// must come from these calls.
int mtyp_new(const mtypdf& type) {
    if (compws.m_typtab->count >= kMaxTypes) cc_fail("no room to add more types\n");
    compws.m_typtab->t[compws.m_typtab->count] = type;
    return compws.m_typtab->count++;
}

int mtyp_add(int el, int org, int fcn) {
    // A pointer gets its own entry because its target may be overwritten later through
    // mtyp_replto; a shared one would change for other holders too. The transmorphic target itself
    // is shared.
    if (el == kTyPointer) {
        // Every pointer request is a new entry aimed at transmorphic matrix.
        const int target = mtyp_add(kTyTransmorphic, kOrgMatrix, 0);
        mtypdf t;
        t.el = el;
        t.org = org;
        t.fcn = fcn;
        t.target = target;
        return mtyp_new(t);
    }
    for (int i = 0; i < compws.m_typtab->count; ++i) {
        const mtypdf& t = compws.m_typtab->t[i];
        // Requiring no target and no name keeps pointers and named structs from matching, so two
        // requests for a real scalar (1, 1, 0) give one index.
        if (t.el == el && t.org == org && t.fcn == fcn && t.target == -1 && t.name == -1) return i;
    }
    mtypdf t;
    t.el = el;
    t.org = org;
    t.fcn = fcn;
    return mtyp_new(t);
}

const char* mtyp_sname(int type) {
    const std::int32_t off = compws.m_typtab->t[type].name;
    return off < 0 ? "" : compws.m_typtab->names + off;
}

// Names are cut to 32 characters, so two that agree that far are the same name. Existing names are
// found through the entries that use them.
int findoraddstring(const char* sname) {
    char name[33];
    std::snprintf(name, sizeof name, "%.32s", sname);
    for (int i = 0; i < compws.m_typtab->count; ++i)
        if (compws.m_typtab->t[i].name >= 0 && std::strcmp(compws.m_typtab->names + compws.m_typtab->t[i].name, name) == 0)
            return compws.m_typtab->t[i].name;
    const auto len = static_cast<std::int32_t>(std::strlen(name));
    // The sum includes the NUL and must stay below 4000: from 3990 used, a name of 8 characters
    // fits (3999) and one of 9 fails.
    if (compws.m_typtab->nameused + len + 1 >= kTypNameArea) cc_fail("no room to record more structure names\n");
    const std::int32_t off = compws.m_typtab->nameused;
    std::memcpy(compws.m_typtab->names + off, name, static_cast<std::size_t>(len) + 1);
    compws.m_typtab->nameused += len + 1;
    return off;
}

int mtyp_addstruct(const char* sname, int org, int fcn) {
    char name[33];
    // Cut as findoraddstring cuts it; otherwise a longer name would not match its stored form and
    // each request would add an entry. Null counts as an empty name.
    std::snprintf(name, sizeof name, "%.32s", sname ? sname : "");
    for (int i = 0; i < compws.m_typtab->count; ++i) {
        const mtypdf& t = compws.m_typtab->t[i];
        if (t.el == kTyStruct && t.org == org && t.fcn == fcn && std::strcmp(mtyp_sname(i), name) == 0) return i;
    }
    mtypdf t;
    t.el = kTyStruct;
    t.org = org;
    t.fcn = fcn;
    t.name = findoraddstring(name);
    return mtyp_new(t);
}

int mtyp_addany(int el, const char* sname, int org, int fcn) {
    return el == kTyStruct ? mtyp_addstruct(sname, org, fcn) : mtyp_add(el, org, fcn);
}

int mtyp_refcn(int type) {
    // Works on a copy, since the original entry may be shared and must keep its flag. A type
    // already marked as a function is returned as it is.
    mtypdf t = compws.m_typtab->t[type];
    if (t.fcn) return type;
    t.fcn = 1;
    return mtyp_new(t);
}

// Acts on the entry itself, so each holder of ptrtype sees the new target.
void mtyp_replto(int ptrtype, int target) { compws.m_typtab->t[ptrtype].target = target; }

int mtyp_add_ptrtotm(int org, int fcn) {
    for (int i = 0; i < compws.m_typtab->count; ++i) {
        const mtypdf& t = compws.m_typtab->t[i];
        if (t.el != kTyPointer || t.org != org || t.fcn != fcn || t.target < 0) continue;
        // Looks at the target as it stands now, so a pointer retargeted since its creation no
        // longer matches.
        const mtypdf& g = compws.m_typtab->t[t.target];
        if (g.el == kTyTransmorphic && g.org == kOrgMatrix && g.fcn == 0) return i;
    }
    return mtyp_addany(kTyPointer, nullptr, org, fcn);
}

int mtyp_add_ptrtotidx(int org, int fcn, int target) {
    for (int i = 0; i < compws.m_typtab->count; ++i) {
        const mtypdf& t = compws.m_typtab->t[i];
        if (t.el == kTyPointer && t.org == org && t.fcn == fcn && t.target == target) return i;
    }
    const int p = mtyp_addany(kTyPointer, nullptr, org, fcn);
    // The new entry came with the transmorphic target; it has no other holder yet, so it can be
    // changed here.
    compws.m_typtab->t[p].target = target;
    return p;
}

// Gives an entry that can be altered without touching the original.
int mtyp_dup(int type) { return mtyp_new(compws.m_typtab->t[type]); }

// Without strict, only the element is compared at the top level, so real scalar equals real
// matrix. Pointer targets are compared strictly in either case: pointers to those two types
// differ.
bool mtyp_isequal(int a, int b, bool strict) {
    if (a == b) return true;
    const mtypdf& x = compws.m_typtab->t[a];
    const mtypdf& y = compws.m_typtab->t[b];
    if (x.el != y.el) return false;
    if (strict && (x.org != y.org || x.fcn != y.fcn)) return false;
    if (x.el == kTyPointer) {
        if (x.target < 0 || y.target < 0) return x.target == y.target;
        return mtyp_isequal(x.target, y.target, true);
    }
    // Equal offsets settle it quickly; otherwise the texts decide.
    if (x.el == kTyStruct || x.el == 255) return x.name == y.name || std::strcmp(mtyp_sname(a), mtyp_sname(b)) == 0;
    return true;
}

const char* elwordofel(int code) {
    const char* w = fcneltypestr(code);
    return std::strcmp(w, "unknown") == 0 ? "?" : w;
}

// A struct's answer lies in the static buffer until the next struct call, so a message naming two
// structs must copy the first. "struct " with a 32-character name and NUL takes 40 of the 48
// bytes.
const char* elwordoftidx(int type) {
    static char buf[48];
    const mtypdf& t = compws.m_typtab->t[type];
    if (t.el == kTyStruct) {
        std::snprintf(buf, sizeof buf, "struct %s", mtyp_sname(type));
        return buf;
    }
    return elwordofel(t.el);
}

const char* fcneltypestr(int code) {
    switch (code) {
    case 0: return "transmorphic";
    case 1: return "real";
    case 2: return "string";
    case 3: return "complex";
    case 4: return "numeric";
    case 5: return "pointer";
    case 6: return "struct";
    case 255: return "structdef";
    default: return "unknown";
    }
}

}  // namespace talvo
