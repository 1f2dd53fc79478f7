// The window-managing commands of the program with windows (window,
// subwin, the built-in dialog words, touch, push): their handlers, and the
// record of the services of other window parts they call once those parts
// have installed them.
#pragma once

namespace talvo_gui {

struct windowcmddf {
    // The user menus and the file-name panels (window menu, fopen, fsave).
    int (*stcreatemenu)() = nullptr;
    int (*wfopen)(bool save) = nullptr;
    // Preference sets: 0 or 1 (the set could not be read or written).
    int (*load_prefs)(const char* name) = nullptr;
    int (*save_prefs)(const char* name) = nullptr;
    void (*restore_defaults)() = nullptr;
    // Printing of the front Viewer and of the Results window.
    void (*print_viewer)() = nullptr;
    void (*print_results)() = nullptr;
    // Reloads the Variables window (flag 1: from the dataset).
    void (*repaint_variable)(int flag) = nullptr;
};
extern windowcmddf windowcmd;

// The command handlers; each reads the rest of the line and answers a
// return code.
int window_cmd();
int subwin();
int tv_push();
int subwin_close_graph();
int subwin_close_viewer();
int subwin_forward_graph();
int subwin_forward_viewer();
int subwin_rename_graph();
int subwin_load_prefs();
int subwin_save_prefs();
// Opens a built-in dialog by name: 0 when the name is known, 1 otherwise,
// or the return code of a refusal (notes_dlg without variables: 111).
int dbcmd_wrk(const char* name);

}  // namespace talvo_gui
