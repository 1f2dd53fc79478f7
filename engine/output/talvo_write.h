// Raw writes to a file descriptor, in pieces for large transfers.
#pragma once

namespace talvo {

// Writes n bytes; transfers above 32768 bytes go in pieces of 16384. Answers
// the count written (short when a write failed), or -1 when nothing could be
// written.
long talvo_write(int fd, const void* data, long n);

}  // namespace talvo
