// Access to class objects for code outside the class commands: members
// declared in one object, keys found by name, numbers, strings, blobs and
// array elements read and written (so that every holder of a key sees the
// change), objects made and renamed, key texts, and the string or number a
// path names. Codes said to be reported are printed before they return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/lang/class/cls_store.h"

namespace talvo {

// --- members of one object (dynamic members; 4010 reported when obj
// reaches nothing, 4005 when it is no instance; a second value of one name
// makes the member an array)
int cls_declare_num(clskey obj, const std::string& member, double value);
int cls_declare_str(clskey obj, const std::string& member, const std::string& text);
int cls_declare_blob(clskey obj, const std::string& member, const void* bytes, std::size_t n);
int cls_declare_array(clskey obj, const std::string& member);
// A member (cut to 32 characters) holding a new instance of class cname
// whose "new" program has run; *out (when given) the instance. A pending
// class return value is cleared once the class is found (the _int form
// clears it only when "new" fails).
int cls_declare_class(clskey obj, const std::string& member, const char* cname, clskey* out);
int cls_declare_class_int(clskey obj, const std::string& member, const char* cname, clskey* out);
// An existing value added as a member (cut to 32 characters).
int cls_assign_class(clskey obj, const std::string& member, clskey value);

// --- finding keys (nullkey when there is none)
clskey cls_keyofnm(const std::string& path);                       // a global path
clskey cls_keyofnm_lscope(const std::string& path, clskey key);    // as references in text
clskey cls_keyofnm_inclass(clskey obj, const std::string& member); // the member's slot
clskey cls_keyofnm_findbelow(clskey key, const std::string& path); // walked from key
// cls_keyofnm_lscope's key in the one process-wide exposed key.
clskey* cls_keyofname(const std::string& path);
// The reference at the tokenizer (periods skipped), as cls_keyofname.
clskey* cls_parsename();

// --- reading (key nodes followed)
double cls_get_num(clskey key);            // missing unless a double
const char* cls_get_str(clskey key);       // null unless a string
// The member's text; the empty text when there is no such string member.
const char* get_str(clskey obj, const std::string& member);
// The bytes of a blob (its length is cls_len) and, when type is given, the
// node's type; null unless a blob.
const unsigned char* cls_get_blob(clskey key, int* type = nullptr);
int cls_type(clskey key);                  // 0 when the key reaches nothing
std::size_t cls_len(clskey key);
std::string cls_classnm(clskey key);       // class name of an instance or class type
// 1 when the object's class (or the class of the global instance named
// cname) is cname or derives from it.
int cls_isofclass(clskey key, const std::string& cname);
clskey cls_arr_key(clskey arr, std::int64_t i);                    // 0-based
std::int64_t cls_arrindexof(clskey arr, const std::string& text);  // -1 when none
std::int64_t cls_arr_nels(clskey key);     // highest used index; -1
clskey cls_instance_arr(clskey key);
clskey cls_dynamic_arr(clskey key);
clskey cls_classattrib_arr(clskey key);

// --- writing (4005 returned for a node of another kind; 4052 for a value
// of 2^25 bytes or more, which a node cannot hold)
int cls_set_num(clskey key, double value);
// A text with room in the node is written in place; a longer one is made
// anew and taken in place (cls_rekey), so every holder sees it.
int cls_set_str(clskey key, const std::string& text);
// Fewer bytes than the node holds are written over its start (its length
// kept); more are made anew and taken in place.
int cls_set_blob(clskey key, const void* bytes, std::size_t n);
// An element of the same kind is set as above; otherwise a new value is
// stored at i (what the slot held dropped). 4010, 4020 and 4000 returned.
int cls_arr_setnum(clskey arr, std::int64_t i, double value);
int cls_arr_setstr(clskey arr, std::int64_t i, const std::string& text);
int cls_arr_setblob(clskey arr, std::int64_t i, const void* bytes, std::size_t n);
int cls_arr_push_str(clskey arr, const std::string& text);

// --- objects
// A new instance of class cname (found or loaded, its "new" program run)
// held by the global name, in front of any node of that name; *out (when
// given) the global's key node. Without replace an existing name is 4031
// (reported with the name); 4018 when the class cannot be had; "new"'s own
// code.
int cls_new_instance(clskey* out, const char* name, const char* cname, bool replace);
// The global instance of that name, made as above when absent.
int cls_get_instance(clskey* out, const char* name, const char* cname, bool replace);
// An unnamed new instance whose "new" program has run (no one holds it).
int cls_create_noname(const char* cname, clskey* out);
// The global oldname's value held by newname instead; 4012 reported.
int cls_rename_top(const char* newname, const char* oldname);
// Empties the member at path of the instance obj: a reference member drops
// its value and holds the null key; an array slot gets the null key. 4010,
// 4005, 4012 and 4028 reported.
int cls_nullout_attrib(clskey obj, const std::string& path);

// --- key texts and value texts
// "__key(hex)" after optional blanks, checked out: 0, else 4009 and nullkey.
int ref_to_key(clskey* out, const char* text);
std::string key_to_ref(clskey key);                           // "__key(%lx)", checked out
std::string key_to_ref_array(clskey key, std::int64_t i);     // "[i+1]" after it; i < 0 none
std::string key_to_Kstr(clskey key);                          // "K%lx"
std::string key_to_str(clskey key);                           // "%lx"
// The value text of a node for listings, at most width - 1 characters: a
// double in the display format %<width>.0g, a string its text, an instance
// its class name, a key node its target's key, an array "maxdex=#", a blob
// "(blob) " and its first four bytes (fewer when it holds fewer) as an
// unsigned hexadecimal number and "...".
std::string data_to_str(const clsnode& n, int width);
// The data of a node as text (_cls _dmm): a double's number, or a string's
// or blob's bytes up to the first NUL and never past its data length; keys
// and records (instances, class types, arrays) give the empty text.
std::string cls_data_text(const clsnode& n);
// The string node, or the number node, a path such as ".obj.member" names
// (*key, when given, its key); null when the path reaches nothing of that
// type.
clsnode* cls_string_at(const std::string& path, clskey* key = nullptr);
clsnode* cls_number_at(const std::string& path);

}  // namespace talvo
