// The language-version state.
#include "engine/lang/version_state.h"

namespace talvo {

// setvernum keeps mvmodern in step with vernum, 1 from 800 up, leaving caller_vernum alone.
std::int16_t vernum = 1010;
std::int16_t caller_vernum = 1010;
unsigned char mvmodern = 1;

void setvernum(int v) {
    vernum = static_cast<std::int16_t>(v);
    mvmodern = v >= 800 ? 1 : 0;
}

}  // namespace talvo
