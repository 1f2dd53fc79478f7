// The default specifications of dialog controls and properties, names
// looked up relative to a dialog, the control-information record, the member
// programs of d_control (defaults, option texts, tooltips, withvalue) and the
// child links of dialogs (create CHILD, d_child and d_parent).
#include "gui/dialogs/dlgvalues.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/cmdloop.h"
#include "engine/core/cvalues.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numtext.h"
#include "engine/statfn/storage_conv.h"
#include "gui/base/alerts.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/dialogs/listctl_kinds.h"

namespace talvo::gui::dialogs {

namespace {

// One less than the 5400-byte buffers the text readers below allocate, which leaves room for the
// closing NUL. It equals the default cut length of dlg_cut, so a text cut there and a text read
// here have the same limit.
constexpr std::size_t kTextMax = 5399;
// The longest name of an X(name) default: a longer one names nothing.
constexpr std::size_t kResultNameMax = 95;

// Values above misval count as missing too, so the test is a comparison and not an equality with
// misval.
bool is_missing(double z) { return z >= misval; }


// The next word with one leading double quote skipped (a quoted token).
std::string next_word_unquoted() {
    std::string w = gettok(prsestd);
    if (!w.empty() && w[0] == '"') w.erase(0, 1);
    return w;
}

}  // namespace

// An absent member and one that is not a double both read as misval. Callers can therefore test a
// flag with == 1: a control without a nomemory member counts as having it off.
double get_num(clskey obj, const std::string& name) {
    const clskey k = dlg_member(obj, name);
    return k != nullkey && cls_type(k) == cls_double ? cls_get_num(k) : misval;
}

// Absent members and null strings both come back as empty text, so a caller cannot tell them from
// a member that is set but empty.
std::string get_text(clskey obj, const std::string& name) {
    const clskey k = dlg_member(obj, name);
    const char* s = k != nullkey ? cls_get_str(k) : nullptr;
    return s ? s : "";
}

void ci_init(ctrlinfodf& ci) { ci = ctrlinfodf{}; }

// Completes ci from whatever the caller set: the control, its page and its dialog, each as an
// object key (cck, dck, rck) and as a view (hc, hp, hr). Just the empty fields are filled, so
// given values stand. The steps depend on their order, since each one uses what earlier ones
// found. On false, ci still keeps what was resolved.
bool ci_resolve_wrk(ctrlinfodf& ci, bool quiet) {
    // From the views: the control's view, its page's container, the
    // window's controller, and the objects they refer to.
    if (ci.cck == nullkey && ci.hc) ci.cck = cocoa_get_reference(ci.hc);
    if (!ci.hc && ci.cck != nullkey) ci.hc = view_member(ci.cck);
    if (!ci.hp && ci.hc) ci.hp = tv_get_parent_dialog(ci.hc);
    if (ci.dck == nullkey && ci.hp) ci.dck = cocoa_get_reference(ci.hp);
    if (!ci.hr && ci.hp) ci.hr = tv_get_parent_window(ci.hp);
    if (ci.rck == nullkey && ci.hr) ci.rck = cocoa_get_reference(ci.hr);
    // Without views a control finds its dialog by the name it keeps, and
    // its page among the dialog's pages.
    if (ci.rck == nullkey && ci.cck != nullkey) {
        const std::string r = get_text(ci.cck, "_dlg_rsrcname");
        if (!r.empty()) ci.rck = dialog_object(r);
    }
    // Needs the dialog key, hence its place after the lookup by name. Array elements may be key
    // nodes that lead to an instance, so both sides are drilled before they are compared. The scan
    // runs on after a match, so the last matching page would be the one kept.
    if (ci.dck == nullkey && ci.cck != nullkey && ci.rck != nullkey) {
        const clsnode* a = cls_node(cls_dynamic_arr(ci.rck));
        if (a)
            for (const auto& [i, e] : a->elems) {
                const clskey page = drilled(e);
                if (cls_type(page) != cls_class || cls_classnm(page) != "d_dialog") continue;
                const clsnode* m = cls_node(cls_dynamic_arr(page));
                if (!m) continue;
                for (const auto& [j, f] : m->elems)
                    if (drilled(f) == drilled(ci.cck)) ci.dck = page;
            }
    }
    // The page holds its dialog's key as raw bytes in a blob. The length must equal sizeof(clskey)
    // before the copy, or memcpy could read past the blob; memcpy also avoids relying on the
    // blob's alignment.
    if (ci.rck == nullkey && ci.dck != nullkey) {
        const clskey b = dlg_member(ci.dck, "_dlg_resource");
        if (const unsigned char* p = b != nullkey ? cls_get_blob(b) : nullptr; p && cls_len(b) == sizeof(clskey)) {
            clskey r = nullkey;
            std::memcpy(&r, p, sizeof r);
            ci.rck = drilled(r);
        }
    }
    // The keys may have been found by name rather than from views, so the views still missing are
    // now looked up from the keys.
    if (!ci.hp && ci.dck != nullkey) ci.hp = view_member(ci.dck, "_dlg_dwnd");
    if (!ci.hr && ci.rck != nullkey) ci.hr = controller_member(ci.rck);
    if (ci.kind == 0 && ci.cck != nullkey) ci.kind = getctrltypefromkey(ci.cck);
    // The kind is not part of completeness: a control of an unlisted class can resolve fully with
    // kind 0.
    const bool complete = ci.cck != nullkey && ci.dck != nullkey && ci.rck != nullkey && ci.hc && ci.hp && ci.hr;
    if (!complete && !quiet) {
        // Six labels take 26 characters and six 64-bit values at most 16 hex digits each, 122 in
        // all, so 200 bytes hold the whole line.
        char b[200];
        std::snprintf(b, sizeof b, "cck=%llx dck=%llx rck=%llx hc=%llx hp=%llx hr=%llx",
                      static_cast<unsigned long long>(ci.cck), static_cast<unsigned long long>(ci.dck),
                      static_cast<unsigned long long>(ci.rck),
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ci.hc)),
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ci.hp)),
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ci.hr)));
        gui::bigalert(gui::kAlertStop, "ctrlinfo couldn't fully resolve!", b);
    }
    return complete;
}

// Codes 1 to 14 and 18 agree with dlgctlkind in dlgrsrc.h; 15 to 17 are property classes, where
// two class names share one code. Class names are matched exactly, and 0 means no instance or an
// unlisted class. control_postnew switches on these numbers, so both must change together.
int getctrltypefromkey(clskey obj) {
    if (cls_type(obj) != cls_class) return 0;
    const std::string c = cls_classnm(obj);
    static const struct {
        const char* name;
        int code;
    } kinds[] = {{"d_checkbox", 1}, {"d_button", 2},   {"d_text", 3},      {"d_radio", 4},     {"d_groupbox", 5},
                 {"d_edit", 6},     {"d_listbox", 7},  {"d_combobox", 8},  {"d_color", 9},     {"d_varlist", 10},
                 {"d_spinner", 11}, {"d_browse", 12},  {"d_exp", 13},      {"d_frame", 14},    {"d_boolean", 15},
                 {"d_pboolean", 15}, {"d_string", 16}, {"d_pstring", 16},  {"d_double", 17},   {"d_pdouble", 17},
                 {"d_textbox", 18}};
    for (const auto& k : kinds)
        if (c == k.name) return k.code;
    return 0;
}

// Tries the name inside the active object's dialog first and as a global name second, so a dialog
// member hides a global one. With the prefix "reg", the name "main.x" is sought as "reg.main.x"
// and then as "main.x". Controls and pages keep the prefix in _dlg_rsrcname, properties and child
// links in _parent.
clskey dlg_searchDlgClsKey(const std::string& name) {
    if (name.empty()) return nullkey;
    const clskey a = dlg_active();
    std::string prefix;
    if (a != nullkey && cls_type(a) == cls_class) {
        if (cls_isofclass(a, "d_control") || cls_isofclass(a, "d_dialog")) prefix = get_text(a, "_dlg_rsrcname");
        else if (cls_isofclass(a, "d_property") || cls_isofclass(a, "d_child")) prefix = get_text(a, "_parent");
    }
    if (!prefix.empty())
        if (const clskey k = cls_keyofnm(prefix + "." + name); k != nullkey) return k;
    return cls_keyofnm(name);
}

// The letter picks the source: c goes through cfcnstr, while e, r and s each have a find call. Any
// other letter, or a name not found, gives empty text.
std::string get_strfromclass(char letter, const std::string& name) {
    if (letter == 'c') {
        std::vector<char> b(kTextMax + 1);
        cfcnstr(name.c_str(), b.data(), b.size());
        return b.data();
    }
    int found = kFoundNothing;
    if (letter == 'e') found = estval_find(name.c_str());
    else if (letter == 'r') found = retval_find(name.c_str());
    else if (letter == 's') found = sretval_find(name.c_str());
    else return {};
    if (found == kFoundNothing) return {};
    std::vector<char> b(kTextMax + 1);
    // This call takes no name: it reads the result that the find call above located, so no other
    // lookup may come between the two.
    retval_get_as_string(b.data(), b.size());
    return b.data();
}

// The numeric counterpart of get_strfromclass is stricter: a result that is found but is not a
// scalar gives misval, where the text version would still convert it.
double get_numfromclass(char letter, const std::string& name) {
    if (letter == 'c') {
        double z = misval;
        const char* s = nullptr;
        return cfcn(name.c_str(), &s, &z) == 1 ? z : misval;
    }
    int found = kFoundNothing;
    if (letter == 'e') found = estval_find(name.c_str());
    else if (letter == 'r') found = retval_find(name.c_str());
    else if (letter == 's') found = sretval_find(name.c_str());
    else return misval;
    return found == kFoundScalar ? retval_get_as_double() : misval;
}

namespace {

// An X(name) reference at the read position: true with the letter and the
// name (empty when it would not fit).
bool result_reference(char* letter, std::string* name) {
    // Looks ahead without consuming anything, so on false the caller can still read the same text
    // as words. "r(mean)" gives the letter r and the name "mean"; a missing closing parenthesis
    // takes the rest of the text as the name. The letter is not checked here, as the two lookup
    // functions above reject unknown ones.
    const char* p = peektok_chr();
    if (p[0] == '\0' || p[1] != '(') return false;
    *letter = p[0];
    std::string n = p + 2;
    n = n.substr(0, n.find(')'));
    *name = n.size() > kResultNameMax ? std::string() : n;
    return true;
}

// A characteristic varname[charname] into its text.
std::string char_text(const std::string& spec) {
    // "price[note1]" splits into the owner "price" and the name "note1". A missing bracket,
    // brackets in the wrong order or an empty part gives empty text.
    const std::size_t o = spec.find('['), c = spec.find(']');
    if (o == std::string::npos || c == std::string::npos || c < o) return {};
    const std::string owner = spec.substr(0, o), name = spec.substr(o + 1, c - o - 1);
    if (owner.empty() || name.empty()) return {};
    std::vector<char> b(kTextMax + 1);
    charloadshort(owner.c_str(), name.c_str(), b.data(), b.size());
    return b.data();
}

}  // namespace

// Reads from the tokenizer's current position, which the caller must have set. The literal
// argument is the fallback when the text is neither an X(name) reference nor starts with a
// keyword: resolve_str passes the whole default, control_setdefault just the word it has read.
std::string process_str_default_wrk(const std::string& literal) {
    char letter = 0;
    std::string name;
    if (result_reference(&letter, &name)) return name.empty() ? std::string() : get_strfromclass(letter, name);
    const std::string w = gettok(prsestd);
    if (w == "global") {
        const std::string m = gettok(prsestd);
        if (m.empty()) return {};
        std::vector<char> b(kTextMax + 1);
        macuseshort(m.c_str(), b.data(), static_cast<int>(b.size()));
        return b.data();
    }
    if (w == "char") {
        // The blanks after the keyword must go first, or they would become part of the owner name
        // that char_text cuts out.
        trimtokwhite();
        return char_text(wheretok());
    }
    if (w == "class") {
        const clskey k = dlg_searchDlgClsKey(gettok(prseclsvar));
        if (k == nullkey) return {};
        // A missing number becomes empty text rather than a printed missing value, so the caller
        // treats it as no default.
        if (cls_type(k) == cls_double) return is_missing(cls_get_num(k)) ? std::string() : dlg_gnum(cls_get_num(k));
        if (const char* s = cls_type(k) == cls_string ? cls_get_str(k) : nullptr) return s;
        return {};
    }
    if (w == "literal") return next_word_unquoted();
    std::string t = literal;
    if (t.compare(0, 2, "`\"") == 0) t.erase(0, 2);
    else if (!t.empty() && t[0] == '"') t.erase(0, 1);
    return t;
}

// Gives two results: the number, and a text that tells whether a default was given.
// process_num_default tests the text, not the number. For X(name) the text is the name itself, so
// the default counts as given even when the lookup yields misval.
double process_num_default_realwrk(std::string* text) {
    text->clear();
    char letter = 0;
    std::string name;
    if (result_reference(&letter, &name)) {
        if (name.empty()) return misval;
        *text = name;
        return get_numfromclass(letter, name);
    }
    std::string w = gettok(prsestd);
    double z = misval;
    if (w == "global") {
        const std::string m = gettok(prsestd);
        std::vector<char> b(kTextMax + 1);
        if (!m.empty()) macuseshort(m.c_str(), b.data(), static_cast<int>(b.size()));
        *text = b.data();
        // A nonzero return means the text is no number. Both results are then reset together, so
        // the caller sees no default instead of a text without a matching value.
        if (!text->empty() && cnvstoz(text->c_str(), &z, 1) != 0) {
            text->clear();
            z = misval;
        }
        return z;
    }
    if (w == "class") {
        const clskey k = dlg_searchDlgClsKey(gettok(prseclsvar));
        if (k == nullkey) return misval;
        if (cls_type(k) == cls_double) {
            z = cls_get_num(k);
            // The text stays empty for a missing number, which makes process_num_default leave the
            // control unchanged.
            if (!is_missing(z)) *text = dlg_gnum(z);
            return z;
        }
        if (const char* s = cls_type(k) == cls_string ? cls_get_str(k) : nullptr) {
            *text = s;
            if (cnvstoz(s, &z, 1) != 0) {
                text->clear();
                return misval;
            }
            return z;
        }
        return misval;
    }
    // A word that is not the keyword is put back and read again under the prsenum rules. "literal
    // 5" and "5" therefore both arrive at the token 5.
    if (w != "literal") ungettok();
    w = gettok(prsenum);
    if (w.empty()) return misval;
    if (cnvstoz(w.c_str(), &z, 1) != 0) return misval;
    *text = w;
    return z;
}

double process_num_default_wrk(const std::string& spec, std::string* text) {
    // settok takes a writable, NUL-terminated buffer, so the text is copied. The guard must exist
    // before settok moves the read position, and being declared after the buffer it ends while the
    // buffer is still alive.
    std::vector<char> buf(spec.begin(), spec.end());
    buf.push_back('\0');
    tokhold_guard hold;
    settok(buf.data());
    return process_num_default_realwrk(text);
}

namespace {

// --- d_control

std::string resolve_str(const std::string& spec) {
    std::vector<char> buf(spec.begin(), spec.end());
    buf.push_back('\0');
    tokhold_guard hold;
    settok(buf.data());
    return process_str_default_wrk(spec);
}

// Works out the default of the active object and puts it in value when that is empty. With value
// "b" and default "a", value stays "b", but nomemory 1 empties it first and it becomes "a". In
// both cases defaultval becomes "a".
void process_str_default(bool color) {
    const clskey o = dlg_active();
    const clskey v = dlg_member(o, "value");
    if (v == nullkey) return;
    if (get_num(o, "nomemory") == 1) cls_set_str(v, "");
    const clskey d = dlg_member(o, "default");
    const char* spec = d != nullkey ? cls_get_str(d) : nullptr;
    if ((spec == nullptr || *spec == '\0') && !color) return;
    std::string r = spec && *spec ? resolve_str(spec) : std::string();
    int cr = 0, cg = 0, cb = 0;
    // A color must end up with a usable text: an empty default, or one that cannot be read as a
    // color, becomes red. The three components are not used further; the text itself is stored.
    if (color && (r.empty() || getrgbfromval_wrk(r, &cr, &cg, &cb) != 0)) r = "255 0 0";
    const char* cur = cls_get_str(v);
    if (cur == nullptr || *cur == '\0') cls_set_str(v, r);
    declare_or_set_str(o, "defaultval", r);
}

// Same steps as the text version, with missing in the place of empty. A value of 0 is not missing,
// so a checkbox remembered as 0 stays 0 under a default of 1.
void process_num_default() {
    const clskey o = dlg_active();
    const clskey v = dlg_member(o, "value");
    if (v == nullkey) return;
    if (get_num(o, "nomemory") == 1) cls_set_num(v, misval);
    const clskey d = dlg_member(o, "default");
    const char* spec = d != nullkey ? cls_get_str(d) : nullptr;
    if (spec == nullptr || *spec == '\0') return;
    std::string text;
    const double z = process_num_default_wrk(spec, &text);
    if (text.empty()) return;
    if (is_missing(cls_get_num(v))) cls_set_num(v, z);
    declare_or_set_num(o, "defaultval", z);
}

int control_nothing(const std::string&) { return 0; }

// Checkbox, radio and spinner hold numbers; edit, listbox, combobox, varlist, browse and exp hold
// text; color is text with a fallback. The remaining kinds have no default to work out and still
// return 0.
int control_postnew(const std::string&) {
    switch (getctrltypefromkey(dlg_active())) {
    case 1:
    case 4:
    case 11: process_num_default(); break;
    case 6:
    case 7:
    case 8:
    case 10:
    case 12:
    case 13: process_str_default(false); break;
    case 9: process_str_default(true); break;
    default: break;
    }
    return 0;
}

// The type of the value member decides how the argument is read. Just defaultval changes; the
// current value is left alone.
int control_setdefault(const std::string&) {
    const clskey o = dlg_active();
    const clskey v = dlg_member(o, "value");
    if (v == nullkey) return dlg_debug("control_setdefault value not found", 111);
    const std::string w = gettok(prsestd);
    if (cls_type(v) == cls_string) {
        std::string r;
        if (!w.empty() && w[0] == '"') {
            r = dlg_cut(w.substr(1));
        } else {
            // The word goes back because process_str_default_wrk looks at the unread text itself
            // to recognize X(name) and the keywords. A quoted word skips this, so "global" in
            // quotes stays plain text.
            ungettok();
            r = process_str_default_wrk(w);
        }
        return declare_or_set_str(o, "defaultval", r);
    }
    if (cls_type(v) == cls_double) {
        if (!w.empty() && w[0] == '"')
            return dlg_debug("control_setdefault quoted string found where numeric literal expected", 198);
        return declare_or_set_num(o, "defaultval", std::atof(w.c_str()));
    }
    return dlg_debug("control_setdefault invalid class type", 198);
}

// The option text lives in the altvalue member, which must already exist: it is not declared here,
// and its absence is error 111.
int control_setoption(const std::string&) {
    const clskey a = dlg_member(dlg_active(), "altvalue");
    if (a == nullkey) return dlg_debug("control_setoption option not found", 111);
    return cls_set_str(a, next_word_unquoted());
}

int control_settooltip(const std::string&) {
    const clskey t = dlg_member(dlg_active(), "tooltip");
    if (t == nullkey) return dlg_debug("control_settooltip tooltip not found", 111);
    // The text reaches a view once the dialog has its window.
    return cls_set_str(t, next_word_unquoted());
}

// The value of a control or property as withvalue puts it in.
std::string value_text(clskey v, bool integer) {
    if (cls_type(v) == cls_string) {
        const char* s = cls_get_str(v);
        return s ? s : "";
    }
    const double z = cls_get_num(v);
    if (is_missing(z)) return {};
    // Truncation goes toward zero, so 2.9 gives 2 and -2.9 gives -2. Printing as an integer also
    // keeps all digits: 1234567 stays as it is, where "%g" would give 1.23457e+06.
    if (integer) return std::to_string(static_cast<long long>(std::trunc(z)));
    return dlg_gnum(z);
}

// Puts the control's value in place of the first @ in the rest of the line and sends the result as
// a gaction message. With value 5, the rest " main.t1.setlabel @" becomes "gaction
// main.t1.setlabel 5". A later @ stays as written.
int control_withvalue(const std::string&) {
    const clskey o = dlg_active();
    const clskey v = dlg_member(o, "value");
    if (v == nullkey) return dlg_debug("control_withvalue value not found", 111);
    const std::string val = value_text(v, true);
    std::string rest = wheretok();
    // The action's words stay apart from "gaction".
    if (rest.empty() || rest[0] != ' ') rest.insert(0, 1, ' ');
    const std::size_t at = rest.find('@');
    if (at == std::string::npos) return dlg_debug("control_withvalue subtitution character not found", 111);
    // Unlike a missing @, a control without a cwnd member is not an error: nothing is sent and the
    // return code is 0.
    if (dlg_member(o, "cwnd") == nullkey) return dlg_debug("control_withvalue control handle not found", 0);
    ctrlinfodf ci;
    ci.cck = o;
    ci_resolve_wrk(ci, true);
    const std::string action = "gaction" + rest.substr(0, at) + val + rest.substr(at + 1);
    // For a password control the debug line shows **** in place of the value, while the message
    // itself carries the real text.
    const bool secret = get_num(o, "password") == 1;
    if (outdiag.talvo_debug) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21("control_withvalue calling |");
        spout21((secret ? "gaction" + rest.substr(0, at) + "****" + rest.substr(at + 1) : action).c_str());
        spout21("|");
        newline();
    }
    if (secret) set_hidden_value(val);
    // The result is kept in a variable so that the hidden value is cleared before the function
    // returns, whether or not the message succeeded.
    const int ok = handle_message(ci, action);
    if (secret) set_hidden_value("");
    return ok == 1 ? 0 : 198;
}

// --- child links

// The object the d_child or PARENT object names by _dlg_rsrcname.
int linked(const char* who, const char* what, clskey* out, bool parent) {
    // The parent flag affects just the wording of the messages. The link is by name and is looked
    // up at each call, so a dialog that no longer exists gives 111 instead of a stale key. An
    // empty name gives 111 without a debug line.
    const clskey o = dlg_active();
    const clskey r = dlg_member(o, "_dlg_rsrcname");
    const std::string w = std::string(parent ? "parent" : "child") + " dialog " + what;
    if (r == nullkey) return dlg_debug(w + " rsrcname key not found", 111);
    const char* name = cls_get_str(r);
    if (name == nullptr || *name == '\0') return 111;
    *out = dialog_object(name);
    if (*out == nullkey) return dlg_debug(w + (who ? who : " resource not found"), 111);
    return 0;
}

int callthru(bool parent) {
    clskey t = nullkey;
    if (int rc = linked(nullptr, "callthru", &t, parent)) return rc;
    const std::string w = next_word_unquoted();
    if (w.empty())
        return errmsgline(std::string(parent ? "parent" : "child") + " dialog callthru call not specified", 111);
    ctrlinfodf ci;
    ci.rck = t;
    // The handler's answer is not passed on: once the message has been sent, the calling program
    // gets 0.
    handle_message(ci, w);
    return 0;
}

// Stores the next word in each listed member of the child dialog, in order. The first failure ends
// the loop, and members already written keep the new text.
int child_setter(const char* name, std::initializer_list<const char*> members) {
    clskey t = nullkey;
    if (int rc = linked(" CLSRNAME not found", name, &t, false)) return rc;
    const std::string w = next_word_unquoted();
    if (w.empty()) return errmsgline(std::string("child dialog ") + name + " value not found", 111);
    for (const char* m : members)
        if (int rc = declare_or_set_str(t, m, w)) return rc;
    return 0;
}

// Declares a property or an array inside the child dialog, not in the active link object. "STRING
// s1" makes a d_string named s1 with an empty value. The type words are compared in upper case
// exactly as listed.
int child_create(const std::string&) {
    const clskey o = dlg_active();
    const std::string cname = get_text(o, "_dlg_rsrcname");
    if (cname.empty()) return 111;
    const clskey c = dialog_object(cname);
    if (c == nullkey) return 111;
    const std::string type = gettok(prsestd);
    const char* cls = type == "BOOLEAN"    ? "d_boolean"
                      : type == "PBOOLEAN" ? "d_pboolean"
                      : type == "DOUBLE"   ? "d_double"
                      : type == "PDOUBLE"  ? "d_pdouble"
                      : type == "STRING"   ? "d_string"
                      : type == "PSTRING"  ? "d_pstring"
                                           : nullptr;
    const bool array = type == "LIST" || type == "ARRAY";
    if (!cls && !array) return dlg_debug("child_create missing or improper name", 198);
    const std::string name = gettok(prsestd);
    if (name.empty()) {
        // The search is for part of the word, so PBOOLEAN is reported as BOOLEAN and PDOUBLE as
        // DOUBLE.
        const char* k = array ? "LIST or ARRAY" : type.find("BOOLEAN") != std::string::npos ? "BOOLEAN"
                                              : type.find("DOUBLE") != std::string::npos  ? "DOUBLE"
                                                                                          : "STRING";
        return dlg_debug(std::string("child_create missing name for ") + k, 198);
    }
    const clskey existing = dlg_member(c, name);
    if (array) return existing != nullkey ? 0 : cls_declare_array(c, name);
    clskey p = existing;
    // A property that already exists keeps its value; just its _parent is written again below.
    // That name is what dlg_searchDlgClsKey uses as the prefix for the property's programs.
    if (p == nullkey) {
        if (int rc = cls_declare_class(c, name, cls, &p)) return rc;
        p = drilled(p);
        const bool text = std::strstr(cls, "string") != nullptr;
        if (int rc = text ? declare_or_set_str(p, "value", "") : declare_or_set_num(p, "value", 0)) return rc;
    }
    return declare_or_set_str(drilled(p), "_parent", cname);
}

int child_settitle(const std::string&) {
    clskey t = nullkey;
    const clskey r = dlg_member(dlg_active(), "_dlg_rsrcname");
    const char* name = r != nullkey ? cls_get_str(r) : nullptr;
    if (name && *name) t = dialog_object(name);
    if (t == nullkey || !dialog_is_up(t)) return dlg_debug("child_dlg_settitle handle for resource not found", 111);
    return 0;
}

}  // namespace

// Maps a program name to its function, with nullptr for an unknown name. The new and destructor
// programs get a function that does nothing and returns 0, so they are known names.
cls_intfn control_actions(const std::string& name) {
    if (name == "new" || name == "destructor") return control_nothing;
    if (name == "postnew") return control_postnew;
    if (name == "setdefault" || name == "setDefault") return control_setdefault;
    if (name == "setoption" || name == "setOption") return control_setoption;
    if (name == "settooltip" || name == "setTooltip") return control_settooltip;
    if (name == "withvalue") return control_withvalue;
    return nullptr;
}

cls_intfn child_actions(const std::string& name) {
    if (name == "new" || name == "destructor") return control_nothing;
    if (name == "create") return child_create;
    if (name == "callthru") return [](const std::string&) { return callthru(false); };
    if (name == "settitle") return child_settitle;
    if (name == "setExitString")
        return [](const std::string&) { return child_setter("setExitString", {"_dlg_cmdExitString"}); };
    if (name == "setExitAction")
        return [](const std::string&) {
            return child_setter("setExitAction", {"_dlg_cmdOkAction", "_dlg_cmdSubmitAction"});
        };
    if (name == "setOkAction")
        return [](const std::string&) { return child_setter("setOkAction", {"_dlg_cmdOkAction"}); };
    if (name == "setSubmitAction")
        return [](const std::string&) { return child_setter("setSubmitAction", {"_dlg_cmdSubmitAction"}); };
    return nullptr;
}

cls_intfn parent_actions(const std::string& name) {
    if (name == "new" || name == "destructor") return control_nothing;
    if (name == "callthru") return [](const std::string&) { return callthru(true); };
    return nullptr;
}

// Reads a dialog file name, an optional AS name and options, then creates the child, links both
// dialogs and runs it. Without AS, the link member in the parent takes the file name. Both names
// are cut to 32 characters.
int create_child() {
    const clskey p = dlg_active();
    const std::string pname = get_text(p, "_dlg_rsrcname");
    std::string rname = gettok(prsestd);
    if (rname.empty()) return dlg_debug("dlg_create missing name for CHILD", 198);
    rname = rname.substr(0, 32);
    std::string oname = rname;
    const std::string w = gettok(prsestd);
    bool options = false;
    if (w == "AS") {
        oname = std::string(gettok(prsestd)).substr(0, 32);
        if (oname.empty() || oname == ",")
            return errmsgline("dlg_create missing name designation for CHILDDLG", 198);
        options = *peektok_chr() != '\0';
    } else if (w == ",") {
        // The comma is put back so that parse meets it as the start of the options.
        ungettok();
        options = true;
    } else if (!w.empty()) {
        return dlg_debug("dlg_create invalid token where AS or , expected", 198);
    }
    bool allowsubmit = false, allowcopy = false, nomodal = false;
    std::string message;
    bool have_message = false;
    if (options) {
        cmdstatedf st;
        // parse works on the shared command state, so the state of the running command is saved
        // first. The options must be fetched before the restore, and errors are returned after it,
        // so every path restores.
        save_cmd_state(&st);
        int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                        .opable = perm_allowed});
        if (rc == 0) {
            allowsubmit = findopt("allowsubmit", 11, 0) == 1;
            allowcopy = findopt("allowcopy", 9, 0) == 1;
            nomodal = findopt("nomodal", 7, 0) == 1;
            std::vector<char> m(5400);
            findargn("message", 7, m.data(), m.size(), 1);
            message = m.data();
            have_message = true;
            rc = chkopt();
        }
        restore_cmd_state(&st);
        if (rc) return rc;
    }
    std::string bname = pname;
    clskey b = p;
    // The child count is kept on the outermost dialog, so nested children draw from one series. If
    // "reg" already has the child "reg_c1", a child opened from "reg_c1" becomes "reg_c2".
    if (get_num(p, "_dlg_isChild") == 1) {
        bname = get_text(p, "_dlg_baseParent");
        if (bname.empty()) return errmsgline("unexpected error, unable to obtain name of baseParent", 111);
        b = dialog_object(bname);
        if (b == nullkey) return errmsgline("unexpected error, unable to obtain key for base parent", 111);
    }
    std::string iname;
    const clskey existing = dlg_member(p, oname);
    if (existing != nullkey) {
        if (cls_type(existing) != cls_class || !cls_isofclass(existing, "d_child"))
            return errmsgline("dialog error: " + oname + " already used by a different object type", 4009);
        // An existing link leads to the instance name given before, so opening the same child
        // again reuses that name and does not raise the count.
        iname = get_text(existing, "_dlg_rsrcname");
        if (iname.empty()) return dlg_debug("dlg_create unable to get rsrcname", 111);
    } else {
        clskey cnt = nullkey;
        if (int rc = declare_or_get_class(b, "_dlg_childCount", "d_child_cnt", &cnt)) return rc;
        const int n = static_cast<int>(get_num(cnt, "value"));
        std::string base = bname;
        // A "_dlg" ending is dropped: "reg_dlg" has it at 3, and 3 + 4 is its length 7, so the
        // first child is "reg_c1". A name like "_dlg__3" has it at 0 and stays whole, giving
        // "_dlg__3_c1".
        if (const std::size_t at = base.find("_dlg"); at != std::string::npos && at + 4 == base.size())
            base.erase(at);
        iname = base + "_c" + std::to_string(n + 1);
        // A name past 32 characters would be cut into another dialog's name.
        if (iname.size() > 32) return errmsgline("Dialog name too long", 198);
        clskey link = nullkey;
        if (int rc = cls_declare_class(p, oname, "d_child", &link)) return rc;
        // The count goes up after the link has been declared, so a failed declaration uses up no
        // number.
        if (int rc = declare_or_set_num(cnt, "value", n + 1)) return rc;
    }
    dlgrsrcdf r;
    r.filename = rname;
    r.instname = iname;
    r.child_submit = allowsubmit ? 1 : 0;
    r.child_copy = allowcopy ? 1 : 0;
    const int rc = dialog_create(r, false, true, true, have_message ? &message : nullptr);
    // The busy case is shown to the user as an alert and returns 0, so the calling program does
    // not stop with an error.
    if (rc == 9100) {
        gui::bigalert(gui::kAlertStop, "The dialog you have requested cannot be used while Talvo is busy.",
                      "Please try again when Talvo has finished processing the current command.");
        return 0;
    }
    if (rc != 0) return dlg_debug("Failed to load child dialog box", rc);
    // Looked up again because a reused link and a newly declared one meet here. From this point
    // the parent's link names the child, and the child gets its way back through _parent and the
    // PARENT object.
    const clskey link = dlg_member(p, oname);
    if (int e = declare_or_set_str(link, "_dlg_rsrcname", iname)) return e;
    if (int e = declare_or_set_str(link, "_parent", pname)) return e;
    const clskey c = dialog_object(iname);
    if (c == nullkey) return errmsgline("dlg_create unable get key for " + iname, 111);
    if (declare_or_set_num(c, "_dlg_isChild", 1)) return errmsgline("dlg_create unable to set child status", 111);
    if (declare_or_set_str(c, "_parent", pname)) return errmsgline("dlg_create unable to set child parent name", 111);
    clskey par = nullkey;
    if (int e = declare_or_get_class(c, "PARENT", "d_parent", &par)) return e;
    if (int e = declare_or_set_str(par, "_dlg_rsrcname", pname)) return e;
    // For a direct child b is the parent itself; for a deeper one it is the outermost dialog.
    // create_child reads this name back when the new dialog opens a child of its own.
    const std::string brs = get_text(b, "_dlg_rsrcname");
    if (brs.empty()) return errmsgline("dlg_create unable to get rsrcfname of base parent", 111);
    if (declare_or_set_str(c, "_dlg_baseParent", brs))
        return errmsgline("dlg_create unable to set child base parent name", 111);
    // A child is modal unless nomodal was given. The flag and the links must be in place before
    // dialog_run starts the dialog.
    if (!nomodal)
        if (int e = declare_or_set_num(c, "_dlg_modal", 1)) return e;
    return dialog_run(iname, 0, nullptr, 0);
}

}  // namespace talvo::gui::dialogs
