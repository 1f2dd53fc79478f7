// Chunked binary reads and the buffered character reader.
#include "engine/files/dta_io.h"

#include <unistd.h>

#include <cerrno>

#include "engine/data/file_open.h"

namespace talvo {

namespace {

// Wraps the system read in two ways: block reads that differ in how they treat a short count, and
// a character reader over a refillable buffer. scopen loads the first buffer, scgetnr takes
// characters from it and calls scnxtbf when it runs out. The reader closes its own descriptor once
// a read does not fill the buffer, and an fd of -1 then means that no refill is possible.
constexpr std::int64_t kOneCall = 32768;
constexpr std::int64_t kPiece = 16384;
// Pieces of the 64-bit form, which moves bulk data.
constexpr std::uint64_t kBulkPiece = 1 << 20;

ssize_t read_once(int fd, unsigned char* p, std::size_t n) {
    for (;;) {
        const ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        return r;
    }
}

}  // namespace

std::int32_t talvo_read(int fd, void* buf, std::int64_t size) {
    auto* p = static_cast<unsigned char*>(buf);
    if (size <= 0) return 0;
    // A small request is one call and may come back short; larger ones are repeated until full or
    // at end of file. A size of 40000 is asked for as 16384, 16384 and 7232.
    if (size <= kOneCall) return static_cast<std::int32_t>(read_once(fd, p, static_cast<std::size_t>(size)));
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t want = size - done < kPiece ? size - done : kPiece;
        const ssize_t r = read_once(fd, p + done, static_cast<std::size_t>(want));
        // An error drops the count of bytes already read.
        if (r < 0) return static_cast<std::int32_t>(r);
        if (r == 0) break;
        done += r;
    }
    return static_cast<std::int32_t>(done);
}

bool readexact(int fd, void* buf, std::int64_t size) {
    auto* p = static_cast<unsigned char*>(buf);
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t want = size - done < (1 << 20) ? size - done : (1 << 20);
        const ssize_t r = read_once(fd, p + done, static_cast<std::size_t>(want));
        // End of file and errors both fail, and the file position has moved by whatever came
        // before. A size of 0 succeeds without a read.
        if (r <= 0) return false;
        done += r;
    }
    return true;
}

bool readexact_at(int fd, void* buf, std::int64_t size, std::int64_t at) {
    auto* p = static_cast<unsigned char*>(buf);
    while (size > 0) {
        // pread leaves the descriptor's own position where it was.
        const ssize_t r = ::pread(fd, p, static_cast<std::size_t>(size), static_cast<off_t>(at));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        size -= r;
        at += r;
    }
    return true;
}

std::uint64_t ltalvo_read(int fd, void* buf, std::uint64_t size) {
    auto* p = static_cast<unsigned char*>(buf);
    const std::uint64_t piece = size <= static_cast<std::uint64_t>(kOneCall) ? size : kBulkPiece;
    std::uint64_t done = 0;
    while (done < size) {
        const std::uint64_t want = size - done < piece ? size - done : piece;
        const ssize_t r = read_once(fd, p + done, want);
        // An error ends the loop just as end of file does, so callers must compare the returned
        // count with size.
        if (r <= 0) break;
        done += static_cast<std::uint64_t>(r);
    }
    return done;
}

// --- the character reader ------------------------------------------------------

void scclose(scbufdf* r) {
    if (r->fd >= 0) tv_close(r->fd);
    r->fd = -1;
}

void scldbuf(scbufdf* r) {
    const ssize_t n = read_once(r->fd, r->buf, sizeof r->buf);
    r->left = n > 0 ? static_cast<std::int32_t>(n) : 0;
    r->cur = r->buf;
    // The bytes of this last read stay in the buffer and are still handed out after the close.
    if (n < static_cast<ssize_t>(sizeof r->buf)) scclose(r);
}

int scopen(scbufdf* r, const char* name) {
    r->fd = -1;
    r->left = 0;
    r->cur = r->buf;
    const int fd = tv_open(name, 0);
    if (fd < 0) return 1;
    r->fd = fd;
    scldbuf(r);
    return 0;
}

int scnxtbf(scbufdf* r) {
    // A file that exactly fills its last buffer needs one more read, which brings nothing, closes
    // the file and ends the loop.
    while (r->fd >= 0) {
        scldbuf(r);
        if (r->left > 0) {
            --r->left;
            return *r->cur++;
        }
    }
    // scgetnr has counted below zero by now; the reset lets each further call return -1 again.
    r->left = 0;
    return -1;
}

int scgetnr(scbufdf* r) {
    for (;;) {
        int c;
        if (--r->left >= 0) {
            c = *r->cur++;
        } else {
            c = scnxtbf(r);
        }
        // Carriage returns are dropped wherever they stand, so "a\r\n" is read as "a\n".
        if (c != '\r') return c;
    }
}

void scunget(int c, scbufdf* r) {
    if (r->cur == nullptr || r->cur == r->buf) return;  // nothing taken from this buffer
    // Steps back and stores c there, so the next scgetnr returns it. One step is possible right
    // after a successful read, even one that refilled the buffer.
    --r->cur;
    *r->cur = static_cast<unsigned char>(c);
    ++r->left;
}

}  // namespace talvo
