// Access to class objects for code outside the class commands: global
// instances made by name, members declared as new instances, members
// emptied, strings set so that every holder of the key sees them, and the
// string or number a path names.
#pragma once

#include <string>

#include "engine/lang/cls_store.h"

namespace talvo {

// A new instance of class cname (found or loaded, its "new" program run)
// held by the global name; *out (when given) the global's key node. 4031
// (reported with the name) when the name exists; 4018 when the class
// cannot be had; "new"'s own code.
int cls_new_global_instance(const char* name, const char* cname, clskey* out);
// Declares in the instance obj a member (cut to 32 characters) holding a
// new instance of class cname whose "new" program has run; *out (when
// given) the instance. 4010 or 4005 (reported) for an obj that reaches no
// instance.
int cls_declare_class(clskey obj, const std::string& member, const char* cname, clskey* out);
// Empties the member at path of the instance obj: a reference member drops
// its value and holds the null key; an array slot gets the null key. 4010,
// 4005, 4012 and 4028 reported.
int cls_nullout_attrib(clskey obj, const std::string& path);
// Sets a string node: a text with room in the node is written in place;
// a longer one is made anew and taken in place (cls_rekey). 4005 when the
// key reaches no string.
int cls_set_str(clskey key, const std::string& text);
// The string node, or the number node, a path such as ".obj.member" names
// (*key, when given, its key); null when the path reaches nothing of that
// type.
clsnode* cls_string_at(const std::string& path, clskey* key = nullptr);
clsnode* cls_number_at(const std::string& path);

}  // namespace talvo
