// The _dialog command (create, show, run, discard), creating and running a
// dialog by name for menus and windows, the open-dialog table with its
// eviction of the oldest closed dialog, set maxdb's checks, and the install
// of the dialog system into talvo-gui.
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "engine/core/base/frontend.h"
#include "engine/core/base/results.h"
#include "engine/core/base/runstate.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/settings/set_values.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/records.h"
#include "gui/base/usermenus.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/dialogs/dlgwin.h"
#include "gui/dialogs/expbuilder.h"
#include "gui/dialogs/listctl_kinds.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/varwin.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui::dialogs {

// Keeps the open-dialog table and takes a dialog from its file to the screen. A request goes first
// through dialog_create, which parses the file, builds the object tree and enters the name in the
// table, and then through dialog_run, which gives the object its window. The instance name ties
// the table slot, the class object and the window together. Create has to come before run, because
// run only looks up an object that already exists. install_dialogs connects these paths to the
// command table, the menus, the Viewer and the Variables window.
dialog_table& dialogs() {
    static dialog_table t;
    return t;
}

// The setting is forced into 1 .. kMaxDialogSlots, so a loop up to maxdb() stays inside the fixed
// array: a setting of 0 gives 1 and one of 800 gives 500. It is read anew on each call, so a
// changed setting takes effect at once.
int maxdb() {
    const int n = gui::guiset.talvo_maxdb;
    return n < 1 ? 1 : n > kMaxDialogSlots ? kMaxDialogSlots : n;
}

clskey dialog_object(const std::string& iname) {
    const clskey k = cls_find_top(iname.c_str());
    return k == nullkey ? nullkey : drilled(k);
}

// Being up is not stored as a flag: it is the presence of the _dlg_hwnd member on the object. A
// null key counts as not up, so a caller can pass the result of dialog_object without testing it
// first.
bool dialog_is_up(clskey obj) {
    return obj != nullkey && cls_type(obj) == cls_class && cls_keyofnm_inclass(obj, "_dlg_hwnd") != nullkey;
}

// Forgets the names but leaves the class objects and windows alone, so a caller that wants windows
// closed must do that before the names are gone.
void init_dialog_system() {
    dialog_table& t = dialogs();
    for (std::string& s : t.curdialogs) s.clear();
    t.ndlgs = 0;
}

bool find_dialog(const std::string& name) {
    const dialog_table& t = dialogs();
    // Empty slots are skipped before comparing, so an empty name is not found even though unused
    // slots hold one.
    for (int i = 0; i < maxdb(); ++i)
        if (!t.curdialogs[static_cast<std::size_t>(i)].empty() && t.curdialogs[static_cast<std::size_t>(i)] == name)
            return true;
    return false;
}

// Unlinks the dialog's object and closes the gap, which keeps the oldest dialog in slot 0. With
// maxdb 3 and the slots a, b, c, removing slot 1 leaves a, c and an empty slot, and ndlgs goes
// from 3 to 2. The slot given must be in use, since the count drops without a test.
void zap_dialog(int i) {
    dialog_table& t = dialogs();
    cls_unlink_name(t.curdialogs[static_cast<std::size_t>(i)].c_str());
    for (int k = i; k + 1 < maxdb(); ++k)
        t.curdialogs[static_cast<std::size_t>(k)] = t.curdialogs[static_cast<std::size_t>(k + 1)];
    t.curdialogs[static_cast<std::size_t>(maxdb() - 1)].clear();
    --t.ndlgs;
}

// Slot order is creation order, so the first match is the oldest dialog that can be evicted. A
// name whose object no longer exists is passed over, as is one with a window on the screen.
int find_first_unused_dialog() {
    const dialog_table& t = dialogs();
    for (int i = 0; i < maxdb(); ++i) {
        const std::string& n = t.curdialogs[static_cast<std::size_t>(i)];
        if (n.empty()) continue;
        const clskey o = dialog_object(n);
        if (o != nullkey && !dialog_is_up(o)) return i;
    }
    gui::bigalert(gui::kAlertStop, "This error box should never appear.", "If you see it, report dialog error 1057.");
    return -1;
}

void track_dialog(const std::string& name) {
    // A dialog created again keeps its old slot, so eviction goes by first creation and not by
    // last use.
    if (find_dialog(name)) return;
    dialog_table& t = dialogs();
    // When the table is full a closed dialog gives up its place. With maxdb 2 and two names, 2 + 1
    // > 2 evicts the oldest closed one, ndlgs falls to 1 and the new name goes into slot 1. If
    // none can be evicted, the new dialog stays untracked.
    if (t.ndlgs + 1 > maxdb()) {
        const int i = find_first_unused_dialog();
        if (i < 0) return;
        zap_dialog(i);
    }
    t.curdialogs[static_cast<std::size_t>(t.ndlgs++)] = name;
}

void untrack_dialog(const std::string& name) {
    const dialog_table& t = dialogs();
    for (int i = 0; i < maxdb(); ++i)
        if (t.curdialogs[static_cast<std::size_t>(i)] == name && !name.empty()) {
            // Zapping moves the later slots down, so the loop must end here and not go on with
            // shifted indexes.
            zap_dialog(i);
            return;
        }
}

int ndialogs_exist() {
    const dialog_table& t = dialogs();
    int n = 0;
    for (int i = 0; i < maxdb(); ++i) n += !t.curdialogs[static_cast<std::size_t>(i)].empty();
    return n;
}

int ndialogs_up() {
    const dialog_table& t = dialogs();
    int n = 0;
    for (int i = 0; i < maxdb(); ++i) {
        const std::string& s = t.curdialogs[static_cast<std::size_t>(i)];
        if (!s.empty() && dialog_is_up(dialog_object(s))) ++n;
    }
    return n;
}

// Dialog windows come with the dialog runtime: none is up here, so there
// is no window to close.
void zap_dialogs() {
    // The windows are closed first because they are found through the names in the table, which
    // the next call clears. Passing false leaves the objects linked under their names.
    close_all_dialog_windows(false);
    init_dialog_system();
}

void close_all_dialog_windows(bool remove) {
    const dialog_table& t = dialogs();
    // The names are copied out first, so the loop that closes windows does not depend on the table
    // staying as it was.
    std::vector<std::string> names;
    for (int i = 0; i < maxdb(); ++i)
        if (!t.curdialogs[static_cast<std::size_t>(i)].empty()) names.push_back(t.curdialogs[static_cast<std::size_t>(i)]);
    for (const std::string& n : names) {
        const clskey o = dialog_object(n);
        // Dialogs without a window are skipped entirely, so remove unlinks just the objects whose
        // window was closed here. The table itself is not changed; the callers empty it
        // afterwards.
        if (!dialog_is_up(o)) continue;
        // Closing keeps the object as it is (no closeout).
        declare_or_set_str(o, "_dlg_CLSTODO", "");
        rsrc_onwm_destroy(controller_member(o));
        if (remove) cls_unlink_name(n.c_str());
    }
}

int formdbname(std::string& name) {
    // The suffix takes 4 of the 32 characters allowed, so a name of 28 passes and one of 29 gives
    // 198. On failure the name is left as it was.
    if (name.size() + 4 > 32) return errmsgline("Dialog name too long", 198);
    name += "_dlg";
    return 0;
}

namespace {

// Looks up an estimation result by name and gives its text, empty when there is none. The found
// flag is true only for a macro: a result of another kind still returns its text but leaves the
// flag false.
std::string eresult(const char* name, bool* found = nullptr) {
    char buf[512] = {};
    const int k = estval_find(name);
    if (found) *found = k == kFoundMacro;
    if (k == kFoundNothing) return {};
    retval_get_as_string(buf, sizeof buf);
    return buf;
}

std::string cut32(std::string s) { return s.size() > 32 ? s.substr(0, 32) : s; }

}  // namespace

// Picks the predict dialog from the last estimation: a few commands have a fixed dialog, and for
// the rest the stored predict program is the dialog's name. The result is empty when nothing is
// stored.
std::string dbpredict() {
    const std::string cmd = eresult("cmd");
    if (cmd == "cnsreg" || cmd == "eivreg") return "cnsreg_p";
    if (cmd == "svyintreg") return "svyintreg_p";
    if (cmd == "xtintreg" || cmd == "xttobit") return "xttobit_p";
    if (cmd == "svymlogit") return "svymlogit_p";
    if (cmd == "sqreg") return "sqreg_p";
    std::string p = cut32(eresult("predict"));
    // Several streg predict programs share one dialog, so they are mapped to groups here. With
    // cmd2 equal to streg, weibul_p becomes streg1_p and gamma_p becomes streg2_p; a program in
    // none of the lists keeps its own name.
    if (eresult("cmd2") == "streg") {
        auto in = [&](std::initializer_list<const char*> l) {
            for (const char* s : l)
                if (p == s) return true;
            return false;
        };
        if (in({"gomper_p", "weibul_p", "ereg_p"})) return "streg1_p";
        if (in({"gomphet_ip", "weibhet_ip", "ereghet_ip", "gomphet_gp", "weibhet_gp", "ereghet_gp"}))
            return "streghet1_p";
        if (in({"lnorma_p", "llogis_p", "gamma_p"})) return "streg2_p";
        if (in({"lnormhet_ip", "lloghet_ip", "gamhet_ip", "lnormhet_gp", "lloghet_gp", "gamhet_gp"}))
            return "streghet2_p";
    }
    return p;
}

namespace {

std::string db_named(const char* result, const char* dflt) {
    bool is_str = false;
    eresult("cmd", &is_str);
    // Without a command name in macro form there was no estimation, and the empty return tells the
    // callers so. With one, a missing result falls back to the default name.
    if (!is_str) return {};
    bool found = false;
    const std::string v = eresult(result, &found);
    return cut32(found ? v : dflt);
}

}  // namespace

std::string dbestat() { return db_named("estat_cmd", "estat"); }
std::string dbmfx() { return db_named("mfx_dlg", "mfx"); }

// Parses the dialog's file and builds its objects without opening a window. It marks the program
// busy while it works, and puts the busy mark and the command state back on success and on failure
// alike.
int dialog_create(dlgrsrcdf& r, bool debug, bool busycheck, bool child, const std::string* message) {
    textwin::keyringdf& kr = textwin::keyring;
    // The old mark is needed beyond restoring it: the test below must know whether the program was
    // busy before this call, and talvo_busy itself is 1 by then.
    const std::uint8_t saved_busy = kr.talvo_busy;
    kr.talvo_busy = 1;
    cmdstatedf st;
    save_cmd_state(&st);
    cmdinit_plus_byvar();
    // These are cleared before the parse and tested or stored after it, so a value other than 0
    // comes from the dialog file.
    r.synchronous = r.modal = 0;
    r.child = child ? 1 : 0;
    const std::string iname = r.instname;
    int rc = dialog_wrk(r);
    cmdinit_plus_byvar();
    if (rc == 0) {
        // A synchronous dialog is refused with 9100 while a command is running, but only for
        // callers that ask for the check. The _dialog command passes false, so it is not stopped
        // here.
        if (r.synchronous && busycheck && (saved_busy || cmdloop.realbusy)) {
            free_resource(r);
            rc = 9100;
        } else {
            if (debug) dump_resource(r);
            rc = cr_rsrc_cls(r, busycheck, message);
            // A build that fails part way leaves an incomplete object, so its name is unlinked;
            // only a complete one is entered in the table.
            if (rc != 0) cls_unlink_name(iname.c_str());
            else track_dialog(iname);
            free_resource(r);
        }
    }
    kr.talvo_busy = saved_busy;
    restore_cmd_state(&st);
    return rc;
}

// Opens the window of a dialog that was created before; 111 means there is no such object. The
// name must be the full instance name, since no _dlg is added here.
int dialog_run(const std::string& iname, int reset, void* owner, int placement) {
    const clskey obj = dialog_object(iname);
    if (obj == nullkey || cls_type(obj) != cls_class) return 111;
    // A dialog already on the screen is brought to the front and keeps its contents; the reset
    // value, owner and placement are then ignored.
    if (dialog_is_up(obj)) {
        if (dlg_window_controller* w = controller_member(obj)) w->window().make_key_and_order_front();
        return 0;
    }
    tv_setBusyCursor(true);
    int rc = declare_or_set_str(obj, "_dlg_CLSRNAME", iname);
    if (rc == 0) rc = declare_or_set_num(obj, "_dlg_reset", reset);
    if (rc == 0) {
        bool alerted = false;
        if (dlg_window_controller* w = create_resource(obj, owner, placement, &alerted)) {
            take_backup(dialog_object(iname));
            // A MODAL dialog (not a child: a child is a sheet, or shown
            // freely when its parent has no window) runs until it closes,
            // after its POST programs and the backup its Cancel goes back to.
            if (w->is_modal && !w->is_sheet && get_num(obj, "_dlg_isChild") != 1) {
                // The busy cursor is turned off while the user works in the modal dialog and on
                // again afterwards, so that the common exit below finds it as in the other paths.
                tv_setBusyCursor(false);
                run_talvo_modal_window(*w);
                tv_setBusyCursor(true);
            }
        } else {
            // A dialog without a window is reported once, here or by the
            // builder's own alert.
            std::string name = get_text(obj, "_dlg_rsrcfname");
            if (name.empty()) name = iname;
            // This unlinks the object, so the file name for the alert has to be read from it
            // before.
            untrack_dialog(iname);
            rc = 198;
            if (!alerted) dberror(rc, name);
        }
    }
    tv_setBusyCursor(false);
    return rc;
}

int dberror(int rc, const std::string& name) {
    // Nothing is shown for 1000 and 301 because the code that returns them has already told the
    // user. The number is passed through in each case, so a caller can return the result directly.
    if (rc == 0 || rc == 1000 || rc == 301) return rc;
    const std::string a = "Unable to invoke " + name + " dialog";
    const std::string b = "(error " + std::to_string(rc) + ")";
    gui::bigalert(gui::kAlertStop, a.c_str(), b.c_str());
    return rc;
}

// The route for menus and windows: create and run in one call, with problems shown as alerts
// instead of printed messages.
int dialog_cr_and_run(const std::string& name, const std::string& iname, bool debug, const std::string* message,
                      void* owner, int placement) {
    cmdstatedf st;
    save_cmd_state(&st);
    cmdinit_plus_byvar();
    outlevs.c_outlev = 1;
    std::string rname = name, base = iname.empty() ? name : iname;
    int result = 0;
    if (name == "predict" || name == "estat" || name == "mfx") {
        rname = name == "predict" ? dbpredict() : name == "estat" ? dbestat() : dbmfx();
        if (rname.empty()) {
            gui::bigalert(gui::kAlertStop, "This operation requires that you previously performed an estimation.");
            restore_cmd_state(&st);
            return 301;
        }
        // The estimation's dialog name also replaces any instance name the caller gave. For
        // predict after xttobit both the file and the base are xttobit_p, and the object becomes
        // xttobit_p_dlg.
        base = rname;
    }
    if (int rc = formdbname(base)) {
        restore_cmd_state(&st);
        return rc;
    }
    dlgrsrcdf r;
    r.filename = rname;
    r.instname = base;
    result = dialog_create(r, debug, true, false, message);
    if (result == 0) {
        // The dialog runs under the suffixed name, the one dialog_create built it with.
        result = dialog_run(base, 0, owner, placement);
    } else if (result == 9100) {
        gui::bigalert(gui::kAlertStop, "The dialog you have requested cannot be used while Talvo is busy.",
                      "Please try again when Talvo has finished processing the current command.");
        // The user has just been told, so the code is turned into success; otherwise a caller that
        // hands the result to dberror would raise a second alert.
        result = 0;
    }
    restore_cmd_state(&st);
    outlevs.c_outlev = 1;
    return result;
}

namespace {

// The resource name of create and show: a name, or the dialog of the last
// estimation for predict, estat and mfx.
int resource_name(std::string* rname) {
    const std::string w = gettok(prsestd);
    if (int rc = chkname(w.c_str(), 1)) return rc;
    *rname = w;
    if (w == "predict" || w == "estat" || w == "mfx") {
        *rname = w == "predict" ? dbpredict() : w == "estat" ? dbestat() : dbmfx();
        // An empty name means there was no estimation. The command path reports that through
        // error, where dialog_cr_and_run shows an alert.
        if (rname->empty()) return error(301);
    }
    return 0;
}

// A one-word option of create and show into dest: a longer or several-word
// argument counts as not given (dest empty) and is no error.
void word_option(const char* name, int min, char* dest, std::size_t size) {
    findargn(name, min, dest, size, 1);
    // lastio is the option's position counted from 1, with 0 for not found. Marking the option
    // consumed keeps chkopt from rejecting it when its argument was not usable.
    if (optl.lastio != 0) optl.optavbl[optl.lastio - 1] |= opt_consumed;
}

// The options of create and show; the dialog made. iname empty: automatic.
int create_wrk(const std::string& rname, std::string iname, std::string* made) {
    cmdstatedf st;
    save_cmd_state(&st);
    int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                    .opable = perm_allowed});
    if (rc == 0) {
        const bool debug = findopt("debug", 5, 0) == 1;
        char nm[33] = {};
        word_option("__NAME", 6, nm, sizeof nm);
        std::vector<char> msg(5400);
        word_option("__MESSAGE", 9, msg.data(), msg.size());
        // This has to come after the options have been looked up, as what is left unconsumed by
        // then counts as unknown.
        rc = chkopt();
        // A name given as the second word is used exactly as typed. Otherwise __NAME or the
        // resource name gets the suffix, so create regress makes regress_dlg.
        if (rc == 0 && iname.empty()) {
            iname = nm[0] ? nm : rname;
            rc = formdbname(iname);
        }
        if (rc == 0) {
            dlgrsrcdf r;
            r.filename = rname;
            r.instname = iname;
            const std::string message = msg.data();
            // The message is passed even when empty, so rebuilding a dialog replaces the text left
            // by an earlier call. With busycheck false, a full screen of dialogs is reported as
            // printed text and not as an alert.
            rc = dialog_create(r, debug, false, false, &message);
            *made = iname;
        }
    }
    restore_cmd_state(&st);
    return rc;
}

int dialog_create_cmd() {
    std::string rname, iname;
    if (int rc = resource_name(&rname)) return rc;
    const std::string w = gettok(prsestd);
    // The comma belongs to the options and is put back for the parse in create_wrk.
    if (w == ",") ungettok();
    else if (!w.empty()) {
        if (int rc = chkname(w.c_str(), 1)) return rc;
        iname = w;
    }
    std::string made;
    return create_wrk(rname, iname, &made);
}

int dialog_show_cmd() {
    std::string rname, made;
    if (int rc = resource_name(&rname)) return rc;
    if (int rc = create_wrk(rname, "", &made)) return rc;
    // Runs the name that create_wrk reports, which may carry the __NAME text and the suffix and so
    // differ from the word typed.
    return dialog_run(made, 0, nullptr, 0);
}

int dialog_run_cmd() {
    const std::string w = gettok(prsestd);
    if (int rc = chkname(w.c_str(), 1)) return rc;
    if (int rc = vereol(1)) return rc;
    return dialog_run(w, 0, nullptr, 0);
}

int dialog_discard_cmd() {
    std::string w = wheretok();
    const std::size_t b = w.find_first_not_of(' ');
    w = b == std::string::npos ? "" : w.substr(b);
    const std::size_t e = w.find_last_not_of(' ');
    if (e != std::string::npos) w.erase(e + 1);
    if (w.empty()) {
        // Without a name, the open dialogs are closed and unlinked before the table is emptied,
        // because closing finds them through the table.
        close_all_dialog_windows(true);
        init_dialog_system();
        return 0;
    }
    if (w[0] == '"') w.erase(0, 1);
    w = w.substr(0, 28);
    const dialog_table& t = dialogs();
    // A named dialog must be both tracked and on the screen; if either fails the result is 111.
    for (int i = 0; i < maxdb(); ++i)
        if (t.curdialogs[static_cast<std::size_t>(i)] == w && dialog_is_up(dialog_object(w))) {
            const clskey o = dialog_object(w);
            declare_or_set_str(o, "_dlg_CLSTODO", "");
            rsrc_onwm_destroy(controller_member(o));
            // This comes after the window is destroyed, since it unlinks the object the window was
            // found through.
            zap_dialog(i);
            return 0;
        }
    return 111;
}

int dialog_cmd() {
    const std::string w = gettok(prsestd);
    if (w == "create") return dialog_create_cmd();
    if (w == "show") return dialog_show_cmd();
    if (w == "run") return dialog_run_cmd();
    if (w == "discard") return dialog_discard_cmd();
    return 198;
}

}  // namespace

void install_dialogs(tvkit::script_runner* script) {
    builtin_binder b;
    b.bind("dialog_cmd", dialog_cmd);
    install_dialog_classes();
    pgmhooks().close_dialog = [](clskey r) {
        // A close request is treated as Cancel, and does nothing for an object without a window
        // controller.
        if (dlg_window_controller* w = controller_member(r)) handle_cancel(w, drilled(r), nullptr, nullkey);
    };
    pgmhooks().is_key_window = [](clskey r) {
        dlg_window_controller* w = controller_member(r);
        return w && w->window().is_key();
    };
    install_control_views_basic();
    install_control_views_lists();
    gui::add_preference_client(
        {"Programmable Dialog", nullptr, nullptr, [](bool flag) { dlg_window_controller::resetUsingDefaults(flag); }});
    frontend().zap_dialogs = zap_dialogs;
    gui::guiset.ndialogs_exist = ndialogs_exist;
    gui::usermenuhooks.dialog_cr_and_run = [](const char* name, const char* iname, int debug, const char* message,
                                              void* owner, int placement) {
        // A null message from a menu becomes empty text and is still passed on, so it clears an
        // earlier message.
        const std::string m = message ? message : "";
        return dialog_cr_and_run(name ? name : "", iname ? iname : "", debug != 0, &m, owner, placement);
    };
    gui::usermenuhooks.dberror = [](int rc, const char* name) { return dberror(rc, name ? name : ""); };
    gui::usermenuhooks.menupop = menupop;
    // A Viewer's dialog link: the dialog made and run with its message and
    // instance name, a failure reported with the link's text.
    textwin::viewerhooks.dialog_cr_and_run = [](const std::string& name, const std::string& iname,
                                                const std::string& m) {
        return dialog_cr_and_run(name, iname, false, &m, nullptr, 0);
    };
    textwin::viewerhooks.dberror = [](int rc, const std::string& topic) { (void)dberror(rc, topic); };
    // The Variables window's rename, label and format items.
    textwin::varwinstate.run_dialog = [](const char* name, const char* message) {
        const std::string m = message;
        (void)dberror(dialog_cr_and_run(name, "", false, &m, nullptr, 0), name);
    };
    // The program made modal around an editor disables every dialog window;
    // quitting and exit close the dialogs' sheets.
    gui::appstate.modal_hooks.push_back([](bool modal, bool) { enable_dialog_windows(!modal); });
    gui::appstate.close_dialog_sheets = close_dialog_sheets;
    init_dialog_system();
    install_expression_builder(script);
    if (script) {
        // The earlier handler is kept and called when the dialog steps do not recognise the text,
        // so handlers installed before this one go on working.
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) { return dialogs_script_step(s) || (prev && prev(s)); };
    }
}

}  // namespace talvo::gui::dialogs
