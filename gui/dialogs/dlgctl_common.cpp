// The protocol the dialog control kinds share: the live-view registry and
// the `cwnd` link, the creation steps every kind ends with, positions and
// default sizes, the rows of the kinds, the shared member programs (one
// per rule; only the kinds' debug texts differ), action texts run for a
// control, the view-side text helpers and UTF-8 cuts.
#include "gui/dialogs/dlgctl.h"

#include <array>
#include <cstring>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/listctl_kinds.h"

namespace talvo::gui::dialogs {

namespace {

// The next word, its one leading double quote (a quoted token) dropped.
std::string unquoted_word(const delimset& d = prsestd) {
    std::string w = gettok(d);
    if (!w.empty() && w[0] == '"') w.erase(0, 1);
    return w;
}

int checkbox_dy(clskey obj) { return get_num(obj, "groupbox") == 1 ? -2 : 3; }

std::array<ctl_kind, 19>& kinds() {
    using L = label_rule;
    static std::array<ctl_kind, 19> k = [] {
        std::array<ctl_kind, 19> t{};
        t[1] = {"d_checkbox", "checkbox", "chk_setposition", "chk_setlabel", 0, checkbox_dy, L::view};
        t[2] = {"d_button", "button", "btn_setposition", "btn_setlabel", 1, nullptr, L::view};
        t[3] = {"d_text", "text", "text_setposition", "txt_setlabel", 4, nullptr, L::text_default};
        t[4] = {"d_radio", "radio", "ctl_setposition", "rad_setlabel", 0, nullptr, L::view};
        t[5] = {"d_groupbox", "groupbox", "groupbox_setposition", "groupbox_setlabel", 0, nullptr, L::view};
        t[6] = {"d_edit", "edit", "edit_setposition", "edit_setlabel", 1, nullptr, L::object};
        t[7] = {"d_listbox", "listbox", nullptr, "listbox_setlabel", 1, nullptr, L::view};
        t[8] = {"d_combobox", "combobox", "combobox_setposition", nullptr, 0, nullptr, L::object};
        t[9] = {"d_color", "color", "cpic_setposition", nullptr, 1, nullptr, L::none};
        t[10] = {"d_varlist", "varlist", "vl_setposition", "vl_setlabel", 0, nullptr, L::object};
        t[11] = {"d_spinner", "spinner", "spinner_setposition", nullptr, -1, nullptr, L::none};
        t[12] = {"d_browse", "browse", "editbutton_setposition", "editbutton_setlabel", 0, nullptr, L::editbutton};
        t[13] = {"d_exp", "exp", "editbutton_setposition", "editbutton_setlabel", 0, nullptr, L::editbutton};
        t[14] = {"d_frame", "frame", "frame_setposition", nullptr, 0, nullptr, L::none};
        t[18] = {"d_textbox", "textbox", "textbox_setposition", "textbox_setlabel", 4, nullptr, L::textbox_default};
        return t;
    }();
    return k;
}

const ctl_kind& active_kind() { return ctl_kind_row(getctrltypefromkey(dlg_active())); }

int show_rule(bool show) {
    if (int rc = show_curcontrol(show)) return rc;
    if (dlg_view* v = ctl_anyview(dlg_active())) tv_ctl_set_visible(v, show);
    return 0;
}

int enable_rule(bool enable) {
    if (int rc = enable_curcontrol(enable)) return rc;
    if (dlg_view* v = ctl_anyview(dlg_active())) tv_ctl_set_enable(v, enable);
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

ctlview::~ctlview() {
    ctl2_view_gone(this);
    // The object forgets the view (a member program afterwards finds none).
    const clskey o = properties().reference;
    if (o != nullkey && view_member(o) == this) set_pointer_member(o, "cwnd", nullptr);
}

std::string ctlview::dump_kind() const { return ctl_kind_row(getctrltypefromkey(properties().reference)).keyword; }

dlg_view* ctl_anyview(clskey obj) { return obj != nullkey ? view_member(drilled(obj)) : nullptr; }
ctlview* ctl_view(clskey obj) { return dynamic_cast<ctlview*>(ctl_anyview(obj)); }

void ctl_apply_flags(clskey obj, dlg_view* v) {
    const bool disabled = get_num(obj, "disabled") == 1, hidden = get_num(obj, "hidden") == 1;
    if (!disabled) declare_or_set_num(obj, "disabled", 0);
    if (!hidden) declare_or_set_num(obj, "hidden", 0);
    if (v) {
        tv_ctl_set_enable(v, !disabled);
        tv_ctl_set_visible(v, !hidden);
    }
}

ctlview* ctl_add_view(dlg_view& page, clskey obj, std::unique_ptr<ctlview> v, bool apply_flags) {
    if (!v) return nullptr;
    auto* ref = static_cast<ctlview*>(&page.add_subview(std::move(v)));
    if (set_pointer_member(obj, "cwnd", ref) != 0) {
        ref->remove_from_superview();
        return nullptr;
    }
    cocoa_set_reference(ref, drilled(obj));
    if (apply_flags) ctl_apply_flags(obj, ref);
    return ref;
}

int ctl_created(clskey obj, ctlview* v) {
    if (!v) return 0;
    ctl_apply_flags(obj, v);
    return 1;
}

// --- geometry

bool ctl_get_pos(clskey obj, int p[4]) {
    const clskey k = dlg_member(obj, "pos");
    if (k == nullkey || cls_type(k) != cls_blob || cls_len(k) != 4 * sizeof(std::int32_t)) return false;
    std::int32_t v[4];
    std::memcpy(v, cls_get_blob(k), sizeof v);
    for (int i = 0; i < 4; ++i) p[i] = pos_clamp(v[i]);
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
    if (dlg_view* v = ctl_anyview(o))
        tv_ctl_setposition(v, p[0], p[1] + (k.setpos_dy_fn ? k.setpos_dy_fn(o) : k.setpos_dy), p[2], p[3]);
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
        if (!ctl_anyview(o)) return missing("cwnd");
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
        if (dlg_view* v = ctl_anyview(o)) tv_ctl_set_label(v, text);
    return 0;
}

int ctl_setfocus(const std::string&) { return tv_edit_setfocus(); }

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

int tv_setvalue(dlg_view* v, std::size_t limit) {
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

int tv_insert_text(int mode, dlg_view* v, std::size_t size) {
    const clskey val = dlg_member(dlg_active(), "value");
    if (!v || (mode <= 1 && val == nullkey)) return tv_insert_value(mode, size);
    const std::string t = unquoted_word();
    tv_mac_insert_text(v, t, size, mode);
    if (mode == 0 && cls_type(val) == cls_string) {
        const char* s = cls_get_str(val);
        return cls_set_str(val, insert_into_value(0, s ? s : "", t, size));
    }
    return 0;
}

}  // namespace talvo::gui::dialogs
