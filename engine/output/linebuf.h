// Line buffers: the record stores that keep rendered output for scrolling
// back, paging and searching. Both hold packaged lines as opaque records
// numbered from 1:
//
//   circbufdf  a circular buffer in memory of fixed size that drops its
//              oldest records when it runs out of room (scroll-back);
//   infbufdf   a buffer whose records live in a numbered temporary file and
//              that never drops anything (viewer pages).
//
// Both can replace their last record, which is how a partial line is
// updated until it is complete. A file-backed buffer can also capture a
// markup stream: a whole file rendered into a new buffer (tmltoinf), or all
// output redirected into one (redirtoinf / redirtoinf_close).
#pragma once
#include <cstdint>

#include "engine/output/tml_stream.h"

namespace talvo {

// --- the circular buffer ----------------------------------------------------------
//
// A 64-byte header followed by the data area. Each record in the data area
// is an 8-byte link header (int32 previous length, int32 this length) and
// its data. Previous length -1: no record before; -2: the record before lies
// just before the wrap point. This length -1: the header at the next write
// position (end of the chain); -2: a wrap, the chain goes on at the data
// start. A record is placed only where its header, its data and one more
// header fit before the data end.
struct circbufdf {
    unsigned char* start;      // first byte of the data area
    unsigned char* end;        // one past its last byte
    unsigned char* oldest;     // header of the oldest record; null when empty
    unsigned char* next;       // where the next record's header goes
    unsigned char* wrap;       // header at which writing last wrapped
    unsigned char* lastfound;  // record found by the last search; null after a change
    std::int32_t oldestno;     // number of the oldest record
    std::int32_t nextno;       // number the next record will get
    std::int32_t lastfoundno;  // number of the last found record
    std::int32_t allocsize;    // bytes allocated for header and data; 0: caller's memory
};
static_assert(sizeof(circbufdf) == 64, "the circular buffer header is 64 bytes");

// Opens a buffer. Without memory (mem null) size is the data area, raised to
// 1000 when below 1001, and header and data are allocated. With memory, size
// covers header and data and must be at least 1000. Null when refused.
circbufdf* circbufopen(int size, void* mem);
void circbufclear(circbufdf* b);
// Frees the memory when circbufopen allocated it.
void circbufclose(circbufdf* b);
// Appends a copy of the record: its number, or 0 when it can never fit.
int circbufadd(circbufdf* b, const void* rec, int len);
// Replaces the last record (it keeps its number); appends to an empty buffer.
int circbufrepl(circbufdf* b, const void* rec, int len);
// The data of record n with its length in *len, or null (length 0) unless
// oldest number <= n < next number.
unsigned char* circbuffind(circbufdf* b, int n, int* len);

// --- the file-backed buffer --------------------------------------------------------
//
// The temporary file holds native int32 pairs and data: at offset 0 the
// header of the empty record 0 (-1, 0); then each record's header (previous
// length, this length) followed by its data. No header follows the last
// record.
struct infbufdf {
    std::int64_t endoff;       // file offset where the next record's header goes
    std::int64_t lastfoundoff; // offset of the last found record (0: none)
    std::int64_t filepos;      // where the last read or write ended
    std::int32_t fd;           // the open file, or -1 while suspended
    unsigned char* recbuf;     // receives the data of the record found
    std::int32_t nextno;       // number the next record will get (1 when empty)
    std::int32_t lastfoundno;  // number of the last found record (0: none)
    std::int32_t maxlen;       // largest record accepted; the record buffer's size
    std::int32_t lastlen;      // data length of the last record
    std::int32_t fileno;       // the temporary file's number
    // A read-ahead block of the file (lines read in order, as a find or a
    // page's drawing does, cost one read per block): its bytes, the file
    // offset they start at and how many are held (0: none). Allocated on
    // the first read, dropped when the file changes under it.
    unsigned char* rcache;
    std::int64_t rcoff;
    std::int32_t rclen;
    // Records appended and not yet written: the tail of the file from
    // wpoff on (wplen bytes, 0: none), written when a block fills, before
    // a read that needs the file, and when the buffer is suspended.
    unsigned char* wpend;
    std::int64_t wpoff;
    std::int32_t wplen;
};


// Opens a buffer for records of up to maxlen bytes (below 3 becomes 2) with
// a new temporary file, kind letter "i". The file is created exclusively
// with mode 0600; a name that exists already (a planted file or link) is
// skipped for the next number. Null when any step fails.
infbufdf* infbufopen(int maxlen);
// Closes and deletes the file and frees the buffer.
void infbufclose(infbufdf* b);
// Closes the descriptor but keeps the file (records not yet written are
// written first: the file then holds every record).
void infbufsuspend(infbufdf* b);
// Reopens a suspended file: 0, or 1 when that fails.
int infbufreopen(infbufdf* b);
// Empties the buffer with a new file: 0, or 1 on failure.
int infbufclear(infbufdf* b);
// Appends a record: its number, or 0 when it is longer than the maximum or
// cannot be written.
int infbufadd(infbufdf* b, const void* rec, int len);
// Replaces the last record (it keeps its number); appends when there is none.
int infbufrepl(infbufdf* b, const void* rec, int len);
// Reads record n (1 <= n < next number) into the record buffer and answers
// it with its length; null and length 0 otherwise or on a read failure.
unsigned char* infbuffind(infbufdf* b, int n, int* len);
// The temporary file's name into buf (at least 500 bytes).
void infbuf_filename(const infbufdf* b, char* buf);

// --- capturing a markup stream into a file-backed buffer ---------------------------

// Longest record a capture stores: a packaged line and two spare bytes.
inline constexpr int kInfCaptureMax = 1644;

// The file-backed buffers of the run: the counter of their file numbers
// and the capture running, if any.
struct infbufsdf {
    std::int32_t ibseqno = 0;          // each new buffer raises it
    infbufdf* ibuf = nullptr;          // the buffer being filled
    unsigned char infbufnoerr = 1;     // cleared when an add fails; capturing stops
    unsigned char rediractive = 0;     // a capture is running
};
extern infbufsdf infbufs;

// The renderer of a capture: adds every complete line to ibuf.
int infbuf_renderer(void* user, unsigned char* tpl, int code);
// Renders a whole file of markup (read from fd) into a new buffer, with the
// width and character mode of chars. Null when a capture is running or on
// failure.
infbufdf* tmltoinf(int fd, const tmlcharsdf* chars);
// Starts a capture of everything the output layer writes: a new buffer and
// a stream that becomes tml_cur (width and character mode from chars when
// given). Null when a capture is running or on failure.
infbufdf* redirtoinf(const tmlcharsdf* chars);
// Ends the capture: closes the capturing stream and makes the results
// stream current again. The buffer belongs to the caller.
void redirtoinf_close();

}  // namespace talvo
