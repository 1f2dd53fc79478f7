// The control kinds of list boxes, combo boxes, variable lists, colour
// pickers, file browsers and expression builders: their creation functions,
// member tables, the setposition offset of combo boxes, and the entries
// that the Variables window and the edit-button, browse and colour views
// call.
#include "gui/dialogs/listctl_kinds.h"
#include "engine/lang/class/cls_access.h"
#include "gui/dialogs/dlgctl_views.h"
#include "gui/dialogs/dlgviews.h"

namespace talvo::gui::dialogs {

void install_control_views_lists() {
    register_control_kind(7, create_listbox);
    register_control_kind(8, create_combobox);
    register_control_kind(9, create_cpic);
    register_control_kind(10, create_varlist);
    register_control_kind(12, create_browse);
    register_control_kind(13, create_exp);
    register_member_table("d_listbox", listb_actions);
    register_member_table("d_combobox", combob_actions);
    register_member_table("d_color", cpic_actions);
    register_member_table("d_varlist", vl_actions);
    register_member_table("d_browse", browse_actions);
    register_member_table("d_exp", exp_actions);
    ctl_kind_row(8).setpos_dy_fn = [](clskey obj) { return get_num(obj, "dropdown") == 1 ? 0 : 1; };
    vw_target_entries().vl_onwm_setfocus = vl_onwm_setfocus;
    vw_target_entries().exp_onwm_setfocus = exp_onwm_setfocus;
    editbutton_entries& e = editbutton_hooks();
    e.exp_dialog = exp_dialog;
    e.exp_msg_push = exp_msg_push;
    e.browse_for_file = browse_for_file;
    e.browse_setpath = [](const ctrlinfodf& ci, const std::string& text) { return browse_setpath(ci, text.c_str()); };
    e.cpic_msg_push = cpic_msg_push;
}

}  // namespace talvo::gui::dialogs
