// Access to class objects for code outside the class commands: global
// instances by name, class-instance members, emptied members and strings
// set in place.
#include "engine/lang/cls_access.h"

#include <cstring>

#include "engine/core/exit_assert.h"
#include "engine/lang/class_cmd.h"
#include "engine/lang/cls_run.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

void drop_unheld(clskey k) {
    const clsnode* n = cls_node(k);
    if (n && n->refcount <= 0 && !n->top) cls_unlink0(k);
}

// A new instance of cname whose "new" program (when it has one) has run.
int new_instance(const char* cname, clskey* out) {
    *out = nullkey;
    const clskey ct = cls_findclasstype(cname);
    if (ct == nullkey) return error2part(cname, 4018, 1);
    const clskey o = cls_new_instance(ct);
    if (o == nullkey) return error2part(cname, 4018, 1);
    clsresult r;
    const int rc = cls_run_memberpgm("new", "", o, &r);
    cls_drop_result(r);
    if (rc > 0) {
        drop_unheld(o);
        return rc;
    }
    *out = o;
    return 0;
}

// The instance that key reaches; 4010 or 4005 reported.
int instance_of(clskey key, clskey* inst) {
    *inst = key;
    const clsnode* n = cls_drill(inst);
    if (!n) return error(4010);
    if (n->type != cls_class) return error(4005);
    return 0;
}

}  // namespace

int cls_new_global_instance(const char* name, const char* cname, clskey* out) {
    if (out) *out = nullkey;
    if (cls_find_top(name) != nullkey) return error2part(name, 4031, 1);
    clskey o = nullkey;
    const int rc = new_instance(cname, &o);
    clsrtn_clear();
    if (rc != 0) return rc;
    // "new" may have made the name meanwhile: the new global goes in front,
    // so that look-ups find it.
    const int depth = cls_depth();
    cls_depth_add(-depth);
    const clskey k = cls_make_named_keyref(name, o);
    cls_depth_add(depth);
    if (out) *out = k;
    return 0;
}

int cls_declare_class(clskey obj, const std::string& member, const char* cname, clskey* out) {
    if (out) *out = nullkey;
    clskey inst = nullkey;
    if (const int rc = instance_of(obj, &inst); rc != 0) return rc;
    clskey o = nullkey;
    int rc = new_instance(cname, &o);
    clsrtn_clear();
    if (rc != 0) return rc;
    std::string ref;
    if ((rc = cls_add_dynamic_attrib(inst, o, member.substr(0, 32), &ref)) != 0) return rc;
    if (out) *out = o;
    return 0;
}

int cls_nullout_attrib(clskey obj, const std::string& path) {
    clskey inst = nullkey;
    if (const int rc = instance_of(obj, &inst); rc != 0) return rc;
    // The member is looked up below the object only: a global of the same
    // name is never emptied in its stead.
    const clskey prev = cls_active();
    cls_set_active(inst);
    clslookup r;
    cls_find_below(path, inst, &r);
    cls_set_active(prev);
    if (r.rc != 0) return error(r.rc);
    if (r.key == nullkey && r.arr_target != nullkey) return 0;  // an element never stored
    clsnode* slot = cls_node(r.slot);
    if (!slot || !r.rest.empty()) return error2part(path.c_str(), 4012, 1);
    if (slot && slot->type == cls_key && r.dex < 0) {
        const clskey old = slot->target;
        slot->target = nullkey;
        cls_unlink(old);
        return 0;
    }
    if (slot && slot->type == cls_array && r.dex >= 0) {
        const int rc = cls_add_to_array(slot, r.dex, nullkey);
        return rc != 0 ? error(rc) : 0;
    }
    return error(4028);
}

int cls_set_str(clskey key, const std::string& text) {
    clskey k = key;
    clsnode* n = cls_drill(&k);
    if (!n || n->type != cls_string) return 4005;
    if (text.size() < static_cast<std::size_t>(n->length)) {
        n->str = text;
        return 0;
    }
    return cls_rekey(cls_newstring(nullptr, text), k);
}

namespace {

clsnode* node_at(const std::string& path, int type, clskey* key) {
    clslookup lk;
    cls_find_w_lastname(path, &lk);
    if (lk.key == nullkey || !lk.rest.empty()) return nullptr;
    clsnode* n = cls_node(lk.key);
    if (n == nullptr || n->type != type) return nullptr;
    if (key != nullptr) *key = lk.key;
    return n;
}

}  // namespace

clsnode* cls_string_at(const std::string& path, clskey* key) { return node_at(path, cls_string, key); }

clsnode* cls_number_at(const std::string& path) { return node_at(path, cls_double, nullptr); }

}  // namespace talvo
