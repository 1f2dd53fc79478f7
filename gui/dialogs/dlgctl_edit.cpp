// The EDIT control (plain, numbers-only, limited, password) and the
// edit-with-button base of the BROWSE/FILE and EXP controls: creation, the
// text-change rules and messages, setvalue and the insertion members.
// Lengths count characters and cuts fall on character boundaries.
#include "engine/lang/class/cls_access.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgctl_views.h"
#include "gui/dialogs/dlgutil.h"

namespace talvo::gui::dialogs {

namespace {

constexpr std::size_t kEditBuffer = 512;
constexpr std::size_t kEditButtonBuffer = 499;

// The control's max as a character count, or false when it has none.
bool max_of(clskey obj, std::size_t* n) {
    const double m = get_num(obj, "max");
    if (m >= misval || m < 0) return false;
    *n = static_cast<std::size_t>(m);
    return true;
}

int edit_setvalue(const std::string&) {
    const clskey o = dlg_active();
    ctlview* v = ctl_view(o);
    // With a view the control's max (characters) is the limit.
    std::size_t m = 0;
    const bool by_max = v && max_of(o, &m);
    const int rc = tv_setvalue(v, by_max ? 5399 : kEditBuffer - 1);
    if (rc == 0 && by_max) {
        const clskey val = dlg_member(o, "value");
        const char* s = cls_get_str(val);
        cls_set_str(val, utf8_head(s ? s : "", m));
    }
    if (rc == 111) return dlg_debug("edit_setvalue value not found", 111);
    if (v) {
        edit_msg_en_change(v);
        edit_msg_onchange(ctl_record(o));
    }
    return rc;
}

int edit_insertion(int mode, const char* who) {
    const clskey o = dlg_active();
    ctlview* v = ctl_view(o);
    const int rc = tv_insert_text(mode, v, kEditBuffer);
    if (rc == 111) return dlg_debug(std::string(who) + " value not found", 111);
    if (rc == 0 && v) edit_msg_en_change(v);
    return rc;
}

int edit_smartinsert(const std::string&) { return edit_insertion(0, "edit_smartinsert"); }
int edit_insert(const std::string&) { return edit_insertion(1, "edit_insert"); }
int edit_prepend(const std::string&) { return edit_insertion(2, "edit_prepend"); }
int edit_append(const std::string&) { return edit_insertion(3, "edit_append"); }

int editbutton_insertion(int mode, const char* who, std::size_t limit) {
    const clskey o = dlg_active();
    dlg_view* v = ctl_anyview(o);
    const int rc = tv_insert_text(mode, v, limit);
    if (rc == 111) return dlg_debug(std::string(who) + " value not found", 111);
    if (rc == 0 && v) editbutton_msg_en_change(v);
    return rc;
}

}  // namespace

cls_intfn edit_actions(const std::string& name) {
    if (cls_intfn f = ctl_shared_actions(name, true, true)) return f;
    if (name == "setvalue") return edit_setvalue;
    if (name == "smartinsert") return edit_smartinsert;
    if (name == "insert") return edit_insert;
    if (name == "prepend") return edit_prepend;
    if (name == "append") return edit_append;
    return nullptr;
}

int edit_msg_onchange(const ctrlinfodf& ci) {
    const clskey val = dlg_member(ci.cck, "value");
    if (val == nullkey) return 0;
    ctlview* v = ctl_view(ci.cck);
    if (v) cls_set_str(val, utf8_cut_bytes(v->edit_text(), kEditBuffer - 1));
    return ctl_run_action(ci, "onchange");
}

int edit_msg_en_change(dlg_view* dv) {
    auto* v = dynamic_cast<ctlview*>(dv);
    if (!v) return 0;
    const ctrlinfodf ci = ctl_record(v->control_object());
    std::size_t m = 0;
    if (max_of(ci.cck, &m)) {
        const std::string t = v->edit_text();
        if (utf8_chars(t) > m) v->set_edit_text(utf8_head(t, m));
    }
    if (get_num(ci.cck, "numonly") == 1) {
        if (!numonly_accepts(utf8_cut_bytes(v->edit_text(), kEditBuffer - 1))) {
            v->set_edit_text(get_text(ci.cck, "value"));
            return 0;
        }
    }
    return edit_msg_onchange(ci);
}

int create_edit(dlg_view& page, clskey obj, int) {
    std::string value = get_text(obj, "value");
    int p[4];
    if (!ctl_pos_defaults(obj, p, 0, 20)) return 0;
    const std::string tip = get_text(obj, "tooltip");
    std::size_t m = 0;
    if (max_of(obj, &m) && utf8_chars(value) > m) {
        value = utf8_head(value, m);
        declare_or_set_str(obj, "value", value);
    }
    const bool password = get_num(obj, "password") == 1;
    return ctl_created(obj, createEditControl(page, obj, p[0], p[1] + 1, p[2], p[3], value, tip, password));
}

// --- edit with button

int create_editbutton(dlg_view& page, clskey obj, int, int, int ydef) {
    const std::string label = get_text(obj, "label"), value = get_text(obj, "value");
    int p[4];
    if (!ctl_pos_defaults(obj, p, 0, ydef)) return 0;
    const std::string tip = get_text(obj, "tooltip");
    const bool browse = getctrltypefromkey(obj) == 12;
    ctlview* v = browse ? createBrowseControl(page, obj, p[0], p[1] + 1, p[2], p[3] - 1, label, value, tip)
                        : createEditButtonControl(page, obj, p[0], p[1] + 1, p[2], p[3] - 1, label, value, tip);
    return ctl_created(obj, v);
}

int editbutton_msg_onchange(const ctrlinfodf& ci) {
    const clskey val = dlg_member(ci.cck, "value");
    if (val == nullkey) return 0;
    if (dlg_view* v = ctl_anyview(ci.cck)) {
        std::string t;
        v->string_value(&t);
        cls_set_str(val, utf8_cut_bytes(t, kEditButtonBuffer - 1));
    }
    return ctl_run_action(ci, "onchange");
}

int editbutton_msg_en_change(dlg_view* v) { return v ? editbutton_msg_onchange(ci_from_view(v, true)) : 0; }

int editbutton_msg_push(const ctrlinfodf& ci) { return ctl_run_action(ci, "onchange"); }

int editbutton_setvalue(std::size_t limit) {
    const int rc = tv_setvalue(ctl_anyview(dlg_active()), limit > 0 ? limit - 1 : 0);
    return rc == 111 ? dlg_debug("editbutton_setvalue value not found", 111) : rc;
}

int editbutton_smartinsert(std::size_t limit) { return editbutton_insertion(0, "editbutton_smartinsert", limit); }
int editbutton_insert(std::size_t limit) { return editbutton_insertion(1, "editbutton_insert", limit); }
int editbutton_prepend(std::size_t limit) { return editbutton_insertion(2, "editbutton_prepend", limit); }
int editbutton_append(std::size_t limit) { return editbutton_insertion(3, "editbutton_append", limit); }

}  // namespace talvo::gui::dialogs
