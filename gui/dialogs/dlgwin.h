// The runtime of dialog windows: building a dialog's window with its pages,
// tab view and standard buttons, the buttons and the close box, keeping or
// rolling back the values when the window closes, Reset, child dialogs, the
// member programs of dialogs and pages, the saved positions and the
// clipboard target.
#pragma once
#include <string>

#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/class/cls_store.h"

namespace talvo::gui::dialogs {

class dlg_view;
class dlg_tab_view;
class dlg_window_controller;
struct ctrlinfodf;

// Button codes.
enum dlg_button_code : int { code_ok = 1, code_cancel, code_submit, code_reset, code_help, code_copy };

// The window of the resource object r (none on failure, reported by the
// builder itself); placement 1 centres it.
// *alerted: the failure was told the user already.
dlg_window_controller* create_resource(talvo::clskey r, void* owner, int placement, bool* alerted = nullptr);
// The backup copy of an up dialog under a free temporary name in
// _dlg_CLSBCK (absent when no name is free or the copy failed).
void take_backup(talvo::clskey r);
// Closes the window of every tracked dialog that is up (remove: and its
// object), keeping the values as they are.
void close_all_dialog_windows(bool remove);
// The sheets of dialog windows closed (innermost first) without a closeout:
// the program is ending (quitting, exit).
void close_dialog_sheets();
// Every window of dialog_list enabled or disabled (the controls' own states
// come back as they were).
void enable_dialog_windows(bool flag);
int rsrc_onwm_create(dlg_window_controller& w, talvo::clskey r);
dlg_view* create_dialog(dlg_view& parent, talvo::clskey r, talvo::clskey page, double x, double y);
int dlg_onwm_create(dlg_view& page_view, talvo::clskey page);

// The standard buttons and the close box.
int rsrc_onwm_command(dlg_view& v);
int tv_close_window(dlg_window_controller* w);
int handle_ok(dlg_window_controller* w, talvo::clskey r, dlg_view* v, talvo::clskey b);
int handle_cancel(dlg_window_controller* w, talvo::clskey r, dlg_view* v, talvo::clskey b);
int handle_submit(dlg_window_controller* w, talvo::clskey r, dlg_view* v, talvo::clskey b);
int handle_reset(dlg_window_controller* w, talvo::clskey r, dlg_view* v, talvo::clskey b);
int handle_help(dlg_window_controller* w, talvo::clskey r, dlg_view* v, talvo::clskey b);
int handle_copy(dlg_window_controller* w, talvo::clskey r, dlg_view* v, talvo::clskey b);
// Runs the button's PROGRAM and delivers the command: the return code.
int process_btn(talvo::clskey r, int code);
// The Submit button's command without delivering it (empty on failure).
int dlg_getsubmit_cmdstr(talvo::clskey r, std::string* cmd);
bool dlg_hasChildrenOpen(talvo::clskey r, talvo::clskey* child);
void texttoclipboard(const std::string& text);

// Closing.
int rsrc_onwm_destroy(dlg_window_controller* w);
void rsrc_closeout(talvo::clskey r);
void closeout_ok(talvo::clskey r);
void closeout_cancel(talvo::clskey r);
void dlg_cleanup_children(talvo::clskey r, bool discard);

// The member programs of d_resource and d_dialog.
talvo::cls_intfn dlg_actions(const std::string& name);
// The tab view of a dialog (none, after a debug text, when it has none)
// and the choice of its tab.
dlg_tab_view* dlg_getResourceTabCtrl(talvo::clskey r);
int dlg_setTabToIndex(int index, const ctrlinfodf& ci);

// The saved window position (member _dlg_POSITION): 0, or 111 when none.
void tv_dlg_saveposition(talvo::clskey r, int left, int top);
int tv_dlg_getposition(talvo::clskey r, int* left, int* top);
// The title of a dialog: the label of its first page.
void tv_dlg_saveTitle(talvo::clskey r, const std::string& title);
bool tv_dlg_getTitle(talvo::clskey r, std::string* title);
bool is_dialog(talvo::clskey k);

// The application's modal window: shown so that other windows take no
// input; run_talvo_modal_window then runs the events until it closes (the
// command that showed it waits meanwhile).
void make_talvo_modal_window(dlg_window_controller& w);
void run_talvo_modal_window(dlg_window_controller& w);

// The test steps of dialog windows (@press, @focus and @dump controls of
// windows named dialog:INSTANCE); true when handled.
bool dialog_window_script_step(const std::string& step);

}  // namespace talvo::gui::dialogs
