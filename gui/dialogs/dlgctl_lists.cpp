// The control kinds of list boxes, combo boxes, variable lists, colour
// pickers, file browsers and expression builders with their views:
// registered here (none yet; a kind without a creation function makes
// nothing).
#include "gui/dialogs/dlgviews.h"

namespace talvo_dlg {

void install_control_views_lists() {}

}  // namespace talvo_dlg
