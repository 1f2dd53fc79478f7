// The Command window: the one-line editor the user types commands into. It
// never talks to the engine directly: Return types its text and a carriage
// return into the key ring. It recalls earlier lines (Page Up / Control-R,
// Page Down / Control-B), completes variable names (Tab), types the F1..F10
// macros, answers --more-- pauses, and takes the keys typed in other
// windows. Other parts of the program run commands "as typed" through
// submitCommand / smartInsertString / outputFilename.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvkit {
struct key_event;
struct rect;
struct menu_item;
class menu;
class script_runner;
class window;
}

namespace talvo::gui::textwin {

// The text being edited: bytes, a cursor and a selection [sel0, sel1).
struct cmdtextdf {
    std::string text;
    std::size_t cursor = 0;
    std::size_t sel0 = 0, sel1 = 0;  // empty selection when equal
    bool has_selection() const { return sel1 > sel0; }
    void set(const std::string& t);  // replaces the text, cursor at the end
    void insert(const std::string& s);  // replaces the selection
    void backspace();
    void del();
};

// The text with exactly one line end (CR LF, CR or LF) removed from its end;
// *had set when there was one.
std::string strip_line_end(const std::string& text, bool* had);

// The Command view (one shared instance).
class TVCommandView {
public:
    static TVCommandView* sharedInstance();
    cmdtextdf edit;
    std::int32_t roc = -1;  // history position: -1 not walking, 0 the newest line

    void enterCommand(const std::string& text, bool submit);
    void submitCommand(const std::string& text) { enterCommand(text, true); }
    void clear();
    // Inserts text at the cursor with a blank on each side where needed; a
    // text ending in one line end is submitted (the line end not inserted).
    void smartInsertString(const std::string& text);
    // A key typed in another window (Results, Review, ...).
    void commandViewKeyDown(const tvkit::key_event& k);
    // A key command of the view (selector as the layer names it); true
    // when handled.
    bool doCommandBySelector(const tvkit::key_event& k, const char* selector);
    // Typed text; false when refused (answered a --more-- pause instead).
    bool shouldChangeText(const std::string& replacement);
    // Types the text and 13 into the ring and empties the view; on a line
    // that does not fit the ring the text stays (one beep).
    void submit();
    // Turns a file into a command (use/do/graph use); true when something
    // was done.
    bool outputFilename(const std::string& path, const char* prefix, const char* suffix);
    void show(bool flag);
    // The contextual menu, "Contextual Menu": Cut, Copy, Paste, Clear, a
    // separator and Select All. Clear and Select All need text, Cut and
    // Copy a selection, Paste plain text on the pasteboard.
    tvkit::menu* menuForEvent();
    bool validateMenuItem(const tvkit::menu_item& it) const;
    // The window's Edit menu: Undo and Redo, the contextual menu's items
    // with their keys, and Make Text Bigger and Smaller.
    tvkit::menu& editMenu();

    // Redraws the text (after a change of edit), kept for Undo: a run of
    // typing is one step; a submission starts the steps anew.
    void changed();
    void undo();
    void redo();
    bool canUndo() const { return undo_at_ > 0; }
    bool canRedo() const { return undo_at_ + 1 < undo_.size(); }
    tvkit::window* window() const;

private:
    std::vector<cmdtextdf> undo_{cmdtextdf{}};  // the texts shown, the first empty
    std::size_t undo_at_ = 0;                  // the one shown now
    bool typing_ = false;                      // the change being made is typing
    bool typed_last_ = false;                  // the last step recorded was typing
    std::size_t typed_end_ = 0;                // where that typing ended
    void show_step();
};

// The argument of a command that names a file: the path in double quotes,
// in compound quotes when it holds a '"', with '`' and '$' escaped by a
// backslash so that no macro is expanded. A path holding a carriage return,
// a line feed, a NUL or byte 255 cannot be one argument of one command
// line, nor one holding '"' then '\'' (that would end the compound quotes):
// empty, with the reason in *why.
std::string path_argument(const std::string& path, std::string* why);

// C-level operations used by the engine and the rest of the program.
int len_command_text();
void replace_text_command_window(const char* bytes, int length);
void edit_enter();
void add_to_cwindow(const char* text, int ignored = 0);
void show_command_window(bool flag);
// The Command window's frame while it shows (false when it does not).
bool command_window_frame(tvkit::rect* frame);
void select_command_window();
// Text Bigger and Text Smaller of the Command window, and its font size in
// points (0 before the window is made).
void commandTextBigger();
void commandTextSmaller();
double commandFontSize();
// The Command window's class font (the Preferences window's Window pane):
// its name, and a new name and size for the window.
std::string commandFontName();
void setCommandFont(const std::string& name, double size);
// The Command window's text (the @dump command test hook).
std::string command_window_text();
// Standard input types the commands (a file or a pipe, and no script): its
// lines are typed input waiting, so a --more-- pause does not wait for
// them.
bool typed_from_stdin();

// What the program gives the Command window at installation.
struct cmdwin_install {
    tvkit::script_runner* script = nullptr;  // the test script, when one runs
    void (*pump)() = nullptr;                // the program's event pump (null: a pass of the layer)
    std::uint8_t* talvo_busy = nullptr;      // where the pump reads that a command runs
    std::uint8_t* talvo_waiting = nullptr;   // ... and that the engine waits at --more--
};

// Makes the Command window, installs the key ring and the engine's input
// hooks over it, and, with a test script, types the script's lines into the
// window (the program ends at the first prompt after the script's end) and
// adds the step "@dump command F". Called once, when the windows are set up
// (the preferences open, the script runner made).
void install_command_window(const cmdwin_install& with);
// The same with the script alone (waits pass the layer's events directly).
inline void install_command_window(tvkit::script_runner* script) {
    cmdwin_install with;
    with.script = script;
    install_command_window(with);
}

}  // namespace talvo::gui::textwin
