// Start-up and shut-down of the matrix language: nothing to set up yet.
#include "engine/kova/kova_hooks.h"

namespace talvo {

void kovainit() {}
void kovashutdown() {}

}  // namespace talvo
