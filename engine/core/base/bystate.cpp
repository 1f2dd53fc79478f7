// The by state record.
#include "engine/core/base/bystate.h"

namespace talvo {

bystatedf bystate;

}  // namespace talvo
