// The class-system object store: every value of the class system (number,
// string, array, reference) is one node addressed by a key; named top-level
// nodes hang in a hash of 7919 chains, the rest in the store list. Keys are
// unique 64-bit handles from a counter resolved through a table, so a stale
// key never names a newer node. A node lives while something holds it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace talvo {

using clskey = std::uint64_t;
inline constexpr clskey nullkey = 0;
inline constexpr int kClsChains = 7919;

// Value types (the word is what listings print).
enum clstypedf : int {
    cls_none = 0,
    cls_double = 1,
    cls_string = 2,
    cls_class = 3,
    cls_code = 4,
    cls_key = 5,
    cls_array = 6,
    cls_classtype = 7,
    // Named only: the store makes none of these four.
    cls_attribute = 8,
    cls_context = 9,
    cls_arraynode = 10,
    cls_encoding = 11,
    cls_tmpstring = 12,
    cls_blob = 13,
};
// The type word of a code ("double" ... "blob"; empty for any other code).
const char* cls_map9_type(int type);

struct clsnode {
    int type = cls_none;
    std::int32_t refcount = 0;
    // Data bytes of the value: 8 for a double or a key, the text length plus
    // one but at least 8 for a string (the room it has, kept when a shorter
    // text is taken in place), 1 for a code marker, the record sizes of
    // instances (32), class types (32) and arrays (24).
    std::int32_t length = 0;
    bool named = false;
    bool top = false;
    std::string name;          // at most 32 characters
    double num = 0.0;          // cls_double
    std::string str;           // cls_string; the bytes of a cls_blob
    clskey target = nullkey;   // cls_key
    // cls_array: the elements held, by 0-based index (holes are absent),
    // the capacity of the tree of width 10 and the highest used index.
    std::map<std::int64_t, clskey> elems;
    std::int64_t capacity = 0;
    std::int32_t maxdex = -1;
    // cls_class: the member values by declared position (an array), the
    // dynamic members (an array of named key nodes) and the class type; a
    // prototype does not count its class type and never runs a destructor.
    clskey imembers = nullkey;
    clskey dmembers = nullkey;
    clskey ctype = nullkey;
    bool proto = false;
    // cls_classtype: superclasses (an array of class types), class-wide
    // members (an array of named key nodes) and the prototype instance.
    clskey supers = nullkey;
    clskey classwide = nullkey;
    clskey prototype = nullkey;
    // A class type stays at top level while nothing holds it, until it is
    // removed by name; one removed by name while instances or subclasses
    // hold it is released: it goes with its last holder.
    bool released = false;
    bool checked_out = false;  // its key text is accepted
};

// Calls f(chain, key, node) for the named top-level nodes chain by chain
// (0 .. kClsChains - 1, each chain in its order), then, unless toponly,
// f(-1, key, node) for the other nodes in the order they were made. Stops at
// the first non-zero return of f and returns it.
int cls_walk(bool toponly, const std::function<int(int, clskey, const clsnode&)>& f);

// A number as class values show it: %18.0g without blanks.
std::string cls_numtext(double z);

// Chain of a name: h := h * 31 + c over the bytes, modulo 7919.
int qad_hash(const char* name);

// Makes a node; named nodes made at depth 0 are top level (head of their
// chain). Returns the key.
clskey cls_store(int type, const char* name);
clskey cls_newnumber(const char* name, double value);
clskey cls_newstring(const char* name, const std::string& text);
clskey cls_newarray(const char* name);
// A blob of n raw bytes (its data length is n).
clskey cls_newblob(const char* name, const void* bytes, std::size_t n);
// A named key node targeting target (the target is counted).
clskey cls_make_named_keyref(const char* name, clskey target);

clsnode* cls_node(clskey key);  // null for nullkey or a removed node
// Follows key nodes to the value node; *key takes the final key. A cycle of
// key nodes reaches nothing (null, *key nullkey).
clsnode* cls_drill(clskey* key);
// The number of nodes in the store.
std::size_t cls_node_count();

int cls_incref(clskey key);
// Drops one reference; removes the node when its count falls to 0 or below
// (a class type only once it is released).
void cls_unlink(clskey key);
// Removes a node that no one holds (a node with a count of 1 or more stays).
void cls_unlink0(clskey key);

// Top-level lookup of a name: the key or nullkey.
clskey cls_find_top(const char* name);

// Stores element e at 0-based index i (e counted, the old element dropped).
// 4000 when the index needs a capacity beyond the int32 range (nothing
// changes, e is dropped again).
int cls_add_to_array(clsnode* arr, std::int64_t i, clskey e);
clskey cls_array_valuekey(const clsnode* arr, std::int64_t i);
// Array operations by key (0-based indices): 4010 when the key reaches
// nothing, 4020 when it is no array. Push stores at maxdex + 1; pop empties
// the last slot and lowers maxdex by one (holes below are not skipped);
// deleting empties a slot, and when it was the last one maxdex falls to the
// highest non-empty index; an index outside 0..maxdex does nothing, an
// empty slot prints "HI -- nothing to do".
int cls_array_push(clskey arr, clskey e);
int cls_array_pop(clskey arr);
int cls_array_delete_el(clskey arr, std::int64_t i);
// The text of an element: a string's text, a number in %18.0g without
// blanks, "" for anything else (key nodes followed).
std::string cls_array_str(clskey arr, std::int64_t i);
// The first index whose element text is text; -1 when none or no array.
std::int64_t cls_find_str_in_array(clskey arr, const std::string& text);
// The string elements of an array joined into one quoted text: separated by
// blanks, each in double quotes, or in compound quotes when it holds a double
// quote or a parenthesis; the only element of a one-element array stands
// bare unless it needs compound quotes. Other elements are skipped (a blank
// still goes before every element after the first slot). 0, or 912 when the
// text would not fit in size characters (out then holds what fitted);
// 4010/4020 when the key reaches nothing or no array (out empty).
int cls_array_to_qstring(clskey arr, std::string& out, std::size_t size);

// Assignment in place: the value node that t reaches takes the value s, so
// that every holder of t sees it. A target with fewer data bytes than s
// becomes a reference to s when it has room for a key (8 bytes); a smaller
// one is refused: its message, a raised break and 4050 (s removed when no
// one holds it). 0 otherwise.
int cls_rekey(clskey s, clskey t);

// A deep copy of a value (numbers, strings, arrays; key nodes followed).
// nullkey when there is nothing to copy, or when the copy would nest more
// than 5000 deep (then cls_copy_rc() is 4000 until the next copy).
clskey cls_newvalue(clskey src);
int cls_copy_rc();

// The sharing copy: numbers and strings are not copied but shared (the
// source key comes back); arrays and instances are copied structurally with
// their elements and members shared the same way; no "oncopy" runs.
clskey cls_clonevalueref(clskey src);
// A new array holding the same element keys as the array src, references
// among them replaced by their targets; nullkey when src is no array.
clskey cls_copy_array_askeys(clskey src);

// Global objects by name: unlink the key node found at top level; a class
// type is removed when nothing holds it, else released. 4012 when there is
// none.
int cls_unlink_name(const char* name);

// The names of every named top-level node, chain by chain, head first.
std::vector<std::string> cls_toplevel_names(bool classtypes);

// Named nodes made while the depth is above 0 stay below top level.
int cls_depth();
void cls_depth_add(int d);
class cls_depth_raise {
public:
    cls_depth_raise() { cls_depth_add(1); }
    ~cls_depth_raise() { cls_depth_add(-1); }
    cls_depth_raise(const cls_depth_raise&) = delete;
    cls_depth_raise& operator=(const cls_depth_raise&) = delete;
};

// The class types whose definition is under way (a class file loaded
// while another class is defined adds its own): each is held from its
// making until its definition ends, kept or refused.
class cls_defining {
public:
    explicit cls_defining(clskey ct);
    ~cls_defining();
    cls_defining(const cls_defining&) = delete;
    cls_defining& operator=(const cls_defining&) = delete;

private:
    clskey ct_;
};
bool cls_being_defined(clskey ct);

// The text form of a key, "__key(%lx)"; checking a key out makes its text
// acceptable; a key text is valid only while its node lives and is checked out.
std::string cls_keytext(clskey key);
void cls_check_out(clskey key);
bool cls_valid_key(clskey key);
// Reads "__key(hex)" at text: the key and the length read, or 0 (4009 for a
// key text whose node was never checked out).
int cls_ref_to_key(const char* text, clskey* key, std::size_t* len);

// The current object (the instance whose member program runs, or a class
// type's prototype) and its class type.
clskey cls_active();
clskey cls_active_type();
// The source object while the "oncopy" program of a fresh copy runs
// (nullkey otherwise).
clskey cls_oncopy_src();
void cls_set_oncopy_src(clskey key);
// Makes an instance or a class type current (nullkey clears); 4010 or 4013.
int cls_set_active(clskey key);

// The program run before an instance is removed (its "destructor" member).
using cls_destructor_fn = void (*)(clskey instance);
void cls_set_destructor(cls_destructor_fn fn);

// Empties the store (every node freed) and starts it afresh.
void cls_init();
void cls_discard();

}  // namespace talvo
