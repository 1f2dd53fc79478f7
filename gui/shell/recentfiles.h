// The recent datasets of File > Open Recent (at most 20, newest first,
// kept in the preference file's "Recent_Files" section) and the Results
// window's title, which names the dataset in memory: the engine reports each
// change of the file name and the title follows at most every 5 seconds
// while commands run, at once when the command loop waits.
#pragma once
#include <string>
#include <vector>

namespace tvkit {
class menu;
}

namespace talvo::gui {

inline constexpr int kMaxRecentFiles = 20;

// The title's state.
struct titlestatedf {
    std::string curNameToBe;  // at most 498 characters; empty: no dataset file
    std::string lastTitle;
    unsigned char bTitleChanged = 0;
    unsigned char bFirstTime = 1;
    double lastTime = 0;  // seconds of the clock of the last update
};
extern titlestatedf titlestate;

// The Open Recent menu: the entries (full paths, newest first), then a
// separator and the clear item; only the clear item when empty.
tvkit::menu& hMenuOpenRecent();
// The entries of a recent-files menu, newest first.
std::vector<std::string> recent_entries(const tvkit::menu& m);

void update_datafile_name(const char* name);
void update_title_bar(int force);
void append_to_titlebar(const char* name);
void load_recentfiles(tvkit::menu& m, const char* section);
void save_recentfiles(tvkit::menu* m, const char* section);
void add_recentfiles(tvkit::menu& m, const char* path, int rlevel);
// `window menu add_recentfiles` filename [, rlevel(#)]: a return code.
int add_recentfiles_cmd();
// Types use "path" for the entry (refused with an alert when the path
// cannot be one argument).
void open_recentfiles(const std::string& path);

std::string cleanup_path(const std::string& in);
bool compare_paths(const std::string& a, const std::string& b);
bool local_isurl(const std::string& s);
bool local_realfileexists(const std::string& path);

// "@menuitem recent PATH" and "@dump menu recent F"; true when handled.
bool recentfiles_script_step(const std::string& step);

// The engine's hooks (the file name, the title, the recent files) and the
// menu read from the preference file at the windows' set-up; called by the
// program's main before start-up.
void install_recent_files();

}  // namespace talvo::gui
