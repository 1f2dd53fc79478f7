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

// Classes a front end builds itself (the dialog classes of the program with
// windows); both hooks stay empty in the console program.
// createinternalclass: -1 when name is such a class and its class type now
// exists, 0 when it is not one, else a return code; asked before class
// files are looked for. intpgmfind: the routine of a member program of such
// a class (null when none); asked for a class and each superclass before
// the programs written in the command language.
struct cls_frontend_hooks {
    int (*createinternalclass)(const char* name) = nullptr;
    cls_intfn (*intpgmfind)(const std::string& name, const std::string& cname) = nullptr;
};
cls_frontend_hooks& cls_frontend();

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
