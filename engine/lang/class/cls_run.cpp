// Class references and what they run: object-path lookup, the built-in
// member programs, creators, member programs of classes and right-hand
// sides, and the object command lines that begin with a period (assignment,
// typed declaration, array methods). Registers nothing.
#include "engine/lang/class/cls_run.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/results.h"
#include "engine/core/base/runstate.h"
#include "engine/lang/class/cls_return.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"
#include "engine/expr/expr_macro_hook.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

// Resolves object paths and runs what they name. cls_clscmd_line takes a period line and either
// declares a global, assigns through cls_modify, or calls cls_runcmd. Lookup walks the store and
// leaves a key, the slot that led to it and an unresolved last name; runpgm tries that name as a
// built-in, then as a creator, then as a class program. Right-hand sides are built by
// cls_create_rvalue, which can call back into cls_runcmd and the array initializer. The active
// object, the pending return value and the command buffers are shared state, saved and put back
// around a program. New values have no holder until stored, so failure paths drop them.
clsrundf clsrun;

// Line ends are stripped at the back but not at the front, where just blanks and tabs are skipped.
std::string cls_trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
bool cls_namechar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Hands out a reference to one static, so a caller sets the level by assigning to the result. 1
// logs lines typed outside a program and 2 logs lines inside programs too; 0 logs nothing.
int& cls_log_level() {
    static int level = 0;
    return level;
}

namespace {

std::string numtext(double z) { return cls_numtext(z); }

// Evaluates an expression: 0 number, 1 string, else a return code.
int evaluate(const std::string& text, double* num, std::string* str) {
    char buf[512];
    const int r = expr_macro_evalexp(text.c_str(), num, buf);
    // The evaluator's failure is folded into 198, and *str is written just for a string result, so
    // callers must test the return before they read either output.
    if (r < 0) return 198;
    if (r == 1) *str = buf;
    return r == 1 ? 1 : 0;
}

// Reads "[exp]" at path[*p]; the 0-based index into *idx; p moves past "]".
int read_index(const std::string& path, std::size_t* p, std::int64_t* idx) {
    // Depth is counted so that an index may itself hold brackets: in "[a[2]]" the first "]" brings
    // the depth from 2 to 1 and the second one ends the index.
    int depth = 0;
    std::size_t i = *p;
    for (; i < path.size(); ++i) {
        if (path[i] == '[') ++depth;
        else if (path[i] == ']' && --depth == 0) break;
    }
    if (i >= path.size()) return 4029;
    const std::string inner = cls_trim(path.substr(*p + 1, i - *p - 1));
    *p = i + 1;
    double z = 0;
    std::string s;
    char* end = nullptr;
    const long long v = std::strtoll(inner.c_str(), &end, 10);
    // A plain integer skips the expression evaluator. Other text is evaluated, and a string result
    // is refused along with the failures.
    if (!inner.empty() && *end == '\0') z = static_cast<double>(v);
    else if (evaluate(inner, &z, &s) != 0) return 4029;
    z = std::trunc(z);
    // Written as a negated test so that a NaN is refused too. An index of 2.9 was cut to 2 and
    // becomes 1 in *idx; 0.5 was cut to 0 and is refused.
    if (!(z >= 1) || z > 2147483647.0) return 4029;
    *idx = static_cast<std::int64_t>(z) - 1;
    return 0;
}

// Follows key nodes from *k, recording each one as the slot passed.
clsnode* drill(clskey* k, clslookup* out) {
    clsnode* n = cls_node(*k);
    for (std::size_t steps = 0; n && n->type == cls_key; ++steps) {
        // A chain without a cycle cannot have more key nodes than the store has nodes, so passing
        // that count proves a loop.
        if (steps > cls_node_count()) {  // a cycle of key nodes reaches nothing
            *k = nullkey;
            return nullptr;
        }
        // The last key node passed wins, so the slot is the reference nearest to the value. Index
        // -1 says that the slot is a key node itself rather than a place in an array.
        out->slot = *k;
        out->dex = -1;
        *k = n->target;
        n = cls_node(*k);
    }
    return n;
}

const clsnode* elems_of(clskey arr) {
    const clsnode* a = cls_node(arr);
    return a && a->type == cls_array ? a : nullptr;
}

// A named key node of name among the elements of arr.
bool find_named(clskey arr, const std::string& name, std::int64_t* dex, clskey* value) {
    const clsnode* a = elems_of(arr);
    if (!a) return false;
    for (const auto& [i, e] : a->elems) {
        const clsnode* en = cls_node(e);
        // *value receives the named key node, not what it points to; callers drill further when
        // they want the value. On failure neither output is touched.
        if (en && en->named && en->name == name) {
            *dex = i;
            *value = e;
            return true;
        }
    }
    return false;
}

}  // namespace

// Key nodes are not followed: a reference has no class here until the caller has drilled it to its
// object.
clskey cls_typeof(clskey obj) {
    const clsnode* n = cls_node(obj);
    if (!n) return nullkey;
    if (n->type == cls_class) return n->ctype;
    if (n->type == cls_classtype) return obj;
    return nullkey;
}

// Searches depth first through the superclasses. A class counts as being of its own type, and a
// null key on either side gives false.
bool cls_type_is_of_type(clskey ctype, clskey wanted) {
    if (ctype == nullkey || wanted == nullkey) return false;
    if (ctype == wanted) return true;
    const clsnode* c = cls_node(ctype);
    if (!c) return false;
    const clsnode* s = elems_of(c->supers);
    if (!s) return false;
    const auto supers = s->elems;
    for (const auto& [i, e] : supers)
        if (cls_type_is_of_type(e, wanted)) return true;
    return false;
}

// Finds name in an object and tells where it is held. *slot is the array and *dex the place in it;
// for the fixed names such as classmv *slot is null, as there is no slot to assign to. True does
// not promise a usable *value: an instance slot can be empty.
bool cls_find_member(clskey obj, const std::string& name, clskey* slot, std::int64_t* dex,
                     clskey* value) {
    const clsnode* n = cls_node(obj);
    if (!n) return false;
    *dex = -1;
    if (n->type == cls_class) {
        const clsnode* ct = cls_node(n->ctype);
        if (name == "dynamicmv" || name == "instancemv") {
            *slot = nullkey;
            *value = name == "dynamicmv" ? n->dmembers : n->imembers;
            return *value != nullkey;
        }
        // Dynamic members are searched before the class's own, so one of the same name would hide
        // a declared member; cls_add_dynamic_attrib refuses such names.
        if (find_named(n->dmembers, name, dex, value)) {
            *slot = n->dmembers;
            return true;
        }
        if (ct && (name == "classmv" || name == "superclass")) {
            *slot = nullkey;
            *value = name == "classmv" ? ct->classwide : ct->supers;
            return *value != nullkey;
        }
        if (ct) {
            const clsnode* proto = cls_node(ct->prototype);
            std::int64_t i = -1;
            clskey pk = nullkey;
            // Instance members carry their names in the prototype. The name gives index i there,
            // and slot i of the instance's own array holds the value.
            if (proto && find_named(proto->imembers, name, &i, &pk)) {
                *slot = n->imembers;
                *dex = i;
                *value = cls_array_valuekey(cls_node(n->imembers), i);
                return true;
            }
            if (find_named(ct->classwide, name, dex, value)) {
                *slot = ct->classwide;
                return true;
            }
        }
        return false;
    }
    if (n->type == cls_classtype) {
        if (name == "classmv" || name == "superclass" || name == "_prototype") {
            *slot = nullkey;
            *value = name == "classmv" ? n->classwide : name == "superclass" ? n->supers : n->prototype;
            return *value != nullkey;
        }
        if (find_named(n->classwide, name, dex, value)) {
            *slot = n->classwide;
            return true;
        }
        const clsnode* proto = cls_node(n->prototype);
        if (!proto) return false;
        if (name == "instancemv") {
            *slot = nullkey;
            *value = proto->imembers;
            return *value != nullkey;
        }
        // A class type has no instance slots, so an instance member named through it reaches the
        // prototype's own copy, and assigning there changes the prototype.
        if (find_named(proto->imembers, name, dex, value)) {
            *slot = proto->imembers;
            return true;
        }
    }
    return false;
}

// Walks path from start one component or index at a time, with k and n as the node reached so far.
// For "list[2].size" it finds the member list, steps into element 1 and looks up size there.
// out->key is null on failure; a missing last name instead gives the node reached plus that name
// in rest, which is how a call of a member program is recognised.
void cls_find_below(const std::string& path, clskey start, clslookup* out) {
    clskey k = start;
    clsnode* n = drill(&k, out);
    std::size_t p = 0;
    auto fail = [&] {
        out->key = nullkey;
        out->rest.clear();
    };
    if (!n) return fail();
    while (p < path.size()) {
        // Super is no member. The walk stops so that the whole "Super..." text lands in rest,
        // where cls_run_memberpgm takes it apart.
        if (path.compare(p, 6, "Super.") == 0 || path.compare(p, 6, "Super(") == 0) break;
        if (path[p] == '[') {
            if (n->type != cls_array) {
                out->rc = 4020;
                return fail();
            }
            std::int64_t idx = 0;
            if (const int rc = read_index(path, &p, &idx); rc != 0) {
                out->rc = rc;
                return fail();
            }
            // The array and index are recorded before the element is drilled. If the element is a
            // key node, drill then replaces them by that node with index -1.
            out->slot = k;
            out->dex = idx;
            const clskey e = cls_array_valuekey(n, idx);
            if (e == nullkey || !cls_node(e)) {
                while (p < path.size() && path[p] == ' ') ++p;
                // A missing element at the very end of the path can still be assigned to, so its
                // array and index are handed back. With more path behind it there is nothing to
                // step into, and the lookup just fails.
                if (p >= path.size()) {
                    out->arr_target = k;
                    out->arr_index = idx;
                }
                return fail();
            }
            k = e;
            n = drill(&k, out);
            if (!n) return fail();
            continue;
        }
        while (p < path.size() && path[p] == '.') ++p;
        std::size_t e = p;
        while (e < path.size() && path[e] != '.' && path[e] != '[') ++e;
        const std::string comp = cls_trim(path.substr(p, e - p));
        if (comp.empty()) break;
        clskey slot = nullkey, value = nullkey;
        std::int64_t dex = -1;
        const bool found = cls_find_member(k, comp, &slot, &dex, &value);
        // Trailing blanks do not count as more path, so "a.b  " still treats b as its last
        // component.
        const bool last = e >= path.size() || cls_trim(path.substr(e)).empty();
        if (!found) {
            if (last) {
                // The caller sees which name is missing below this node.
                out->key = k;
                out->rest = comp;
                return;
            }
            return fail();
        }
        // Members without a slot keep the slot recorded earlier in the walk.
        if (slot != nullkey) {
            out->slot = slot;
            out->dex = dex;
        }
        k = value;
        n = drill(&k, out);
        if (!n) return fail();
        p = e;
    }
    out->key = k;
    out->rest = cls_trim(path.substr(std::min(p, path.size())));
}

// Finds the first component among the global names, or takes it as a key written "__key(...)", and
// leaves the remaining path to cls_find_below. The active object plays no part here.
void cls_find_w_lastname(const std::string& text, clslookup* out) {
    std::string path = text;
    std::size_t p = 0;
    while (p < path.size() && path[p] == '.') ++p;
    clskey k = nullkey;
    if (path.compare(p, 6, "__key(") == 0) {
        std::size_t len = 0;
        if (cls_ref_to_key(path.c_str() + p, &k, &len) != 0) {
            out->key = nullkey;
            out->rest.clear();
            return;
        }
        p += len;
    } else {
        std::size_t e = p;
        while (e < path.size() && path[e] != '.' && path[e] != '[') ++e;
        const std::string first = cls_trim(path.substr(p, e - p));
        k = cls_find_top(first.c_str());
        if (k == nullkey) {
            out->key = nullkey;
            // rest is filled just when the path was a single name. cls_runcmd uses this to tell an
            // unknown name from "Class.new", where the class may still have to be loaded.
            out->rest = e >= path.size() ? first : std::string();
            return;
        }
        if (cls_node(k)->type == cls_key) {
            out->slot = k;
            out->dex = -1;
        }
        p = e;
    }
    cls_find_below(path.substr(p), k, out);
}

bool cls_find(const std::string& path, clslookup* out) {
    clslookup r;
    if (cls_active() != nullkey) {
        cls_find_below(path, cls_active(), &r);
        // "__key(" is not a member name, yet the walk hands it back as a missing last one.
        // Resetting r sends such a path to the lookup that understands keys.
        if (r.key == nullkey || r.rest.compare(0, 6, "__key(") == 0) r = clslookup{};
    }
    if (r.key == nullkey) cls_find_w_lastname(path, &r);
    // A leftover name means the path did not resolve in full; the key is cleared but rest stays
    // for the caller to see.
    if (!r.rest.empty()) r.key = nullkey;
    *out = r;
    return r.key != nullkey;
}

bool cls_findref(const std::string& path, bool global, clslookup* out) {
    if (!global && cls_active() != nullkey) {
        clslookup r;
        cls_find_below(path, cls_active(), &r);
        // A match below the active object counts if it is complete or is a missing array element
        // that can be filled. A path with just its last name missing goes on to the global names.
        if ((r.key != nullkey && r.rest.empty()) || r.arr_target != nullkey) {
            *out = r;
            return true;
        }
    }
    clslookup r;
    cls_find_w_lastname(path, &r);
    *out = r;
    return (r.key != nullkey && r.rest.empty()) || r.arr_target != nullkey;
}

// ------------------------------------------------------------- running

namespace {

// Accepts the name of a class type or the name of a reference to an instance or class type, and
// gives the class type's key in each case.
clskey member_class_type(const std::string& name) {
    const clskey k = cls_find_top(name.c_str());
    const clsnode* n = cls_node(k);
    if (n && n->type == cls_classtype) return k;
    if (n && n->type == cls_key) return cls_typeof(n->target);
    return nullkey;
}

// A search for a member program along a class and its superclasses: a
// program of a built-in class (into *fn) wins over the stored ones. Null when
// none was found (a built-in found gives its class type's node).
void* searchpgm(const std::string& name, clskey ctype, bool skipown, std::string* owner, cls_intfn* fn) {
    const clsnode* c = cls_node(ctype);
    if (!c || c->type != cls_classtype) return nullptr;
    const std::string cname = c->name;
    if (!skipown) {
        if (cls_intfn f = cls_intpgmfind(name, cname)) {
            *fn = f;
            *owner = cname;
            // The node pointer is merely a non-null sign of success; the routine to call is in
            // *fn.
            return const_cast<clsnode*>(c);
        }
        int found = 0;
        void* pgm = cls_pgmfind(name.c_str(), cname.c_str(), &found);
        // Loading is tried when the search reports that it did not find the class's programs, and
        // the lookup is then repeated once.
        if (!pgm && !found) {
            cls_autoload(cname.c_str());
            pgm = cls_pgmfind(name.c_str(), cname.c_str(), nullptr);
        }
        if (pgm) {
            *owner = cname;
            return pgm;
        }
    }
    // Looked up again because loading a class file may have changed the store since c was read.
    // The superclass list is copied below for the same reason: the recursion can load further
    // classes while the loop runs.
    c = cls_node(ctype);
    const clsnode* s = c ? elems_of(c->supers) : nullptr;
    if (!s) return nullptr;
    const auto supers = s->elems;
    // skipown is passed on as false: it leaves out the starting class but not its superclasses.
    // The first hit in list order wins.
    for (const auto& [i, e] : supers)
        if (void* pgm = searchpgm(name, e, false, owner, fn)) return pgm;
    return nullptr;
}

// Takes a pending class return value into out.
void take_return(clsresult* out) {
    switch (talvo_clsrtn.kind) {
    case kClsrtnNumber:
        out->kind = 1;
        out->num = clsrtn_z();
        break;
    case kClsrtnString:
        out->kind = 2;
        // Copied before the clear at the end, which removes the node that holds the text.
        out->str = clsrtn_str();
        break;
    case kClsrtnObject: {
        const clskey k = reinterpret_cast<clskey>(clsrtn_ckey());
        out->kind = cls_node(k) ? 3 : 0;
        out->key = cls_node(k) ? k : nullkey;
        // Clearing the return value gives up the count held for it, which could destroy the
        // object. The extra count taken here carries it across the clear and is then removed by
        // hand, so that a count of 0 leaves it alive and marked fresh.
        cls_incref(k);
        clsrtn_clear();
        // The value stays alive for the caller, held by no one.
        if (clsnode* n = cls_node(k)) {
            --n->refcount;
            out->fresh = n->refcount <= 0;
        }
        return;
    }
    default: break;
    }
    clsrtn_clear();
}

}  // namespace

// Runs the member program named in text with obj as the active object. Returns -1, with nothing
// reported, when the class and its superclasses have no such program, so the caller can look
// elsewhere; other nonzero codes are failures. On success *out takes over the posted return value.
int cls_run_memberpgm(const std::string& text, const std::string& args, clskey obj,
                      clsresult* out) {
    std::string name = text;
    bool skipown = false;
    clskey start = nullkey;
    if (name.compare(0, 6, "Super.") == 0 || name.compare(0, 6, "Super(") == 0) {
        std::string cname;
        if (name[5] == '.') {
            // "Super." is relative to the class whose program is running now, not to the object's
            // class. That keeps a chain of Super calls moving upwards instead of finding the same
            // program again.
            cname = pgmrun.sys_pgmclass;
            skipown = true;
            name = cls_trim(name.substr(6));
        } else {
            const std::size_t close = name.find(')');
            if (close == std::string::npos) return error(198);
            cname = cls_trim(name.substr(6, close - 6)).substr(0, 32);
            // Skips the closing parenthesis and the period after it: in "Super(base).show" close
            // is 10, and the name starts at 12. The named class itself is searched, as skipown
            // stays false here.
            name = cls_trim(name.substr(std::min(close + 2, name.size())));
        }
        start = cls_find_top(cname.c_str());
        const clsnode* c = cls_node(start);
        if (!c || c->type != cls_classtype) return error2part(cname.c_str(), 4013, 1);
    }
    const clskey prev_active = cls_active();
    if (const int rc = cls_set_active(obj); rc != 0) return error(rc);
    // Read after the switch, so without a Super prefix the search starts at the class of obj.
    if (start == nullkey) start = cls_active_type();
    std::string owner;
    cls_intfn fn = nullptr;
    void* pgm = searchpgm(name, start, skipown, &owner, &fn);
    if (!pgm) {
        cls_set_active(prev_active);
        return -1;
    }
    // The program's lines pass through the command-line buffer, the word
    // and the tokenizer (a built-in routine's line through the tokenizer):
    // the caller's are kept and put back.
    const std::string saved_console = curcmd.console;
    char saved_cmd[sizeof curcmd.cmd];
    std::memcpy(saved_cmd, curcmd.cmd, sizeof curcmd.cmd);
    char saved_class[sizeof pgmrun.sys_pgmclass];
    std::memcpy(saved_class, pgmrun.sys_pgmclass, sizeof saved_class);
    int rc = 0;
    {
        tokpos_guard keep;
        // The tokenizer is given a writable, terminated copy of args. It must live until the
        // program has returned, hence its place in this block, inside the guard that puts the
        // caller's token position back.
        std::vector<char> line(args.begin(), args.end());
        line.push_back('\0');
        if (fn == nullptr) stccpy(curcmd.cmd, name.c_str(), sizeof curcmd.cmd);
        stccpy(pgmrun.sys_pgmclass, owner.c_str(), sizeof pgmrun.sys_pgmclass);
        settok(line.data());
        // Drops a value left over from earlier work, so that what is pending after the run was
        // posted by this program.
        clsrtn_clear();
        if (fn != nullptr) {
            rc = fn(args);
        } else {
            // A stored program is handed to godo through cls_loc, which is set back to null
            // together with sys_pgmloc as soon as the run ends.
            levelstate.cls_loc = pgm;
            pgmrun.sys_pgmloc = nullptr;
            rc = godo(kLevelProgram, 1);
            levelstate.cls_loc = nullptr;
            pgmrun.sys_pgmloc = nullptr;
        }
        stccpy(curcmd.console, saved_console.c_str(), static_cast<std::size_t>(curcmd.conslen));
    }
    std::memcpy(curcmd.cmd, saved_cmd, sizeof curcmd.cmd);
    std::memcpy(pgmrun.sys_pgmclass, saved_class, sizeof saved_class);
    // Done for failed runs too, so an error inside the program does not leave obj active for the
    // caller.
    cls_set_active(prev_active);
    if (rc == 0) take_return(out);
    else clsrtn_clear();
    return rc;
}

namespace {

void set_num(clsresult* out, double z) {
    out->kind = 1;
    out->num = z;
}
void set_str(clsresult* out, std::string s) {
    out->kind = 2;
    out->str = std::move(s);
}

// The built-in member programs: -1 handled, 0 not a built-in, else a code.
int builtin_pgm(const std::string& name, const std::string& args, clskey key,
                const clslookup& where, clsresult* out) {
    // runpgm tries these names first, so a class program of the same name is not reached. A
    // handled name may still leave *out empty, as Arrpop does.
    clsnode* n = cls_node(key);
    if (!n) return 0;
    const int type = n->type;
    const bool object = type == cls_class || type == cls_classtype;
    const std::string next = cls_trim(args);
    if (name == "classname") {
        if (!object) return error(4014);
        set_str(out, cls_node(cls_typeof(key))->name);
        return -1;
    }
    if (name == "Declare") {
        if (type != cls_class) return error(4014);
        retval_clear();
        clskey v = nullkey;
        std::string member;
        int rc = 0;
        {
            cls_depth_raise below;
            rc = cls_parse_new_or_decl(next, &v, &member);
        }
        if (rc == -1) return -1;
        if (rc != 0) return rc;
        std::string ref;
        if (const int arc = cls_add_dynamic_attrib(key, v, member, &ref); arc != 0) return arc;
        retval_set_local("name", ref.c_str());
        cls_check_out(v);
        set_str(out, cls_keytext(v));
        // r(name) and r(key) identify the new member, and the key text is also the result. The
        // name can differ from the one asked for, since a repeated name gets an index.
        retval_set_local("key", out->str.c_str());
        return -1;
    }
    if (name == "arrindexof") {
        if (type != cls_array) return error(4020);
        std::string want = next;
        // One leading quote is dropped and the text ends at the next blank or quote, so an
        // argument of "red green" in quotes searches for red.
        if (!want.empty() && want[0] == '"') want.erase(0, 1);
        const std::size_t cut = want.find_first_of(" \"");
        if (cut != std::string::npos) want.resize(cut);
        const double at = static_cast<double>(cls_find_str_in_array(key, want) + 1);
        set_num(out, at);
        return -1;
    }
    if (name == "isofclass") {
        const std::string cname = next.substr(0, next.find_first_of(" ,"));
        // A node that is not an object, or a name that leads to no class, gives 0 rather than an
        // error.
        set_num(out, object && cls_type_is_of_type(cls_typeof(key), member_class_type(cname)) ? 1 : 0);
        return -1;
    }
    if (name == "uname") {
        char buf[40];
        std::snprintf(buf, sizeof buf, "K%llx", static_cast<unsigned long long>(key));
        set_str(out, buf);
        return -1;
    }
    if (name == "_loglevel") {
        static const char* const w[] = {"off", "on", "allon"};
        set_str(out, w[cls_log_level() % 3]);
        return -1;
    }
    if (name == "_lref") {
        if (where.slot == nullkey) return -1;
        cls_check_out(where.slot);
        std::string t = cls_keytext(where.slot);
        // Stored indexes start at 0 and written ones at 1: dex 2 becomes "[3]". A slot that is a
        // key node has dex -1 and gets no index.
        if (where.dex >= 0) t += "[" + std::to_string(where.dex + 1) + "]";
        set_str(out, t);
        out->fresh = false;
        return -1;
    }
    if (name == "arrnels") {
        if (type != cls_array) return error(4020);
        set_num(out, n->maxdex + 1);
        return -1;
    }
    if (name == "Arrpop" || name == "Arrdropall") {
        if (type != cls_array) return error(4020);
        if (name == "Arrpop") {
            cls_array_pop(key);
        } else {
            // The elements are moved out and the array reset before any is unlinked, so whatever a
            // release sets off meets an array that is already empty.
            const auto old = std::move(n->elems);
            n->elems.clear();
            n->maxdex = -1;
            for (const auto& [i, e] : old) cls_unlink(e);
        }
        return -1;
    }
    if (name == "Arrpush") {
        if (type != cls_array) return error(4020);
        std::string text = next;
        if (!text.empty() && (text[0] == '"' || text.compare(0, 2, "`\"") == 0)) {
            const bool compound = text[0] == '`';
            // A compound quote closes at the last quote pair, so its text may hold quotes; a plain
            // one closes at the next quote mark. In "ab" with plain quotes close is 3 and the text
            // is the 2 characters from position 1.
            const std::size_t close = compound ? text.rfind("\"'") : text.find('"', 1);
            if (close == std::string::npos || close == 0) return compound ? unbalanced_quotes() : unmatchedquote();
            if (!cls_trim(text.substr(close + (compound ? 2 : 1))).empty()) return error(198);
            text = text.substr(compound ? 2 : 1, close - (compound ? 2 : 1));
        }
        const int rc = cls_array_push(key, cls_newstring(nullptr, text));
        return rc != 0 ? error(rc) : -1;
    }
    if (name == "ref_n") {
        if (!next.empty() && (next[0] == '+' || next[0] == '-')) {
            char* end = nullptr;
            const std::string digits = cls_trim(next.substr(1));  // end points into it
            const long v = std::strtol(digits.c_str(), &end, 10);
            // Digits followed by something else are ignored: the count stays as it is and no value
            // is returned.
            if (*end != '\0') return -1;
            n->refcount += next[0] == '+' ? static_cast<std::int32_t>(v) : -static_cast<std::int32_t>(v);
        }
        set_num(out, n->refcount);
        return -1;
    }
    if (name == "ref") {
        out->kind = 3;
        out->key = key;
        out->fresh = false;
        return -1;
    }
    if (name == "objkey") {
        cls_check_out(key);
        set_str(out, cls_keytext(key));
        out->fresh = false;
        return -1;
    }
    if (name == "oncopy_src") {
        // There is a source just while run_oncopy is at work; at other times the result stays
        // empty without an error.
        if (const clskey src = cls_oncopy_src(); src != nullkey && cls_node(src)) {
            cls_check_out(src);
            set_str(out, cls_keytext(src));
            out->fresh = false;
        }
        return -1;
    }
    if (name == "objtype") {
        set_str(out, object ? cls_node(cls_typeof(key))->name : std::string(cls_map9_type(type)));
        return -1;
    }
    if (name == "isa") {
        set_str(out, cls_map9_type(type));
        return -1;
    }
    if (name == "_typecode") {
        set_num(out, type);
        return -1;
    }
    if (name == "Arrdropel") {
        if (where.dex < 0) return error(4020);
        const int rc = cls_array_delete_el(where.slot, where.dex);
        return rc != 0 ? error(rc) : -1;
    }
    if (name == "_undoLOG") {
        if (type != cls_class) return error(4014);
        clskey slot = nullkey, arr = nullkey;
        std::int64_t d = -1;
        if (!cls_find_member(key, "__LOG", &slot, &d, &arr)) return -1;
        // The array is fetched anew at each use, because entries are deleted between uses.
        const auto entries = [&] {
            clsnode* a = cls_node(arr);
            return a && a->type == cls_array ? a : nullptr;
        };
        if (!entries()) return -1;
        // The first word of the last entry ("" when the log is empty).
        const auto lastword = [&]() -> std::string {
            clsnode* a = entries();
            if (!a || a->maxdex < 0) return {};
            clsnode* e = cls_node(cls_array_valuekey(a, a->maxdex));
            const std::string t = e && e->type == cls_string ? cls_trim(e->str) : std::string();
            return t.substr(0, t.find_first_of(" \t"));
        };
        const auto droplast = [&] {
            clsnode* a = entries();
            if (!a || a->maxdex < 0) return false;
            cls_array_delete_el(arr, a->maxdex);
            return true;
        };
        // The record of this very command, when it was logged.
        const int level = cls_log_level();
        // Must stay the same test as in cls_check_log: at level 1 inside a program this command
        // was not recorded, and dropping an entry would remove an older one.
        if (level == 2 || (level == 1 && !pgmrun.runprog)) droplast();
        if (lastword() == "<EndCmd>") {
            for (;;) {
                // The word is read before the entry is dropped, so the "<BeginCmd>" record goes
                // too and the whole block is undone. An empty log also ends the loop.
                const std::string w = lastword();
                if (!droplast() || w == "<BeginCmd>") break;
            }
        } else {
            droplast();
        }
        return -1;
    }
    if (name == "_set_to_active_context") {
        if (!object) return error(4014);
        cls_set_active(key);
        return -1;
    }
    if (name == "_clear_active_context") {
        cls_set_active(nullkey);
        return -1;
    }
    // With no member name, a number or string gives its plain value during macro expansion. Other
    // types return 0 here and are treated by runpgm as a copy.
    if (name.empty() && clsrun.cls_macro_expanding) {
        if (type == cls_double) set_num(out, n->num);
        else if (type == cls_string) set_str(out, n->str);
        else return 0;
        return -1;
    }
    return 0;
}

// The "oncopy" member program of a fresh copy, run with the source as
// oncopy_src; a class without one is no error. 0 or its code.
int run_oncopy(clskey copy, clskey src) {
    // The source is saved and put back because an oncopy program can copy further objects, which
    // run their own oncopy.
    const clskey prev = cls_oncopy_src();
    cls_set_oncopy_src(src);
    clsresult r;
    const int rc = cls_run_memberpgm("oncopy", "", copy, &r);
    cls_set_oncopy_src(prev);
    return rc < 0 ? 0 : rc;
}

// Creator words: 3 copy (or empty), 4 ref, 5 new, 1 _clone1, 2 _clone.
int make_create(const std::string& w) {
    if (w == "_clone1") return 1;
    if (w == "_clone") return 2;
    if (w == "copy" || w.empty()) return 3;
    if (w == "ref") return 4;
    if (w == "new") return 5;
    return 0;
}

// The member part of a reference run on the object at key.
int runpgm(const std::string& member, clskey key, const clslookup& where, clsresult* out) {
    // Splits rest and arguments into a name and what follows it. Returns -1 when the object has no
    // such member, which callers turn into a global lookup or an error.
    std::size_t p = member.find_first_not_of(" \t.");
    if (p == std::string::npos) p = member.size();
    std::size_t e = p;
    while (e < member.size() && !std::strchr(" \\\"'`:;,={}", member[e])) ++e;
    // A parenthesis does not end the name, so "Super(base).show" stays in one piece.
    const std::string name = member.substr(p, e - p);
    const std::string args = e < member.size() ? member.substr(e) : std::string();
    out->kind = 0;
    if (const int rc = builtin_pgm(name, args, key, where, out); rc != 0) return rc < 0 ? 0 : rc;
    const clsnode* n = cls_node(key);
    const int code = make_create(name);
    clskey target = key;
    bool created = false;
    if (code != 0 && n) {
        clskey made = nullkey;
        if (code == 4) {
            made = key;
            out->fresh = false;
        } else if (code == 5 && n->type == cls_classtype) {
            made = cls_prototype_copy(key);
        } else if (code == 5 && n->type == cls_class) {
            made = cls_prototype_copy(n->ctype);
        } else if (code == 1 || code == 2) {
            const clskey src = n->type == cls_classtype ? n->prototype : key;
            clskey v = src;
            const clsnode* vn = cls_drill(&v);
            made = code == 1 && vn && vn->type == cls_array ? cls_copy_array_askeys(v) : cls_clonevalueref(src);
            // A clone of a plain number or string can be the source node itself. It is then not
            // fresh, and the assignment by value in cls_modify refuses it. A cloned object has its
            // prototype mark cleared to become an ordinary instance.
            if (made == v && vn && (vn->type == cls_double || vn->type == cls_string)) out->fresh = false;
            else if (made != nullkey && cls_node(made)->type == cls_class) cls_node(made)->proto = false;
        } else {
            const clskey src = n->type == cls_classtype ? n->prototype : key;
            made = cls_newvalue(src);
            if (made != nullkey && cls_node(made)->type == cls_class) {
                cls_node(made)->proto = false;
                if (code == 3)
                    if (const int rc = run_oncopy(made, src); rc != 0) {
                        if (const clsnode* m = cls_node(made); m && m->refcount <= 0) cls_unlink0(made);
                        return rc;
                    }
            }
        }
        if (made == nullkey) return error(cls_copy_rc() != 0 ? cls_copy_rc() : 4010);
        retval_clear();
        out->kind = 3;
        out->key = made;
        const int t = n->type;
        // Copies and clones are complete at this point. A new instance goes on to have the class's
        // "new" program run with the given arguments.
        if (code != 5 || (t != cls_class && t != cls_classtype)) return 0;
        target = made;
        created = true;
    }
    n = cls_node(target);
    if (!n || (n->type != cls_class && n->type != cls_classtype)) return -1;
    clsresult r;
    const int rc = cls_run_memberpgm(created ? std::string("new") : name, args, target, &r);
    // A class without a "new" program is no error: the instance has been made and is already in
    // *out.
    if (rc == -1) return created ? 0 : -1;
    if (rc != 0) {
        if (created) {
            const clsnode* m = cls_node(target);
            // A failed "new" program takes its instance with it, unless the program stored the
            // object somewhere and so gave it a holder.
            if (m && m->refcount <= 0) cls_unlink0(target);
            out->kind = 0;
        }
        return rc;
    }
    // What a "new" program returns is discarded, since the result of creation is the object.
    if (!created) *out = r;
    return 0;
}

// "Class.new" (or another creator) for a class that may still need loading.
int find_class_for_creator(const std::string& path, clskey* ctype, std::string* member) {
    const std::size_t dot = path.find('.');
    if (dot == std::string::npos) return error(198);
    const std::string word = cls_trim(path.substr(dot + 1));
    // An empty word would mean copy to make_create, so it is refused separately; "Name." is no
    // creator call. *ctype may still come back null, which the caller has to test.
    if (make_create(word) == 0 || word.empty()) return error2part(path.c_str(), 4018, 1);
    const std::string cname = path.substr(0, dot);
    if (const int rc = cls_chkname(0, cname.c_str(), 1); rc != 0) return rc;
    *ctype = cls_findclasstype(cname.c_str());
    *member = word;
    return 0;
}

}  // namespace

int cls_runcmd(const std::string& whole, clsresult* out) {
    *out = clsresult{};
    // Resolves and runs one reference. Below the active object it is tried first, and a member
    // unknown there (-1 from runpgm) leads on to the global names. In *out an object may have no
    // holder, so the caller stores it or passes it to cls_drop_result.
    std::string text = whole;
    std::size_t s = text.find_first_not_of(" \t.");
    text = s == std::string::npos ? std::string() : text.substr(s);
    // The path ends at the first blank or comma outside brackets.
    std::size_t cut = 0;
    for (int depth = 0; cut < text.size(); ++cut) {
        // In "a[i + 1].size 3" the blanks inside the brackets are passed over, so the path is "a[i
        // + 1].size" and the arguments begin at the blank before 3.
        const char c = text[cut];
        if (c == '[' || c == '(') ++depth;
        else if (c == ']' || c == ')') --depth;
        else if (depth <= 0 && (c == ' ' || c == ',' || c == '\t')) break;
    }
    std::string path = text.substr(0, cut);
    const std::string args = text.substr(cut);
    bool global = false, local = false;
    for (;;) {
        if (path.compare(0, 7, "Global.") == 0 || path == "Global") {
            global = true;
            // The bare word is one character shorter than the prefix with its period; min lets
            // both be erased whole.
            path.erase(0, std::min<std::size_t>(7, path.size()));
        } else if (path.compare(0, 6, "Local.") == 0 || path == "Local") {
            local = true;
            path.erase(0, std::min<std::size_t>(6, path.size()));
        } else {
            break;
        }
        while (!path.empty() && path[0] == '.') path.erase(0, 1);
    }
    if (!global && cls_active() != nullkey) {
        clslookup r;
        cls_find_below(path, cls_active(), &r);
        if (r.key != nullkey) {
            const int rc = runpgm(r.rest + args, r.key, r, out);
            // Zero and positive codes are final, so an error inside a program is not followed by a
            // second try elsewhere.
            if (rc >= 0) return rc;
        }
        if (local) return error2part(path.c_str(), 4023, 1);
    }
    clslookup r;
    cls_find_w_lastname(path, &r);
    if (r.rc != 0) return error(r.rc);
    if (r.key == nullkey) {
        // A missing single name, or a path without a period, cannot be a creator call and is
        // reported. Other failures go on to be read as "Class.new", which may load the class.
        if (!r.rest.empty() || path.find('.') == std::string::npos)
            return error2part(path.c_str(), r.arr_target != nullkey ? 4029 : 4012, 1);
        clskey ct = nullkey;
        std::string member;
        if (const int rc = find_class_for_creator(path, &ct, &member); rc != 0) return rc;
        // no class of that name, even after looking for its class file
        if (ct == nullkey) return error2part(path.substr(0, path.find('.')).c_str(), 4018, 1);
        r.key = ct;
        r.rest = member;
    }
    // With the class type as the object and the creator word as the member, this is now the same
    // call as for a class that was loaded before.
    const int rc = runpgm(r.rest + args, r.key, r, out);
    if (rc < 0) return error2part(cls_trim(r.rest).c_str(), 4023, 1);
    return rc;
}

// Runs text with key as the active object for the time of the call and throws the result away.
// Both the active object and the pending return value are cleaned up after a failure as well.
int cls_pgm_newactive(const std::string& text, clskey key) {
    if (!cls_node(key)) return error(4010);
    const clskey prev = cls_active();
    int rc = cls_set_active(key);
    if (rc != 0) rc = error(rc);
    clsresult r;
    if (rc == 0) rc = cls_runcmd(text, &r);
    cls_drop_result(r);
    // An error in switching back is reported just when the command succeeded, so it does not
    // replace the first code.
    if (const int back = cls_set_active(prev); rc == 0 && back != 0) rc = error(back);
    clsrtn_clear();
    return rc;
}

// Removes a result that nothing holds. Objects with a count or with the top mark belong to someone
// else and stay.
void cls_drop_result(const clsresult& r) {
    if (r.kind != 3) return;
    const clsnode* n = cls_node(r.key);
    if (n && n->refcount <= 0 && !n->top) cls_unlink0(r.key);
}

std::string cls_result_text(const clsresult& r) {
    if (r.kind == 1) return numtext(r.num);
    if (r.kind == 2) return r.str;
    if (r.kind != 3) return "";
    clskey k = r.key;
    const clsnode* n = cls_drill(&k);
    if (!n) return "";
    if (n->type == cls_double) return numtext(n->num);
    if (n->type == cls_string) return n->str;
    // A blob is cut at its first zero byte; without one, find gives npos and the whole content is
    // returned.
    if (n->type == cls_blob) return n->str.substr(0, n->str.find('\0'));
    return "";
}

// ------------------------------------------------------------- values

clskey cls_prototype_copy(clskey ctype) {
    const clsnode* c = cls_node(ctype);
    if (!c || c->type != cls_classtype) return nullkey;
    const clskey o = cls_newvalue(c->prototype);
    // The copy of a prototype is an ordinary instance, so its mark is cleared.
    if (clsnode* n = cls_node(o)) n->proto = false;
    return o;
}

// Adds v to the dynamic members of o under name and reports in *ref how to reach it. A repeated
// name grows into an array: first "x", then "x[2]", then "x[3]". An unheld v is dropped when the
// object or the name is refused.
int cls_add_dynamic_attrib(clskey o, clskey v, std::string name, std::string* ref) {
    auto drop = [&] {
        const clsnode* n = cls_node(v);
        if (n && n->refcount <= 0 && !n->top) cls_unlink0(v);
    };
    clsnode* on = cls_node(o);
    if (!on || on->type != cls_class) {
        drop();
        return error(4014);
    }
    const clsnode* ct = cls_node(on->ctype);
    // An unnamed member takes the name of the object's class.
    if (name.empty() && ct) name = ct->name;
    std::int64_t dex = -1;
    clskey found = nullkey;
    // Names of class-wide and instance members are refused, because the dynamic list is searched
    // first and would hide them.
    if (ct && (find_named(ct->classwide, name, &dex, &found) ||
               (cls_node(ct->prototype) && find_named(cls_node(ct->prototype)->imembers, name, &dex, &found)))) {
        drop();
        return error2part(name.c_str(), 4017, 1);
    }
    cls_depth_raise below;
    if (find_named(on->dmembers, name, &dex, &found)) {
        clskey t = cls_node(found)->target;
        clsnode* tn = cls_node(t);
        if (tn && tn->type == cls_array) {
            // Append behind the highest index: with maxdex 1, j is 2 and the reference reads
            // "x[3]". A first value that is itself an array is extended in the same way.
            const std::int64_t j = static_cast<std::int64_t>(tn->maxdex) + 1;
            if (const int rc = cls_add_to_array(tn, j, v); rc != 0) return error(rc);
            *ref = name + "[" + std::to_string(j + 1) + "]";
        } else if (tn) {
            // The second value turns the member into an array. The old value is put into it before
            // the named key node is replaced, so it can be reached throughout.
            const clskey arr = cls_newarray(nullptr);
            cls_add_to_array(cls_node(arr), 0, t);
            cls_add_to_array(cls_node(arr), 1, v);
            const clskey dm = cls_node(o)->dmembers;
            cls_add_to_array(cls_node(dm), dex, cls_make_named_keyref(name.c_str(), arr));
            *ref = name + "[2]";
        } else {
            // The name exists but points to nothing, so the value simply fills it and no array is
            // made.
            cls_incref(v);
            cls_node(found)->target = v;
            *ref = name;
        }
        return 0;
    }
    if (cls_node(o)->dmembers == nullkey) {
        const clskey a = cls_newarray(nullptr);
        // The object is the holder of its new member list, and the field is set directly, so the
        // count is raised by hand.
        cls_incref(a);
        cls_node(o)->dmembers = a;
    }
    clsnode* dm = cls_node(cls_node(o)->dmembers);
    cls_add_to_array(dm, static_cast<std::int64_t>(dm->maxdex) + 1, cls_make_named_keyref(name.c_str(), v));
    *ref = name;
    return 0;
}

int cls_incompatible(int from, int to) {
    error(4027);
    return errmsgline(std::string("     may not assign ") + cls_map9_type(from) + " to " +
                          cls_map9_type(to),
                      4027);
}

namespace {

// The position just after the character closing the one at text[p].
std::size_t fndclose(const std::string& text, std::size_t p) {
    // Returns npos when nothing closes the text. A plain quote ends at the next quote mark;
    // compound quotes and brackets may nest. For [a[1]] at 0 the result is 6.
    const char open = text[p];
    if (open == '"') {
        const std::size_t q = text.find('"', p + 1);
        return q == std::string::npos ? q : q + 1;
    }
    if (open == '`') {
        int depth = 0;
        for (std::size_t i = p; i + 1 < text.size(); ++i) {
            // The second character of an opening pair is skipped, so its quote cannot also be read
            // as the start of a closing pair.
            if (text[i] == '`' && text[i + 1] == '"') ++depth, ++i;
            else if (text[i] == '"' && text[i + 1] == '\'' && --depth == 0) return i + 2;
        }
        return std::string::npos;
    }
    int depth = 0;
    bool quote = false;
    for (std::size_t i = p; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') quote = !quote;
        if (quote) continue;
        // The three bracket kinds share one depth count, and brackets inside quotes are passed
        // over.
        if (c == '[' || c == '(' || c == '{') ++depth;
        else if ((c == ']' || c == ')' || c == '}') && --depth == 0) return i + 1;
    }
    return std::string::npos;
}

}  // namespace

namespace {

// Initializers nested in one another beyond this depth are refused (4000),
// so that a line cannot exhaust the stack.
constexpr int kMaxInitializerDepth = 500;
// Shared by the nested calls, which come back here through cls_create_rvalue. The guard below
// lowers it on each way out, errors included.
int initializer_depth = 0;

}  // namespace

int cls_array_initializer(const std::string& text, clskey* out) {
    *out = nullkey;
    if (text.empty() || text[0] != '{') return error(4030);
    if (initializer_depth >= kMaxInitializerDepth) return error(4000);
    ++initializer_depth;
    struct depth_guard {
        ~depth_guard() { --initializer_depth; }
    } guard;
    const clskey a = cls_newarray(nullptr);
    // A malformed initializer is reported here; an element's own failure
    // was reported where it arose (a nested initializer included).
    auto failed = [&](int rc) {
        cls_unlink0(a);
        return rc == 4030 ? error(rc) : rc;
    };
    std::size_t p = 1;
    auto skip = [&] {
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    };
    skip();
    if (p < text.size() && text[p] == '}') {
        if (!cls_trim(text.substr(p + 1)).empty()) return failed(4030);
        *out = a;
        return 0;
    }
    for (std::int64_t i = 0;; ++i) {
        skip();
        if (p >= text.size()) return failed(4030);
        std::string element;
        std::size_t end = p;
        const char c = text[p];
        // Quoted and bracketed elements are taken whole, commas and braces included. Other
        // elements end at the first comma or closing brace, so a nested initializer has to be
        // written in brackets, as in {1,[{2,3}]}.
        if (c == '"' || (c == '`' && p + 1 < text.size() && text[p + 1] == '"') || c == '[') {
            const std::size_t close = fndclose(text, p);
            if (close == std::string::npos) return failed(4030);
            // The brackets are dropped but quotes are kept for cls_create_rvalue to read. For
            // "[ab]" close is 4 and the element is the 2 characters from position 1.
            element = c == '[' ? text.substr(p + 1, close - p - 2) : text.substr(p, close - p);
            end = close;
        }
        std::size_t sep = end;
        int depth = 0;
        for (; sep < text.size(); ++sep) {
            const char d = text[sep];
            // Commas inside parentheses belong to the element, so max(1,2) is one element.
            if (d == '(') ++depth;
            else if (d == ')') --depth;
            else if (depth <= 0 && (d == ',' || d == '}')) break;
        }
        if (sep >= text.size()) return failed(4030);
        if (end == p) element = text.substr(p, sep - p);
        else if (!cls_trim(text.substr(end, sep - end)).empty()) return failed(4030);
        element = cls_trim(element);
        // An empty element leaves a hole while i still advances: {1,,3} fills indexes 0 and 2.
        if (!element.empty()) {
            clskey e = nullkey;
            bool fresh = true;
            if (const int rc = cls_create_rvalue(element, 0, nullkey, false, &e, &fresh); rc != 0) {
                // The code is passed on as it is, without going through failed, so a nested error
                // is not printed twice.
                cls_unlink0(a);
                return rc;
            }
            if (const int rc = cls_add_to_array(cls_node(a), i, e); rc != 0) return failed(error(rc));
        }
        p = sep + 1;
        if (text[sep] == '}') {
            if (!cls_trim(text.substr(p)).empty()) return failed(4030);
            break;
        }
    }
    *out = a;
    return 0;
}

namespace {

// The value of a declaration without a right-hand side. Types not listed give a null key, which
// the caller reports.
clskey make_default(int type, clskey ctype) {
    switch (type) {
    case cls_double: return cls_newnumber(nullptr, misval_code(0));
    case cls_string: return cls_newstring(nullptr, "");
    case cls_array: return cls_newarray(nullptr);
    case cls_class: return cls_prototype_copy(ctype);
    default: return nullkey;
    }
}

}  // namespace

int cls_create_rvalue(const std::string& text, int wanted, clskey ctype, bool declaring, clskey* out,
                      bool* fresh) {
    *out = nullkey;
    *fresh = true;
    // Turns a right-hand side into a value node. wanted 0 takes the type from the text; otherwise
    // the value must match it, and for an object also ctype. *fresh false means that *out belongs
    // to something already stored. NULLKEY succeeds with a null *out.
    std::string rhs = cls_trim(text);
    int t = wanted;
    clskey v = nullkey;
    bool haskey = false;
    // The digit test keeps ".5" a number; a period before anything else starts a creator or an
    // object reference.
    if (rhs.size() > 1 && rhs[0] == '.' && !std::isdigit(static_cast<unsigned char>(rhs[1]))) {
        // The type creators .double and .string, optionally .new or .copy.
        std::size_t e = 1;
        while (e < rhs.size() && cls_namechar(rhs[e])) ++e;
        const std::string w = rhs.substr(1, e - 1);
        if (w == "double" || w == "string") {
            const int nt = w == "double" ? cls_double : cls_string;
            // A creator word may confirm the wanted type but not change it.
            if (t != 0 && t != nt) return error(4019);
            t = nt;
            std::string tail = rhs.substr(e);
            if (tail.compare(0, 4, ".new") == 0) tail.erase(0, 4);
            else if (tail.compare(0, 5, ".copy") == 0) tail.erase(0, 5);
            if (!tail.empty() && tail[0] != ' ') return error(198);
            rhs = cls_trim(tail);
        }
    }
    if (rhs.size() > 1 && rhs[0] == '.' && !std::isdigit(static_cast<unsigned char>(rhs[1]))) {
        clsresult r;
        if (const int rc = cls_runcmd(rhs.substr(1), &r); rc != 0) return rc;
        if (r.kind == 3) {
            v = r.key;
            haskey = true;
            *fresh = r.fresh;
        } else if (r.kind == 1 || r.kind == 2) {
            // The result kind is used as a type number here, so kinds 1 and 2 have to agree with
            // cls_double and cls_string.
            if (t == 0) t = r.kind;
            // A mismatch still builds a node of the type that was given, so the check near the end
            // can name both types. The exception is a missing number wanted as a string, which
            // becomes an empty string.
            if (t == cls_double && r.kind == 1) v = cls_newnumber(nullptr, r.num);
            else if (t == cls_string && r.kind == 1)
                v = r.num >= misval_code(0) ? cls_newstring(nullptr, "") : cls_newnumber(nullptr, r.num);
            else if (t == cls_double || t == cls_string) v = cls_newstring(nullptr, r.str);
            else return error(4026);
        } else {
            return error(4026);
        }
    } else if (rhs.empty()) {
        // Nothing to the right is allowed in a declaration alone, where the type decides the
        // default value.
        if (!declaring) return error(4026);
        if (t == cls_code) return errmsgline("No codes yet", 198);
        if (t == 0) return error(198);
        *out = make_default(t, ctype);
        return *out == nullkey ? error(4018) : 0;
    } else if (rhs == "NULLKEY") {
        return 0;
    } else if (rhs[0] == '{') {
        if (const int rc = cls_array_initializer(rhs, &v); rc != 0) return rc;
        haskey = true;
    } else {
        // A quoted literal alone is its text; anything else an expression.
        bool literal = false;
        std::string s;
        double z = 0;
        if (rhs[0] == '"' || rhs.compare(0, 2, "`\"") == 0) {
            const std::size_t close = fndclose(rhs, 0);
            if (close != std::string::npos && cls_trim(rhs.substr(close)).empty()) {
                literal = true;
                // close is one past the closing quote: for ab in plain quotes it is 4, leaving 2
                // characters from position 1; in compound quotes it is 6, leaving 2 from position
                // 2.
                s = rhs[0] == '"' ? rhs.substr(1, close - 2) : rhs.substr(2, close - 4);
            }
        }
        int kind = 1;
        if (!literal) {
            kind = evaluate(rhs, &z, &s);
            if (kind > 1) return kind;
        }
        clskey k = nullkey;
        std::size_t len = 0;
        // A string that is a key reference from end to end stands for that existing object. If
        // other text follows the key, it stays an ordinary string.
        if (kind == 1 && cls_ref_to_key(s.c_str(), &k, &len) == 0 && len == s.size()) {
            v = k;
            haskey = true;
            *fresh = false;
        } else {
            if (t == 0) t = kind == 1 ? cls_string : cls_double;
            if (t == cls_double) v = kind == 0 ? cls_newnumber(nullptr, z) : cls_newstring(nullptr, s);
            else if (t == cls_string)
                v = kind == 1 ? cls_newstring(nullptr, s)
                  : z >= misval_code(0) ? cls_newstring(nullptr, "") : cls_newnumber(nullptr, z);
            else return error(4026);
        }
    }
    auto drop = [&] {
        const clsnode* n = cls_node(v);
        if (n && n->refcount <= 0 && !n->top) cls_unlink0(v);
    };
    if (haskey && t == cls_class && ctype != nullkey &&
        !cls_type_is_of_type(cls_typeof(v), ctype)) {
        drop();
        error(4019);
        return errmsgline("     may not assign instances of incompatible classes", 4019);
    }
    // A copy is drilled for the type check, so v itself still names the reference and not just the
    // value behind it.
    clskey d = v;
    const clsnode* n = cls_drill(&d);
    if (!n) {
        drop();
        return error(4010);
    }
    if (t != 0 && n->type != t) {
        // The type is read out first, because drop may remove the node that n points to.
        const int from = n->type;
        drop();
        return cls_incompatible(from, t);
    }
    *out = v;
    return 0;
}

// ----------------------------------------------------------- object command lines

namespace {

void drop_if_free(clskey k) {
    const clsnode* n = cls_node(k);
    if (n && n->refcount <= 0 && !n->top) cls_unlink0(k);
}

// A new global object: name = value.
int new_global(const std::string& name, clskey value) {
    // Takes charge of value: if the name is too long or already in use, an unheld value is removed
    // before the error is returned.
    if (name.size() > 32) {
        drop_if_free(value);
        return error2part(name.c_str(), 4011, 1);
    }
    if (cls_find_top(name.c_str()) != nullkey) {
        drop_if_free(value);
        return error2part(name.c_str(), 4031, 1);
    }
    cls_make_named_keyref(name.c_str(), value);
    if (name.compare(0, 2, "__") == 0) levelstate.hastmp_class = 1;
    return 0;
}

}  // namespace

// A line that declares a new global (typed or untyped).
int cls_new_value(const std::string& text) {
    clskey v = nullkey;
    std::string name;
    const int rc = cls_parse_new_or_decl(text, &v, &name);
    // -1 from the parser ends the line without an error and without a new name.
    if (rc == -1) return 0;
    return rc != 0 ? rc : new_global(name, v);
}

// Assigns to something that exists. Returns -1, with nothing reported, when the target is not
// found, so that cls_clscmd_line can try the line as a declaration.
int cls_modify(const std::string& line) {
    int depth = 0;
    std::size_t p = 0;
    for (; p < line.size(); ++p) {
        const char c = line[p];
        if (c == '[') ++depth;
        else if (c == ']') --depth;
        else if (depth == 0 && (c == ' ' || c == '\t' || c == '=' || c == ':')) break;
    }
    std::string target = line.substr(0, p);
    std::string rest = cls_trim(line.substr(p));
    if (target.empty() || rest.empty()) return error(198);
    // A colon, or a target ending in ".ref", changes what the slot refers to. Otherwise the value
    // behind the reference is replaced, and other references to it see the change.
    bool byref = rest[0] == ':';
    if (target.size() >= 4 && target.compare(target.size() - 4, 4, ".ref") == 0) {
        byref = true;
        target.resize(target.size() - 4);
    }
    bool global = false;
    while (!target.empty() && target[0] == '.') target.erase(0, 1);
    while (target.compare(0, 7, "Global.") == 0) {
        global = true;
        target.erase(0, 7);
    }
    clslookup r;
    if (!cls_findref(target, global, &r)) {
        if (r.rc != 0) return error2part(target.c_str(), r.rc, 1);
        return -1;
    }
    const std::string rhs = rest.substr(1);
    clskey v = nullkey;
    bool fresh = true;
    const clsnode* tn = cls_node(r.key);
    const bool element_slot = r.key == nullkey || (tn && tn->type == cls_array && r.dex >= 0);
    if (element_slot) {
        // A missing element, or an array held in an array slot: the slot
        // takes the new value whatever its type.
        const clskey arr = r.key == nullkey ? r.arr_target : r.slot;
        const std::int64_t dex = r.key == nullkey ? r.arr_index : r.dex;
        if (const int rc = cls_create_rvalue(rhs, 0, nullkey, false, &v, &fresh); rc != 0) return rc;
        if (!cls_node(arr)) {
            drop_if_free(v);
            return error(4028);
        }
        const int rc = cls_add_to_array(cls_node(arr), dex, v);
        return rc != 0 ? error(rc) : 0;
    }
    const int type = tn->type;
    const clskey ct = type == cls_class ? tn->ctype : nullkey;
    const clskey slot = r.slot;
    const std::int64_t dex = r.dex;
    if (const int rc = cls_create_rvalue(rhs, type, ct, false, &v, &fresh); rc != 0) return rc;
    const clsnode* sn = cls_node(slot);
    if (!sn) {
        drop_if_free(v);
        return error(4028);
    }
    if (!byref) {
        if (!fresh) return errmsgline("= assigment of a reference is not allowed", 9999);
        // v takes the place of the value at r.key. A value that something else already holds was
        // refused above.
        return cls_rekey(v, r.key);
    }
    if (dex < 0 && sn->type == cls_key) {
        // A reference that leads back to the slot would make the name reach
        // nothing but itself.
        clskey k = v;
        // Follows the new reference along its key nodes. Meeting the slot itself means the
        // assignment would close a loop.
        for (const clsnode* n = cls_node(k); n && n->type == cls_key && k != slot; n = cls_node(k)) k = n->target;
        if (k == slot) {
            drop_if_free(v);
            return error2part(target.c_str(), 4003, 1);
        }
        const clskey old = sn->target;
        // The new value is counted before the old one is unlinked. In the other order, assigning
        // what the slot already holds could destroy it in between.
        cls_incref(v);
        cls_node(slot)->target = v;
        cls_unlink(old);
        return 0;
    }
    if (dex >= 0 && sn->type == cls_array) {
        const int rc = cls_add_to_array(cls_node(slot), dex, v);
        return rc != 0 ? error(rc) : 0;
    }
    drop_if_free(v);
    return error(4028);
}

namespace {

// ----------------------------------------------------------- the change log

void add_to_log(const std::string& line) {
    // Writes the line to the __LOG array of the object it names, if there is one. The record
    // starts after the object's name: ".acct.total = 5" is stored as ".total = 5".
    std::size_t b = line.find_first_not_of(" .");
    if (b == std::string::npos) return;
    const std::size_t e = line.find_first_of(".[= \n", b);
    // Names of up to 32 characters pass. Lines with nothing after the name are not logged.
    if (e == std::string::npos || e - b >= 33) return;
    clslookup r;
    cls_find_w_lastname(line.substr(b, e - b) + ".__LOG", &r);
    clsnode* a = r.rest.empty() ? cls_node(r.key) : nullptr;
    if (!a || a->type != cls_array) return;
    // A failed record is reported but not returned, so the command itself still runs.
    if (const int rc =
            cls_add_to_array(a, static_cast<std::int64_t>(a->maxdex) + 1, cls_newstring(nullptr, line.substr(e)));
        rc != 0)
        error2part("Log error", rc, 0);
}

}  // namespace

void cls_check_log(const std::string& line) {
    const int level = cls_log_level();
    if (level == 2 || (level == 1 && !pgmrun.runprog)) add_to_log(line);
}

// One command line that begins with a period.
int cls_clscmd_line(const std::string& whole) {
    // Logged before the command runs; _undoLOG counts on finding its own record last.
    cls_check_log(whole);
    std::string line = cls_trim(whole);
    while (!line.empty() && line[0] == '.') line.erase(0, 1);
    if (line.empty()) return 0;
    std::size_t p = 0;
    while (p < line.size() && cls_namechar(line[p])) ++p;
    const std::string first = line.substr(0, p);
    static const char* const typewords[] = {"double", "number", "string", "array", "code", "class"};
    bool typed = false;
    // A type word counts as one just when a blank or the end of the line follows, so "array.x" or
    // "string=1" is treated as an object name.
    if (p == line.size() || line[p] == ' ' || line[p] == '\t')
        for (const char* w : typewords) typed = typed || first == w;
    if (!typed) {
        // The first blank or "=" or ":" outside brackets ends the target.
        int depth = 0;
        std::size_t q = 0;
        for (; q < line.size(); ++q) {
            const char c = line[q];
            if (c == '[') ++depth;
            else if (c == ']') --depth;
            else if (depth == 0 && (c == ' ' || c == '\t' || c == '=' || c == ':')) break;
        }
        const std::string after = cls_trim(line.substr(q));
        // Without "=" or ":" after the target, the line is a call or a bare reference, and its
        // result is dropped.
        if (after.empty() || (after[0] != '=' && after[0] != ':')) {
            clsresult r;
            const int rc = cls_runcmd(line, &r);
            cls_drop_result(r);
            return rc;
        }
        const int rc = cls_modify(line);
        if (rc != -1) return rc;
        // A path or an indexed name that was not found cannot become a new global. A plain name
        // can, and goes on to cls_new_value.
        if (line.find_first_of(".[") < q) {
            const std::string t = line.substr(0, q);
            return error2part(t.c_str(), 4012, 1);
        }
    }
    return cls_new_value(line);
}

}  // namespace talvo
