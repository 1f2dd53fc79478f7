// The console program's line input and its hooks into the engine.
#pragma once

namespace talvo {

int readcons(int length, int fromdo, int passhash, int nlprompt);
// Installs the console's functions in the engine's front-end hook table.
void install_console_frontend();

}  // namespace talvo
