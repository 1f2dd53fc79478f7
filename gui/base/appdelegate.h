// The application delegate: the application's state, the windows' set-up
// and showing, files opened from the command line, the desktop (a local
// socket of the running program) or dropped on a window, quitting and the
// end of the program, the user notice, the sound, and starting programs
// and the browser.
#pragma once
#include <sys/time.h>

#include <functional>
#include <string>
#include <vector>

namespace tvkit {
class menu;
}

namespace talvo::gui {

class TVWindowController;

struct appstatedf {
    unsigned char talvoisup = 0;          // the menus exist
    unsigned char batchmodecanceled = 0;  // a batch run was cancelled (Break)
    unsigned char terminating = 0;        // the end of the program has begun
    unsigned char quit_reviewed = 0;      // Quit asked about the documents; its exit follows
    unsigned char bInBackground = 0;      // the program is not active
    timeval preupdatetime{};              // the profiles finished
    // Files handed over before the menus existed, opened after the first
    // command (openStartupFile).
    std::vector<std::string> startupFilenames;
    // The window controllers, in the order they were made; ShowWindows and
    // apple_exit walk them.
    std::vector<TVWindowController*> controllers;
    // Set-up steps of the windows, run by tinit in the order added (each
    // window part adds its own).
    std::vector<std::function<void()>> window_setups;
    // The application's alert of four texts (the alerts' bigalert, which
    // their install puts here); null: bigalert itself.
    int (*bigalert)(int type, const char* t1, const char* t2, const char* t3, const char* t4) = nullptr;
    // Opens a file of the Do-file Editor's kinds in the editor (set by the
    // editor; the Command window hands it the kinds it does not type as a
    // command, so a do-file opened from the desktop runs); false for other
    // kinds. Null: no editor.
    bool (*edit_file)(const std::string& path) = nullptr;
    // The notice preferences: notify the user, play the sound.
    unsigned char notifyuser = 1, playsound = 0;
    // The Graph Editor's debug level (set by the editor's install; null:
    // 0): while it is not 0 the editor leaves the application not modal.
    int (*graph_editor_debug_level)() = nullptr;
    // What the windows do when a modal state begins or ends (makeModal), in
    // the order added: the Command window hides its input, the User menus
    // and the dialog windows are disabled.
    std::vector<std::function<void(bool modal, bool usingEditor)>> modal_hooks;
    // Set while the Data Editor holds the program (makeModal with the editor
    // flag): the toolbar's buttons 9 and 10 are then the editor's to set.
    bool modal_for_editor = false;
    // Closes the sheets of the dialog windows (set by the dialogs' install;
    // null: there are none).
    void (*close_dialog_sheets)() = nullptr;
};
extern appstatedf appstate;

// Sets up the windows (before the engine starts).
void tinit();
// Shows the windows whose controllers start visible.
void ShowWindows();
// The application's activation notices: the background flag follows
// them, and becoming active brings every window to the front when the
// bring-to-front preference is on.
void applicationDidChangeActive(bool active);
// The application unhidden: the graph windows that came while it was
// hidden are shown.
void applicationDidUnhide();
// The urgency hint of the command windows while the program is in the
// background and not in the Graph Editor (the end of a batch run, the
// engine back at the prompt).
void NotifyUser();
// Plays the "complete" sound: 0, or 691 when the sound file is missing.
int playsnd();
// Binds the playsnd command to it (before start-up).
void install_playsnd_command();
// Saves the controllers' preferences (the front end's stop, before the
// preference store is written) and erases the program's temporary file of
// kind "D" and number 0.
void apple_exit();
// The system's version into buf (size bytes): the kernel release uname
// gives, empty when unknown. tinit makes it the engine's c(osdtl).
void apple_sysver(char* buf, int size);
// The user's full name (the password entry's, else the login name) into
// buf, at most kUserNameSize bytes with the terminator.
inline constexpr std::size_t kUserNameSize = 256;
void get_username(char* buf);
// Ends the program as the engine's exit does.
[[noreturn]] void quit_application();
// The closing alert of a batch run (completed or cancelled).
void batch_end_alert(const char* dofile, const char* logname, bool canceled);

// True while the Data Editor or the Graph Editor holds the program.
bool is_talvo_modal();
// The rest of the application around an editor that holds it (modal true)
// and back: the main toolbar's buttons 1, 2, 4 and 12 (and 9 and 10 unless
// for the Data Editor, which disables its own one) disabled, then the
// windows' modal hooks (the user menus disabled, the Command window
// hidden); false enables and shows them again.
void makeModal(bool modal, bool usingEditor);
// The sheets of the dialog windows closed, without running their
// programs (before Quit types exit, and at exit).
void closeProgrammableDialogSheets();
// The exit command's end in this program: the documents with unsaved
// changes asked about as Quit asks (false: Cancel, the program stays),
// then the dialogs' sheets closed before the engine ends (its shut-down
// then ends the program).
bool terminateTalvo();

// The files of an open request (the command line, the desktop, a drop).
// Every request opens its files, whatever options the program was started
// with (the command line's files come through openStartupFile, never as a
// request of the desktop); before the menus exist the files are kept for
// openStartupFile.
void application_openFiles(const std::vector<std::string>& paths);
// One file as a command (use, do, graph use) or a Viewer; true when done.
bool application_openFile(const std::string& path);
// Files dropped on a window from another program: each opens as from the
// desktop (kept for openStartupFile before the menus exist).
void application_dropFiles(const std::vector<std::string>& paths);
// The Results and Command windows take files dropped on them.
void accept_dropped_files();
// Opens the files kept before the menus existed.
void openStartupFile();
// The files of the command line when it names only existing files (the
// desktop's "talvo-gui %F"); empty otherwise.
std::vector<std::string> command_line_files(int argc, char** argv);

// The open-files socket: a later talvo-gui hands its files to the running
// one and ends. forward_to_running answers true when a running program
// took them; listen_for_opens makes this program the one that receives.
bool forward_to_running(const std::vector<std::string>& paths);
void listen_for_opens();
void stop_listening();
// The socket's path ($XDG_RUNTIME_DIR, else the temporary folder, with the
// user's id).
std::string open_socket_path();

// The Help menu (handleHelpMenu: with the item's tag, handleViewerItem:).
tvkit::menu& help_menu();

// Quit from the menu: asks about unsaved data and types "exit".
void quitTalvo();

// The About panel: three lines of version text and a Close button, run
// modally (about_dlg, the Help menu, a user menu's "about").
void aboutTalvo();
std::vector<std::string> about_lines();
// A page of the maker's web site in the browser: tag 2 support, 3 the
// frequently asked questions, any other the home page.
std::string maker_page(int tag);
void handleURL(int tag);
// The copy-table options: the vertical-bar rule of Copy Table (barflag)
// chosen from three rows, stored on OK.
void copyTableOptions();

// Starts a program with its arguments (no shell); true when it started.
bool cocoa_open_application(const std::string& path, const std::vector<std::string>& args = {});
// Opens a web address ("http://", "https://") or an existing regular file
// with the desktop's handler (xdg-open); 0 when it started, else 198 for
// a text that is neither, 691 when the handler cannot start.
int browseropen(const std::string& what);

// The delegate's script steps: "@openfile PATH..." and "@action app
// SELECTOR" (drops come through the windows: the layer's "@drop W PATH...").
bool appdelegate_script_step(const std::string& step);

}  // namespace talvo::gui
