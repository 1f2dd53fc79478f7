// The graph commands of the program with windows: gprefs's window
// branches (through the engine's gprefs hooks), oldgprefs and printgr.
#pragma once

namespace talvo::gui::graphwin {

// The handlers of the application's rows "oldgprefs" and "printgr".
int oldgprefs();
int printgr_cmd();
// Installs the gprefs window branches and binds the two rows (once);
// install_graph_windows calls it.
void install_graph_commands();

}  // namespace talvo::gui::graphwin
