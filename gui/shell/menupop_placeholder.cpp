// The menu-definition files' reader until the dialog system reads them: no
// menus are added and the reading counts as complete.
#include "gui/shell/usermenus.h"

namespace talvo_gui {

int menupop() { return 0; }

}  // namespace talvo_gui
