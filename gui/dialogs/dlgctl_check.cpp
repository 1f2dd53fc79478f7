// The CHECKBOX and RADIO controls: their messages (value stored, the
// guarded onclickon/onclickoff actions), seton and setoff, their member
// tables, and their creation with the radio group being formed.
#include <cstring>

#include "engine/lang/class/cls_access.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgctl_views.h"
#include "gui/dialogs/dlgutil.h"

namespace talvo::gui::dialogs {

namespace {

// The radio group open while a page's controls are created.
struct radio_group_state {
    bool open = false;
    clskey first = nullkey;
    double on_number = 0;
    ctlview* group_view = nullptr;
    ctlview* on_view = nullptr;
};
radio_group_state& rgroup() {
    static radio_group_state g;
    return g;
}

int check_message(const ctrlinfodf& ci, bool on) {
    tv_check_dlg_button(ci.hc ? ci : ctl_record(ci.cck), on ? 1 : 0);
    const clskey val = dlg_member(ci.cck, "value");
    if (val == nullkey) return 0;
    cls_set_num(val, on ? 1 : 0);
    return ctl_run_action(ci, on ? "onclickon" : "onclickoff", on ? "chk_msg_clickon" : "chk_msg_clickoff");
}

int radio_message(const ctrlinfodf& ci, bool on) {
    const clskey val = dlg_member(ci.cck, "value");
    if (val == nullkey) return 0;
    cls_set_num(val, on ? 1 : 0);
    return ctl_run_action(ci, on ? "onclickon" : "onclickoff", on ? "rad_msg_clickon" : "rad_msg_clickoff");
}

int chk_set(bool on) {
    const clskey o = dlg_active();
    const clskey val = dlg_member(o, "value");
    if (val == nullkey) return dlg_debug(on ? "chk_seton value not found" : "chk_setoff value not found", 111);
    if (int rc = cls_set_num(val, on ? 1 : 0)) return rc;
    if (ctl_anyview(o)) check_message(ctl_record(o), on);
    return 0;
}

int chk_seton(const std::string&) { return chk_set(true); }
int chk_setoff(const std::string&) { return chk_set(false); }

// The key held in a radio's firstkey.
clskey first_radio(clskey obj) {
    const clskey b = dlg_member(obj, "firstkey");
    if (b == nullkey || cls_type(b) != cls_blob || cls_len(b) != sizeof(clskey)) return nullkey;
    clskey k = nullkey;
    std::memcpy(&k, cls_get_blob(b), sizeof k);
    return drilled(k);
}

int rad_seton(const std::string&) {
    const clskey o = dlg_active();
    const clskey val = dlg_member(o, "value");
    if (val == nullkey) return dlg_debug("rad_seton value not found", 111);
    if (int rc = cls_set_num(val, 1)) return rc;
    if (dlg_member(o, "firstkey") == nullkey) return dlg_debug("rad_seton firstkey not found", 111);
    const clskey f = first_radio(o);
    if (f == nullkey || dlg_member(f, "first") == nullkey) return dlg_debug("rad_seton first not found", 111);
    if (dlg_member(f, "last") == nullkey) return dlg_debug("rad_seton last not found", 111);
    if (dlg_view* v = ctl_anyview(o)) v->press("", "");
    return 0;
}

}  // namespace

cls_intfn chk_actions(const std::string& name) {
    if (cls_intfn f = ctl_shared_actions(name, true, false)) return f;
    if (name == "seton") return chk_seton;
    if (name == "setoff") return chk_setoff;
    return nullptr;
}

cls_intfn rad_actions(const std::string& name) {
    if (cls_intfn f = ctl_shared_actions(name, true, false)) return f;
    return name == "seton" ? rad_seton : nullptr;
}

namespace {

// A number member declared or set; false on failure.
bool put_num(clskey obj, const char* name, double z) { return declare_or_set_num(obj, name, z) == 0; }
bool put_key(clskey obj, const char* name, clskey k) { return declare_or_set_blob(obj, name, &k, sizeof k) == 0; }

}  // namespace

int chk_msg_clickon(const ctrlinfodf& ci) { return check_message(ci, true); }
int chk_msg_clickoff(const ctrlinfodf& ci) { return check_message(ci, false); }
int rad_msg_clickon(const ctrlinfodf& ci) { return radio_message(ci, true); }
int rad_msg_clickoff(const ctrlinfodf& ci) { return radio_message(ci, false); }

void update_check_state(const ctrlinfodf& ci) {
    const clskey val = dlg_member(ci.cck, "value");
    if (val == nullkey) return;
    ctl_apply_flags(ci.cck, ctl_anyview(ci.cck));
    check_message(ci, cls_get_num(val) == 1);
}

void ctl_page_done() { rgroup() = radio_group_state{}; }

int create_checkbox(dlg_view& page, clskey obj, int) {
    const std::string label = get_text(obj, "label");
    int p[4];
    if (!ctl_pos_defaults(obj, p, 0, 20)) return 0;
    const bool box = get_num(obj, "groupbox") == 1;
    const std::string tip = get_text(obj, "tooltip");
    ctlview* v = box ? createCheckBoxGroupBoxControl(page, obj, p[0], p[1] - 2, p[2], p[3] ? p[3] + 2 : 0, label, tip, 0)
                     : createCheckBoxControl(page, obj, p[0], p[1] + 3, p[2], 14, label, tip, 0);
    if (!v) return 0;
    update_check_state(ctl_record(obj));
    return 1;
}

int create_radio(dlg_view& page, clskey obj, int number) {
    radio_group_state& g = rgroup();
    const std::string label = get_text(obj, "label");
    int p[4];
    if (!ctl_pos_defaults(obj, p, 0, 20)) return 0;
    const std::string tip = get_text(obj, "tooltip");
    const double loc = get_num(obj, "loc");
    if (loc >= misval) return 0;
    const clskey self = drilled(obj);
    ctlview* v = nullptr;
    if (loc == 1) {
        if (g.open) return 0;
        if (!put_key(self, "firstkey", self) || !put_num(self, "first", number)) return 0;
        g = radio_group_state{};
        g.open = true;
        g.first = self;
        g.on_number = number;
        v = createRadioControl(page, obj, nullptr, p[0], p[1] + 3, p[2], 14, label, tip, 0);
        g.group_view = v;
    } else {
        if (!g.open) return 0;
        if (!put_key(self, "firstkey", g.first)) return 0;
        if (get_num(self, "value") == 1) g.on_number = number;
        if (loc == 3 && !put_num(g.first, "last", number)) return 0;
        v = createRadioControl(page, obj, g.group_view, p[0], p[1] + 3, p[2], 14, label, tip, 0);
    }
    if (!v) return 0;
    if (g.on_number == number) {
        radio_select(v);
        g.on_view = v;
    } else {
        rad_msg_clickoff(ctl_record(self));
    }
    if (loc == 3) {
        if (dlg_member(g.first, "first") == nullkey) return 0;
        ctlview* on = g.on_view;
        ctl_page_done();
        if (on) rad_msg_clickon(ci_from_view(on, true));
    }
    ctl_apply_flags(obj, v);
    return 1;
}

}  // namespace talvo::gui::dialogs
