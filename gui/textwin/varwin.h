// The Variables window and the click target: the list of the dataset's
// variables (name, label, storage type, display format; the hidden sample
// markers left out), read from the dataset only for the rows shown and
// reloaded when the console input sees the data changed. A click types the
// variable's name into the current click target (the Command window or a
// dialog's field); its contextual menu renames, relabels, formats, annotates
// or drops variables, always through commands.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::textwin {

// A click target: its name (empty for none; the Command window is
// "Command Window"), the callback that receives the text, and its control.
struct vwintargetdf {
    char name[88] = {};
    void (*callback)(const char* text, void* control) = nullptr;
    void* control = nullptr;
};

// The window's process-wide state: the click target, and the visible
// variable count and the dataset's change counter at the last reload. The
// Variables keyboard setting (set varkeyboard) is the preference store's
// gPrefs.varkeyboard.
struct varwinstatedf {
    vwintargetdf target;
    std::int32_t oldmax = -1;
    std::int32_t oldupdata = -1;
    // The notes editor of the dataset (0) or of a variable (its number),
    // set by the dialogs' install; null: "dialog notes not available".
    int (*notes_dialog)(int owner) = nullptr;
    // Runs the dialog of a name with its message (rename, label, format),
    // set by the dialogs' install, which reports a dialog it cannot show;
    // null: "dialog NAME not available".
    void (*run_dialog)(const char* name, const char* message) = nullptr;
};
extern varwinstatedf varwinstate;

void vwin_init_target(vwintargetdf* t);
// Copies the record into the target; with none the Command window is the
// target again (the field that held it went away).
void vwin_set_target(const vwintargetdf* t);
void vwin_get_target(vwintargetdf* t);
// The target of the Command window.
vwintargetdf command_window_target();
// The text to the target's callback (nothing without one).
void add_to_var_control(const char* text);
// Reloads the list when the variable count or the change counter moved
// since the last reload, or when forced.
void repaint_variable(int force);
// The same at the --more-- wait: the command's temporary variables are not
// listed meanwhile.
void repaint_variable_at_more();
void set_varkeyboard(bool on);
// Preference sets' hooks of the list (nothing is kept).
void vwin_load_vlblpos(const char* set);
void vwin_save_vlblpos(const char* set);

class TVVariablesView {
public:
    explicit TVVariablesView(tvkit::window& w);
    ~TVVariablesView();
    TVVariablesView(const TVVariablesView&) = delete;
    TVVariablesView& operator=(const TVVariablesView&) = delete;
    static TVVariablesView* sharedInstance();

    // Variables shown (the hidden markers left out), and the variable
    // number of a row (from 0); the name of a row or, adjusted, of a
    // variable number.
    static long numberOfVariables();
    static std::int32_t convert_esvn(long row);
    static std::string varnameFromIndex(long n, bool adjusted);
    // A cell of a row by column identifier ("" for another identifier).
    static std::string objectValue(long row, const std::string& identifier);

    void reload();
    tvkit::menu& contextMenu();
    bool validateMenuItem(const tvkit::menu_item& it) const;
    // The selected names in ascending row order, joined by a blank.
    std::string getStringsFromSet(std::vector<long> rows) const;
    bool typeSelectionThenReleaseFocus(bool focus, bool enter);
    void mouseDown(int clicks, bool command);
    bool keyDown(const tvkit::key_event& k);
    // Asks, then drops the selected variables by a command.
    void drop();
    tvkit::table& table() { return *table_; }

private:
    tvkit::window& win_;
    std::unique_ptr<tvkit::table> table_;
    std::unique_ptr<tvkit::menu> menu_;
};

// The steps "@select Variables N..." (as Ctrl-clicks; "double" last
// double-clicks). False for any other step.
bool variables_script_step(const std::string& step);

// Makes the Variables window when the windows are set up, hooks the
// engine's calls to it, and joins its steps to the script runner's.
void install_variables_window(tvkit::script_runner* script = nullptr);

}  // namespace talvo::gui::textwin
