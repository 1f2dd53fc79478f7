// Raw writes to a file descriptor, in pieces for large transfers.
#pragma once

namespace talvo {

// Writes n bytes; transfers above 32768 bytes go in pieces of 16384. Answers
// the count written (short when a write failed), or -1 when nothing could be
// written.
long talvo_write(int fd, const void* data, long n);
// The same for sizes beyond 32 bits, in pieces of 1 MB (bulk transfers such
// as a matrix's data, where small pieces would cost the page cache dearly):
// the count written, short when a write failed.
unsigned long long ltalvo_write(int fd, const void* data, unsigned long long n);

}  // namespace talvo
