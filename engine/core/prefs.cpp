// The user's preference store. Nothing is stored yet: every call succeeds
// without reading or writing a file.
#include "engine/core/prefs.h"

namespace talvo {

int open_prefs() { return 0; }
void sprefs_init() {}
void sprefs_load() {}
void sprefs_save() {}
int write_prefs() { return 0; }
void close_prefs() {}
void prefshutdown() {}

}  // namespace talvo
