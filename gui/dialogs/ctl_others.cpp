// The VARLIST/VARNAME, COLOR and BROWSE/FILE controls without their views:
// colour texts, the pick and setvalue of colours, the default extension and
// filter list of file panels, and the member tables of the three kinds.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/statfn/numtext.h"
#include "gui/dialogs/ctl2.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"

namespace talvo_dlg {

using namespace talvo;

namespace {

constexpr std::size_t kValueMax = 5400;
// The filter and default-extension buffers of the file button.
constexpr std::size_t kFilterMax = 5408;
constexpr std::size_t kDefextMax = 504;
// The value limits of the variable-list and file controls.
constexpr std::size_t kVarlistMax = 512;
constexpr std::size_t kBrowseMax = 499;

bool has(clskey obj, const char* member) { return dlg_member(obj, member) != nullkey; }

bool integer_word(const std::string& w, int* v) { return !w.empty() && cnvstoi(w.c_str(), v) == 0; }

std::string rgb_text(int r, int g, int b) {
    char t[48];
    std::snprintf(t, sizeof t, "%d %d %d", r, g, b);
    return t;
}

// setvalue of a colour: three integers, a quoted text or a default; a
// component that is no integer from 0 to 255 leaves the value as it was.
int cpic_setrgb(const std::string&) {
    const clskey o = dlg_active();
    const clskey value = dlg_member(o, "value");
    if (value == nullkey) return dlg_debug("cpic_setrgb value not found", 111);
    std::string text;
    const std::string t = gettok(prsestd);
    int n = 0;
    if (!t.empty() && t[0] == '"') {
        text = cut_at_char(t.substr(1), kValueMax - 1);
    } else if (integer_word(t, &n)) {
        text = t;
        for (int k = 0; k < 2; ++k) {
            const std::string w = gettok(prsestd);
            if (!integer_word(w, &n)) break;
            text += " " + w;
        }
    } else {
        ungettok();
        text = process_str_default_wrk(wheretok());
    }
    std::vector<char> b(text.begin(), text.end());
    b.push_back('\0');
    int c[3] = {0, 0, 0};
    bool ok = true;
    {
        tokhold_guard hold;
        settok(b.data());
        static const char* const names[] = {"red", "green", "blue"};
        for (int k = 0; k < 3; ++k) {
            const std::string w = gettok(prsestd);
            if (!integer_word(w, &c[k]) || c[k] < 0 || c[k] > 255) {
                dlg_debug(std::string("cpic_setrgb ") + names[k] + " value invalid", 0);
                ok = false;
            }
        }
    }
    if (!ok) return 0;
    const int rc = cls_set_str(value, rgb_text(c[0], c[1], c[2]));
    if (rc == 0 && ctl2_views().show_colour) ctl2_views().show_colour(o);
    return rc;
}

}  // namespace

ctl2_view_hooks& ctl2_views() {
    static ctl2_view_hooks h;
    return h;
}

// The text members of the variable-list, file and expression controls:
// over the view once there is one, else over the value.
int text_member(int mode, std::size_t limit, const char* who) {
    const clskey o = dlg_active();
    int rc = 0;
    if (ctl2_views().text_member && has(o, "cwnd")) {
        rc = ctl2_views().text_member(o, mode, limit);
    } else if (mode < 0) {
        if (!has(o, "value")) return dlg_debug(who, 111);
        rc = cls_set_str(dlg_member(o, "value"), value_argument(limit));
    } else {
        rc = tv_insert_value(mode, limit);
    }
    return rc == 111 ? dlg_debug(who, 111) : rc;
}

int getrgbfromval_wrk(const std::string& text, int* r, int* g, int* b) {
    const std::string t = text.substr(0, 11);
    const std::size_t b1 = t.find(' ');
    if (b1 == std::string::npos) return 1;
    const std::size_t b2 = t.find(' ', b1 + 1);
    if (b2 == std::string::npos) return 1;
    const std::string parts[3] = {t.substr(0, b1), t.substr(b1 + 1, b2 - b1 - 1), t.substr(b2 + 1)};
    int c[3];
    for (int k = 0; k < 3; ++k)
        if (!integer_word(parts[k], &c[k]) || c[k] < 0 || c[k] > 255) return 1;
    *r = c[0];
    *g = c[1];
    *b = c[2];
    return 0;
}

int getrgbfromval(clskey obj, int* r, int* g, int* b) {
    if (!has(obj, "value")) return 1;
    return getrgbfromval_wrk(get_text(obj, "value"), r, g, b);
}

int cpic_msg_push(const ctrlinfodf& ci, int r, int g, int b) {
    const clskey value = dlg_member(ci.cck, "value");
    if (value == nullkey) return 0;
    cls_set_str(value, rgb_text(r, g, b));
    return has(ci.cck, "onchange") ? handle_message(ci, get_text(ci.cck, "onchange")) : 0;
}

bool browse_append_ext(std::string& name, const std::string& ext) {
    if (name.find('.') == std::string::npos) {
        name += ext;
        return true;
    }
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
        name += ext;
        return true;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> browse_filter_list(const std::string& filter) {
    const std::string f = cut_at_char(filter, kFilterMax - 1);
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= f.size() && !f.empty()) {
        const std::size_t bar = f.find('|', from);
        parts.push_back(f.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
    return out;
}

std::string browse_default_ext(clskey obj) {
    const std::string e = get_text(obj, "defext");
    return e.empty() ? std::string(".txt") : cut_at_char(e, kDefextMax - 1);
}

// --- tables ---

cls_intfn vl_actions(const std::string& name) {
    switch (name.empty() ? 0 : name[0]) {
    case 'a':
        if (name == "append")
            return [](const std::string&) { return text_member(3, kVarlistMax, "vl_append value not found"); };
        break;
    case 'i':
        if (name == "insert")
            return [](const std::string&) { return text_member(1, kVarlistMax, "vl_insert value not found"); };
        break;
    case 'p':
        if (name == "prepend")
            return [](const std::string&) { return text_member(2, kVarlistMax, "vl_prepend value not found"); };
        break;
    case 's':
        if (name == "setvalue")
            return [](const std::string&) { return text_member(-1, kVarlistMax, "vl_setvalue value not found"); };
        if (name == "smartinsert")
            return [](const std::string&) { return text_member(0, kVarlistMax, "vl_smartinsert value not found"); };
        break;
    }
    return nullptr;
}

cls_intfn exp_actions(const std::string& name) {
    constexpr std::size_t kExpMax = 2064;
    switch (name.empty() ? 0 : name[0]) {
    case 'a':
        if (name == "append") return [](const std::string&) { return text_member(3, kExpMax, "exp_append value not found"); };
        break;
    case 'i':
        if (name == "insert") return [](const std::string&) { return text_member(1, kExpMax, "exp_insert value not found"); };
        break;
    case 'p':
        if (name == "prepend")
            return [](const std::string&) { return text_member(2, kExpMax, "exp_prepend value not found"); };
        break;
    case 's':
        if (name == "setvalue")
            return [](const std::string&) { return text_member(-1, kExpMax, "exp_setvalue value not found"); };
        if (name == "smartinsert")
            return [](const std::string&) { return text_member(0, kExpMax, "exp_smartinsert value not found"); };
        break;
    }
    return nullptr;
}

cls_intfn ctl2_kind_actions(const std::string& name, const std::string& cname) {
    if (cname == "d_listbox") return listb_actions(name);
    if (cname == "d_combobox") return combob_actions(name);
    if (cname == "d_varlist") return vl_actions(name);
    if (cname == "d_color") return cpic_actions(name);
    if (cname == "d_browse") return browse_actions(name);
    if (cname == "d_exp") return exp_actions(name);
    return nullptr;
}

cls_intfn cpic_actions(const std::string& name) { return name == "setvalue" ? cpic_setrgb : nullptr; }

cls_intfn browse_actions(const std::string& name) {
    switch (name.empty() ? 0 : name[0]) {
    case 'a':
        if (name == "append")
            return [](const std::string&) { return text_member(3, kBrowseMax, "browse_append value not found"); };
        break;
    case 'i':
        if (name == "insert")
            return [](const std::string&) { return text_member(1, kBrowseMax, "browse_insert value not found"); };
        break;
    case 'p':
        if (name == "prepend")
            return [](const std::string&) { return text_member(2, kBrowseMax, "browse_prepend value not found"); };
        break;
    case 's':
        if (name == "setvalue")
            return [](const std::string&) { return text_member(-1, kBrowseMax, "browse_setvalue value not found"); };
        if (name == "smartinsert")
            return [](const std::string&) {
                return text_member(0, kBrowseMax, "browse_smartinsert value not found");
            };
        break;
    }
    return nullptr;
}

}  // namespace talvo_dlg
