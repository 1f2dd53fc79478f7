// The SPINNER control: a whole number within min and max. Creation, the
// change message (typed or stepped numbers limited and stored), setvalue,
// setdefault and setrange.
#include <cstdio>
#include <cstdlib>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/core/settings/set_values.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numtext.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgctl_views.h"
#include "gui/dialogs/dlgutil.h"

namespace talvo::gui::dialogs {

namespace {

bool missing(double z) { return z >= misval; }

double clamp(double z, double lo, double hi) {
    if (z < lo) z = lo;
    if (z > hi) z = hi;
    return z;
}

// The number argument of setvalue and setdefault: 0 with *z, 109 when it
// is none, -1 for a quoted token (the caller decides).
int number_arg(double* z, bool* quoted) {
    std::string w = gettok(prsestd);
    std::string text;
    *quoted = !w.empty() && w[0] == '"';
    if (*quoted) {
        text = w.substr(1);
    } else {
        ungettok();
        std::string src;
        const double n = process_num_default_realwrk(&src);
        if (!missing(n)) text = dlg_gnum(n);
    }
    if (text.empty() || cnvstoz(text.c_str(), z, 0) != 0 || missing(*z)) return 109;
    return 0;
}

// min and max of the active spinner; 111 with who's text when missing.
int limits(const char* who, clskey* lo, clskey* hi) {
    const clskey o = dlg_active();
    if ((*lo = dlg_member(o, "min")) == nullkey) return dlg_debug(std::string(who) + " min not found", 111);
    if ((*hi = dlg_member(o, "max")) == nullkey) return dlg_debug(std::string(who) + " max not found", 111);
    return 0;
}

int spinner_setvalue(const std::string&) {
    clskey lo = nullkey, hi = nullkey;
    if (int rc = limits("spinner_setvalue", &lo, &hi)) return rc;
    double z = 0;
    bool quoted = false;
    if (int rc = number_arg(&z, &quoted)) return rc;
    if (z < cls_get_num(lo) || z > cls_get_num(hi)) return 198;
    const clskey o = dlg_active();
    const clskey val = dlg_member(o, "value");
    if (val == nullkey) return dlg_debug("spinner_setvalue value not found", 111);
    if (int rc = cls_set_num(val, z)) return rc;
    if (ctlview* v = ctl_view(o)) {
        v->set_number(z);
        spinner_msg_en_change(v);
    }
    return 0;
}

int spinner_setdefault(const std::string&) {
    clskey lo = nullkey, hi = nullkey;
    if (int rc = limits("spinner_setdefault", &lo, &hi)) return rc;
    double z = 0;
    bool quoted = false;
    const int rc = number_arg(&z, &quoted);
    if (quoted) return errmsgline("Quoted string not allowed", 109);
    if (rc) return rc;
    if (z < cls_get_num(lo) || z > cls_get_num(hi)) return 198;
    const clskey d = dlg_member(dlg_active(), "defaultval");
    if (d == nullkey) return dlg_debug("spinner_setdefault value not found", 111);
    return cls_set_num(d, z);
}

// One bound of setrange: "." keeps cur; a text that is no number gives ".".
double bound(const std::string& w, double cur) {
    if (w == ".") return cur;
    std::string t = w;
    if (!t.empty() && t[0] == '"') t.erase(0, 1);
    std::string text;
    const double z = process_num_default_wrk(t, &text);
    return text.empty() ? misval : z;
}

int spinner_setrange(const std::string&) {
    clskey lo = nullkey, hi = nullkey;
    if (int rc = limits("spinner_setrange", &lo, &hi)) return rc;
    const clskey o = dlg_active();
    const clskey val = dlg_member(o, "value");
    if (val == nullkey) return dlg_debug("spinner_setrange value not found", 111);
    const std::string a = gettok(prsemat), b = gettok(prsemat);
    if (int rc = vereol(1)) return rc;
    const double nlo = bound(a, cls_get_num(lo));
    double nhi = bound(b, cls_get_num(hi));
    if (nhi < nlo) nhi = nlo;
    cls_set_num(lo, nlo);
    cls_set_num(hi, nhi);
    const double z = cls_get_num(val);
    // The value stays within the limits, with a view or without.
    const bool outside = !missing(z) && (z < nlo || z > nhi);
    if (outside) cls_set_num(val, nlo);
    if (ctlview* v = ctl_view(o)) {
        v->set_limits(nlo, nhi);
        if (outside) {
            v->set_number(nlo);
            spinner_msg_en_change(v);
        }
    }
    return 0;
}

}  // namespace

cls_intfn spinner_actions(const std::string& name) {
    if (cls_intfn f = ctl_shared_actions(name, false, false)) return f;
    if (name == "setvalue") return spinner_setvalue;
    if (name == "setdefault") return spinner_setdefault;
    if (name == "setrange") return spinner_setrange;
    return nullptr;
}

int spinner_msg_onchange(const ctrlinfodf& ci) {
    const clskey o = ci.cck;
    if (dlg_member(o, "onchange") == nullkey) return 0;
    const clskey lo = dlg_member(o, "min"), hi = dlg_member(o, "max"), val = dlg_member(o, "value");
    if (lo == nullkey || hi == nullkey || val == nullkey) return 0;
    ctlview* v = ctl_view(o);
    double z = cls_get_num(val);
    if (v) {
        const std::string t = utf8_cut_bytes(v->edit_text(), 499);
        if (t.find_first_not_of("-0123456789") == std::string::npos) {
            z = std::atof(t.c_str());
        } else {
            char b[64];
            std::snprintf(b, sizeof b, "%.0f", z);
            v->set_edit_text(b);
        }
    }
    z = clamp(z, cls_get_num(lo), cls_get_num(hi));
    cls_set_num(val, z);
    if (v) v->set_number(z);
    return ctl_run_action(ci, "onchange");
}

int spinner_msg_en_change(dlg_view* v) { return v ? spinner_msg_onchange(ci_from_view(v, true)) : 0; }

int create_spinner(dlg_view& page, clskey obj, int) {
    int p[4];
    if (!ctl_pos_defaults(obj, p, 60, 20)) return 0;
    const std::string tip = get_text(obj, "tooltip");
    const double value = get_num(obj, "value"), lo = get_num(obj, "min"), hi = get_num(obj, "max");
    return ctl_created(obj, createSpinnerControl(page, obj, p[0], p[1] - 1, p[2], p[3], tip, value, lo, hi));
}

}  // namespace talvo::gui::dialogs
