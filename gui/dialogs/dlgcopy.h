// Copies of dialog objects that keep values only (see dlgcopy.cpp).
#pragma once
#include <string>

#include "engine/lang/class/cls_store.h"

namespace talvo::gui::dialogs {

// A copy of src as the member name of parent, or (parent nullkey) as the
// top-level object name; nullkey on failure, when a top-level copy is
// removed whole.
talvo::clskey dlg_copy_class(talvo::clskey src, talvo::clskey parent, const std::string& name);
// The dialog copied under the first free "_dlg__#" name (into name).
talvo::clskey dlg_copy_resource(talvo::clskey dlg, std::string& name);
// The values of src's object members of class cname (or derived) into the
// members of the same names of dst, made when missing. 0.
int copyClassElementsOfType(talvo::clskey src, talvo::clskey dst, const std::string& cname);
void copy_svector_array_contents(talvo::clskey src, talvo::clskey dst);

}  // namespace talvo::gui::dialogs
