// Settings saved with "permanently", loaded at start-up.
#pragma once

namespace talvo {

void load_set_prefs();
void load_set_prefs_late();

}  // namespace talvo
