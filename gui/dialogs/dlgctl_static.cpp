// The TEXT, TEXTBOX, GROUPBOX and FRAME controls (no value) and the BUTTON
// control: their creation, member tables and the button's message.
#include "engine/lang/class/cls_access.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgctl_views.h"
#include "gui/dialogs/dlgutil.h"

namespace talvo::gui::dialogs {

namespace {

int align_of(clskey obj) {
    const double a = get_num(obj, "align");
    return a < misval ? static_cast<int>(a) : 0;
}

}  // namespace

cls_intfn btn_actions(const std::string& name) { return ctl_shared_actions(name, true, true); }
cls_intfn txt_actions(const std::string& name) { return ctl_shared_actions(name, true, false); }
cls_intfn textbox_actions(const std::string& name) { return ctl_shared_actions(name, true, false); }
cls_intfn grp_actions(const std::string& name) { return ctl_shared_actions(name, true, false); }
cls_intfn frame_actions(const std::string& name) { return ctl_shared_actions(name, false, false); }

int btn_msg_push(const ctrlinfodf& ci) { return ctl_run_action(ci, "onpush"); }

int create_text(dlg_view& page, clskey obj, int) {
    const std::string label = get_text(obj, "label");
    int p[4];
    if (!ctl_pos_defaults(obj, p, 0, 20)) return 0;
    return ctl_created(obj, createStaticTextControl(page, obj, p[0], p[1] + 4, p[2], p[3] ? 14 : 0, label, align_of(obj)));
}

int create_textbox(dlg_view& page, clskey obj, int) {
    const std::string label = get_text(obj, "label");
    int p[4];
    if (!ctl_pos_defaults(obj, p, 0, 30)) return 0;
    return ctl_created(obj, createTextBoxControl(page, obj, p[0], p[1] + 4, p[2], p[3], label, align_of(obj)));
}

int create_groupbox(dlg_view& page, clskey obj, int) {
    const std::string label = get_text(obj, "label");
    int p[4];
    if (!ctl_get_pos(obj, p)) return 0;
    return ctl_created(obj, createGroupBoxControl(page, obj, p[0], p[1], p[2], p[3], label));
}

int create_frame(dlg_view& page, clskey obj, int) {
    int p[4];
    if (!ctl_get_pos(obj, p)) return 0;
    return ctl_created(obj, createGroupBoxControl(page, obj, p[0], p[1], p[2], p[3] ? p[3] + 1 : 0, ""));
}

int create_button(dlg_view& page, clskey obj, int) {
    const std::string label = get_text(obj, "label");
    int p[4];
    if (!ctl_pos_defaults(obj, p, 80, 20)) return 0;
    const std::string tip = get_text(obj, "tooltip");
    return ctl_created(obj, createBevelButtonControl(page, obj, p[0], p[1] + 1, p[2], p[3] - 1, label, tip));
}

}  // namespace talvo::gui::dialogs
