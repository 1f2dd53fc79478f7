// The programmable dialogs of talvo-gui as the rest of the program sees
// them: the open-dialog table, creating and running a dialog by name, the
// menu-definition file read at start-up, and the one install call.
#pragma once
#include <array>
#include <string>

#include "engine/lang/class/cls_store.h"

namespace tvkit {
class script_runner;
}

namespace talvo::gui::dialogs {

struct dlgrsrcdf;

// The open-dialog table: instance names in order of first creation, the
// oldest in slot 0; slots 0 .. maxdb() - 1 are used.
inline constexpr int kMaxDialogSlots = 500;
struct dialog_table {
    std::array<std::string, kMaxDialogSlots> curdialogs;
    int ndlgs = 0;
};
dialog_table& dialogs();
// The number of dialogs kept (set maxdb).
int maxdb();

void init_dialog_system();
bool find_dialog(const std::string& name);
void track_dialog(const std::string& name);
void untrack_dialog(const std::string& name);
void zap_dialog(int slot);
// The oldest tracked dialog without a window; -1 (after its alert) when none.
int find_first_unused_dialog();
void zap_dialogs();
// Tracked dialogs, and those of them that are up (have a window).
int ndialogs_exist();
int ndialogs_up();
// The global object of the instance name drilled to the instance; nullkey.
talvo::clskey dialog_object(const std::string& iname);
bool dialog_is_up(talvo::clskey obj);

// "_dlg" appended: 0, or 198 after "Dialog name too long".
int formdbname(std::string& name);
// The dialog names of predict, estat and mfx from the e() results; empty
// when there are none.
std::string dbpredict();
std::string dbestat();
std::string dbmfx();

int dialog_create(dlgrsrcdf& r, bool debug, bool busycheck, bool child, const std::string* message);
int dialog_run(const std::string& iname, int reset, void* owner, int placement);
int dialog_cr_and_run(const std::string& name, const std::string& iname, bool debug, const std::string* message,
                      void* owner, int placement);
// The alert of a dialog that could not be opened (none for 1000 and 301).
int dberror(int rc, const std::string& name);

// The class builders: the object tree of a parsed record.
int cr_rsrc_cls(dlgrsrcdf& r, bool busycheck, const std::string* message);

// The built-in dialog classes (the class system's front-end hooks).
int cls_createinternalclass(const char* name);

// Reads the menu-definition file and builds its menus: 0 read whole, 1 not.
int menupop();

// The test steps of the filled menus (see dlgscript.cpp); true when handled.
bool dialogs_script_step(const std::string& step);

// Binds _dialog, sets the class hooks, discard's and set maxdb's hooks and
// the user menus' dialog entries, empties the table and adds the test
// steps; called once by talvo-gui's start-up.
void install_dialogs(tvkit::script_runner* script);

}  // namespace talvo::gui::dialogs
