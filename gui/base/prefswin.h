// The Preferences window: a toolbar of four panes (General, Graph, Window,
// Internet) whose controls show the current settings when a pane is first
// shown and store them only on OK; Cancel keeps nothing. The Window pane has
// one tab per text window (Results, Viewer, Data Editor, Do-file Editor).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <functional>

namespace tvkit {
class script_runner;
}

namespace talvo_gui {

// The fixed-pitch font families of the font system (fontconfig's
// spacing=mono, a font's families joined by ','), each once, sorted
// case-insensitively; made once per process.
const std::vector<std::string>& fixed_font_names();
// All font families likewise.
const std::vector<std::string>& font_names();

bool prefswin_script_step(const std::string& step);

// The editors' class settings as the Window pane's Data Editor and Do-file
// Editor tabs show and store them. The editors fill these hooks when they
// are installed; a tab whose hooks are empty shows no font or colours.
struct prefseditfontdf {
    std::string name;
    double size = 12;
};
struct prefsdataeditordf {
    prefseditfontdf font;
    bool autoPreserve = true, includeVarName = true, copyValueLabels = true, always_show_varprop = false;
    int stringColor[3] = {0, 0, 0}, labelColor[3] = {0, 0, 0};
};
struct prefswinhooksdf {
    std::function<prefsdataeditordf()> dataeditor_get;
    std::function<void(const prefsdataeditordf&)> dataeditor_set;
    std::function<prefseditfontdf()> doeditor_font;
    std::function<void(const prefseditfontdf&)> doeditor_set_font;
    // Every open Do-file Editor document takes the tab size again.
    std::function<void()> doeditor_reset_tab_width;
};
extern prefswinhooksdf prefswinhooks;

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

}  // namespace talvo_gui
