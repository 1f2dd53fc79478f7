// Inspection of class-system objects: the r() values of one node
// (cls_inspect) and the printed report of an instance or class type with
// its class-wide, instance and dynamic members (cls_inspect_class).
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/results.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/class/cls_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Reports on one stored object in two ways: as r() values, or as a printed description with member
// tables. cls_inspect resolves a path and hands the node to inspect_node, which follows key nodes
// by calling itself so that the values end up describing the object behind the reference.
// cls_inspect_class resolves and checks instance, class type and prototype before it prints, then
// writes label and value pairs and up to three tables. The printing helpers change the shared
// output level as they go, so they run under the keeper that cls_inspect_class sets up.
std::string hex(clskey k) {
    char b[24];
    std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(k));
    return b;
}

std::string trimmed(const char* s) {
    std::string t = s;
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// Counts slots, not filled elements: an array whose highest index is 4 counts 5 even with holes in
// it. A key that is null or leads to something other than an array counts 0.
std::int64_t count_of(clskey arr) {
    const clsnode* a = cls_node(arr);
    return a && a->type == cls_array ? a->maxdex + 1 : 0;
}

// The node at k must exist, since it is used without a test; both callers look it up first. own is
// the slot through which k was reached and comes back as own_key.
void inspect_node(clskey k, clskey own) {
    const clsnode* n = cls_node(k);
    switch (n->type) {
    case cls_double:
        retval_set_local("type", "double");
        retval_set_scalar("value", n->num);
        break;
    case cls_string:
        retval_set_local("type", "string");
        retval_set_local("value", n->str.c_str());
        break;
    case cls_class:
        retval_set_local("type", "class");
        retval_set_local("classtype", hex(n->ctype).c_str());
        retval_set_local("attrib_array", hex(n->imembers).c_str());
        retval_set_local("dynamic_array", hex(n->dmembers).c_str());
        retval_set_scalar("num_attribs", static_cast<double>(count_of(n->imembers)));
        retval_set_scalar("num_dynamics", static_cast<double>(count_of(n->dmembers)));
        break;
    case cls_code: {
        retval_set_local("type", "code");
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        spout21("Codes not yet implemented\n");
        break;
    }
    case cls_key:
        retval_set_local("type", "key");
        retval_set_local("data_key", hex(n->target).c_str());
        retval_set_local("key_name", n->name.c_str());
        retval_set_local("key_key", hex(k).c_str());
        // A key node whose target is gone falls through to the common values below and is reported
        // as a key itself. With a live target the recursion sets type again, while key_name and
        // key_key keep telling which reference was followed.
        if (n->target != nullkey && cls_node(n->target)) {
            // The common values then describe the target.
            inspect_node(n->target, k);
            return;
        }
        break;
    case cls_array: {
        retval_set_local("type", "array");
        retval_set_scalar("keys_per_node", 10);
        retval_set_scalar("size", static_cast<double>(n->capacity));
        retval_set_scalar("nels", n->maxdex + 1);
        retval_set_local("node0", hex(k).c_str());
        std::string keys;
        for (std::int64_t i = 0; i <= n->maxdex; ++i) {
            const auto it = n->elems.find(i);
            // Holes and null elements are written as "null", so the position of a word in the list
            // still gives the element's index.
            std::string one = it == n->elems.end() || it->second == nullkey ? "null" : hex(it->second);
            // With at most 18 characters per key, one more entry needs a blank, the key and a
            // terminator, 20 in all. That is the room tested next; when less is left, the keys
            // gathered so far are still returned.
            one.resize(std::min<std::size_t>(one.size(), 18));
            // The list is built in a buffer of the command line's length.
            if (static_cast<std::size_t>(curcmd.conslen) - keys.size() < 20) {
                outlev_keeper keep;
                outlevs.c_outlev = 2;
                spout21("note: too many keys for macro\n");
                break;
            }
            if (!keys.empty()) keys += ' ';
            keys += one;
        }
        retval_set_local("array_keys", keys.c_str());
        break;
    }
    case cls_classtype:
        retval_set_local("type", "classtype");
        retval_set_local("prototype", hex(n->prototype).c_str());
        retval_set_local("inherits_array", hex(n->supers).c_str());
        retval_set_local("class_attrib_array", hex(n->classwide).c_str());
        retval_set_scalar("num_inherits", static_cast<double>(count_of(n->supers)));
        retval_set_scalar("num_class_attribs", static_cast<double>(count_of(n->classwide)));
        break;
    case cls_context: retval_set_local("type", "context"); break;
    case cls_arraynode: retval_set_local("type", "array node"); break;
    case cls_encoding:
    // Both types report "blob"; typecode below still tells them apart.
    case cls_blob: retval_set_local("type", "blob"); break;
    default: break;
    }
    retval_set_scalar("length", static_cast<double>(cls_data_length(*n)));
    retval_set_scalar("typecode", n->type);
    retval_set_local("name", n->name.c_str());
    retval_set_local("key", hex(k).c_str());
    retval_set_local("own_key", hex(own).c_str());
}

void label(const char* text, int pad) {
    outlevs.c_outlev = 1;
    spout21((text + std::string(static_cast<std::size_t>(pad), ' ')).c_str());
}
void value(const std::string& text) {
    outlevs.c_outlev = 0;
    spout21((text + "\n").c_str());
}

// One member line: its name, the slot and value keys, the type and value.
void spout_attrib(const std::string& name, clskey slot) {
    clskey v = slot;
    // The drill moves v along key nodes to the final value, so the line can show the slot's own
    // key beside the key of what it holds. A slot that leads nowhere gets an empty type and value.
    const clsnode* vn = cls_drill(&v);
    std::string text;
    const char* type = vn ? cls_map9_type(vn->type) : "";
    if (vn && vn->type == cls_double) {
        char buf[64];
        text = trimmed(safereforms(buf, "%14.0g", vn->num));
    } else if (vn && vn->type == cls_string) {
        // The value column is 14 wide: 14 characters are shown whole, while 15 or more become the
        // first 11 and three dots.
        text = vn->str.size() < 15 ? vn->str : vn->str.substr(0, 11) + "...";
    }
    char line[256];
    std::snprintf(line, sizeof line, "%32s %8s  %8s  %-9s %14s\n", name.c_str(), hex(slot).c_str(), hex(v).c_str(),
                  type, text.c_str());
    outlevs.c_outlev = 0;
    spout21(line);
}

// The heading and lines of one member list; names from names_of (the
// prototype's list for instance members), slots from arr.
void members(const char* title, clskey arr, clskey names_of, bool proto) {
    label(title, 0);
    outlevs.c_outlev = 1;
    spout21("\n");
    const clsnode* a = cls_node(arr);
    const clsnode* nm = cls_node(names_of);
    // The title has been printed by now, so an empty list shows as a title without a table.
    if (!a || a->elems.empty()) return;
    outlevs.c_outlev = 1;
    spout21(proto ? (std::string(33, ' ') + "prototype   value\n").c_str()
                  : (std::string(36, ' ') + "key      value\n").c_str());
    spout21((std::string(28, ' ') + "name reference reference type" + std::string(15, ' ') + "value\n").c_str());
    spout21(("  " + std::string(30, '-') + " " + std::string(9, '-') + " " + std::string(9, '-') + " " +
             std::string(9, '-') + " " + std::string(14, '-') + "\n").c_str());
    for (const auto& [i, e] : a->elems) {
        std::string name;
        if (nm) {
            // Names are matched by index: element i of arr takes the name of element i of
            // names_of, and stays unnamed if that list has no such element.
            const auto it = nm->elems.find(i);
            if (it != nm->elems.end())
                if (const clsnode* en = cls_node(it->second)) name = en->name;
        }
        spout_attrib(name, e);
    }
}

}  // namespace

std::size_t cls_data_length(const clsnode& n) { return static_cast<std::size_t>(n.length); }

int cls_inspect(const std::string& path) {
    retval_clear();
    clslookup r;
    if (!cls_find(path, &r) || !cls_node(r.key)) return error2part(path.c_str(), 4012, 1);
    if (const int t = cls_node(r.key)->type; t == cls_attribute || t == cls_tmpstring) return error(4006);
    inspect_node(r.key, r.slot);
    return 0;
}

int cls_inspect_class(const std::string& path) {
    if (path.empty()) return 0;
    clslookup r;
    if (!cls_find(path, &r)) return error2part(path.c_str(), 4012, 1);
    clskey k = r.key;
    const clsnode* n = cls_drill(&k);
    // This and the checks below run before the first label is printed, so a failing call leaves no
    // half-written report. The path may name a reference; k is then the key of the object behind
    // it.
    if (!n || (n->type != cls_class && n->type != cls_classtype)) return error2part(path.c_str(), 4014, 1);
    const bool inst = n->type == cls_class;
    const clskey ctk = inst ? n->ctype : k;
    const clsnode* ct = cls_node(ctk);
    if (!ct) return error(4018);
    if (ct->type != cls_classtype) return error(4013);
    const clsnode* proto = cls_node(ct->prototype);
    if (!proto) return error(4018);
    if (proto->type != cls_class) return error(4014);
    outlev_keeper keep;
    char num[16];
    // The pads line up the values: each label of this first group plus its pad is 17 characters,
    // and from "Classtype reference:" on the sum is 32.
    label("Inspecting:", 6);
    value(path);
    label("Object type:", 5);
    value(inst ? "class" : "classtype");
    label("Reference:", 7);
    value(hex(k));
    label("Attributes:", 6);
    std::snprintf(num, sizeof num, "%-6d", static_cast<int>(count_of(inst ? n->imembers : proto->imembers)));
    value(num);
    if (inst) {
        label("Dynamic Attribs:", 1);
        value(std::to_string(count_of(n->dmembers)));
    }
    label("Classtype:", 7);
    value(ct->name);
    if (inst) {
        label("Classtype reference:", 12);
        value(hex(ctk));
    }
    label("Class attrib array reference:", 3);
    value(hex(ct->classwide));
    if (inst) {
        label("Attribute array reference:", 6);
        value(hex(n->imembers));
        label("Dynamic attrib array reference:", 1);
        value(hex(n->dmembers));
    }
    label("Prototype reference:", 12);
    value(hex(ct->prototype));
    label("Prototype array reference:", 6);
    value(hex(proto->imembers));
    members("Class attributes:", ct->classwide, ct->classwide, false);
    // Instance slots are labelled from the prototype's list at the same index, the correspondence
    // cls_find_member also relies on.
    members(inst ? "Instance attributes:" : "Prototype attributes:", inst ? n->imembers : proto->imembers,
            proto->imembers, true);
    if (inst) members("Dynamic attributes:", n->dmembers, n->dmembers, false);
    return 0;
}

}  // namespace talvo
