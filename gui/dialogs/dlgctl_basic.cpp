// The control kinds of check boxes, radio buttons, texts, boxes, frames,
// buttons, edit fields and spinners with their views: registered here
// (none yet; a kind without a creation function makes nothing).
#include "gui/dialogs/dlgviews.h"

namespace talvo_dlg {

void install_control_views_basic() {}

}  // namespace talvo_dlg
