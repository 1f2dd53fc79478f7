// The do-file reader: a do-file opened for reading with a 512-byte buffer,
// its bytes one at a time (with line ends made uniform), and the reading of
// one logical command line with the comment, quote, continuation and
// #delimit rules, echoing the physical text as it goes.
#pragma once
#include <cstdint>

namespace talvo {

// Where do-file lines end (pgmrun.delimit, runstate.h): 0 at the line end,
// 1 at ";" (set by "#delimit").

inline constexpr int kDofBufSize = 512;

// One open do-file.
struct dofdf {
    std::int32_t fd;        // file descriptor
    std::int32_t pos;       // read position in buf
    std::int32_t n;         // bytes in buf
    std::int32_t pushed;    // pushed-back character; 0 none
    char buf[kDofBufSize];
    std::int32_t ioerr;     // 692 after a failed read: the file then reads as ended
    unsigned char ended;    // a read gave nothing or failed; no further reads
    unsigned char toolong;  // a line did not fit the buffer: the file was ended there
};

// Opens the file for reading (the path search of the file layer, which
// reports a file that cannot be opened) and reads the first buffer. The
// reader, or null with the return code in *rc (601 for a missing file, 909
// when the reader cannot be allocated).
dofdf* dofopen(const char* path, int* rc);
// Closes the file and frees the reader (null is ignored).
void dofclos(dofdf* d);
// The next byte, 0 to 255 (the pushed-back character first), or -1 at the
// end of the file or after a read error.
int getdofc(dofdf* d);
// getdofc with "\r\n" and a lone "\r" read as "\n".
int getdofcm(dofdf* d);
// Pushes one character back (0 and -1 are not kept: a NUL is dropped by
// the line reader anyway, and the end is found again).
void ungetdofc(dofdf* d, int c);

// Reads one logical line into buf (at most maxlen - 1 characters and a NUL)
// and returns its length. delim is the #delimit state. At the end of the
// file, and after a line too long for the buffer ("input too long"), it
// returns 0 with an empty line and sets *endflag. The physical text is
// echoed (with "> " before continued physical lines) only when d is the
// current do-file.
int rddofile(char* buf, dofdf* d, int maxlen, int delim, unsigned char* endflag);

}  // namespace talvo
