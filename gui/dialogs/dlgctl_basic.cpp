// The control kinds of check boxes, radio buttons, texts, text boxes, group
// boxes, frames, buttons, edit fields and spinners: their creation
// functions and member tables registered with the dialog runtime.
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgviews.h"

namespace talvo::gui::dialogs {

void install_control_views_basic() {
    static const struct {
        int kind;
        const char* cname;
        create_control_fn create;
        member_table_fn table;
    } kinds[] = {
        {1, "d_checkbox", create_checkbox, chk_actions}, {2, "d_button", create_button, btn_actions},
        {3, "d_text", create_text, txt_actions},         {4, "d_radio", create_radio, rad_actions},
        {5, "d_groupbox", create_groupbox, grp_actions}, {6, "d_edit", create_edit, edit_actions},
        {11, "d_spinner", create_spinner, spinner_actions}, {14, "d_frame", create_frame, frame_actions},
        {18, "d_textbox", create_textbox, textbox_actions},
    };
    for (const auto& k : kinds) {
        register_control_kind(k.kind, k.create);
        register_member_table(k.cname, k.table);
    }
}

}  // namespace talvo::gui::dialogs
