// The routines above the base that its units call: the application's
// menus, toolbar, documents and preferences (filled by gui/shell), the text
// windows' (gui/textwin) and the graph windows' (gui/graphwin). Each part
// fills its members at install; an empty member stands for a part that is
// not in the program (a unit test's), and its caller does without it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tvkit {
class menu;
class window;
}  // namespace tvkit

namespace talvo::gui {

// The application's menus the base puts in the menu bars and whose keys
// every window answers, each made on first use.
struct appmenusdf {
    std::function<tvkit::menu&()> file, print, tools, window, help, log;
};

// A window of a part above that saves itself while it is key (the Review
// window, a Do-file Editor document, a graph window). Each member answers
// false when the key window is not its part's, and an empty member never
// claims it. The File menu's Save and Save As (saveAs) ask the list in turn:
// validate's *enabled tells whether the item is enabled for the key window,
// perform runs it. The User menus' "XEQ save" and "XEQ saveas" ask xeq
// (true: it saved). When no entry claims the key window, they save the
// dataset.
struct keysavedf {
    std::function<bool(bool saveAs, bool* enabled)> validate;
    std::function<bool(bool saveAs)> perform;
    std::function<bool(bool saveAs)> xeq;
};

struct basehooksdf {
    // The application: its menus, the toolbar window (null when there is
    // none) and whether it is shown, a toolbar button enabled, the File
    // menu's Open and Save (Save As with the flag; false when it did not
    // save), the preferences written, the Preferences window opened at a
    // pane, the recent-files command of the User menus.
    appmenusdf menus;
    std::function<tvkit::window*()> toolbar_window;
    std::function<void(int tag, bool on)> toolbar_enable;
    std::function<void()> open_document;
    std::function<bool(bool saveAs)> save_document;
    std::function<void()> save_preferences;
    std::function<void(int pane)> open_preferences;
    std::function<int()> add_recentfiles;
    // The text windows: the Results and Command windows (null when not
    // made), a file handed to the Command window (true when it took it), a
    // command submitted, a command run with its echo, a line typed silently
    // and run, the translate panel, an item of the Help menu.
    std::function<tvkit::window*()> results_window;
    std::function<tvkit::window*()> command_window;
    std::function<bool(const std::string& path)> open_file;
    std::function<void(const std::string& command)> submit_command;
    std::function<bool(const char* text, bool echo)> exec_command;
    std::function<void(const std::string& line)> type_line;
    std::function<void()> translate;
    std::function<void(int item)> help_item;
    // The graph windows: the hidden graphs shown, the front graph saved
    // (asking for the name) or printed.
    std::function<void()> show_hidden_graphs;
    std::function<void()> save_top_graph;
    std::function<void()> print_top_graph;
    // The windows that save themselves while key, in the order asked.
    std::vector<keysavedf> key_save;
    // Before Quit goes on: each part's documents with unsaved changes asked
    // about (Save, Cancel, Don't Save); false when the quit is cancelled.
    std::vector<std::function<bool()>> review_unsaved;
};
extern basehooksdf basehooks;

}  // namespace talvo::gui
