// The lists of list and combo boxes: LIST blocks by name, or built-in
// lists (matrices, scalars, globals, value labels, e() words, graphs, the
// graph style families) filled from the state of the system into string
// arrays of the dialog's resource object.
#pragma once
#include <string>

#include "engine/lang/class/cls_store.h"

namespace talvo::gui::dialogs {

// Builds the list of a control; the specifications are rewritten to the
// names of the arrays (or of the LIST block) the control binds to.
int cr_lists(talvo::clskey rsrc, std::string& contents, std::string& values);
// Refills a built-in list in the arrays the control already has.
int cr_rebuild_list(talvo::clskey rsrc, const std::string& contents_spec, const std::string& values_spec,
                    const std::string& contents_arr, const std::string& values_arr);
// cr_lists for a control built again: its own arrays, named by contents_arr
// and values_arr, are refilled instead of new ones being made.
int cr_relist(talvo::clskey rsrc, std::string& contents, std::string& values, const std::string& contents_arr,
              const std::string& values_arr);
// Declares the first free array member prefix0 .. prefix299: 0, or 1001.
int cr_unqlist(talvo::clskey rsrc, talvo::clskey* arr, const char* prefix, std::string& name);

}  // namespace talvo::gui::dialogs
