// The application delegate's least forms: the windows' set-up and showing,
// the user notice, the end of the program and the batch run's closing alert.
#include "gui/shell/appdelegate.h"

#include <cstdlib>
#include <string>

#include "engine/core/startup.h"
#include "gui/kit/tvkit.h"
#include "gui/shell/alerts.h"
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

void enable_toolbar_button(int, int) {}

void batch_end_alert(const char* dofile, const char* logname, bool canceled) {
    const std::string head = std::string(dofile) + " has " + (canceled ? "been canceled" : "completed") + ".";
    auto show = appstate.bigalert ? appstate.bigalert : [](int t, const char* a, const char* b, const char* c,
                                                            const char* d) { return bigalert(t, a, b, c, d); };
    show(canceled ? kAlertStop : kAlertNote, head.c_str(), "\rOutput has been saved in the file", logname, "");
}

}  // namespace talvo_gui
