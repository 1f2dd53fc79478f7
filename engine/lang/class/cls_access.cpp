// Access to class objects for code outside the class commands: members
// declared in one object, keys found by name, values read and written,
// objects made and renamed, key and value texts.
#include "engine/lang/class/cls_access.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/lang/class/cls_return.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/storage_conv.h"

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
    const clskey o = cls_prototype_copy(ct);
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

// Adds a new value v to the instance obj reaches as the member name; v is
// dropped on failure.
int add_member(clskey obj, const std::string& member, clskey v) {
    clskey inst = nullkey;
    if (const int rc = instance_of(obj, &inst); rc != 0) {
        drop_unheld(v);
        return rc;
    }
    std::string ref;
    return cls_add_dynamic_attrib(inst, v, member, &ref);
}

int declare_class(clskey obj, const std::string& member, const char* cname, clskey* out, bool always_clear) {
    if (out) *out = nullkey;
    clskey inst = nullkey;
    if (const int rc = instance_of(obj, &inst); rc != 0) return rc;
    clskey o = nullkey;
    const int rc = new_instance(cname, &o);
    if (always_clear || rc != 0) clsrtn_clear();
    if (rc != 0) return rc;
    std::string ref;
    if (const int arc = cls_add_dynamic_attrib(inst, o, member.substr(0, 32), &ref); arc != 0) return arc;
    if (out) *out = o;
    return 0;
}

// The node a key reaches (and its key) when it is of the type wanted.
clsnode* value_of(clskey key, int type, clskey* at = nullptr) {
    clskey k = key;
    clsnode* n = cls_drill(&k);
    if (!n || n->type != type) return nullptr;
    if (at) *at = k;
    return n;
}

// Stores a new value v at i of the array arr reaches: 4010, 4020, 4000.
int store_at(clskey arr, std::int64_t i, clskey v) {
    clskey k = arr;
    clsnode* a = cls_drill(&k);
    const int rc = !a ? 4010 : a->type != cls_array ? 4020 : 0;
    if (rc != 0) {
        drop_unheld(v);
        return rc;
    }
    return cls_add_to_array(a, i, v);
}

// A global (named top-level key node) made whatever the depth.
clskey make_global(const char* name, clskey v) {
    const int depth = cls_depth();
    cls_depth_add(-depth);
    const clskey k = cls_make_named_keyref(name, v);
    cls_depth_add(depth);
    return k;
}

constexpr std::size_t kMaxData = std::size_t{1} << 25;  // the 25-bit length field

clskey exposed_key = nullkey;

}  // namespace

// --- members of one object

int cls_declare_num(clskey obj, const std::string& member, double value) {
    clskey inst = nullkey;
    if (const int rc = instance_of(obj, &inst); rc != 0) return rc;
    return add_member(inst, member, cls_newnumber(nullptr, value));
}

int cls_declare_str(clskey obj, const std::string& member, const std::string& text) {
    clskey inst = nullkey;
    if (const int rc = instance_of(obj, &inst); rc != 0) return rc;
    if (text.size() + 1 >= kMaxData) return error(4052);
    return add_member(inst, member, cls_newstring(nullptr, text));
}

int cls_declare_blob(clskey obj, const std::string& member, const void* bytes, std::size_t n) {
    clskey inst = nullkey;
    if (const int rc = instance_of(obj, &inst); rc != 0) return rc;
    if (n >= kMaxData) return error(4052);
    return add_member(inst, member, cls_newblob(nullptr, bytes, n));
}

int cls_declare_array(clskey obj, const std::string& member) {
    clskey inst = nullkey;
    if (const int rc = instance_of(obj, &inst); rc != 0) return rc;
    return add_member(inst, member, cls_newarray(nullptr));
}

int cls_declare_class(clskey obj, const std::string& member, const char* cname, clskey* out) {
    return declare_class(obj, member, cname, out, true);
}

int cls_declare_class_int(clskey obj, const std::string& member, const char* cname, clskey* out) {
    return declare_class(obj, member, cname, out, false);
}

int cls_assign_class(clskey obj, const std::string& member, clskey value) {
    return add_member(obj, member.substr(0, 32), value);
}

// --- finding keys

clskey cls_keyofnm(const std::string& path) {
    clslookup lk;
    cls_find_w_lastname(path, &lk);
    return lk.rest.empty() ? lk.key : nullkey;
}

clskey cls_keyofnm_lscope(const std::string& path, clskey key) {
    clslookup lk;
    return cls_find(path, &lk) ? lk.key : key;
}

clskey cls_keyofnm_inclass(clskey obj, const std::string& member) {
    const int type = cls_node(obj) ? cls_node(obj)->type : 0;
    if (type != cls_class && type != cls_classtype) return nullkey;
    clskey slot = nullkey, value = nullkey;
    std::int64_t dex = -1;
    return cls_find_member(obj, member, &slot, &dex, &value) ? value : nullkey;
}

clskey cls_keyofnm_findbelow(clskey key, const std::string& path) {
    clslookup lk;
    cls_find_below(path, key, &lk);
    return !lk.rest.empty() || lk.key == key ? nullkey : lk.key;
}

clskey* cls_keyofname(const std::string& path) {
    exposed_key = cls_keyofnm_lscope(path, nullkey);
    return &exposed_key;
}

clskey* cls_parsename() {
    trimtokwhite();
    trimtok('.');
    const std::string word = gettok(prseclsvar);
    exposed_key = word.empty() ? nullkey : cls_keyofnm_lscope(word, nullkey);
    return &exposed_key;
}

// --- reading

double cls_get_num(clskey key) {
    const clsnode* n = value_of(key, cls_double);
    return n ? n->num : misval_code(0);
}

const char* cls_get_str(clskey key) {
    const clsnode* n = value_of(key, cls_string);
    return n ? n->str.c_str() : nullptr;
}

const char* get_str(clskey obj, const std::string& member) {
    const char* s = cls_get_str(cls_keyofnm_inclass(obj, member));
    return s ? s : "";
}

const unsigned char* cls_get_blob(clskey key, int* type) {
    const clsnode* n = cls_drill(&key);
    if (type) *type = n ? n->type : 0;
    if (!n || n->type != cls_blob) return nullptr;
    return reinterpret_cast<const unsigned char*>(n->str.data());
}

int cls_type(clskey key) {
    const clsnode* n = cls_drill(&key);
    return n ? n->type : 0;
}

std::size_t cls_len(clskey key) {
    const clsnode* n = cls_drill(&key);
    return n ? cls_data_length(*n) : 0;
}

std::string cls_classnm(clskey key) {
    cls_drill(&key);
    const clsnode* c = cls_node(cls_typeof(key));
    return c ? c->name : std::string();
}

int cls_isofclass(clskey key, const std::string& cname) {
    cls_drill(&key);
    clskey want = cls_find_top(cname.c_str());
    if (!cls_drill(&want)) return 0;
    return cls_type_is_of_type(cls_typeof(key), cls_typeof(want)) ? 1 : 0;
}

clskey cls_arr_key(clskey arr, std::int64_t i) {
    const clsnode* a = value_of(arr, cls_array);
    return a ? cls_array_valuekey(a, i) : nullkey;
}

std::int64_t cls_arrindexof(clskey arr, const std::string& text) { return cls_find_str_in_array(arr, text); }

std::int64_t cls_arr_nels(clskey key) {
    const clsnode* a = value_of(key, cls_array);
    return a ? a->maxdex : -1;
}

clskey cls_instance_arr(clskey key) {
    const clsnode* n = value_of(key, cls_class);
    return n ? n->imembers : nullkey;
}

clskey cls_dynamic_arr(clskey key) {
    const clsnode* n = value_of(key, cls_class);
    return n ? n->dmembers : nullkey;
}

clskey cls_classattrib_arr(clskey key) {
    const clsnode* n = value_of(key, cls_class);
    const clsnode* c = n ? cls_node(n->ctype) : nullptr;
    return c ? c->classwide : nullkey;
}

// --- writing

int cls_set_num(clskey key, double value) {
    clsnode* n = value_of(key, cls_double);
    if (!n) return 4005;
    n->num = value;
    return 0;
}

int cls_set_str(clskey key, const std::string& text) {
    clskey k = key;
    clsnode* n = value_of(key, cls_string, &k);
    if (!n) return 4005;
    if (text.size() < static_cast<std::size_t>(n->length)) {
        n->str = text;
        return 0;
    }
    if (text.size() + 1 >= kMaxData) return 4052;
    return cls_rekey(cls_newstring(nullptr, text), k);
}

int cls_set_blob(clskey key, const void* bytes, std::size_t n) {
    clskey k = key;
    clsnode* b = value_of(key, cls_blob, &k);
    if (!b) return 4005;
    if (n < b->str.size()) {
        if (n > 0) std::memcpy(b->str.data(), bytes, n);
        return 0;
    }
    if (n >= kMaxData) return 4052;
    return cls_rekey(cls_newblob(nullptr, bytes, n), k);
}

int cls_arr_setnum(clskey arr, std::int64_t i, double value) {
    if (cls_set_num(cls_arr_key(arr, i), value) == 0) return 0;
    return store_at(arr, i, cls_newnumber(nullptr, value));
}

int cls_arr_setstr(clskey arr, std::int64_t i, const std::string& text) {
    if (cls_type(cls_arr_key(arr, i)) == cls_string) return cls_set_str(cls_arr_key(arr, i), text);
    if (text.size() + 1 >= kMaxData) return 4052;
    return store_at(arr, i, cls_newstring(nullptr, text));
}

int cls_arr_setblob(clskey arr, std::int64_t i, const void* bytes, std::size_t n) {
    if (cls_type(cls_arr_key(arr, i)) == cls_blob) return cls_set_blob(cls_arr_key(arr, i), bytes, n);
    if (n >= kMaxData) return 4052;
    return store_at(arr, i, cls_newblob(nullptr, bytes, n));
}

int cls_arr_push_str(clskey arr, const std::string& text) {
    if (text.size() + 1 >= kMaxData) return 4052;
    return cls_array_push(arr, cls_newstring(nullptr, text));
}

// --- objects

int cls_new_instance(clskey* out, const char* name, const char* cname, bool replace) {
    if (out) *out = nullkey;
    if (!replace && cls_find_top(name) != nullkey) return error2part(name, 4031, 1);
    clskey o = nullkey;
    const int rc = new_instance(cname, &o);
    clsrtn_clear();
    if (rc != 0) return rc;
    // "new" may have made the name meanwhile: the new global goes in front,
    // so that look-ups find it.
    const clskey k = make_global(name, o);
    if (out) *out = k;
    return 0;
}

int cls_get_instance(clskey* out, const char* name, const char* cname, bool replace) {
    if (const clskey k = cls_find_top(name); k != nullkey) {
        if (out) *out = k;
        return 0;
    }
    return cls_new_instance(out, name, cname, replace);
}

int cls_create_noname(const char* cname, clskey* out) {
    if (out) *out = nullkey;
    clskey o = nullkey;
    if (const int rc = new_instance(cname, &o); rc != 0) return rc;
    if (out) *out = o;
    return 0;
}

int cls_rename_top(const char* newname, const char* oldname) {
    const clskey old = cls_find_top(oldname);
    if (old == nullkey) return error2part(oldname, 4012, 1);
    clskey v = old;
    cls_drill(&v);
    make_global(newname, v);
    cls_unlink(old);
    return 0;
}

// --- key texts and value texts

int ref_to_key(clskey* out, const char* text) {
    *out = nullkey;
    while (*text == ' ') ++text;
    std::size_t len = 0;
    clskey k = nullkey;
    if (cls_ref_to_key(text, &k, &len) != 0) return 4009;
    *out = k;
    return 0;
}

std::string key_to_ref(clskey key) {
    cls_check_out(key);
    return cls_keytext(key);
}

std::string key_to_ref_array(clskey key, std::int64_t i) {
    std::string t = key_to_ref(key);
    if (i >= 0) t += "[" + std::to_string(i + 1) + "]";
    return t;
}

std::string key_to_Kstr(clskey key) { return "K" + key_to_str(key); }

std::string key_to_str(clskey key) {
    char b[24];
    std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(key));
    return b;
}

std::string data_to_str(const clsnode& n, int width) {
    std::string t;
    char b[64];
    switch (n.type) {
    case cls_double: {
        char fmt[16];
        std::snprintf(fmt, sizeof fmt, "%%%d.0g", width);
        t = sreforms(fmt, n.num);
        break;
    }
    case cls_string: t = n.str; break;
    case cls_class:
        if (const clsnode* c = cls_node(n.ctype)) t = c->name;
        break;
    case cls_key: t = key_to_str(n.target); break;
    case cls_array:
        std::snprintf(b, sizeof b, "maxdex=%d", n.maxdex);
        t = b;
        break;
    case cls_blob: {
        // The first four bytes as one unsigned number, read only as far as
        // the blob goes.
        std::uint32_t first = 0;
        std::memcpy(&first, n.str.data(), std::min<std::size_t>(n.str.size(), sizeof first));
        std::snprintf(b, sizeof b, "(blob) %x...", first);
        t = b;
        break;
    }
    default: break;
    }
    if (width < 1) return "";
    if (static_cast<int>(t.size()) > width - 1) t.resize(static_cast<std::size_t>(width - 1));
    return t;
}

std::string cls_data_text(const clsnode& n) {
    if (n.type == cls_double) return cls_numtext(n.num);
    if (n.type != cls_string && n.type != cls_blob) return "";
    const std::size_t len = std::min(n.str.size(), cls_data_length(n));
    return n.str.substr(0, std::min(n.str.find('\0'), len));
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
