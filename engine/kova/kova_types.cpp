// The compiler's type table (least form until the front end's own).
#include "engine/kova/kova_types.h"

#include <cstdio>
#include <cstring>

#include "engine/kova/kova_emit.h"

namespace talvo {

m_typtabdf* m_typtab = nullptr;

int mtyp_new(const mtypdf& type) {
    if (m_typtab->count >= kMaxTypes) cc_fail("no room to add more types\n");
    m_typtab->t[m_typtab->count] = type;
    return m_typtab->count++;
}

int mtyp_addany(int el, const char* sname, int org, int fcn) {
    const char* sn = sname ? sname : "";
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
    mtypdf t = m_typtab->t[type];
    if (t.fcn) return type;
    t.fcn = 1;
    return mtyp_new(t);
}

void mtyp_replto(int ptrtype, int target) { m_typtab->t[ptrtype].target = target; }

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
