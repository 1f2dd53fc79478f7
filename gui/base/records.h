// The records the windows share with the application, defined in
// gui/base/records.cpp below both: the GUI preferences (gPrefs, storeprefs)
// and the window parts' preference clients, the window settings of `set`
// (guiset), the editors' settings of the Preferences window
// (prefswinhooks), and the toolbar's command buttons.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvo::gui {

// The GUI's own flags (defaults as set by setupDefaults).
struct guiprefsdf {
    std::uint8_t showstatus = 1;     // the main toolbar window shows its status line
    std::uint8_t autoOverwrite = 0;  // a save that replaces a file does not ask first
    std::uint8_t bringToFront = 0;   // all windows come to the front on activation
    std::uint8_t revwindow = 0;      // set revwindow: float flag of the Review window
    std::uint8_t revkeyboard = 1;    // the Review window handles its own keys
    std::uint8_t varwindow = 0;      // set varwindow: float flag of the Variables window
    std::uint8_t varkeyboard = 1;    // the Variables window handles its own keys
    std::uint8_t notifyuser = 1;     // ask for attention when in the background
    std::uint8_t multiBounce = 0;    // the attention request stays until activation
    std::uint8_t playsnd = 0;        // the attention request plays a sound
    std::uint8_t nohelpwarn = 0;     // don't warn again of a missing help file (not stored)
    std::uint8_t autoPreserve = 1;   // Data Editor options
    std::uint8_t includeVarName = 1;
    std::uint8_t copyValueLabels = 1;
    std::uint8_t always_show_varprop = 0;
    std::int32_t te_tabsize = 4;  // Do-file Editor options
    std::uint8_t te_auto_indent = 1;
    std::uint8_t te_autosave = 0;
    std::uint8_t showBrowser = 1;  // graph windows show the object browser
};
extern guiprefsdf gPrefs;

// Settings of other parts that the store reads and writes: the Results
// window's table-copy mode (1 to 3) and the update check's.
struct storeprefsdf {
    std::int32_t barflag = 1;
    std::uint8_t update_query = 1;
    std::uint8_t update_prompt = 1;
    std::int32_t update_interval = 7;  // days; above 180 is saved as 7
};
extern storeprefsdf storeprefs;

// A window part's preferences: read, saved and reset (flag set: its
// defaults first, then its layout again) by the store, in the order the
// parts were added. Any hook may be empty.
struct prefclientdf {
    std::string name;
    std::function<void()> readPreferences;
    std::function<void()> savePreferences;
    std::function<void(bool)> resetUsingDefaults;
};
void add_preference_client(prefclientdf client);
// The parts added, in order (the store walks them).
const std::vector<prefclientdf>& preference_clients();

// The update check's settings are the preference store's (storeprefs), the
// Review and Variables windows' flags its gPrefs, the Review window's size
// the window's own (reviewset).
struct guisetdf {
    unsigned char talvo_dlgcert = 0;  // set dlgcert: certification mode of dialog programs
    std::int32_t talvo_maxdb = 50;    // set maxdb: programmable dialogs kept
    std::int32_t vlblpos = 32;        // set varlabelpos: column of variable labels
    unsigned char fastscroll = 1;     // set fastscroll
    std::int32_t copycolor = 0;       // set copycolor: as printcolor, 0 automatic ... 4 gs3
    // The dialog system's count of programmable dialogs (null: none exist).
    int (*ndialogs_exist)() = nullptr;
};
extern guisetdf guiset;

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

// The toolbar's command buttons while a command runs; nothing to set.
void disablecmdbtns();
void enablecmdbtns();

}  // namespace talvo::gui
