// Chunked binary reads (talvo_read and its 64-bit-size form; writes go
// through talvo_write) and the buffered character reader that free-format
// input reads text with.
#pragma once
#include <cstdint>

#include "engine/output/talvo_write.h"

namespace talvo {

// Reads size bytes: size when all came, the count read before an end of
// file, or the negative result of a failing read. Transfers above 32768
// bytes go in pieces of 16384.
std::int32_t talvo_read(int fd, void* buf, std::int64_t size);
// The same for sizes beyond 32 bits, in pieces of 1 MB: the count read
// before an end of file or an error.
std::uint64_t ltalvo_read(int fd, void* buf, std::uint64_t size);

// True when exactly size bytes could be read.
bool readexact(int fd, void* buf, std::int64_t size);
// True when exactly size bytes could be read at offset at of a file (threads
// may read their own places of one file side by side).
bool readexact_at(int fd, void* buf, std::int64_t size, std::int64_t at);

// The character reader.
struct scbufdf {
    std::int32_t fd = -1;   // -1 once closed
    std::int32_t left = 0;  // unread bytes in buf
    unsigned char* cur = nullptr;
    unsigned char buf[512] = {};
};

// Opens the file and loads the first buffer: 0, or 1 when it cannot be
// opened (the reason has been printed).
int scopen(scbufdf* r, const char* name);
// The next byte that is not a carriage return (0..255), or -1 at the end.
int scgetnr(scbufdf* r);
// Refills the buffer: its first byte, or -1 when the file is exhausted.
int scnxtbf(scbufdf* r);
// Reads up to 512 bytes; closes the file when fewer came.
void scldbuf(scbufdf* r);
// Pushes c back: it is the next character returned (once per take).
void scunget(int c, scbufdf* r);
void scclose(scbufdf* r);

}  // namespace talvo
