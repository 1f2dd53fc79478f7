// The current command's buffer, word and matrix family.
#include "engine/core/base/cmdstate.h"

namespace talvo {

char* console = nullptr;
int conslen = 0;
int macrolen = 0;
char cmd[33];
std::int32_t dynmattype = 5;

}  // namespace talvo
