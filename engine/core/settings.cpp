// Settings saved with "permanently": none are stored yet.
#include "engine/core/settings.h"

namespace talvo {

void load_set_prefs() {}
void load_set_prefs_late() {}

}  // namespace talvo
