// Class references and what they run: the lookup of object paths (members,
// array elements, key texts), the built-in member programs, the creators,
// member programs of classes run with their object current, and the values
// of right-hand sides (literals, initializers, expressions, references).
#pragma once

#include <cstdint>
#include <string>

#include "engine/lang/class/cls_store.h"

namespace talvo {

// The outcome of a reference: nothing, a number, a text or an object key.
// fresh: the key names a value just made that no one holds yet (an
// assignment may take it in place); a reference to an existing object is
// not fresh.
struct clsresult {
    int kind = 0;  // 0 none, 1 number, 2 text, 3 key
    double num = 0.0;
    std::string str;
    clskey key = nullkey;
    bool fresh = true;
};

// Where a lookup went: the node reached (key nodes followed), the slot
// through which it was reached (a key node with dex -1, or an array and a
// 0-based index), the array whose missing element the path named, and the
// part of the path left unresolved.
struct clslookup {
    clskey key = nullkey;
    clskey slot = nullkey;
    std::int64_t dex = -1;
    clskey arr_target = nullkey;
    std::int64_t arr_index = -1;
    std::string rest;
    int rc = 0;  // an index that could not be evaluated
};

// Walks path from node start (members, "[exp]" indices).
void cls_find_below(const std::string& path, clskey start, clslookup* out);
// The global lookup: the first name among top-level nodes or a key text.
void cls_find_w_lastname(const std::string& path, clslookup* out);
// The lookup of references in command-language text: below the current
// object first, where a one-name path that is no member is not found at
// all; otherwise globally. True (and out->key set) only when the whole path
// was resolved.
bool cls_find(const std::string& path, clslookup* out);
// The lookup of assignment targets: below the current object first (unless
// global), then globally. True when the whole path was resolved or it named
// a missing array element.
bool cls_findref(const std::string& path, bool global, clslookup* out);

// Resolves and runs a class reference (the text without its leading period,
// followed by arguments). 0 or a return code (reported).
int cls_runcmd(const std::string& text, clsresult* out);
// Runs a reference (periods before it skipped) with the object key made
// current, the previous one restored and a pending class return value
// cleared afterwards; its result is dropped. 4010 when key reaches nothing,
// 4013 when it is no instance or class type; else the reference's code.
int cls_pgm_newactive(const std::string& text, clskey key);
// Removes a result's object when no one holds it.
void cls_drop_result(const clsresult& r);
// The text of a result as a macro sees it.
std::string cls_result_text(const clsresult& r);

// Runs the member program name of obj with args; -1 when there is none.
int cls_run_memberpgm(const std::string& name, const std::string& args, clskey obj,
                      clsresult* out);

// A right-hand side (the text after "=" or ":"): wanted type (0 any) and,
// for instances, the class type the value must be of. declaring: an empty
// text gives the type's default. The value's key (nullkey for NULLKEY); 0 or
// a reported code.
int cls_create_rvalue(const std::string& rhs, int wanted, clskey ctype, bool declaring, clskey* out,
                      bool* fresh);
// "{a, b, ...}" as a new array; 0 or a reported code (4030 when malformed).
int cls_array_initializer(const std::string& text, clskey* out);
// "     may not assign <from> to <to>" after the message of 4027.
int cls_incompatible(int from, int to);

// Member look-up in an instance or class type: the slot holding the member
// (a key node, or an array with index) and the value key; false when absent.
bool cls_find_member(clskey obj, const std::string& name, clskey* slot, std::int64_t* dex,
                     clskey* value);
// Adds v to instance o as the dynamic member name (the class name when
// empty); a second value of one name makes the member an array. The
// reference made ("name" or "name[j]") into *ref. 0 or a reported code (v
// is dropped on failure).
int cls_add_dynamic_attrib(clskey o, clskey v, std::string name, std::string* ref);

// A new instance of a class type (its prototype's copy); no program runs.
clskey cls_prototype_copy(clskey ctype);
// 1 when ctype is wanted or derives from it.
bool cls_type_is_of_type(clskey ctype, clskey wanted);
// The class type of an instance or the class type itself, else nullkey.
clskey cls_typeof(clskey obj);

// Text without surrounding blanks; a character of a name.
std::string cls_trim(const std::string& s);
bool cls_namechar(char c);

// The change-log level (0 off, 1 on, 2 allon).
int& cls_log_level();
// The running state of class references: set while a reference is
// evaluated for a macro or an expression.
struct clsrundf {
    bool cls_macro_expanding = false;
};
extern clsrundf clsrun;

// Inspection (cls_inspect.cpp): the data length of a node; the r() values
// of the node at path (4012 when there is none); the printed report of an
// instance or class type (4014 for anything else). 0 or a code.
std::size_t cls_data_length(const clsnode& n);
int cls_inspect(const std::string& path);
int cls_inspect_class(const std::string& path);

// --- object command lines (a line that begins with a period) -----------------
// One command line that begins with a period (text from the period on):
// an assignment, a typed or untyped declaration of a global, or a
// reference run. 0 or a reported code.
int cls_clscmd_line(const std::string& line);
// A line that declares a new global (typed or untyped).
int cls_new_value(const std::string& text);
// An assignment "target = value" or "target : value"; -1 when the target
// does not exist.
int cls_modify(const std::string& line);
// Records the line in its object's change log when logging is on.
void cls_check_log(const std::string& line);

}  // namespace talvo
