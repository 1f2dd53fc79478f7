// The menu delegates of the Window, Log, File and Print menus (the Tools
// menu is in menu_tools.h): each item that changes the engine's state types
// its command into the Command window, so the logs record it like a typed
// one; the items are enabled by the engine's state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tvkit {
class menu;
}

namespace talvo::gui {

// The File menu's commands.
struct TVFileMenuDelegate {
    // Open panel, then each chosen file as "<prefix> <path>" (no prefix: by
    // its type); false when cancelled or a file was refused.
    static bool openAndOutputFilename(const std::string& title, const std::string& prompt,
                                      const std::vector<std::string>& types, const char* prefix);
    // Saves the dataset ("save" or, for the second type, "saveold"); true
    // when a command was submitted.
    static bool saveAndOutputFilename(bool saveAs);
    static bool openDocument();
    static void doFile();
    static void filename();
    static void changeWorkingDirectory();
};
// The File menu's don't-ask-again flag of overwriting the dataset's file.
struct fileprefsdf {
    std::uint8_t autoOverwrite = 0;
};
extern fileprefsdf fileprefs;

// The Log menu's actions on the main log.
void logBegin();
void logAppend();
void logClose();
void logSuspend();
void logResume();

// The menus (made once): File, Window, Log, Print; windows add them.
tvkit::menu& file_menu();
tvkit::menu& window_menu();
tvkit::menu& log_menu();
tvkit::menu& print_menu();
// Rebuilds the Print menu: its first three items, then one per Viewer,
// graph window and Do-file Editor document after a separator each.
void print_menu_needs_update();
// What the Print menu asks of windows built above the shell (null: none):
// the titles of the Viewer windows (set by the Viewer windows), and the
// Do-file Editor's documents: their display names and printing the one of
// a name (set by the editor).
struct printmenudf {
    std::vector<std::string> (*viewer_window_titles)() = nullptr;
    std::vector<std::string> (*document_titles)() = nullptr;
    void (*print_document)(const std::string& name) = nullptr;
};
extern printmenudf printmenu;
// What the Window menu asks of windows built above the shell (null: none):
// the Data Editor brought to the front while it runs.
struct windowmenudf {
    void (*show_edit)() = nullptr;
};
extern windowmenudf windowmenu;

// "@action menu:NAME SELECTOR [TAG]" for the menus above; true when handled.
bool menu_script_step(const std::string& step);

}  // namespace talvo::gui
