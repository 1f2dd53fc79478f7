// The protocol the dialog control kinds share: the live-view registry and
// the `cwnd` link, the creation steps every kind ends with, positions and
// default sizes, the rows of the kinds, the shared member programs (one
// per rule; only the kinds' debug texts differ), action texts run for a
// control, the view-side text helpers and UTF-8 cuts.
#include "gui/dialogs/dlgctl.h"

#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/ctl2.h"
#include "gui/dialogs/dlgutil.h"

namespace talvo_dlg {

using namespace talvo;

namespace {

std::set<const ctlview*>& live_views() {
    static std::set<const ctlview*> s;
    return s;
}

// The next word, its one leading double quote (a quoted token) dropped.
std::string unquoted_word(const delimset& d = prsestd) {
    std::string w = gettok(d);
    if (!w.empty() && w[0] == '"') w.erase(0, 1);
    return w;
}

int checkbox_dy(clskey obj) { return get_num(obj, "groupbox") == 1 ? -2 : 3; }
// The dropdown form sits at its y, the others one unit below.
int combobox_dy(clskey obj) { return get_num(obj, "dropdown") == 1 ? 0 : 1; }

std::array<ctl_kind, 19>& kinds() {
    using L = label_rule;
    static std::array<ctl_kind, 19> k = [] {
        std::array<ctl_kind, 19> t{};
        t[1] = {"d_checkbox", "checkbox", "chk_setposition", "chk_setlabel", 0, checkbox_dy, L::view, chk_actions, create_checkbox};
        t[2] = {"d_button", "button", "btn_setposition", "btn_setlabel", 1, nullptr, L::view, btn_actions, create_button};
        t[3] = {"d_text", "text", "text_setposition", "txt_setlabel", 4, nullptr, L::text_default, txt_actions, create_text};
        t[4] = {"d_radio", "radio", "ctl_setposition", "rad_setlabel", 0, nullptr, L::view, rad_actions, create_radio};
        t[5] = {"d_groupbox", "groupbox", "groupbox_setposition", "groupbox_setlabel", 0, nullptr, L::view, grp_actions, create_groupbox};
        t[6] = {"d_edit", "edit", "edit_setposition", "edit_setlabel", 1, nullptr, L::object, edit_actions, create_edit};
        t[7] = {"d_listbox", "listbox", nullptr, "listbox_setlabel", 1, nullptr, L::view, listb_actions, create_listbox};
        t[8] = {"d_combobox", "combobox", "combobox_setposition", nullptr, 0, combobox_dy, L::object, combob_actions, create_combobox};
        t[9] = {"d_color", "color", "cpic_setposition", nullptr, 1, nullptr, L::none, cpic_actions, create_cpic};
        t[10] = {"d_varlist", "varlist", "vl_setposition", "vl_setlabel", 0, nullptr, L::object, vl_actions, create_varlist};
        t[11] = {"d_spinner", "spinner", "spinner_setposition", nullptr, -1, nullptr, L::none, spinner_actions, create_spinner};
        t[12] = {"d_browse", "browse", "editbutton_setposition", "editbutton_setlabel", 0, nullptr, L::editbutton, browse_actions, create_browse};
        t[13] = {"d_exp", "exp", "editbutton_setposition", "editbutton_setlabel", 0, nullptr, L::editbutton, exp_actions, create_exp};
        t[14] = {"d_frame", "frame", "frame_setposition", nullptr, 0, nullptr, L::none, frame_actions, create_frame};
        t[18] = {"d_textbox", "textbox", "textbox_setposition", "textbox_setlabel", 4, nullptr, L::textbox_default, textbox_actions, create_textbox};
        return t;
    }();
    return k;
}

const ctl_kind& active_kind() { return ctl_kind_row(getctrltypefromkey(dlg_active())); }

int show_rule(bool show) {
    if (int rc = show_curcontrol(show)) return rc;
    if (ctlview* v = ctl_view(dlg_active())) v->set_visible(show);
    return 0;
}

int enable_rule(bool enable) {
    if (int rc = enable_curcontrol(enable)) return rc;
    if (ctlview* v = ctl_view(dlg_active())) v->set_enabled(enable);
    return 0;
}

bool utf8_lead(unsigned char c) { return (c & 0xC0) != 0x80; }

// The byte length of the character starting at i (1 for a byte that does
// not start a valid sequence).
std::size_t char_len(const std::string& s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
    if (n == 1 || i + n > s.size()) return 1;
    for (std::size_t j = 1; j < n; ++j)
        if (utf8_lead(static_cast<unsigned char>(s[i + j]))) return 1;
    return n;
}

}  // namespace

// --- views

ctlview::ctlview() { live_views().insert(this); }

ctlview::~ctlview() {
    live_views().erase(this);
    ctl2_view_gone(this);
    // The object forgets the view (a member program afterwards finds none).
    if (reference != nullkey) {
        const clskey c = dlg_member(reference, "cwnd");
        if (c != nullkey && cls_type(c) == cls_blob) {
            const ctlview* none = nullptr;
            cls_set_blob(c, &none, sizeof none);
        }
    }
}

ctlview* ctl_view(clskey obj) {
    const clskey c = obj != nullkey ? dlg_member(obj, "cwnd") : nullkey;
    if (c == nullkey || cls_type(c) != cls_blob || cls_len(c) != sizeof(ctlview*)) return nullptr;
    ctlview* v = nullptr;
    std::memcpy(&v, cls_get_blob(c), sizeof v);
    return v && live_views().count(v) ? v : nullptr;
}

void ctl_apply_flags(clskey obj, ctlview* v) {
    const bool disabled = get_num(obj, "disabled") == 1, hidden = get_num(obj, "hidden") == 1;
    if (!disabled) declare_or_set_num(obj, "disabled", 0);
    if (!hidden) declare_or_set_num(obj, "hidden", 0);
    if (v) {
        v->set_enabled(!disabled);
        v->set_visible(!hidden);
    }
}

int ctl_finish_create(clskey obj, ctlview* v, bool apply_flags) {
    if (!v) return 0;
    const ctlview* p = v;
    if (declare_or_set_blob(obj, "cwnd", &p, sizeof p) != 0) {
        delete v;
        return 0;
    }
    v->reference = drilled(obj);
    if (apply_flags) ctl_apply_flags(obj, v);
    return 1;
}

// --- geometry

bool ctl_get_pos(clskey obj, int p[4]) {
    const clskey k = dlg_member(obj, "pos");
    if (k == nullkey || cls_type(k) != cls_blob || cls_len(k) != 4 * sizeof(std::int32_t)) return false;
    std::int32_t v[4];
    std::memcpy(v, cls_get_blob(k), sizeof v);
    for (int i = 0; i < 4; ++i) p[i] = v[i];
    return true;
}

int ctl_put_pos(clskey obj, const int p[4]) {
    const std::int32_t v[4] = {p[0], p[1], p[2], p[3]};
    return declare_or_set_blob(obj, "pos", v, sizeof v);
}

bool ctl_pos_defaults(clskey obj, int p[4], int xdef, int ydef) {
    if (!ctl_get_pos(obj, p)) return false;
    bool changed = false;
    if (xdef && p[2] == kPosUnset) p[2] = xdef, changed = true;
    if (ydef && p[3] == kPosUnset) p[3] = ydef, changed = true;
    if (changed) ctl_put_pos(obj, p);
    return true;
}

// --- kinds

ctl_kind& ctl_kind_row(int code) {
    static ctl_kind none;
    if (code < 0 || code >= static_cast<int>(kinds().size()) || !*kinds()[static_cast<std::size_t>(code)].classname)
        return none = ctl_kind{};
    return kinds()[static_cast<std::size_t>(code)];
}

cls_intfn control_kind_actions(const std::string& name, const std::string& cname) {
    for (const ctl_kind& k : kinds())
        if (k.actions && cname == k.classname) return k.actions(name);
    return nullptr;
}

// --- shared member programs

int ctl_nothing(const std::string&) { return 0; }
int ctl_show(const std::string&) { return show_rule(true); }
int ctl_hide(const std::string&) { return show_rule(false); }
int ctl_enable(const std::string&) { return enable_rule(true); }
int ctl_disable(const std::string&) { return enable_rule(false); }

int ctl_setposition(const std::string&) {
    const clskey o = dlg_active();
    const ctl_kind& k = active_kind();
    const std::string who = k.setpos_name ? k.setpos_name : "";
    const clskey pk = dlg_member(o, "pos");
    if (pk == nullkey) return who.empty() ? 111 : dlg_debug(who + " pos key not found", 111);
    int p[4];
    if (!ctl_get_pos(o, p)) return who.empty() ? 111 : dlg_debug(who + " pos not found", 111);
    if (int rc = ctl_parsePositionArgs(p)) return rc;
    if (int rc = ctl_put_pos(o, p)) return rc;
    if (ctlview* v = ctl_view(o)) v->move_to(p[0], p[1] + (k.setpos_dy_fn ? k.setpos_dy_fn(o) : k.setpos_dy));
    return 0;
}

int ctl_setlabel(const std::string&) {
    const clskey o = dlg_active();
    const ctl_kind& k = active_kind();
    const std::string who = k.setlabel_name ? k.setlabel_name : "";
    auto missing = [&](const char* what) {
        return who.empty() ? 111 : dlg_debug(who + " " + what + " not found", 111);
    };
    std::string text;
    clskey lab = nullkey;
    switch (k.label) {
    case label_rule::editbutton:
        text = unquoted_word();
        if (!ctl_view(o)) return missing("cwnd");
        if ((lab = dlg_member(o, "label")) == nullkey) return missing("label");
        break;
    case label_rule::text_default:
    case label_rule::textbox_default: {
        if ((lab = dlg_member(o, "label")) == nullkey) return missing("label");
        const std::string w = gettok(prsestd);
        const bool quoted = !w.empty() && w[0] == '"';
        if (quoted && (k.label == label_rule::textbox_default || (w.size() > 1 && w[1] == '"'))) {
            text = utf8_cut_bytes(w.substr(k.label == label_rule::textbox_default ? 1 : 2), 5399);
        } else {
            ungettok();
            text = process_str_default_wrk(w);
        }
        break;
    }
    default:
        if ((lab = dlg_member(o, "label")) == nullkey) return missing("label");
        text = unquoted_word();
        break;
    }
    if (int rc = cls_set_str(lab, text)) return rc;
    if (k.label != label_rule::object)
        if (ctlview* v = ctl_view(o)) v->set_label(text);
    return 0;
}

int ctl_setfocus(const std::string&) {
    if (ctlview* v = ctl_view(dlg_active())) {
        v->focus();
        tv_ctl_set_vw_target(v);
    }
    return 0;
}

cls_intfn ctl_shared_actions(const std::string& name, bool with_label, bool with_focus) {
    if (name.empty()) return nullptr;
    switch (name[0]) {
    case 'n': return name == "new" ? ctl_nothing : nullptr;
    case 'd':
        if (name == "destructor") return ctl_nothing;
        return name == "disable" ? ctl_disable : nullptr;
    case 's':
        if (name == "show") return ctl_show;
        if (name == "setposition") return ctl_setposition;
        if (with_label && name == "setlabel") return ctl_setlabel;
        if (with_focus && name == "setfocus") return ctl_setfocus;
        return nullptr;
    case 'h': return name == "hide" ? ctl_hide : nullptr;
    case 'e': return name == "enable" ? ctl_enable : nullptr;
    default: return nullptr;
    }
}

// --- records and actions

ctrlinfodf ctl_record(clskey obj) {
    ctrlinfodf ci;
    ci_init(ci);
    ci.cck = drilled(obj);
    ci_resolve_wrk(ci, true);
    return ci;
}

int ctl_run_action(const ctrlinfodf& ci, const char* member, const char* guard) {
    const std::string text = get_text(ci.cck, member);
    if (text.empty()) return 0;
    return guard ? handle_message_noendlessloop(ci, text, guard) : handle_message(ci, text);
}

// --- text

std::size_t utf8_chars(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += char_len(s, i)) ++n;
    return n;
}

std::string utf8_head(const std::string& s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t c = 0; c < n && i < s.size(); ++c) i += char_len(s, i);
    return s.substr(0, i);
}

std::string utf8_cut_bytes(const std::string& s, std::size_t n) {
    if (s.size() <= n) return s;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t l = char_len(s, i);
        if (i + l > n) break;
        i += l;
    }
    return s.substr(0, i);
}

// --- view-side text helpers

void tv_ctl_set_edittext(ctlview* v, const std::string& text) {
    if (!v) return;
    const clskey o = v->reference;
    if (get_num(o, "numonly") == 1 && !numonly_accepts(text)) return;
    const double max = get_num(o, "max");
    if (max < misval && max >= 0) v->set_edit_text(utf8_head(text, static_cast<std::size_t>(max)));
    else v->set_edit_text(text);
}

void tv_mac_insert_text(ctlview* v, const std::string& text, int mode) {
    if (!v) return;
    const clskey o = v->reference;
    if (get_num(o, "numonly") == 1 && !numonly_accepts(text)) return;
    const std::size_t len = utf8_chars(v->edit_text());
    std::string t = text;
    const double max = get_num(o, "max");
    if (max < misval && max >= 0) {
        const auto m = static_cast<std::size_t>(max);
        if (len > m) return;
        t = utf8_head(t, m - len);
        if (t.empty() && !text.empty()) return;
    }
    if (mode == 2) v->set_selection(0, 0);
    else if (mode == 3) v->set_selection(len, 0);
    v->insert_text(t, mode == 0);
}

int tv_setvalue(ctlview* v, std::size_t limit) {
    std::string w = gettok(prsestd);
    std::string text;
    if (!w.empty() && w[0] == '"') {
        text = utf8_cut_bytes(w.substr(1), 5399);
    } else {
        ungettok();
        text = process_str_default_wrk(w);
    }
    const clskey val = dlg_member(dlg_active(), "value");
    if (val == nullkey) return 111;
    text = utf8_cut_bytes(text, limit);
    if (int rc = cls_set_str(val, text)) return rc;
    if (v) tv_ctl_set_edittext(v, text);
    return 0;
}

int tv_insert_text(int mode, ctlview* v, std::size_t size) {
    const clskey val = dlg_member(dlg_active(), "value");
    if (!v || (mode <= 1 && val == nullkey)) return tv_insert_value(mode, size);
    const std::string t = unquoted_word();
    tv_mac_insert_text(v, t, mode);
    if (mode == 0 && cls_type(val) == cls_string) {
        const char* s = cls_get_str(val);
        return cls_set_str(val, insert_into_value(0, s ? s : "", t, size));
    }
    return 0;
}

}  // namespace talvo_dlg
