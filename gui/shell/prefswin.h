// The Preferences window: a toolbar of four panes (General, Graph, Window,
// Internet) whose controls show the current settings when a pane is first
// shown and store them only on OK; Cancel keeps nothing. The Window pane has
// one tab per text window (Results, Viewer, Data Editor, Do-file Editor).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <functional>

#include "gui/base/records.h"

namespace tvkit {
class script_runner;
}

namespace talvo::gui {

// The fixed-pitch font families of the font system (fontconfig's
// spacing=mono, a font's families joined by ','), each once, sorted
// case-insensitively; made once per process.
const std::vector<std::string>& fixed_font_names();
// All font families likewise.
const std::vector<std::string>& font_names();

bool prefswin_script_step(const std::string& step);

class TVPrefsWindowController {
public:
    static TVPrefsWindowController* sharedInstance();
    // Opens the window on a pane: 0 General, 1 Graph, 2 Window, 3 Internet.
    void runWithPreferenceIndex(int index);
    // Opens the Window pane on a tab.
    void runWindowPreferenceWithIndex(int tab);
    // The toolbar's action: shows the pane (controls filled once).
    void toggleActivePreferenceView(int index);
    void okAction();
    void cancelAction();
    bool isOpen() const;
    ~TVPrefsWindowController();

    struct impl;

private:
    TVPrefsWindowController();
    friend bool prefswin_script_step(const std::string& step);
    std::unique_ptr<impl> d;
};

// The Window pane's tab shown last (kept across openings).
int lastWindowIndex();
void setLastWindowIndex(int index);

// "@action app runWithPreferenceIndex: N", "@action app
// runWindowPreferenceWithIndex: N", "@prefs set IDENT VALUE" (a field's
// text, a box's 0 or 1, a pop-up's index), "@dump prefs F" (the shown
// pane's controls: identifier, value, enabled, and a pop-up's items);
// true when handled.
bool prefswin_script_step(const std::string& step);

// The Viewer's internet link and the script steps (before start-up).
void install_preferences_window(tvkit::script_runner* script);

}  // namespace talvo::gui
