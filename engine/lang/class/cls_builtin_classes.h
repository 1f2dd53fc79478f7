// The member programs built into the classes style, grid and null: the
// member lookup of a class asks cls_intpgmfind before the programs stored
// with the class. A routine runs with its object current and takes the rest
// of the calling line; a text result is posted as the class return value.
#pragma once

#include <string>

#include "engine/lang/class/cls_store.h"

namespace talvo {

using cls_intfn = int (*)(const std::string& line);

// The routine of member name in the built-in class cname, or null.
cls_intfn cls_intpgmfind(const std::string& name, const std::string& cname);
cls_intfn cls_style(const std::string& name);
cls_intfn cls_grid(const std::string& name);
cls_intfn cls_null(const std::string& name);

// The style machinery on the current object. Codes are reported; -1 from
// setstyle_wrk and setstyle_remake: the named style was not found.
int setstyle_ic(const std::string& text);
int setstyle_wrk(const std::string& name);
int setstyle_remake(const std::string& name, const char* styles, const char* refs);
int setstyle_tryscheme(const std::string& text, int rc);
int us_restyle_ic(double n);
int us_reset_attrib_ic(clskey style, const std::string& attrib);
int us_shift_at_ic(const std::string& path, const std::string& name, double value);

// The notes (printed at the input level; codes unchanged).
void setstyle_msg(const std::string& cname);
void us_restyle_msg(double n, const std::string& cname);
void us_reset_attrib_msg(const char* why);

}  // namespace talvo
