// The playsnd command of the program with windows: plays the "complete"
// sound; r(691) when the sound file is missing.
#include "engine/core/builtin_table.h"
#include "engine/output/errmsg.h"
#include "gui/base/appdelegate.h"

namespace talvo::gui {

namespace {

int playsnd_cmd() {
    const int rc = playsnd();
    return rc ? talvo::error(rc) : 0;
}

}  // namespace

void install_playsnd_command() {
    talvo::builtin_binder b;
    b.bind("playsnd", playsnd_cmd);
}

}  // namespace talvo::gui
