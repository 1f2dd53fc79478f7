// The control helpers that need no view: position arguments, the
// numbers-only rule, text inserted into a control's value, shown and
// enabled flags, and the values and labels of list controls.
#include <cstring>
#include <string>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numtext.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"

namespace talvo::gui::dialogs {

namespace {


// One position word: "." keeps cur.
bool posword(const std::string& w, int cur, int* v) {
    if (w == ".") {
        *v = cur;
        return true;
    }
    // The empty test makes a missing word an error, so a caller can read past the end of the line
    // and still get a clean refusal.
    if (w.empty() || cnvstoi(w.c_str(), v) != 0) return false;
    *v = pos_clamp(*v);
    return true;
}

// Fails for an absent element, one that is not a string, or one without text, and leaves *out as
// it was, so callers can keep their old value.
bool element(clskey arr, std::int64_t i, std::string* out) {
    const clskey e = cls_arr_key(arr, i);
    if (e == nullkey || cls_type(e) != cls_string || !cls_get_str(e)) return false;
    *out = cls_get_str(e);
    return true;
}

std::int64_t find_element(clskey arr, const std::string& text) {
    if (arr == nullkey) return -1;
    // Index 0 and index cls_arr_nels are both tried. Positions that element refuses are skipped
    // and do not end the search, and of equal texts the first wins.
    for (std::int64_t i = 0; i <= cls_arr_nels(arr); ++i) {
        std::string s;
        if (element(arr, i, &s) && s == text) return i;
    }
    return -1;
}

}  // namespace

// The control's option holds the name of an array, not the items. Anything that does not lead to
// an array comes back as nullkey, the one failure callers have to test.
clskey list_array(const ctrlinfodf& ci, const char* which) {
    const std::string name = get_text(ci.cck, which);
    if (name.empty()) return nullkey;
    clskey a = ci.rck != nullkey ? cls_keyofnm_inclass(drilled(ci.rck), name) : nullkey;
    // The wider search runs when there is no rck or the name is not found in it, so a member there
    // takes precedence.
    if (a == nullkey) a = dlg_searchDlgClsKey(name);
    a = drilled(a);
    return a != nullkey && cls_type(a) == cls_array ? a : nullkey;
}

int ctl_parsePositionArgs(int p[4]) {
    // The size starts from the present one, so two words move the control without resizing it: 10
    // 20 100 50 with "30 ." gives 30 20 100 50.
    int x = 0, y = 0, xs = p[2], ys = p[3];
    if (!posword(gettok(prsenum), p[0], &x) || !posword(gettok(prsenum), p[1], &y)) return 198;
    const std::string third = gettok(prsenum);
    if (!third.empty()) {
        // A third word demands a fourth, since posword refuses an empty one.
        if (!posword(third, p[2], &xs) || !posword(gettok(prsenum), p[3], &ys)) return 198;
        if (*peektok_chr() != '\0') return 101;
    }
    // p changes only after every word has been accepted; an error return leaves the old position
    // whole.
    p[0] = x;
    p[1] = y;
    p[2] = xs;
    p[3] = ys;
    return 0;
}

// This checks characters, not form: "" and "1-2" pass, "1e5" does not.
bool numonly_accepts(const std::string& text) { return text.find_first_not_of("-.0123456789") == std::string::npos; }

std::string insert_into_value(int mode, const std::string& old, std::string t, std::size_t size) {
    // Cuts fall on character boundaries.
    const std::size_t room = size > 0 ? size - 1 : 0;
    switch (mode) {
    case 0:
        // One blank separates the texts unless either side already has it or is empty: "abc" and
        // "de" give "abc de".
        if (!old.empty() && old.back() != ' ' && !t.empty() && t[0] != ' ') t.insert(0, 1, ' ');
        return utf8_cut_bytes(old + t, room);
    case 1: return utf8_cut_bytes(old + t, room);
    // The new text stays whole and the old one loses its end. The comparison comes first because
    // the unsigned difference would wrap when t is longer than size.
    case 2: return t + utf8_cut_bytes(old, size > t.size() ? size - t.size() : 0);
    default: return old + utf8_cut_bytes(t, size > old.size() ? size - old.size() : 0);
    }
}

int tv_insert_value(int mode, std::size_t size) {
    const clskey v = cls_keyofnm_inclass(dlg_active(), "value");
    // The word is taken before v is tested, so it is consumed even when 111 is returned.
    std::string t = gettok(prsestd);
    if (!t.empty() && t[0] == '"') t.erase(0, 1);
    if (v == nullkey) return 111;
    // Modes 0 and 1 fail quietly with 111 on a value that is not a string; the others report
    // through error.
    if (cls_type(v) != cls_string) return mode <= 1 ? 111 : error(4010);
    const char* old = cls_get_str(v);
    return cls_set_str(v, insert_into_value(mode, old ? old : "", t, size));
}

int show_curcontrol(bool show) {
    const char* who = show ? "show_curcontrol" : "hide_curcontrol";
    // The state lives in the active control's "hidden" member, so showing stores 0 and hiding
    // stores 1. A failure is noted for debugging and returned as 111.
    const clskey h = cls_keyofnm_inclass(dlg_active(), "hidden");
    if (h == nullkey) return dlg_debug(std::string(who) + " hidden not found", 111);
    if (cls_set_num(h, show ? 0 : 1) != 0) return dlg_debug(std::string(who) + " set_num failure", 111);
    return 0;
}

int enable_curcontrol(bool enable) {
    const char* who = enable ? "enable_curcontrol" : "disable_curcontrol";
    const clskey d = cls_keyofnm_inclass(dlg_active(), "disabled");
    if (d == nullkey) return dlg_debug(std::string(who) + " disabled not found", 111);
    if (cls_set_num(d, enable ? 0 : 1) != 0) return dlg_debug(std::string(who) + " set_num failure", 111);
    return 0;
}

int tv_index2value(const ctrlinfodf& ci, int index, std::string* out, bool fromlabels) {
    if (index < 0) return dlg_debug("index2value failed; index <0", 1);
    // Both options must be named, even though one array is read.
    if (get_text(ci.cck, "values").empty() || get_text(ci.cck, "contents").empty()) return 1;
    clskey a = fromlabels ? list_array(ci, "contents") : list_array(ci, "values");
    // Without a usable values array the label itself serves as the value.
    if (a == nullkey && !fromlabels) a = list_array(ci, "contents");
    if (a == nullkey) return 1;
    return element(a, index, out) ? 0 : 1;
}

int tv_value2label(const ctrlinfodf& ci, std::string* buffer) {
    const clskey values = list_array(ci, "values");
    // A null values array needs no test, as find_element answers -1 for it.
    const std::int64_t at = find_element(values, *buffer);
    const clskey contents = list_array(ci, "contents");
    if (contents == nullkey) return -1;
    std::string label;
    // With values 1, 2 and contents Low, High, the text "2" becomes "High" and the shared index is
    // returned.
    if (at >= 0 && element(contents, at, &label)) {
        *buffer = label;
        return static_cast<int>(at);
    }
    // The text may already be a label: it is then left alone and its own index returned, or -1
    // when it is neither.
    return static_cast<int>(find_element(contents, *buffer));
}

void tv_label2value(const ctrlinfodf& ci, std::string* buffer) {
    const clskey contents = list_array(ci, "contents");
    const std::int64_t at = find_element(contents, *buffer);
    // An unknown label, or one without a matching value, leaves the buffer unchanged.
    if (at < 0) return;
    const clskey values = list_array(ci, "values");
    std::string v;
    if (values != nullkey && element(values, at, &v)) *buffer = v;
}

}  // namespace talvo::gui::dialogs
