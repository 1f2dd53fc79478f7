// Macro expansion: no macros are expanded yet, lines pass unchanged.
#include "engine/core/macros.h"

namespace talvo {

int macexp() { return 0; }
void killus() {}

}  // namespace talvo
