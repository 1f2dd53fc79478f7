// Copies of dialog objects that keep values only: the numbers and strings
// of declared members, the elements of string vectors and, recursively, the
// objects inside an object; the backup copy of a whole dialog under a
// temporary name; and the carrying over of the members of one class.
#include "gui/dialogs/dlgcopy.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"

namespace talvo::gui::dialogs {

namespace {

constexpr std::size_t kTextMax = 5399;

// The instance members by position: numbers and strings of src into dst.
void copy_instance_members(clskey src, clskey dst) {
    const clskey sa = cls_instance_arr(src), da = cls_instance_arr(dst);
    if (sa == nullkey || da == nullkey) return;
    const std::int64_t n = cls_arr_nels(sa);
    for (std::int64_t i = 0; i <= n; ++i) {
        const clskey s = drilled(cls_arr_key(sa, i));
        const clskey d = drilled(cls_arr_key(da, i));
        if (s == nullkey || d == nullkey) continue;
        if (cls_type(s) == cls_double && cls_type(d) == cls_double) cls_set_num(d, cls_get_num(s));
        else if (cls_type(s) == cls_string && cls_type(d) == cls_string) cls_set_str(d, cls_get_str(s) ? cls_get_str(s) : "");
    }
}

clskey copy_wrk(clskey src, clskey parent, const std::string& name) {
    src = drilled(src);
    if (src == nullkey || cls_type(src) != cls_class) return nullkey;
    const std::string cname = cls_classnm(src);
    if (cname.empty()) return nullkey;
    clskey copy = nullkey;
    if (parent != nullkey) {
        if (cls_declare_class(parent, name, cname.c_str(), &copy) != 0) return nullkey;
    } else if (cls_new_instance(&copy, name.c_str(), cname.c_str(), false) != 0) {
        return nullkey;
    }
    copy = drilled(copy);
    copy_instance_members(src, copy);
    copy_svector_array_contents(src, copy);
    for (const auto& [n, m] : object_members(src))
        if (copy_wrk(m, copy, n) == nullkey) return nullkey;
    return copy;
}

}  // namespace

void copy_svector_array_contents(clskey src, clskey dst) {
    if (!cls_isofclass(src, "d_svector")) return;
    const clskey sv = cls_keyofnm_inclass(drilled(src), "values");
    const clskey dv = cls_keyofnm_inclass(drilled(dst), "values");
    if (sv == nullkey || dv == nullkey) return;
    const std::int64_t n = cls_arr_nels(sv);
    for (std::int64_t i = 0; i <= n; ++i) {
        const clskey e = cls_arr_key(sv, i);
        std::string t;
        if (e != nullkey && cls_type(e) == cls_string) {
            t = cls_get_str(e) ? cls_get_str(e) : "";
            if (t.size() > kTextMax) t.resize(kTextMax);
        } else if (e != nullkey && cls_type(e) == cls_double) {
            char b[64];
            std::snprintf(b, sizeof b, "%g", cls_get_num(e));
            t = b;
        }
        cls_arr_setstr(dv, i, t);
    }
}

clskey dlg_copy_class(clskey src, clskey parent, const std::string& name) {
    const clskey copy = copy_wrk(src, parent, name);
    // A copy that failed part way is removed whole, so that its temporary
    // name is free again.
    if (copy == nullkey && parent == nullkey) cls_unlink_name(name.c_str());
    return copy;
}

clskey dlg_copy_resource(clskey dlg, std::string& name) {
    if (dlg_gettempname(name) != 0) return nullkey;
    return dlg_copy_class(dlg, nullkey, name);
}

int copyClassElementsOfType(clskey src, clskey dst, const std::string& cname) {
    for (const auto& [n, m] : object_members(drilled(src))) {
        if (!cls_isofclass(m, cname)) continue;
        clskey d = cls_keyofnm_inclass(drilled(dst), n);
        if (d == nullkey) cls_declare_class(dst, n, cls_classnm(m).c_str(), &d);
        d = drilled(d);
        if (d == nullkey) continue;
        copy_instance_members(m, d);
        copy_svector_array_contents(m, d);
    }
    return 0;
}

}  // namespace talvo::gui::dialogs
