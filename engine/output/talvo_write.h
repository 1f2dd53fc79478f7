// Raw writes to a file descriptor, in pieces for large transfers, and at a
// place of a file.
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
// Writes all n bytes at offset at of a file (threads may write their own
// places of one file side by side); false when they could not all be
// written.
bool talvo_writeat(int fd, const void* data, unsigned long long n, long long at);

}  // namespace talvo
