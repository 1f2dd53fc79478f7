// The compiler's type table (least form until the front end's own).
#include "engine/kova/kova_types.h"

#include <cstdio>
#include <cstring>

#include "engine/kova/kova_emit.h"

namespace talvo {

// Keeps the compiler's types as entries of one table and refers to each by its index. Plain types
// are looked up first and shared, while pointer types hold the index of the type they aim at and
// can be re-aimed later. Entries are only appended here, so an index stays good while the same
// table is in use. m_typtab must point to a table before any function that takes or returns an
// index is called.
m_typtabdf* m_typtab = nullptr;

int mtyp_new(const mtypdf& type) {
    if (m_typtab->count >= kMaxTypes) cc_fail("no room to add more types\n");
    m_typtab->t[m_typtab->count] = type;
    return m_typtab->count++;
}

int mtyp_addany(int el, const char* sname, int org, int fcn) {
    // A fresh entry each time, since mtyp_replto changes the target in place and would otherwise
    // re-aim other users of a shared one.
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
    const char* sn = el == kTyStruct && sname ? sname : "";
    for (int i = 0; i < m_typtab->count; ++i) {
        const mtypdf& t = m_typtab->t[i];
        if (t.el == el && t.org == org && t.fcn == fcn && t.target == -1 && std::strcmp(t.sname, sn) == 0)
            return i;
    }
    mtypdf t;
    t.el = el;
    t.org = org;
    t.fcn = fcn;
    std::snprintf(t.sname, 33, "%.32s", sn);
    return mtyp_new(t);
}

int mtyp_add(int el, int org, int fcn) { return mtyp_addany(el, "", org, fcn); }

int mtyp_refcn(int type) {
    // Works on a copy, because the entry may be shared by uses that are not functions.
    mtypdf t = m_typtab->t[type];
    if (t.fcn) return type;
    t.fcn = 1;
    return mtyp_new(t);
}

void mtyp_replto(int ptrtype, int target) { m_typtab->t[ptrtype].target = target; }

int mtyp_add_ptrtotm(int org, int fcn) {
    for (int i = 0; i < m_typtab->count; ++i) {
        const mtypdf& t = m_typtab->t[i];
        if (t.el != kTyPointer || t.org != org || t.fcn != fcn || t.target < 0) continue;
        const mtypdf& g = m_typtab->t[t.target];
        if (g.el == kTyTransmorphic && g.org == kOrgMatrix && g.fcn == 0) return i;
    }
    return mtyp_addany(kTyPointer, nullptr, org, fcn);
}

// Matches the target by index, not by structure, so equal types at two indexes get separate
// pointer entries. A new entry first aims at transmorphic matrix and is then re-aimed.
int mtyp_add_ptrtotidx(int org, int fcn, int target) {
    for (int i = 0; i < m_typtab->count; ++i) {
        const mtypdf& t = m_typtab->t[i];
        if (t.el == kTyPointer && t.org == org && t.fcn == fcn && t.target == target) return i;
    }
    const int p = mtyp_addany(kTyPointer, nullptr, org, fcn);
    m_typtab->t[p].target = target;
    return p;
}

int mtyp_dup(int type) { return mtyp_new(m_typtab->t[type]); }

// Without strict, organisation and function flag are ignored at the top level, but pointer targets
// are compared strictly. Real scalar and real matrix are thus equal when not strict, yet pointers
// to them are not.
bool mtyp_isequal(int a, int b, bool strict) {
    if (a == b) return true;
    const mtypdf& x = m_typtab->t[a];
    const mtypdf& y = m_typtab->t[b];
    if (x.el != y.el) return false;
    if (strict && (x.org != y.org || x.fcn != y.fcn)) return false;
    if (x.el == kTyPointer) {
        if (x.target < 0 || y.target < 0) return x.target == y.target;
        return mtyp_isequal(x.target, y.target, true);
    }
    if (x.el == kTyStruct || x.el == 255) return std::strcmp(x.sname, y.sname) == 0;
    return true;
}

const char* elwordofel(int code) {
    const char* w = fcneltypestr(code);
    // Relies on the exact word fcneltypestr gives for other codes; change both together.
    return std::strcmp(w, "unknown") == 0 ? "?" : w;
}

const char* elwordoftidx(int type) {
    // Shared by all calls: a second struct name overwrites the first, so copy the result before
    // asking for another.
    static char buf[48];
    const mtypdf& t = m_typtab->t[type];
    if (t.el == kTyStruct) {
        std::snprintf(buf, sizeof buf, "struct %s", t.sname);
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
