// The preference store of the program with windows: the application-wide
// GUI settings (gPrefs) read at start-up and written at exit, each window
// part's own preferences through the clients it registers, preference sets
// (whole copies of the preference file saved, listed and loaded under a
// name in the preference folder), the factory settings, and the proxy
// password kept in the desktop's secret store.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tvkit {
class menu;
class script_runner;
}

namespace talvo_gui {

// The GUI's own flags (defaults as set by setupDefaults).
struct guiprefsdf {
    std::uint8_t showstatus = 1;        // the main toolbar window shows its status line
    std::uint8_t autoOverwrite = 0;     // a save that replaces a file does not ask first
    std::uint8_t bringToFront = 0;      // all windows come to the front on activation
    std::uint8_t revwindow = 0;         // set revwindow: float flag of the Review window
    std::uint8_t revkeyboard = 1;       // the Review window handles its own keys
    std::uint8_t varwindow = 0;         // set varwindow: float flag of the Variables window
    std::uint8_t varkeyboard = 1;       // the Variables window handles its own keys
    std::uint8_t notifyuser = 1;        // ask for attention when in the background
    std::uint8_t multiBounce = 0;       // the attention request stays until activation
    std::uint8_t playsnd = 0;           // the attention request plays a sound
    std::uint8_t nohelpwarn = 0;        // don't warn again of a missing help file (not stored)
    std::uint8_t autoPreserve = 1;      // Data Editor options
    std::uint8_t includeVarName = 1;
    std::uint8_t copyValueLabels = 1;
    std::uint8_t always_show_varprop = 0;
    std::int32_t te_tabsize = 4;        // Do-file Editor options
    std::uint8_t te_auto_indent = 1;
    std::uint8_t te_autosave = 0;
    std::uint8_t showBrowser = 1;       // graph windows show the object browser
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

// The store (one shared instance; the set menu is its preferencesMenu).
class TVPreferencesObject {
public:
    static TVPreferencesObject* sharedInstance();
    // All GUI settings into the preference file, from it, and their
    // defaults into memory.
    static void savePreferences();
    static void readPreferences();
    static void setupDefaults();

    // The menu actions (Restore Default Windowing..., Restore Defaults...,
    // a listed set, Save Preferences..., Open Preferences...).
    void restoreDefaultWindowingAction();
    void restoreDefaultsAction();
    void restoreDefaults();
    void openPreferencesItemAction(const std::string& title);
    void savePreferencesAction();
    // 0, or 1 when the set cannot be opened (the default file stays open);
    // the reason in *why when given.
    int savePreferenceFile(const std::string& path, std::string* why = nullptr);
    void openPreferencesAction();
    int readPreferenceFile(const std::string& path, std::string* why = nullptr);
    void resetWindowsUsingDefaults(bool flag);
    void awakeFromNib();
    // The sets of the preference folder between the menu's three leading
    // and two trailing items.
    void populatePreferencesMenu();
    tvkit::menu& preferencesMenu();
};

// The preference folder (ending in '/'); false when it cannot be had.
bool preferences_folder(std::string& out);
// Saves the set name as "<folder><name>.rc" (no folder: the preference
// folder); 0, or 1 when the folder cannot be found or the file opened.
int save_prefs(const char* folder, const char* name);
// Loads the set name from the preference folder; 0 or 1 likewise.
int load_prefs(const char* name);

// The proxy password's secret store: the desktop's Secret Service when one
// runs, else the session only. store_proxy_password answers true when the
// Secret Service holds it (an empty password removes it).
bool secret_service_available();
bool store_proxy_password(const std::string& user, const std::string& host, const std::string& pw);
std::string lookup_proxy_password(const std::string& user, const std::string& host);

// Menu "prefsets" of "@dump menu" and the step "@menuitem prefsets TITLE";
// true when handled.
bool prefstore_script_step(const std::string& step);

// Makes the store (the set menu filled), adds the windows of this program
// as its clients, installs the recent files and the user menus, and joins
// their script steps to the script's (when one runs); called by the
// program's main before start-up.
void install_preference_store(tvkit::script_runner* script);

}  // namespace talvo_gui
