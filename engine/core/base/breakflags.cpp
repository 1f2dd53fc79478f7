// The break flags (breakflags.h).
#include "engine/core/base/breakflags.h"

namespace talvo {

breakflagsdf breakflags;

}  // namespace talvo
