// The Log menu: begin, append, close, suspend and resume the main log, each
// typed as its log command; alerts when the log is not in the state asked.

#include <memory>
#include <string>

#include "engine/output/logs.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/pathlayer.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/printpanel.h"

namespace talvo::gui {

namespace {

// A non-zero descriptor means the log is open. Whether it is also recording is a separate flag, so
// a suspended log is open but not on, and the alerts and the menu tell the two states apart.
bool log_open() { return talvo::logs.log_m.fd != 0; }
bool log_on() { return log_open() && talvo::logs.log_m.on != 0; }

void log_alert(const char* text) { TVAlertPanels::sharedInstance().bigalert(kAlertStop, text, ""); }

// Without a Command window view the text is dropped and nothing is reported to the caller.
void submit(const char* text) {
    if (auto* v = textwin::TVCommandView::sharedInstance()) v->submitCommand(text);
}

}  // namespace

void logBegin() {
    if (log_open()) return log_alert("Logging already on.");
    tvkit::save_panel p;
    p.title = "Create New Log";
    p.name = "Untitled";
    p.types = {{"Talvo TMCL Document", "*.tmcl"}, {"Talvo Log", "*.log"}};
    if (!tvkit::run_save_panel(p)) return;
    // A path that already exists adds ", replace" to the command; a new path adds no option.
    // Cancelling the panel has already returned above, so no command is typed then.
    if (auto* v = textwin::TVCommandView::sharedInstance())
        v->outputFilename(p.path, "log using", path_exists(p.path) ? ", replace" : "");
}

void logAppend() {
    tvkit::open_panel p;
    p.title = "Append to Log";
    p.types = {"tmcl", "log"};
    // A panel that is accepted with an empty list counts as cancelled. Only the first chosen path
    // is used.
    if (!tvkit::run_open_panel(p) || p.paths.empty()) return;
    if (auto* v = textwin::TVCommandView::sharedInstance()) v->outputFilename(p.paths[0], "log using", ", append");
}

void logClose() {
    if (!log_open()) return log_alert("There is no log to close.");
    submit("log close");
}

void logSuspend() {
    // The open test has to come first: a closed log is not on either, so testing log_on first
    // would answer "already suspended" when there is no log at all.
    if (!log_open()) return log_alert("There is no log to suspend.");
    if (!log_on()) return log_alert("Logging is already suspended.");
    submit("log off");
}

void logResume() {
    if (!log_open()) return log_alert("There is no log to resume.");
    if (log_on()) return log_alert("Logging is not suspended.");
    submit("log on");
}

tvkit::menu& log_menu() {
    static std::unique_ptr<tvkit::menu> m;
    if (m) return *m;
    m = std::make_unique<tvkit::menu>("Log");
    m->add({"Begin...", "logBegin:", 0, "", true, false});
    m->add({"Append...", "logAppend:", 0, "", true, false});
    m->add({"Close", "logClose:", 0, "", true, false});
    m->add({"Suspend", "logSuspend:", 0, "", true, false});
    m->add({"Resume", "logResume:", 0, "", true, false});
    m->add_separator();
    m->add({"Translate...", "logTranslate:", 0, "", true, false});
    // A modal panel disables the whole menu, Translate included. With fd 5 and on 0, for example,
    // Close and Resume are enabled while Begin, Append and Suspend are not.
    m->validate = [](const tvkit::menu_item& it) {
        if (is_talvo_modal()) return false;
        const std::string& s = it.selector;
        if (s == "logBegin:" || s == "logAppend:") return !log_open();
        if (s == "logClose:") return log_open();
        if (s == "logSuspend:") return log_on();
        if (s == "logResume:") return log_open() && !log_on();
        return true;
    };
    m->perform = [](tvkit::menu_item& it) {
        const std::string& s = it.selector;
        if (s == "logBegin:") logBegin();
        else if (s == "logAppend:") logAppend();
        else if (s == "logClose:") logClose();
        else if (s == "logSuspend:") logSuspend();
        else if (s == "logResume:") logResume();
        else if (s == "logTranslate:") textwin::get_translate_command();
    };
    return *m;
}

}  // namespace talvo::gui
