// The program's own session bus where a display has none (a bare X server,
// a remote session): the secret store of the proxy password reaches it, and
// it ends with the program, so that no bus a toolkit would start on its own
// for the display lives on after the program.
#pragma once

namespace talvo::gui {

// Before the toolkit starts: when a display is named and no session bus
// address is, starts dbus-daemon for this process (it ends when the process
// ends, however that comes) and names its address in the environment.
// Nothing when dbus-daemon is not installed. True when one was started.
bool start_session_bus();
// Ends the bus started (at the program's orderly end).
void end_session_bus();

}  // namespace talvo::gui
