// The built-in dialog classes: the class types of dialogs, pages, controls,
// standard buttons, properties and child links, built on demand when the
// class system asks for one, and the tables of their member programs.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/lang/class/class_cmd.h"
#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/dialogs/dlgwin.h"

namespace talvo::gui::dialogs {

namespace {

// The recipe for one class type. Both lists go unchanged to cls_make_internal_class, and supers
// holds class names, not keys.
struct class_def {
    std::vector<cls_member_spec> members;
    std::vector<const char*> supers;
};

// The table is filled once, by the lambda that runs on the first call. Later calls return the same
// map, so references and iterators into it stay valid.
const std::map<std::string, class_def>& class_defs() {
    static const std::map<std::string, class_def> defs = [] {
        std::map<std::string, class_def> d;
        const cls_member_spec value_num{cls_double, "value", 0};
        const cls_member_spec value_str{cls_string, "value", 0};
        // Check boxes, radio buttons and spinners take this spec, with misval in place of 0, so a
        // control without a value can be told from one that is off or at zero.
        const cls_member_spec value_mis{cls_double, "value", misval};
        // An empty entry still counts: the lookup tells a known class without members from an
        // unknown name by whether the key is present.
        d["d_property"] = {};
        d["d_persistent"] = {};
        d["d_boolean"] = {{value_num}, {"d_property"}};
        d["d_double"] = {{value_num}, {"d_property"}};
        d["d_string"] = {{value_str}, {"d_property"}};
        d["d_svector"] = {{{cls_array, "values", 0}, {cls_double, "size", 0}, {cls_double, "position", 0}},
                          {"d_property"}};
        // The persistent variants add no members of their own. For example, d_pdouble lists
        // d_double as a superclass, and that is where the value member is declared.
        d["d_pboolean"] = {{}, {"d_persistent", "d_boolean"}};
        d["d_pdouble"] = {{}, {"d_persistent", "d_double"}};
        d["d_pstring"] = {{}, {"d_persistent", "d_string"}};
        d["d_psvector"] = {{}, {"d_persistent", "d_svector"}};
        d["d_control"] = {{{cls_double, "disabled", 0}, {cls_double, "hidden", 0}}, {}};
        for (const char* c : {"d_browse", "d_color", "d_combobox", "d_edit", "d_exp", "d_listbox", "d_varlist"})
            d[c] = {{value_str}, {"d_control"}};
        for (const char* c : {"d_checkbox", "d_radio", "d_spinner"}) d[c] = {{value_mis}, {"d_control"}};
        for (const char* c : {"d_button", "d_frame", "d_groupbox", "d_text", "d_textbox"}) d[c] = {{}, {"d_control"}};
        d["d_child"] = {{{cls_string, "_dlg_rsrcname", 0}}, {}};
        d["d_child_cnt"] = {{value_num}, {"d_child"}};
        d["d_parent"] = {{{cls_string, "_dlg_rsrcname", 0}}, {"d_persistent"}};
        d["d_position"] = {{{cls_double, "xloc", 0}, {cls_double, "yloc", 0}}, {"d_persistent"}};
        d["d_dialog"] = {};
        d["d_rsrcbtn"] = {};
        d["d_resource"] = {};
        // The one class here whose name does not start with d, which is why both entry functions
        // also let names starting with o through.
        d["odbc__info"] = {{{cls_array, "TABLE", 0}, {cls_array, "VARIABLES", 0}}, {}};
        return d;
    }();
    return defs;
}

int do_nothing(const std::string&) { return 0; }

// The default members: "new" and "destructor" do nothing.
cls_intfn default_members(const std::string& name) {
    return name == "new" || name == "destructor" ? do_nothing : nullptr;
}

// Finds the program for member name of class cname, or null when there is none. The first-letter
// test turns away other classes before any table is searched.
cls_intfn dialog_intpgmfind(const std::string& name, const std::string& cname) {
    if (cname.empty() || (cname[0] != 'd' && cname[0] != 'o')) return nullptr;
    // A registered table has the final word: when it returns null for a member, the built-in
    // choices below are not tried.
    if (const member_table_fn t = member_table(cname)) return t(name);
    if (cname == "d_resource" || cname == "d_dialog") return dlg_actions(name);
    if (cname == "d_control") return control_actions(name);
    if (cname == "d_child") return child_actions(name);
    if (cname == "d_parent") return parent_actions(name);
    if (cname == "d_boolean" || cname == "d_pboolean") return boolean_actions(name);
    if (cname == "d_double" || cname == "d_pdouble") return double_actions(name);
    if (cname == "d_string" || cname == "d_pstring") return string_actions(name);
    if (cname == "d_svector") return svector_actions(name);
    // These classes have no programs beyond the defaults: "new" on d_position gives do_nothing,
    // any other member except "destructor" gives null.
    static const char* const plain[] = {"d_rsrcbtn", "d_position", "d_child_cnt", "d_property", "d_persistent",
                                        "odbc__info"};
    for (const char* p : plain)
        if (cname == p) return default_members(name);
    return nullptr;
}

}  // namespace

// Returns 0 for a name that is not in the table, otherwise the result of cls_make_internal_class.
// Null has to be rejected first, because the lookup builds a std::string from name; an empty name
// fails the letter test.
int cls_createinternalclass(const char* name) {
    if (name == nullptr || (name[0] != 'd' && name[0] != 'o')) return 0;
    const auto& defs = class_defs();
    const auto it = defs.find(name);
    if (it == defs.end()) return 0;
    return cls_make_internal_class(name, it->second.members, it->second.supers);
}

// Puts both functions into the class system's hooks, replacing whatever was there. Calling it
// again stores the same pointers.
void install_dialog_classes() {
    cls_frontend().createinternalclass = cls_createinternalclass;
    cls_frontend().intpgmfind = dialog_intpgmfind;
}

}  // namespace talvo::gui::dialogs
