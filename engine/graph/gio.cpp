// The graph I/O stream (gio.h): buffered puts and gets of bytes, shorts,
// longs, doubles and 64-bit values over a private temporary file. Registers
// nothing.
#include "engine/graph/gio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/pathlayer.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

namespace {

// Spills the full buffer to the file.
void writebuf(giodf* g) {
    // Counted before the write is checked; a short or failed write then sets kGioIdle, and every
    // later put is dropped until init_write sets write mode again.
    g->byteswritten += g->gioend;
    const ssize_t w = ::write(g->fd, g->giobuf, static_cast<std::size_t>(g->gioend));
    if (w != g->gioend) {
        g->mode = kGioIdle;
        return;
    }
    g->lastbuflen = g->gioend;
    g->gioend = 0;
}

// Ends the write side before a replay. If nothing has spilled yet, the file is left alone: the
// bytes stay in giobuf and lastbuflen keeps their number for init_read. Once one spill has
// happened, the rest must follow it into the file, because init_read then reloads everything from
// there.
void flushbuf(giodf* g) {
    if (g->byteswritten != 0 && g->gioend != 0) {
        g->byteswritten += g->gioend;
        if (::write(g->fd, g->giobuf, static_cast<std::size_t>(g->gioend)) != g->gioend) g->mode = kGioIdle;
    }
    g->lastbuflen = g->gioend;
}

// Keeps reading until n bytes are in, since one read may return fewer or be interrupted. A result
// below n means the data ended or a read failed part way; 0 or -1 means nothing was read at all.
ssize_t readfull(int fd, unsigned char* p, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return got > 0 ? static_cast<ssize_t>(got) : r;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// Refills the buffer: 0 filled, 1 no more data.
int readbuf(giodf* g) {
    // A recording held only in memory has both counts at 0 and stops here, with the buffer
    // untouched, so it can be rewound and replayed again.
    if (!g->readonly && g->bytesread >= g->byteswritten) return 1;
    // Unread bytes move to the front so that a value split across two refills becomes contiguous:
    // with 3 bytes of a double left, tail is 3, at most 16381 bytes are read behind them, and the
    // get restarts at position 0.
    int tail = g->gioend - g->giopos;
    if (tail > 0)
        std::memmove(g->giobuf, g->giobuf + g->giopos, static_cast<std::size_t>(tail));
    else
        tail = 0;
    ssize_t got;
    if (g->readonly) {
        got = ::read(g->fd, g->giobuf + tail, static_cast<std::size_t>(kGioBuf - tail));
        if (got <= 0) {
            g->mode = kGioIdle;
            return 1;
        }
    } else {
        // Never asks for more than was recorded. For 5000 longs, 16380 bytes spill first and
        // flushbuf adds 3620, so byteswritten is 20000; the first refill takes 16384 and the
        // second 3616.
        const int n = std::min(g->byteswritten - g->bytesread, kGioBuf - tail);
        g->bytesread += n;
        got = readfull(g->fd, g->giobuf + tail, static_cast<std::size_t>(n));
        if (got != n) {
            g->mode = kGioIdle;
            return 1;
        }
    }
    g->giopos = 0;
    g->gioend = tail + static_cast<int>(got);
    return 0;
}

// Room for n more bytes in write mode (spilling first when needed); false
// when the stream does not take puts.
bool room(giodf* g, int n) {
    if (g->mode != kGioWrite) return false;
    // Spills as soon as the put would bring the fill to 16384, not just past it: a long at gioend
    // 16380 spills first. This keeps gioend below kGioBuf after each successful put, which putgiob
    // relies on.
    if (g->gioend >= kGioBuf - n) writebuf(g);
    return g->mode == kGioWrite;
}

template <class T>
void putval(giodf* g, T v) {
    if (!room(g, static_cast<int>(sizeof v))) return;
    std::memcpy(g->giobuf + g->gioend, &v, sizeof v);
    g->gioend += static_cast<int>(sizeof v);
}

// The next n bytes into out (reversed when the order is not ours); false
// with err set when they cannot be had.
bool take(giodf* g, void* out, int n) {
    // The first error sticks: later gets fail without moving giopos until err is cleared, for
    // example by init_read.
    if (g->err != 0) return false;
    if (g->mode != kGioRead) {
        g->err = kGioErrNotRead;
        return false;
    }
    if (g->gioend - g->giopos < n && (readbuf(g) != 0 || g->gioend - g->giopos < n)) {
        g->err = kGioErrEnd;
        return false;
    }
    auto* o = static_cast<unsigned char*>(out);
    std::memcpy(o, g->giobuf + g->giopos, static_cast<std::size_t>(n));
    g->giopos += n;
    // Reverses the value as a whole, so bytes 1 2 3 4 become 4 3 2 1. Strings are taken one byte
    // at a time and keep their order.
    if (g->border != kGioOrder) std::reverse(o, o + n);
    return true;
}

}  // namespace

// Leaves the stream attached but idle: puts are ignored until clear_gio or init_write switches it
// to write mode.
void init_gio(giodf* g, std::int32_t n) {
    if (g->gio_is_on) {
        g->err = kGioErrOpen;
        return;
    }
    g->err = 0;
    char name[kTmpfnSize];
    gettmpfn(name, 'G', n);
    const std::string base = talvo2fullpath(name);
    // A private file, never through a name someone else made: exclusive
    // creation, no link followed, owner only; a taken name gets a suffix.
    std::string path = base;
    int fd = -1;
    // Tries the plain name, then suffixes .1 to .99. Only a name already taken leads to another
    // try; any other failure ends the loop.
    for (int k = 0; k < 100; ++k) {
        if (k > 0) path = base + "." + std::to_string(k);
        fd = macopen3(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) break;
    }
    // The path must fit filename with its terminator, because close_gio later erases the file by
    // that stored name and a cut name would not match it. A file just created under too long a
    // path is removed at once.
    if (fd < 0 || path.size() >= sizeof g->filename) {
        if (fd >= 0) {
            ::close(fd);
            apple_erase(path.c_str());
        }
        g->err = kGioErrCreate;
        return;
    }
    stccpy(g->filename, path.c_str(), sizeof g->filename);
    g->fd = fd;
    g->gio_is_on = 1;
    g->ownsfile = 1;
    g->border = kGioOrder;
    g->mode = kGioIdle;
}

void clear_gio(giodf* g) {
    if (g->gio_is_on) init_write(g);
}

void init_write(giodf* g) {
    g->err = 0;
    // The file is rewound but not cut. Old bytes beyond the new recording do no harm, since
    // byteswritten restarts at 0 and limits what readbuf takes back.
    if (g->byteswritten != 0) {
        ::lseek(g->fd, 0, SEEK_SET);
        g->byteswritten = 0;
    }
    g->gioend = g->giopos = 0;
    g->mode = kGioWrite;
}

void init_read(giodf* g) {
    g->err = 0;
    g->mode = kGioRead;
    g->bytesread = 0;
    if (g->readonly || g->byteswritten != 0) {
        // Both positions must be 0 before readbuf, which would otherwise carry old buffer bytes
        // over as an unread tail.
        g->giopos = g->gioend = 0;
        ::lseek(g->fd, 0, SEEK_SET);
        readbuf(g);
    } else {
        g->giopos = 0;
        g->gioend = g->lastbuflen;
    }
}

// Returns 1 when there is nothing to replay from: the stream was idle, or the first refill failed
// and made it idle. The flush has to come before init_read, which empties the buffer when part of
// the recording is in the file.
int rewind_gio(giodf* g) {
    if (g->mode == kGioIdle) return 1;
    if (g->mode == kGioWrite) flushbuf(g);
    init_read(g);
    return g->mode == kGioIdle ? 1 : 0;
}

int open_gio(giodf* g, const char* path) {
    if (g->gio_is_on) {
        g->err = kGioErrOpen;
        return 1;
    }
    g->err = 0;
    // With a null path the caller must already have put an open descriptor in fd. For the file to
    // be loaded, readonly must also be set beforehand, as init_read decides by it.
    if (path != nullptr) {
        stccpy(g->filename, path, sizeof g->filename);
        g->fd = macopen(path, O_RDONLY | O_CLOEXEC);
    } else {
        g->filename[0] = '\0';
    }
    g->ownsfile = 0;
    if (g->fd < 0) {
        g->err = kGioErrCreate;
        return 1;
    }
    g->gio_is_on = 1;
    init_read(g);
    return 0;
}

void close_gio(giodf* g) {
    if (g == nullptr) return;
    g->err = 0;
    if (!g->gio_is_on) return;
    ::close(g->fd);
    if (g->ownsfile && g->filename[0] != '\0') apple_erase(g->filename);
    g->ownsfile = 0;
    g->fd = -1;
    g->gio_is_on = 0;
    g->mode = kGioIdle;
}

void putgiob(giodf* g, unsigned char b) {
    if (g->mode != kGioWrite) return;
    // Stores first and checks after, which works because a stream in write mode has at least one
    // free byte here.
    g->giobuf[g->gioend++] = b;
    if (g->gioend >= kGioBuf) writebuf(g);
}

void putgiosi(giodf* g, std::int16_t v) { putval(g, v); }
void putgioli(giodf* g, std::int32_t v) { putval(g, v); }
void putgiodb(giodf* g, double v) { putval(g, v); }
void putgioptr(giodf* g, std::uint64_t v) { putval(g, v); }

// Writes neither the length nor a terminator, so the reader has to know the length.
void putgiostr(giodf* g, const char* bytes, int length) {
    for (int k = 0; k < length; ++k) putgiob(g, static_cast<unsigned char>(bytes[k]));
}

int getgiob(giodf* g) {
    unsigned char b = 0;
    return take(g, &b, 1) ? b : -1;
}

int getgiosi(giodf* g) {
    std::int16_t v = 0;
    return take(g, &v, 2) ? v : -1;
}

// A stored -1 looks the same as a failure; err tells them apart.
std::int32_t getgioli(giodf* g) {
    std::int32_t v = 0;
    return take(g, &v, 4) ? v : -1;
}

double getgiodb(giodf* g) {
    double v = 0;
    return take(g, &v, 8) ? v : -1.0;
}

std::uint64_t getgioptr(giodf* g) {
    std::uint64_t v = 0;
    return take(g, &v, 8) ? v : 0;
}

// buf needs length + 1 bytes. With an error already set it is left untouched; if the data ends
// midway, the remaining places get the byte form of -1 and the terminator is still written.
void getgiostr(giodf* g, char* buf, int length) {
    if (g->err != 0) return;
    for (int k = 0; k < length; ++k) buf[k] = static_cast<char>(getgiob(g));
    buf[length] = '\0';
}

}  // namespace talvo
