// The application delegate's least forms: the windows' set-up and showing,
// the user notice, the end of the program and the batch run's closing alert.
#include "gui/shell/appdelegate.h"

#include <cstdlib>
#include <string>

#include "engine/core/startup.h"
#include "gui/kit/tvkit.h"
#include "gui/shell/winctl.h"

namespace talvo_gui {

appstatedf appstate;

void tinit() {
    for (const auto& setup : appstate.window_setups) setup();
}

void ShowWindows() {
    for (TVWindowController* c : appstate.controllers)
        if (c->visibility() == 1) c->showWindow(true);
}

void NotifyUser() {
    // The layer has no urgency hint yet: the bell stands in for it.
    if (!tvkit::test_mode()) tvkit::application::shared().beep();
}

void apple_exit() {
    for (TVWindowController* c : appstate.controllers) c->savePreferences();
}

void quit_application() { talvo::sexit(0); }

int show_bigalert(int type, const char* t1, const char* t2, const char* t3, const char* t4) {
    if (appstate.bigalert) return appstate.bigalert(type, t1, t2, t3, t4);
    // Until the alerts are in: the texts joined, shown whole as the headline.
    std::string msg = t1 ? t1 : "";
    for (const char* t : {t2, t3, t4})
        if (t && *t) msg += std::string(" ") + t;
    tvkit::alert a;
    a.style = type == 0 || type == 4 ? "critical" : "informational";
    a.headline = msg;
    a.buttons.push_back({"OK", 1, false});
    tvkit::run_alert(a);
    return type == 0 || type == 4 ? 1 : 0;
}

void batch_end_alert(const char* dofile, const char* logname, bool canceled) {
    const std::string head = std::string(dofile) + " has " + (canceled ? "been canceled" : "completed") + ".";
    show_bigalert(canceled ? 0 : 1, head.c_str(), "\rOutput has been saved in the file", logname, "");
}

}  // namespace talvo_gui
