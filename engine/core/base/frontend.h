// The hooks through which the engine reaches its front end: line input, the
// terminal, the renderer of the results stream and batch mode. The console
// program installs its functions before start-up; each hook has an inert
// default so the engine runs without a front end.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

struct tmldf;

// What readcons answers for a line longer than the buffer: such a line is
// refused whole, never run cut.
inline constexpr int kLineTooLong = -1;

// The size of a status-line text, its terminator included.
inline constexpr int kStatusTextSize = 499;

struct frontend_hooks {
    // Reads one command line into console; the count of characters read,
    // or kLineTooLong (console then empty) when the line did not fit.
    int (*readcons)(int length, int fromdo, int passhash, int nlprompt) = nullptr;
    // 1 when descriptor 0 is a character device.
    int (*stdin_is_terminal)() = nullptr;
    void (*qterm0)() = nullptr;
    void (*tinit)() = nullptr;
    int (*qterm)() = nullptr;   // edit flag
    void (*tstop)() = nullptr;
    // cd without a folder in the program with windows: a folder chosen in
    // an open panel into buf (size bytes), true; false when cancelled (cd
    // then does nothing). Null: cd alone goes to the home folder.
    bool (*choose_folder)(char* buf, std::size_t size) = nullptr;
    void (*bind_results)(tmldf* stream) = nullptr;
    int (*inibatch)(const char* firstcmd, int markuplog) = nullptr;  // 0 or failure
    // The terminal's set subcommands (conren, term, inkey, outkey): each
    // reads the rest of the command line and answers a return code.
    int (*setrendition)() = nullptr;
    int (*settalvoterm)() = nullptr;
    int (*setinkey)() = nullptr;
    int (*setoutkey)() = nullptr;
    // Shell escapes; each answers a return code (the front end prints the
    // messages of the codes it returns). ishell hands the terminal to the
    // shell (an empty text: an interactive shell); nishell copies the
    // output of "shell -c text" into the results; nishell_argv does the same
    // for a program and its arguments without any shell (for internal
    // callers whose text holds user data), its standard input the file
    // stdinpath (null: the null device), the program's exit status in
    // *exitstatus when given (127 when it cannot start, 128 + the signal
    // that ended it, -1 when it cannot be waited for); xtermshell runs the text in a new
    // terminal window (null: the window alone); newwinexec starts a program
    // detached.
    int (*ishell)(const char* text) = nullptr;
    int (*nishell)(const char* text) = nullptr;
    int (*nishell_argv)(const char* const* argv, const char* stdinpath, int* exitstatus) = nullptr;
    int (*xtermshell)(const char* text) = nullptr;
    int (*newwinexec)(const char* text) = nullptr;
    // Sets the input prompt (". " for commands) and answers the one it
    // replaces; Kova's block and continuation lines use ": " and "> ".
    const char* (*setprompt)(const char* text) = nullptr;
    // Handles pending window events, so that a break chosen from a menu is
    // seen by long computations beside their break tests (null: nothing).
    void (*poll_events)() = nullptr;
    // Sounds the bell (a word Tab cannot complete); null: nothing.
    void (*beep)() = nullptr;
    // The line gap of the text windows in pixels, c(linegap); null: the
    // program has no text windows (c(linegap) is missing).
    int (*getlinegap)() = nullptr;
    // Shows a status text of the Results window: field 1 the main log's
    // state, field 2 the command log's; null: the program has no status.
    void (*setstatwintext)(int field, const char* text) = nullptr;
    // Closes the windows of the programmable dialogs and empties their
    // table before discard clears the class system; null: no dialogs.
    void (*zap_dialogs)() = nullptr;
    // The program's own part of exit at the keyboard (or exit, TALVO),
    // before the class system and the rest of the engine end: the program
    // with windows asks about its documents with unsaved changes, as its
    // Quit does, and closes its dialogs' sheets. False: the user chose to
    // stay (Cancel), and exit does nothing. Null: nothing to ask.
    bool (*terminate)() = nullptr;
    // The settings of the program with windows (null in the console, where
    // set answers that they are irrelevant): set_gui reads the rest of the
    // set command for word and answers a return code; gui_setting puts the
    // current value of word into text (size bytes) and answers 1 for a
    // number, 2 for a text, 0 for a word it does not know; load_gui_prefs
    // reads their recorded values at start-up.
    int (*set_gui)(const char* word) = nullptr;
    int (*gui_setting)(const char* word, char* text, int size) = nullptr;
    void (*load_gui_prefs)() = nullptr;
    // The dataset's file name changed (empty: no file); the title of the
    // results follows (force 1: at once, 0: when 5 seconds have passed);
    // a file used or saved goes to the top of the recent files (rlevel:
    // the program level up to which a command counts as typed). Null:
    // the program keeps no title and no recent files.
    void (*update_datafile_name)(const char* name) = nullptr;
    void (*update_title_bar)(int force) = nullptr;
    void (*add_recentfiles)(const char* path, int rlevel) = nullptr;
    // The status line of the program's main window, where the progress texts
    // of long operations show: drawstatus shows a text (null: the working
    // folder again, the text kept), getcurstat copies the text shown last
    // (499 bytes); null: the program has no status line.
    void (*drawstatus)(const char* text) = nullptr;
    void (*getcurstat)(char* buf) = nullptr;
    // The help page of a topic, shown where the front end shows help pages
    // (a Viewer); false when it leaves the page to the results. Null: the
    // help goes to the results, paged at --more--.
    bool (*show_help)(const char* topic) = nullptr;
    // A download of announced length: its progress in steps of 2.5 per cent
    // (0 when it begins, 40 when all has come), then -1 when it ends; null:
    // the program shows no progress bar.
    void (*download_progress)(int step) = nullptr;
    // The operating system's version into buf (size bytes), which start-up
    // keeps as c(osdtl); null or an empty text: none.
    void (*apple_sysver)(char* buf, int size) = nullptr;
    // The lists of the program with windows (null: none). rollin_review gets
    // each non-empty line as the history keeps it (secrets hidden), with 1
    // when the line waits for its return code (a typed command) and 0 when
    // it is listed at once; record_rc_value is called when the console input
    // starts reading the next command; repaint_variable before each command
    // (the flag: redraw even when nothing seems changed).
    void (*rollin_review)(const char* text, int expectrc) = nullptr;
    void (*record_rc_value)() = nullptr;
    void (*repaint_variable)(int force) = nullptr;
    // Prints through the program's own printing (translate ... __PRINT):
    // the text of an open file with the translators tmcl2prn, txt2prn and
    // log2prn (kind 0, 1 and 2), or the Results window with Results2prn
    // (kind 3, no file: fd -1); answers a return code. Null: the
    // translator's printer command prints.
    int (*print_translate)(int fd, int kind) = nullptr;
};

frontend_hooks& frontend();

}  // namespace talvo
