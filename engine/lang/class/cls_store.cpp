// The class-system object store: nodes, keys, the hash of top-level names,
// reference counts, arrays of width 10 and removal.
#include "engine/lang/class/cls_store.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdhooks.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

struct clsstoredf {
    std::unordered_map<clskey, clsnode> nodes;
    std::array<std::deque<clskey>, kClsChains> hslots;
    clskey next_key = 1;
    int depth = 0;
    clskey active = nullkey;
    clskey active_type = nullkey;
    clskey oncopy_src = nullkey;  // the source while a copy's "oncopy" runs
    std::vector<clskey> defining;  // class types being defined, innermost last
    cls_destructor_fn destructor = nullptr;
};

clsstoredf& store() {
    static clsstoredf s;
    return s;
}

constexpr int kWidth = 10;

}  // namespace

const char* cls_map9_type(int type) {
    static const char* const words[] = {"",          "double",  "string",   "class",    "code",
                                        "key",       "array",   "classtype", "attribute", "context",
                                        "arraynode", "encoding", "tmpstring", "blob"};
    return type >= 0 && type <= cls_blob ? words[type] : "";
}

std::string cls_numtext(double z) {
    char buf[64];
    safereforms(buf, "%18.0g", z);
    const char* p = buf;
    while (*p == ' ') ++p;
    return p;
}

int qad_hash(const char* name) {
    std::uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        h = h * 31u + *p;
    return static_cast<int>(h % kClsChains);
}

namespace {

// Data bytes of a new node of a type (a string's are set with its text).
std::int32_t type_length(int type) {
    switch (type) {
    case cls_double: case cls_string: case cls_key: return 8;
    case cls_code: return 1;
    case cls_class: case cls_classtype: return 32;
    case cls_array: return 24;
    default: return 0;
    }
}

}  // namespace

clskey cls_store(int type, const char* name) {
    clsstoredf& s = store();
    const clskey key = s.next_key++;
    clsnode n;
    n.type = type;
    n.length = type_length(type);
    if (name && *name) {
        n.named = true;
        n.name.assign(name, strnlen(name, 32));
        if (s.depth == 0) {
            n.top = true;
            s.hslots[static_cast<std::size_t>(qad_hash(n.name.c_str()))].push_front(key);
        }
    }
    s.nodes.emplace(key, std::move(n));
    return key;
}

clskey cls_newnumber(const char* name, double value) {
    const clskey k = cls_store(cls_double, name);
    cls_node(k)->num = value;
    return k;
}

clskey cls_newstring(const char* name, const std::string& text) {
    const clskey k = cls_store(cls_string, name);
    clsnode* n = cls_node(k);
    n->str = text;
    n->length = static_cast<std::int32_t>(std::max<std::size_t>(text.size() + 1, 8));
    return k;
}

clskey cls_newarray(const char* name) { return cls_store(cls_array, name); }

clskey cls_newblob(const char* name, const void* bytes, std::size_t n) {
    const clskey k = cls_store(cls_blob, name);
    clsnode* b = cls_node(k);
    b->str.assign(static_cast<const char*>(bytes), n);
    b->length = static_cast<std::int32_t>(n);
    return k;
}

clskey cls_make_named_keyref(const char* name, clskey target) {
    const clskey k = cls_store(cls_key, name);
    cls_node(k)->target = target;
    cls_incref(target);
    return k;
}

clsnode* cls_node(clskey key) {
    if (key == nullkey) return nullptr;
    auto it = store().nodes.find(key);
    return it == store().nodes.end() ? nullptr : &it->second;
}

std::size_t cls_node_count() { return store().nodes.size(); }

clsnode* cls_drill(clskey* key) {
    clsnode* n = cls_node(*key);
    // A chain of key nodes longer than the store holds nodes is a cycle: it
    // reaches nothing.
    for (std::size_t steps = 0; n && n->type == cls_key; ++steps) {
        if (steps > cls_node_count()) {
            *key = nullkey;
            return nullptr;
        }
        *key = n->target;
        n = cls_node(*key);
    }
    return n;
}

int cls_incref(clskey key) {
    clsnode* n = cls_node(key);
    return n ? ++n->refcount : 0;
}

void cls_unlink(clskey key) {
    clsnode* n = cls_node(key);
    if (!n) return;
    if (--n->refcount > 0) return;
    if (n->type == cls_classtype && n->top && !n->released) {
        n->refcount = 0;  // the class stays defined without instances
        return;
    }
    cls_unlink0(key);
}

namespace {

// The holdings still to be released by the removal under way (null when
// none is): removals reached from it add to it instead of recursing.
std::vector<clskey>* unlink_pending = nullptr;

}  // namespace

void cls_unlink0(clskey key) {
    clsstoredf& s = store();
    clsnode* n = cls_node(key);
    if (!n || n->refcount > 0) return;
    // Markers are never freed by unlinking; contexts, array nodes and
    // unknown types are refused with their message.
    switch (n->type) {
    case cls_code: case cls_attribute: case cls_encoding: return;
    case cls_context: error2part("attempt to cls_unlink() a context", 4051, 0); return;
    case cls_arraynode: error2part("attempt to cls_unlink() an array node ", 4051, 0); return;
    default:
        if (n->type < cls_double || n->type > cls_blob) {
            error2part("attempt to cls_unlink() an object of unknown type", 4051, 0);
            return;
        }
    }
    if (n->type == cls_class && !n->proto && s.destructor) {
        // The destructor runs while the members still exist; it may change
        // the store, so the node is looked up again afterwards.
        n->refcount = 1;
        {
            // What the destructor removes goes before it returns.
            std::vector<clskey>* const outer = unlink_pending;
            unlink_pending = nullptr;
            s.destructor(key);
            unlink_pending = outer;
        }
        n = cls_node(key);
        if (!n) return;
        n->refcount = 0;
    }
    // Take what the node holds before freeing it: releasing a held value may
    // change the store, so no pointer is kept across it.
    std::vector<clskey> held;
    std::string owner;
    if (n->type == cls_key) held.push_back(n->target);
    if (n->type == cls_array)
        for (const auto& [i, e] : n->elems) held.push_back(e);
    if (n->type == cls_class) {
        held.push_back(n->imembers);
        held.push_back(n->dmembers);
        if (!n->proto) held.push_back(n->ctype);
    }
    if (n->type == cls_classtype) {
        held.push_back(n->prototype);
        held.push_back(n->classwide);
        held.push_back(n->supers);
        owner = n->name;
    }
    if (s.active == key) s.active = s.active_type = nullkey;
    if (n->top) {
        auto& chain = s.hslots[static_cast<std::size_t>(qad_hash(n->name.c_str()))];
        for (auto it = chain.begin(); it != chain.end(); ++it)
            if (*it == key) {
                chain.erase(it);
                break;
            }
    }
    s.nodes.erase(key);
    // The member programs of a removed class go with it.
    if (!owner.empty()) cmdloophooks().pgmkill(owner.c_str());
    // What the node held is released through one work list: the first held
    // first, and each one's own holdings before the next, as a recursion
    // would go, without a recursion's depth (a chain of arrays may be as
    // long as memory allows).
    if (unlink_pending) {
        unlink_pending->insert(unlink_pending->end(), held.rbegin(), held.rend());
        return;
    }
    std::vector<clskey> pending(held.rbegin(), held.rend());
    unlink_pending = &pending;
    while (!pending.empty()) {
        const clskey h = pending.back();
        pending.pop_back();
        cls_unlink(h);
    }
    unlink_pending = nullptr;
}

clskey cls_find_top(const char* name) {
    // Names have at most 32 characters: a longer one names nothing.
    if (!name || !*name || strnlen(name, 33) > 32) return nullkey;
    const std::string want(name);
    for (clskey k : store().hslots[static_cast<std::size_t>(qad_hash(want.c_str()))]) {
        const clsnode* n = cls_node(k);
        if (n && n->name == want) return k;
    }
    return nullkey;
}

int cls_add_to_array(clsnode* arr, std::int64_t i, clskey e) {
    // The capacity grows one tree level (a factor of 10) at a time and must
    // stay within the int32 range.
    std::int64_t cap = arr->capacity;
    while (i >= cap) {
        if (cap == 0) cap = 1;
        cap *= kWidth;
        if (cap > INT32_MAX) {
            if (e != nullkey && cls_node(e) && cls_node(e)->refcount <= 0) cls_unlink0(e);
            return 4000;
        }
    }
    arr->capacity = cap;
    cls_incref(e);
    clskey old = nullkey;
    if (auto it = arr->elems.find(i); it != arr->elems.end()) {
        old = it->second;
        arr->elems.erase(it);
    }
    if (e != nullkey) arr->elems.emplace(i, e);
    if (e != nullkey && i > arr->maxdex) arr->maxdex = static_cast<std::int32_t>(i);
    cls_unlink(old);
    return 0;
}

clskey cls_array_valuekey(const clsnode* arr, std::int64_t i) {
    const auto it = arr->elems.find(i);
    return it == arr->elems.end() ? nullkey : it->second;
}

namespace {

// The array a key reaches (key nodes followed): 0, 4010 or 4020.
int array_at(clskey* key, clsnode** arr) {
    *arr = cls_drill(key);
    if (!*arr) return 4010;
    return (*arr)->type == cls_array ? 0 : 4020;
}

}  // namespace

int cls_array_push(clskey arr, clskey e) {
    clsnode* a = nullptr;
    if (const int rc = array_at(&arr, &a); rc != 0) {
        if (const clsnode* en = cls_node(e); en && en->refcount <= 0 && !en->top) cls_unlink0(e);
        return rc;
    }
    return cls_add_to_array(a, static_cast<std::int64_t>(a->maxdex) + 1, e);
}

int cls_array_pop(clskey arr) {
    clsnode* a = nullptr;
    if (const int rc = array_at(&arr, &a); rc != 0) return rc;
    if (a->maxdex < 0) return 0;
    const std::int32_t last = a->maxdex;
    cls_add_to_array(a, last, nullkey);
    if ((a = cls_node(arr)) != nullptr) a->maxdex = last - 1;
    return 0;
}

int cls_array_delete_el(clskey arr, std::int64_t i) {
    clsnode* a = cls_drill(&arr);
    if (!a || a->type != cls_array) return 4020;
    if (i < 0 || i > a->maxdex) return 0;
    if (cls_array_valuekey(a, i) == nullkey) {
        spout21("HI -- nothing to do\n");
        return 0;
    }
    cls_add_to_array(a, i, nullkey);
    // Removing the element may have run a destructor that changed the store.
    if ((a = cls_node(arr)) == nullptr || i != a->maxdex) return 0;
    a->maxdex = a->elems.empty() ? -1 : static_cast<std::int32_t>(a->elems.rbegin()->first);
    return 0;
}

std::string cls_array_str(clskey arr, std::int64_t i) {
    const clsnode* a = cls_drill(&arr);
    if (!a || a->type != cls_array) return "";
    clskey e = cls_array_valuekey(a, i);
    const clsnode* n = cls_drill(&e);
    if (!n) return "";
    if (n->type == cls_string) return n->str;
    if (n->type == cls_double) return cls_numtext(n->num);
    return "";
}

std::int64_t cls_find_str_in_array(clskey arr, const std::string& text) {
    const clsnode* a = cls_drill(&arr);
    if (!a || a->type != cls_array) return -1;
    // An empty slot reads as the empty text; the walk goes over the
    // elements held, so that a sparse array costs what it holds.
    std::int64_t next = 0;
    const auto elems = a->elems;
    for (const auto& [i, e] : elems) {
        if (text.empty() && i > next) return next;
        if (cls_array_str(arr, i) == text) return i;
        next = i + 1;
    }
    return text.empty() && next <= a->maxdex ? next : -1;
}

int cls_array_to_qstring(clskey arr, std::string& out, std::size_t size) {
    out.clear();
    const clsnode* a = cls_drill(&arr);
    if (!a) return 4010;
    if (a->type != cls_array) return 4020;
    const bool single = a->maxdex == 0;
    for (std::int64_t i = 0; i <= a->maxdex; ++i) {
        clskey e = cls_array_valuekey(a, i);
        const clsnode* n = cls_drill(&e);
        if (!n || n->type != cls_string) continue;
        const std::string& t = n->str;
        if (out.size() + t.size() + 4 > size) return 912;
        const bool special = t.find_first_of("\"()") != std::string::npos;
        if (single) {
            out += special ? "`\"" + t + "\"'" : t;
            continue;
        }
        if (i > 0) out += ' ';
        out += special ? "`\"" + t + "\"'" : "\"" + t + "\"";
    }
    return 0;
}

namespace {

// The copies begun and not yet finished, by source key: an array or
// instance that holds itself, directly or further down, is reached again
// while its copy is being made, and the copy then holds the copy begun, as
// the source holds itself. A value reached twice without a cycle is copied
// twice.
std::unordered_map<clskey, clskey>& copies_begun() {
    static std::unordered_map<clskey, clskey> begun;
    return begun;
}

class copy_begun {
public:
    copy_begun(clskey src, clskey copy) : src_(src) { copies_begun()[src] = copy; }
    ~copy_begun() { copies_begun().erase(src_); }
    copy_begun(const copy_begun&) = delete;
    copy_begun& operator=(const copy_begun&) = delete;

private:
    clskey src_;
};

// The copy of src begun further up, or nullkey.
clskey copy_in_progress(clskey src) {
    const auto it = copies_begun().find(src);
    return it == copies_begun().end() ? nullkey : it->second;
}

// A new instance of the class type ct whose members are copies of src's
// (with share, sharing copies: numbers and strings held by both).
clskey copy_instance(clskey srckey, const clsnode* src, bool share = false) {
    clskey (*value_of)(clskey) = share ? cls_clonevalueref : cls_newvalue;
    const clskey ct = src->ctype, im = src->imembers, dm = src->dmembers;
    const clskey o = cls_store(cls_class, nullptr);
    const copy_begun begun(srckey, o);
    cls_node(o)->ctype = ct;
    cls_incref(ct);
    if (im != nullkey) {
        const clskey a = value_of(im);
        cls_node(o)->imembers = a;
        cls_incref(a);
    }
    if (const clsnode* d = cls_node(dm)) {
        const auto elems = d->elems;
        const clskey a = cls_newarray(nullptr);
        cls_node(o)->dmembers = a;
        cls_incref(a);
        cls_depth_raise below;
        for (const auto& [i, e] : elems) {
            const clsnode* en = cls_node(e);
            if (!en) continue;
            const std::string name = en->name;
            const clskey v = value_of(e);
            cls_add_to_array(cls_node(a), i, cls_make_named_keyref(name.c_str(), v));
        }
    }
    return o;
}

// A new array of the same capacity and highest index whose elements are
// element(e) of n's elements.
template <class F>
clskey copy_array(clskey srckey, const clsnode* n, F element) {
    const auto elems = n->elems;
    const std::int64_t cap = n->capacity;
    const std::int32_t maxdex = n->maxdex;
    const clskey a = cls_newarray(nullptr);
    const copy_begun begun(srckey, a);
    for (const auto& [i, e] : elems) cls_add_to_array(cls_node(a), i, element(e));
    cls_node(a)->capacity = cap;
    cls_node(a)->maxdex = maxdex;
    return a;
}

}  // namespace

namespace {

// Copies go down arrays and instances by recursion: one that would nest
// deeper than this is refused as a whole (4000).
constexpr int kMaxCopyDepth = 5000;
int copy_depth = 0;
bool copy_too_deep = false;
int last_copy_rc = 0;

// Runs one level of a copy; the outermost level removes a copy refused for
// its depth and records the code.
clskey copy_level(clskey src, clskey (*level)(clskey)) {
    if (copy_depth == 0) {
        copy_too_deep = false;
        last_copy_rc = 0;
    }
    if (copy_depth >= kMaxCopyDepth) {
        copy_too_deep = true;
        return nullkey;
    }
    ++copy_depth;
    clskey made = level(src);
    --copy_depth;
    if (copy_depth == 0 && copy_too_deep) {
        if (const clsnode* m = cls_node(made); m && m->refcount <= 0 && made != src) cls_unlink0(made);
        made = nullkey;
        last_copy_rc = 4000;
    }
    return made;
}

clskey newvalue_level(clskey src);
clskey clone_level(clskey src);

}  // namespace

int cls_copy_rc() { return last_copy_rc; }

clskey cls_newvalue(clskey src) { return copy_level(src, newvalue_level); }

clskey cls_clonevalueref(clskey src) { return copy_level(src, clone_level); }

namespace {

clskey newvalue_level(clskey src) {
    const clsnode* n = cls_drill(&src);
    if (!n) return nullkey;
    if (const clskey c = copy_in_progress(src); c != nullkey) return c;
    switch (n->type) {
    case cls_double: return cls_newnumber(nullptr, n->num);
    case cls_string: return cls_newstring(nullptr, n->str);
    case cls_blob: return cls_newblob(nullptr, n->str.data(), n->str.size());
    case cls_array: return copy_array(src, n, cls_newvalue);
    case cls_class: return copy_instance(src, n);
    case cls_classtype: return cls_newvalue(n->prototype);
    default: return nullkey;
    }
}


// Exchanges the values of two nodes (type and contents; names, counts and
// data lengths stay).
void swap_value(clsnode& a, clsnode& b) {
    std::swap(a.type, b.type);
    std::swap(a.num, b.num);
    std::swap(a.str, b.str);
    std::swap(a.target, b.target);
    std::swap(a.elems, b.elems);
    std::swap(a.capacity, b.capacity);
    std::swap(a.maxdex, b.maxdex);
    std::swap(a.imembers, b.imembers);
    std::swap(a.dmembers, b.dmembers);
    std::swap(a.ctype, b.ctype);
    std::swap(a.proto, b.proto);
}

void drop_unheld(clskey k) {
    const clsnode* n = cls_node(k);
    if (n && n->refcount <= 0 && !n->top) cls_unlink0(k);
}

}  // namespace

int cls_rekey(clskey s, clskey t) {
    if (s == nullkey || t == nullkey || s == t) return 0;
    clsnode* tn = cls_drill(&t);
    clsnode* sn = cls_node(s);
    if (!tn || !sn || t == s) return 0;
    if (tn->length < sn->length) {
        if (tn->length < 8) {
            char msg[96];
            std::snprintf(msg, sizeof msg, "cls_rekey, target (%llx) too small for source (%llx)\n",
                          static_cast<unsigned long long>(t), static_cast<unsigned long long>(s));
            spoutat(3, msg);
            breakflags.stopflag.store(static_cast<std::uint32_t>(breakflags.stopflag_val.load(std::memory_order_relaxed)),
                           std::memory_order_relaxed);
            drop_unheld(s);
            return 4050;
        }
        // The target becomes a reference to s; keys it held go with an
        // unnamed holder made for them.
        clskey old = nullkey;
        if (tn->type == cls_class || tn->type == cls_array) {
            old = cls_store(cls_none, nullptr);
            swap_value(*cls_node(old), *cls_node(t));
        }
        clsnode* r = cls_node(t);
        r->type = cls_key;
        r->str.clear();
        r->target = s;
        cls_incref(s);
        cls_unlink0(old);
        return 0;
    }
    // The target keeps its key and its room; the source ends up holding the
    // target's former value and goes when no one holds it.
    swap_value(*tn, *sn);
    if (sn->refcount <= 0) cls_unlink0(s);
    return 0;
}

namespace {

clskey clone_level(clskey src) {
    const clsnode* n = cls_drill(&src);
    if (!n) return nullkey;
    if (const clskey c = copy_in_progress(src); c != nullkey) return c;
    switch (n->type) {
    case cls_double:
    case cls_string:
    case cls_blob: return src;
    case cls_array: return copy_array(src, n, cls_clonevalueref);
    case cls_class: return copy_instance(src, n, true);
    case cls_classtype: return cls_clonevalueref(n->prototype);
    default: return nullkey;
    }
}

}  // namespace

clskey cls_copy_array_askeys(clskey src) {
    const clsnode* n = cls_drill(&src);
    if (!n || n->type != cls_array) return nullkey;
    return copy_array(src, n, [](clskey e) {
        cls_drill(&e);
        return e;
    });
}

int cls_unlink_name(const char* name) {
    while (std::strncmp(name, "Global.", 7) == 0) name += 7;
    const clskey k = cls_find_top(name);
    if (k == nullkey) return 4012;
    // A class type held by instances or subclasses stays until its last
    // holder goes.
    if (clsnode* n = cls_node(k); n->type == cls_classtype) {
        if (n->refcount > 0) n->released = true;
        else cls_unlink0(k);
    } else {
        cls_unlink(k);
    }
    return 0;
}

int cls_depth() { return store().depth; }
void cls_depth_add(int d) { store().depth += d; }

cls_defining::cls_defining(clskey ct) : ct_(ct) { store().defining.push_back(ct); }

cls_defining::~cls_defining() {
    std::vector<clskey>& d = store().defining;
    if (const auto it = std::find(d.rbegin(), d.rend(), ct_); it != d.rend()) d.erase(std::next(it).base());
}

bool cls_being_defined(clskey ct) {
    const std::vector<clskey>& d = store().defining;
    return std::find(d.begin(), d.end(), ct) != d.end();
}

std::string cls_keytext(clskey key) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "__key(%llx)", static_cast<unsigned long long>(key));
    return buf;
}

void cls_check_out(clskey key) {
    if (clsnode* n = cls_node(key)) n->checked_out = true;
}

bool cls_valid_key(clskey key) {
    const clsnode* n = cls_node(key);
    return n && n->checked_out;
}

int cls_ref_to_key(const char* text, clskey* key, std::size_t* len) {
    if (std::strncmp(text, "__key(", 6) != 0) return 4009;
    const char* p = text + 6;
    while (*p == ' ') ++p;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(p, &end, 16);
    if (end == p) return 4009;
    while (*end == ' ') ++end;
    if (*end != ')') return 4009;
    if (!cls_valid_key(v)) return 4009;
    *key = v;
    *len = static_cast<std::size_t>(end + 1 - text);
    return 0;
}

clskey cls_active() { return store().active; }
clskey cls_active_type() { return store().active_type; }
clskey cls_oncopy_src() { return store().oncopy_src; }
void cls_set_oncopy_src(clskey key) { store().oncopy_src = key; }

int cls_set_active(clskey key) {
    clsstoredf& s = store();
    if (key == nullkey) {
        s.active = s.active_type = nullkey;
        return 0;
    }
    const clsnode* n = cls_node(key);
    if (!n) return 4010;
    if (n->type == cls_class) {
        s.active = key;
        s.active_type = n->ctype;
    } else if (n->type == cls_classtype) {
        s.active = n->prototype;
        s.active_type = key;
    } else {
        return 4013;
    }
    return 0;
}

void cls_set_destructor(cls_destructor_fn fn) { store().destructor = fn; }

std::vector<std::string> cls_toplevel_names(bool classtypes) {
    std::vector<std::string> out;
    for (const auto& chain : store().hslots)
        for (clskey k : chain) {
            const clsnode* n = cls_node(k);
            if (!n || (!classtypes && n->type == cls_classtype)) continue;
            out.push_back(n->name);
        }
    return out;
}

void cls_init() {
    clsstoredf& s = store();
    s.nodes.clear();
    for (auto& c : s.hslots) c.clear();
    s.depth = 0;
    s.active = s.active_type = s.oncopy_src = nullkey;
}

int cls_walk(bool toponly, const std::function<int(int, clskey, const clsnode&)>& f) {
    clsstoredf& s = store();
    std::unordered_set<clskey> chained;
    for (int c = 0; c < kClsChains; ++c)
        for (const clskey k : s.hslots[static_cast<std::size_t>(c)]) {
            const auto it = s.nodes.find(k);
            if (it == s.nodes.end()) continue;
            chained.insert(k);
            if (const int rc = f(c, k, it->second); rc != 0) return rc;
        }
    if (toponly) return 0;
    std::vector<clskey> rest;
    for (const auto& kv : s.nodes)
        if (!chained.count(kv.first)) rest.push_back(kv.first);
    std::sort(rest.begin(), rest.end());  // keys come from a counter: order made
    for (const clskey k : rest) {
        const auto it = s.nodes.find(k);
        if (it == s.nodes.end()) continue;
        if (const int rc = f(-1, k, it->second); rc != 0) return rc;
    }
    return 0;
}

void cls_discard() {
    // Sweeps over the chain heads remove those held at most t times (never
    // a class type): objects that nothing else holds go first, so that what
    // they refer to still exists while their destructors run. t starts at
    // 0, is reset after a sweep that removed something, rises to 10 after
    // sweeps that removed nothing and then takes everything; a sweep that
    // removes nothing at that level ends it. Then everything left is freed.
    clsstoredf& s = store();
    constexpr std::int32_t kAll = 999999999;
    for (std::int32_t t = 0;;) {
        bool removed = false;
        for (std::size_t c = 0; c < s.hslots.size(); ++c) {
            if (s.hslots[c].empty()) continue;
            const clskey k = s.hslots[c].front();
            clsnode* n = cls_node(k);
            if (!n || n->type == cls_classtype || n->refcount > t) continue;
            n->refcount = 0;
            cls_unlink0(k);
            removed = true;
        }
        if (removed) t = 0;
        else if (t == kAll) break;
        else t = t < 10 ? t + 1 : kAll;
    }
    // Class types go without running anything; their member programs go
    // too, so that a later use loads the class file afresh.
    std::vector<std::string> classes;
    for (const auto& chain : s.hslots)
        for (clskey k : chain)
            if (const clsnode* n = cls_node(k); n && n->type == cls_classtype) classes.push_back(n->name);
    cls_init();
    for (const std::string& c : classes) cmdloophooks().pgmkill(c.c_str());
}

}  // namespace talvo
