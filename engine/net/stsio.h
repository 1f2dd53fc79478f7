// The buffered text stream (stsiodf) through which the system's own text
// files are read line by line, whatever their line ends (CR, LF, CR LF or
// LF CR), and written unbuffered; the line-end-normalising text copy; the
// writeability probe of a directory; and the lock that keeps two
// installations out of one directory.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

struct stsiodf {
    std::int32_t fd = -1;        // -1 when closed
    std::int32_t position = 0;   // next unread byte of buffer
    std::uint64_t count = 0;     // characters delivered (or bytes written)
    std::int32_t fill = 0;       // bytes in buffer after the last read
    std::uint32_t pushback = 0;  // the character pushed back
    std::uint32_t mode = 0;      // 1 read, 2 write new, 3 append, 4 read-write
    std::int32_t state = 0;      // 0 good, 1 end of file, -1 error (2 opening)
    unsigned char buffer[512] = {};
    unsigned char pushed = 0;    // 1 when pushback waits
};

// Character results besides bytes.
inline constexpr int kStsioEof = -1000;
inline constexpr int kStsioError = -1001;

// Opens path: mode 1 reads (a web address is fetched first), 2 creates a
// new file (readable by everybody with pub; an existing file fails), 3
// appends to an existing file, 4 reopens one read-write. 0, or nonzero with
// the stream closed. Never prints.
int stsio_open(stsiodf* s, const char* path, int mode, int pub = 0);
// One line without its line end into buffer (size bytes, at most 512): 1 a
// whole line, 2 a line of size-1 characters or more (the first size-1 are
// delivered, the rest of the line skipped), 0 end of file, -1 closed or not
// readable, kStsioError on a read error.
int stsio_get(stsiodf* s, char* buffer, std::size_t size);
// At most size-1 characters up to and including one line end, delivered as
// '\n' (an unterminated last line gets one): the count stored, 0 at end of
// file, -1 or kStsioError as stsio_get.
int stsio_read(stsiodf* s, char* buffer, std::size_t size);
// The next byte (as a signed character), kStsioEof or kStsioError.
int stsio_getchar(stsiodf* s);
void stsio_ungetchar(stsiodf* s, int c);
// Writes the whole text at once: 0, or -1 (the stream then in error) when
// it is closed, in error, read-only, or the write fails.
int stsio_write(stsiodf* s, const char* text);
// Closes: 0, or 1 when it was not open or an error had occurred on it.
int stsio_close(stsiodf* s);
// Back to the start of a good open stream: the seek's result; 1 when the
// stream is closed or failed.
int stsio_rewind(stsiodf* s);
// Seeks a good open stream (offset 0 from the current position answers the
// count without moving); 1 when closed or failed.
std::int64_t stsio_seek(stsiodf* s, std::int64_t offset, int origin);

// Copies a text file turning every line end into LF and ending a last
// unterminated line: 0, 601 (source), 603 (destination exists or cannot be
// made), 699 (write) or 692 (read), with messages when noisy.
int copytextfile(const char* source, const char* destination, int noisy);
// The first "empty%d" (1 to 499) that does not exist in dir, into out
// (at least strlen(dir) + 10 bytes); nonzero when all exist.
int dirwriteable_getnewfn(char* out, const char* dir);
// 0 when a file can be made and written in dir (the probe file is removed);
// else 603, with "cannot write in directory ..." when noisy.
int dirwriteable(const char* dir, int noisy);
// Takes the lock file "locked" of dir (making dir first with create when it
// cannot be written): 0, 603 (not writeable), 689 (locked already, with its
// message) or the file layer's code.
int lockdir(const char* dir, int create);
// Removes the lock file: the removal's result.
int unlockdir(const char* dir);

}  // namespace talvo
