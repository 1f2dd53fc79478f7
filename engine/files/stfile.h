// File handles of the file command: the handle record kept in the
// named-object store, its 512-byte buffer with direction switching, the
// buffered writes, byte reads and positioning other modules use, and the
// closing of handles at the end of a level and at exit.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

inline constexpr int kStfileBuf = 512;

// A handle opened for writing with replace writes into a temporary file
// beside the file it replaces; closing the handle renames it over the file.
struct stfilereplacedf {
    std::string tmp;     // the temporary file
    std::string target;  // the file it replaces
};

struct stfiledf {
    std::int32_t fd = -1;
    std::int32_t pos = 0;  // output: bytes waiting; input: next unread byte
    std::int32_t len = 0;  // valid input bytes in buf
    std::uint8_t mode = 0;  // 1 read, 2 write, 3 read and write
    std::uint8_t type = 0;  // 0 text, 1 binary
    std::uint8_t border = 2;  // 1 hilo, 2 lohi
    std::uint8_t bufisoutput = 0;
    std::uint8_t eof = 0;
    std::uint8_t ioerr = 0;
    std::uint8_t isappend = 0;
    std::int32_t txt_col = 0;
    stfilereplacedf* replacing = nullptr;  // owned; null for a direct file
    unsigned char buf[kStfileBuf] = {};
};

// The handle of that name, or null.
stfiledf* stfile_find(const char* name);

// Buffered write: 0, or nonzero on failure (ioerr set on a short write).
int stfile_bufwrite(stfiledf* h, const void* bytes, long n);
// Writes what buf holds for output: 0 or nonzero.
int bufflush(stfiledf* h);
// Empties the buffer (flushing output, dropping unread input): 0 or nonzero.
int bufclear(stfiledf* h);
// Reads up to n bytes: n, fewer at the end, 0 at the end, -1 I/O error, -2
// text handle when binonly, -3 write-only handle.
long stfile_byteread(stfiledf* h, void* dest, long n, int binonly);
// Fills buf when all of it was read: 0 bytes available, 1 at the end, -1 error.
int maybereadnewbuf(stfiledf* h);
// Positions the handle: the new logical position, or -1.
std::int64_t stfile_pos(stfiledf* h, std::int64_t offset, int whence);
// The logical position (descriptor position plus the buffer offset), or -1.
std::int64_t stfile_tell(const stfiledf* h);

// Reads a handle name from the command line and readies it for writing or
// reading; name receives the handle's name. 0 or a return code (reported).
int stfile_writesetup(stfiledf** h, std::string& name);
int stfile_readsetup(stfiledf** h, std::string& name);
// Reads an existing handle name; 0 or 198/111 (reported).
int getexhandle(stfiledf** h, std::string& name);

// Flushes the handle's buffer and closes its descriptor; a handle that
// replaces a file renames its temporary file over it when everything was
// written, else removes it. 0, or 691 (reported by the caller).
int stfile_finish(stfiledf* h);

// Closes the temporary-name handles made since the counter value.
void stfile_autoclose(std::int32_t counter);
// Flushes and closes every handle (exit and discard).
void stfile_closeall();

}  // namespace talvo
