// The dialog class builders: a parsed resource record becomes the object
// tree of the dialog (the d_resource object, its pages with their
// controls, its standard buttons and the arrays of its PROGRAM, LIST and
// SCRIPT blocks); and the members set whether or not they exist yet.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_run.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/base/alerts.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/list_contents.h"

namespace talvo::gui::dialogs {

// Turns a parsed dialog record into the object tree that the window code works from. cr_rsrc_cls
// makes the top object, then the buttons, the pages with their controls, and last the script, list
// and program arrays. The declare_or_ helpers let the same build run over an object that already
// exists, so creating a dialog again updates its members in place. The first error ends the build
// and is returned, which leaves a partial tree for the caller to unlink.
int dlg_debug(const std::string& text, int rc) {
    if (outdiag.talvo_debug) errmsgline(text, rc);
    return rc;
}

clskey dlg_active() { return drilled(cls_active()); }

clskey dlg_member(clskey obj, const std::string& name) { return cls_keyofnm_inclass(drilled(obj), name); }

// %g keeps six significant digits, so 1234567 becomes 1.23457e+06 and 0.5 stays 0.5.
std::string dlg_gnum(double z) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", z);
    return b;
}

std::string dlg_cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

// Follows a key to the object it leads to, working on a copy, and gives nullkey when that fails.
// Most lookups here pass through it, so they accept a reference as well as the object itself.
clskey drilled(clskey key) {
    clskey k = key;
    return cls_drill(&k) ? k : nullkey;
}

std::vector<std::pair<std::string, clskey>> object_members(clskey obj) {
    std::vector<std::pair<std::string, clskey>> out;
    const clsnode* a = cls_node(cls_dynamic_arr(drilled(obj)));
    if (!a) return out;
    for (const auto& [i, e] : a->elems) {
        const clsnode* k = cls_node(e);
        const clskey v = drilled(e);
        // The name comes from the element itself and the key from what it leads to, since a
        // reference and its target can have different names. Members that are not class objects
        // are left out.
        if (k && v != nullkey && cls_type(v) == cls_class) out.emplace_back(k->name, v);
    }
    return out;
}

// Sets a text member in whatever state it is: declared when absent, changed in place when already
// a string, and replaced by a new string under the old key when it has another type.
int declare_or_set_str(clskey obj, const std::string& member, const std::string& text) {
    const clskey v = cls_keyofnm_inclass(drilled(obj), member);
    if (v == nullkey) return cls_declare_str(obj, member, text);
    if (cls_type(v) == cls_string) return cls_set_str(v, text);
    return cls_rekey(cls_newstring(nullptr, text), v);
}

int declare_or_set_num(clskey obj, const std::string& member, double value) {
    const clskey v = cls_keyofnm_inclass(drilled(obj), member);
    if (v == nullkey) return cls_declare_num(obj, member, value);
    if (cls_type(v) == cls_double) return cls_set_num(v, value);
    return cls_rekey(cls_newnumber(nullptr, value), v);
}

int declare_or_set_blob(clskey obj, const std::string& member, const void* bytes, std::size_t n) {
    const clskey v = cls_keyofnm_inclass(drilled(obj), member);
    if (v == nullkey) return cls_declare_blob(obj, member, bytes, n);
    // Setting in place needs the same length as well as the same type; a blob of another size is
    // replaced by a new one.
    if (cls_type(v) == cls_blob && cls_len(v) == n) return cls_set_blob(v, bytes, n);
    return cls_rekey(cls_newblob(nullptr, bytes, n), v);
}

// Unlike the value setters this does not replace a member of the wrong kind: 4018 means that it is
// no class object and 4015 that it is of another class. On success out receives the drilled key,
// so callers can use it directly.
int declare_or_get_class(clskey obj, const std::string& member, const char* cname, clskey* out) {
    const clskey v = cls_keyofnm_inclass(drilled(obj), member);
    if (v == nullkey) {
        const int rc = cls_declare_class(obj, member, cname, out);
        if (rc == 0 && out) *out = drilled(*out);
        return rc;
    }
    if (cls_type(v) != cls_class) return 4018;
    if (cls_classnm(v) != cname) return 4015;
    *out = drilled(v);
    return 0;
}

namespace {

int set_pos(clskey obj, const dlgposdf& p) {
    // The position is stored as four 32-bit integers, 16 bytes, in the order x, y, width, height;
    // code reading the pos member depends on this layout.
    const std::int32_t v[4] = {p.x, p.y, p.xsize, p.ysize};
    return declare_or_set_blob(obj, "pos", v, sizeof v);
}

// A member list in order: text or number members of a control.
struct member {
    const char* name;
    // A null pointer marks a number member, whose value is then in num; empty text is still text,
    // because its pointer is set.
    const std::string* text;
    double num;
};

// Members are set in the order listed, and the first failure stops the rest; those set before it
// stay set.
int set_members(clskey obj, std::initializer_list<member> list) {
    for (const member& m : list) {
        const int rc = m.text ? declare_or_set_str(obj, m.name, *m.text) : declare_or_set_num(obj, m.name, m.num);
        if (rc != 0) return rc;
    }
    return 0;
}

// Only the address of the text is kept, so the string must live until set_members returns. Strings
// in the same call expression do.
member S(const char* n, const std::string& t) { return {n, &t, 0}; }
member N(const char* n, double z) { return {n, nullptr, z}; }

const char* control_class(const dlgctldf& c) {
    switch (c.kind) {
    case ctl_checkbox: return "d_checkbox";
    case ctl_button: return "d_button";
    case ctl_text: return "d_text";
    case ctl_radio: return "d_radio";
    // One kind covers two classes, and the frame flag decides between them.
    case ctl_groupbox: return c.frame ? "d_frame" : "d_groupbox";
    case ctl_edit: return "d_edit";
    case ctl_listbox: return "d_listbox";
    case ctl_combobox: return "d_combobox";
    case ctl_color: return "d_color";
    case ctl_varlist: return "d_varlist";
    case ctl_spinner: return "d_spinner";
    case ctl_browse: return "d_browse";
    case ctl_exp: return "d_exp";
    case ctl_textbox: return "d_textbox";
    // A kind without a class gives null, which cr_control turns into 9999 before it makes any
    // object.
    default: return nullptr;
    }
}

// The selection action: onselchange when given, else onselchangelist.
int set_selchange(clskey o, const dlgctldf& c) {
    // Just one of the two members is written, and the direct action wins when the file gives both.
    if (!c.onselchange.empty()) return declare_or_set_str(o, "onselchange", c.onselchange);
    return declare_or_set_str(o, "onselchangelist", c.onselchangelist);
}

// Copies the parsed fields of a control into the members of its class. A checkbox or radio button
// also gets msgcount 0, the counter that handle_message_noendlessloop relies on.
int control_members(clskey o, const dlgctldf& c, clskey rsrc) {
    switch (c.kind) {
    case ctl_checkbox:
        return set_members(o, {S("label", c.label), S("error", c.error), N("groupbox", c.groupbox),
                               S("default", c.dflt), N("nomemory", c.nomemory), S("altvalue", c.option),
                               S("tooltip", c.tooltip), S("onclickon", c.onclickon), S("onclickoff", c.onclickoff),
                               N("msgcount", 0)});
    case ctl_button:
        return set_members(o, {S("label", c.label), S("error", c.error), S("tooltip", c.tooltip),
                               S("onpush", c.onpush)});
    case ctl_text: return set_members(o, {S("label", c.label), S("error", c.error), N("align", c.align)});
    case ctl_radio:
        return set_members(o, {S("label", c.label), S("error", c.error), S("default", c.dflt),
                               N("nomemory", c.nomemory), S("altvalue", c.option), S("tooltip", c.tooltip),
                               N("loc", c.loc), S("onclickon", c.onclickon), S("onclickoff", c.onclickoff),
                               N("msgcount", 0)});
    case ctl_groupbox: return set_members(o, {S("label", c.label), S("error", c.error)});
    case ctl_edit: {
        int rc = set_members(o, {S("label", c.label), S("error", c.error), S("default", c.dflt),
                                 N("nomemory", c.nomemory), S("altvalue", c.option), S("tooltip", c.tooltip),
                                 S("onclick", c.onclick), S("onchange", c.onchange),
                                 S("onreturnkey", c.onreturnkey)});
        // Here -1 stands for no limit given, and the member is then left undeclared.
        if (rc == 0 && c.max != -1) rc = declare_or_set_num(o, "max", c.max);
        if (rc == 0) rc = set_members(o, {N("numonly", c.numonly), N("password", c.password)});
        return rc;
    }
    case ctl_listbox:
    case ctl_combobox: {
        const bool lb = c.kind == ctl_listbox;
        // A control built again refills the own list arrays of its earlier
        // build, so that creating a dialog over and over uses no new ones.
        const std::string oldc = get_text(o, "contents"), oldv = get_text(o, "values");
        // The arrays are reused only if the earlier contents was a generated _dclst_ list, both
        // specifications are unchanged and the array still exists; otherwise new lists are made.
        const bool again = oldc.rfind("_dclst_", 0) == 0 && get_text(o, "contents_spec") == c.contents &&
                           get_text(o, "values_spec") == c.values && dlg_member(rsrc, oldc) != nullkey;
        int rc = set_members(o, {S("label", c.label), S("error", c.error), S("default", c.dflt),
                                 N("nomemory", c.nomemory)});
        if (rc == 0 && lb) rc = declare_or_set_num(o, "multiselect", c.multiselect);
        if (rc == 0 && !lb) rc = set_members(o, {S("altvalue", c.option), S("tooltip", c.tooltip)});
        // These are copies because the list builders may change them. The text from the file stays
        // in c and goes into contents_spec and values_spec, which the next build compares with its
        // own.
        std::string contents = c.contents, values = c.values;
        if (rc == 0) rc = set_members(o, {S("contents_spec", c.contents), S("values_spec", c.values)});
        if (rc == 0) rc = again ? cr_relist(rsrc, contents, values, oldc, oldv) : cr_lists(rsrc, contents, values);
        if (rc == 0) rc = set_members(o, {S("contents", contents), S("values", values)});
        if (rc == 0 && lb)
            rc = set_members(o, {S("altvalue", c.option), S("tooltip", c.tooltip), S("ondblclick", c.ondblclick)});
        if (rc == 0 && !lb)
            rc = set_members(o, {N("dropdown", c.dropdown), N("dropdownlist", c.dropdownlist),
                                 N("appendtxt", c.append)});
        return rc == 0 ? set_selchange(o, c) : rc;
    }
    case ctl_color:
        return set_members(o, {S("default", c.dflt), N("nomemory", c.nomemory), S("altvalue", c.option),
                               S("tooltip", c.tooltip), S("label", c.label), S("error", c.error),
                               S("onchange", c.onchange)});
    case ctl_varlist:
        return set_members(o, {S("label", c.label), S("error", c.error), S("default", c.dflt),
                               N("nomemory", c.nomemory), S("altvalue", c.option), S("tooltip", c.tooltip),
                               N("allowcat", c.allowcat), N("allowts", c.allowts), N("varname", c.varname)});
    case ctl_spinner:
        return set_members(o, {S("label", c.label), S("error", c.error), S("default", c.dflt),
                               N("nomemory", c.nomemory), S("altvalue", c.option), S("tooltip", c.tooltip),
                               S("onchange", c.onchange), N("max", c.max), N("min", c.min)});
    case ctl_browse:
        return set_members(o, {S("label", c.label), S("error", c.error), S("default", c.dflt),
                               N("nomemory", c.nomemory), S("altvalue", c.option), S("tooltip", c.tooltip),
                               S("onchange", c.onchange), N("buttonwidth", c.buttonwidth),
                               S("dialogtitle", c.dialogtitle), N("save", c.save), S("filter", c.filter),
                               S("defext", c.defext), N("multiselect", c.multiselect)});
    case ctl_exp:
        return set_members(o, {S("label", c.label), S("error", c.error), S("default", c.dflt),
                               N("nomemory", c.nomemory), S("altvalue", c.option), S("tooltip", c.tooltip),
                               S("onchange", c.onchange), N("buttonwidth", c.buttonwidth),
                               S("dialogtitle", c.dialogtitle)});
    case ctl_textbox: return set_members(o, {S("label", c.label), N("align", c.align)});
    default: return 9999;
    }
}

// Makes one control on its page and fills it in. out is written only on success.
int cr_control(const dlgctldf& c, clskey page, clskey rsrc, clskey* out) {
    const char* cname = control_class(c);
    if (!cname) return 9999;
    clskey o = nullkey;
    if (int rc = declare_or_get_class(page, c.name, cname, &o)) return rc;
    if (int rc = set_pos(o, c.pos)) return rc;
    // The dialog's name is copied down from the page, so the page must have its own before its
    // controls are built.
    const clskey rn = cls_keyofnm_inclass(drilled(page), "_dlg_rsrcname");
    if (rn != nullkey && cls_type(rn) == cls_string)
        if (int rc = declare_or_set_str(o, "_dlg_rsrcname", cls_get_str(rn))) return rc;
    if (int rc = control_members(o, c, rsrc)) return rc;
    *out = o;
    return 0;
}

int cr_dlg_cls(const dlgdialogdf& d, clskey rsrc) {
    clskey page = nullkey;
    if (int rc = declare_or_get_class(rsrc, d.name, "d_dialog", &page)) return rc;
    const clskey r = drilled(rsrc);
    // What is stored is the key of the dialog object itself, as raw bytes, so that the page can
    // lead back to its dialog.
    if (int rc = declare_or_set_blob(page, "_dlg_resource", &r, sizeof r)) return rc;
    if (int rc = declare_or_set_str(page, "_dlg_rsrcname", get_str(r, "_dlg_rsrcname"))) return rc;
    if (int rc = set_members(page, {S("label", d.title), S("tabtitle", d.tabtitle),
                                    N("_dlg_numcontrols", static_cast<double>(d.controls.size()))}))
        return rc;
    for (const dlgctldf& c : d.controls) {
        clskey o = nullkey;
        if (int rc = cr_control(c, page, rsrc, &o)) return rc;
        clsresult res;
        // The control's postnew program runs once its members are set, and before the next control
        // exists. Only a positive code stops the build; a negative one is passed over.
        const int prc = cls_run_memberpgm("postnew", "", o, &res);
        // The result is dropped before the code is tested, so the early return does not leave it
        // behind.
        cls_drop_result(res);
        if (prc > 0) return prc;
    }
    return 0;
}

// A block's array; 110 when the name is taken by another member of this
// build. An array left by an earlier build of the dialog is emptied.
int cr_block_cls(const dlgblockdf& b, clskey rsrc, std::set<std::string>& taken) {
    // The set holds the names used so far in this build, so two blocks of one name, or a block
    // named like a page or a button, give 110.
    if (!taken.insert(b.name).second) return 110;
    clskey arr = cls_keyofnm_inclass(drilled(rsrc), b.name);
    // An existing array here comes from an earlier build. It is emptied first, so that a block
    // which shrank from five lines to two does not keep the last three.
    if (arr != nullkey) {
        if (cls_type(arr) != cls_array) return 110;
        while (cls_arr_nels(arr) >= 0) cls_array_pop(arr);
    } else {
        if (int rc = cls_declare_array(rsrc, b.name)) return rc;
        arr = cls_keyofnm_inclass(drilled(rsrc), b.name);
    }
    for (std::size_t i = 0; i < b.lines.size(); ++i)
        if (int rc = cls_arr_setstr(arr, static_cast<std::int64_t>(i), b.lines[i])) return rc;
    return 0;
}

int cr_rsrcbtn_cls(const dlgbtndf& b, clskey rsrc) {
    clskey o = nullkey;
    if (int rc = declare_or_get_class(rsrc, b.name, "d_rsrcbtn", &o)) return rc;
    return set_members(o, {S("label", b.label), S("uaction", b.uaction), S("target", b.target)});
}

}  // namespace

int cr_rsrc_cls(dlgrsrcdf& r, bool busycheck, const std::string* message) {
    const std::string& iname = r.instname;
    // The limit counts dialogs on the screen, and a dialog already in the table may be built
    // whatever the count. With maxdb 2 and two dialogs up, a new name is refused: track_dialog
    // would find no closed dialog to evict for it.
    if (!find_dialog(iname) && ndialogs_up() >= maxdb()) {
        if (busycheck) {
            gui::bigalert(gui::kAlertStop, "Too many dialogs are already up.",
                          "Close one or more before opening new ones.", "See help maxdb for more information.");
        } else {
            outlev_keeper keep;
            outlevs.c_outlev = 3;
            spout21("too many dialogs; see help {help maxdb}.");
            newline();
        }
        // The user has been told by now, and dberror stays silent for this code.
        return 1000;
    }
    clskey top = nullkey;
    if (int rc = cls_get_instance(&top, iname.c_str(), "d_resource", false)) return rc;
    const clskey obj = drilled(top);
    if (cls_type(obj) != cls_class) return 4005;
    // A dialog on the screen is left untouched, with its message and contents as they are. The 0
    // lets the caller go on to dialog_run, which brings the window to the front.
    if (dialog_is_up(obj)) {
        if (outdiag.talvo_debug) errmsgline("Dialog " + iname + " is already on the screen; no action taken", 0);
        return 0;
    }
    // The command call flag is the reverse of busycheck, because the _dialog command is what
    // passes false for it.
    if (int rc = set_members(obj, {N("_dlg_dialog_cmd_call", busycheck ? 0 : 1),
                                   N("_dlg_asynchronous", r.synchronous ? 0 : 1), N("_dlg_modal", r.modal),
                                   N("_dlg_isChild", r.child)}))
        return rc;
    // A child's OK and Submit act on its parent. Its Submit and Copy buttons are dropped unless
    // the record asks for them, and this must happen before the button loop below reads btngiven.
    if (r.child) {
        r.btns[btn_ok].target = "_parent";
        r.btns[btn_submit].target = "_parent";
        if (!r.child_submit) r.btngiven[btn_submit] = false;
        if (!r.child_copy) r.btngiven[btn_copy] = false;
    }
    const std::string fname = r.filename;
    if (int rc = set_members(obj, {S("_dlg_rsrcname", iname), S("_dlg_rsrcfname", fname),
                                   N("_dlg_version", r.version)}))
        return rc;
    clskey msg = nullkey;
    if (int rc = declare_or_get_class(obj, "__MESSAGE", "d_pstring", &msg)) return rc;
    if (int rc = declare_or_set_str(msg, "_parent", iname)) return rc;
    // A null message keeps the text of an earlier build, while an empty one replaces it.
    if (message)
        if (int rc = declare_or_set_str(msg, "value", *message)) return rc;
    // Indexed by the btn_ constants, so the entries must stay in the numeric order of those
    // constants. The array after it sets the order in which the buttons are made.
    static const char* const btnmember[] = {"_dlg_btnok",    "_dlg_btncancel", "_dlg_btnsubmit",
                                            "_dlg_btnreset", "_dlg_btnhelp",   "_dlg_btncopy"};
    static const int order[] = {btn_ok, btn_cancel, btn_submit, btn_reset, btn_help, btn_copy};
    // It starts empty for each build and is not filled from the object, whose members from an
    // earlier build would otherwise look like duplicates.
    std::set<std::string> taken;
    for (int b : order) {
        if (!r.btngiven[static_cast<std::size_t>(b)]) continue;
        const dlgbtndf& btn = r.btns[static_cast<std::size_t>(b)];
        if (int rc = cr_rsrcbtn_cls(btn, obj)) return rc;
        if (int rc = declare_or_set_str(obj, btnmember[b], btn.name)) return rc;
        taken.insert(btn.name);
    }
    if (int rc = set_pos(obj, r.pos)) return rc;
    // Pages come before the blocks so that their names are already taken when cr_block_cls checks
    // for clashes.
    for (int i = 0; i < r.ndialogs; ++i) {
        const dlgdialogdf& d = *r.dialogs[static_cast<std::size_t>(i)];
        if (int rc = cr_dlg_cls(d, obj)) return rc;
        taken.insert(d.name);
    }
    // The three kinds of block share one set of names, so a list and a program of the same name
    // also clash with 110.
    for (int i = 0; i < r.nscripts; ++i)
        if (int rc = cr_block_cls(*r.scripts[static_cast<std::size_t>(i)], obj, taken)) return rc;
    for (int i = 0; i < r.nlists; ++i)
        if (int rc = cr_block_cls(*r.lists[static_cast<std::size_t>(i)], obj, taken)) return rc;
    for (int i = 0; i < r.npgms; ++i)
        if (int rc = cr_block_cls(*r.pgms[static_cast<std::size_t>(i)], obj, taken)) return rc;
    return 0;
}

}  // namespace talvo::gui::dialogs
