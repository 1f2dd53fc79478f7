// The window-managing commands of the program with windows (window,
// subwin, the built-in dialog words, touch, push): their handlers.
#pragma once

namespace talvo::gui {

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

}  // namespace talvo::gui
