// Stand-in for the command log: typed command lines are handed to it, and
// it keeps them nowhere until the command log itself lands.
#pragma once

namespace talvo {

// Writes one typed command line to the command log when one is open and on.
// The stand-in has no log to write to and does nothing.
void cmdlog_write(const char* line);

}  // namespace talvo
