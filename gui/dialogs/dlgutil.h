// Members of dialog objects set whether or not they exist yet: a member
// that exists takes the value in place (every holder sees it), a missing
// one is declared; object members are reused when of the class asked for.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/lang/class/cls_store.h"

namespace talvo::gui::dialogs {

int declare_or_set_str(talvo::clskey obj, const std::string& member, const std::string& text);
int declare_or_set_num(talvo::clskey obj, const std::string& member, double value);
int declare_or_set_blob(talvo::clskey obj, const std::string& member, const void* bytes, std::size_t n);
// The member object of class cname, declared (its "new" run) when missing;
// 4015 for a member of another class, 4018 for one that is no object.
int declare_or_get_class(talvo::clskey obj, const std::string& member, const char* cname, talvo::clskey* out);
// The instance a key reaches (key nodes followed); nullkey when none.
talvo::clskey drilled(talvo::clskey key);
// The object members of an object (drilled), in member order: name and
// instance.
std::vector<std::pair<std::string, talvo::clskey>> object_members(talvo::clskey obj);

void install_dialog_classes();

// With set debug on, text and a line end at the error level; rc.
int dlg_debug(const std::string& text, int rc);
// The active object (whose member program runs) and a member of an object.
talvo::clskey dlg_active();
talvo::clskey dlg_member(talvo::clskey obj, const std::string& name);
// A number as "%g"; a text cut to n characters.
std::string dlg_gnum(double z);
std::string dlg_cut(std::string s, std::size_t n = 5399);

}  // namespace talvo::gui::dialogs
