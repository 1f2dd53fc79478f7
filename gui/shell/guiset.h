// The settings of the program with windows that the engine's set command
// hands over (line ends of saved text, the Results line gap and scroll-back,
// the Review and Variables windows, the dialogs kept, the update check, the
// notice and the sound): their values, their handlers, their recorded
// preferences (section "set_w") and the answers of query and c().
#pragma once
#include <cstdint>

#include "gui/base/records.h"

namespace talvo::gui {

// The handlers: each reads the rest of the set command after its word and
// answers a return code.
int set_dlgcert();
int set_mac_eolchar();
int set_linegap();
int set_maxdb();
int set_reventries();
int set_scrollbufsize();
int set_varlabelpos();
int set_floatwindow(int review);
int set_revvarkeyboard(int review);
int set_update_num(const char* name, std::int32_t& target);
int set_update_bool(const char* name, unsigned char& target);

// The line end of saved text: 0 a carriage return, 1 a line feed.
void set_eol(int unix_style);

// Installs the settings hook, the value look-up and the start-up reading of
// the recorded values (before start-up).
void install_gui_settings();

}  // namespace talvo::gui
