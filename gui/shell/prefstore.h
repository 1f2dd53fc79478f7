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

#include "gui/base/records.h"

namespace tvkit {
class menu;
class script_runner;
}  // namespace tvkit

namespace talvo::gui {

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

}  // namespace talvo::gui
