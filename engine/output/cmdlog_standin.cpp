// Stand-in for the command log: no command log is ever open yet.
#include "engine/output/cmdlog_standin.h"

namespace talvo {

void cmdlog_write(const char* /*line*/) {}

}  // namespace talvo
