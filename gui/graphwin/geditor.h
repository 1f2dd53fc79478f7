// The Graph Editor of the graph windows: its install (the bridge bound into
// the engine, the window controller's editor parts, the test hooks), and
// the event commands it sends to the editor's class programs.
#pragma once
#include <string>

#include "engine/graph/gdl.h"
#include "gui/kit/tvkit_test_hooks.h"

namespace talvo::gui::graphwin {

// Binds the Graph Editor into talvo-gui: the _gedi bridge, the editor's GUI
// entry points and the script steps of its test hooks (added to the
// runner's extra when there is a runner).
void install_graph_editor(tvkit::script_runner* script);

// --- event commands (typed into the key ring, or run at once) -------------------------
// The texts of the left-click command (ending in a blank without the
// alternative click) and of the browser-select command ("." sent empty).
std::string leftclick_text(const ginfodf* gi, int x, int y, int w, int h, bool alt);
std::string browserselect_text(const ginfodf* gi, const std::string& object);
void send_openobjectdialog_cmd(ginfodf* gi, const std::string& text, bool echo);
void send_clearselection_cmd(ginfodf* gi, bool echo);
void send_browseropen_cmd(ginfodf* gi, bool echo);
void send_modechange_cmd(ginfodf* gi, bool echo);
void send_doubleclick_cmd(ginfodf* gi, bool echo);
int send_browserselect_cmd(ginfodf* gi, const std::string& object, bool echo);
void send_rightclick_browser_cmd(ginfodf* gi, const std::string& object, bool echo);
void send_setrightmenu_cmd(ginfodf* gi, bool echo);
void send_rightclick_cmd(ginfodf* gi, int x, int y, int w, int h, bool echo);
void send_leftclick_cmd(ginfodf* gi, int x, int y, int w, int h, bool alt, bool echo, bool wait);
void send_buttonup_cmd(ginfodf* gi, int x, int y, int w, int h, bool echo, bool wait);
// Whether the editor may consider itself open (false: the engine was busy,
// after the alert).
bool send_openeditor_cmd(ginfodf* gi, bool echo);
// Typed with the editor's echo flag (ge_level above 2).
void ge_type(const std::string& text);
// Run at once; false when the engine is busy (nothing ran).
bool ge_run(const std::string& text, int* rc = nullptr);
bool ge_echo();

// The application's critical alert of the editor (headline, explanation).
void ge_alert(const std::string& headline, const std::string& text);

}  // namespace talvo::gui::graphwin
