// Line buffers: the circular scroll-back buffer in memory, the file-backed
// viewer buffer with its numbered temporary file, and the captures that
// render a markup file or the whole output into a file-backed buffer.
#include "engine/output/linebuf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/base/safemalloc.h"
#include "engine/data/file_open.h"
#include "engine/lang/tempnames.h"

namespace talvo {

infbufsdf infbufs;

namespace {

constexpr int kHdr = 8;          // a link header: previous length, this length
constexpr int kCircMin = 1000;   // smallest circular buffer
constexpr int kCreateTries = 100;

std::int32_t rd32(const unsigned char* p) {
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void wr32(unsigned char* p, std::int32_t v) { std::memcpy(p, &v, sizeof v); }

std::int32_t prevlen(const unsigned char* h) { return rd32(h); }
std::int32_t thislen(const unsigned char* h) { return rd32(h + 4); }
void set_prevlen(unsigned char* h, std::int32_t v) { wr32(h, v); }
void set_thislen(unsigned char* h, std::int32_t v) { wr32(h + 4, v); }

// --- circular buffer walks ------------------------------------------------------------

// The record after h, or null when h is the newest.
unsigned char* circ_after(const circbufdf* b, const unsigned char* h) {
    unsigned char* q = const_cast<unsigned char*>(h) + kHdr + thislen(h);
    if (thislen(q) == -2) q = b->start;
    if (thislen(q) == -1) return nullptr;
    return q;
}

// The record before h, or null when h is the oldest.
unsigned char* circ_before(const circbufdf* b, const unsigned char* h) {
    const std::int32_t p = prevlen(h);
    if (p == -1) return nullptr;
    if (p == -2) {
        unsigned char* w = b->wrap;
        return w - kHdr - prevlen(w);
    }
    return const_cast<unsigned char*>(h) - kHdr - p;
}

unsigned char* circ_newest(const circbufdf* b) { return b->oldest ? circ_before(b, b->next) : nullptr; }

// Drops the oldest record; the next one (if any) becomes the oldest.
void circ_drop_oldest(circbufdf* b) {
    unsigned char* n = circ_after(b, b->oldest);
    ++b->oldestno;
    b->oldest = n;
    if (n) set_prevlen(n, -1);
}

// --- file-backed buffer I/O -----------------------------------------------------------

// Sets the creation mask for the lifetime of the guard (only the master
// thread creates files).
class umask_guard {
public:
    explicit umask_guard(mode_t m) : old_(::umask(m)) {}
    ~umask_guard() { ::umask(old_); }
    umask_guard(const umask_guard&) = delete;
    umask_guard& operator=(const umask_guard&) = delete;

private:
    mode_t old_;
};

bool name_exists(const char* name) {
    struct stat st;
    return ::lstat(name, &st) == 0;
}

bool pread_all(int fd, void* buf, std::size_t n, std::int64_t off) {
    auto* p = static_cast<unsigned char*>(buf);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(off));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        off += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool pwrite_all(int fd, const void* hdr, const void* data, std::size_t n, std::int64_t off) {
    iovec iov[2];
    iov[0].iov_base = const_cast<void*>(hdr);
    iov[0].iov_len = kHdr;
    iov[1].iov_base = const_cast<void*>(data);
    iov[1].iov_len = n;
    int cnt = n > 0 ? 2 : 1;
    iovec* v = iov;
    while (cnt > 0) {
        const ssize_t put = ::pwritev(fd, v, cnt, static_cast<off_t>(off));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        off += put;
        std::size_t left = static_cast<std::size_t>(put);
        while (cnt > 0 && left >= v->iov_len) {
            left -= v->iov_len;
            ++v;
            --cnt;
        }
        if (cnt > 0) {
            v->iov_base = static_cast<unsigned char*>(v->iov_base) + left;
            v->iov_len -= left;
        }
    }
    return true;
}

// Creates the buffer's file, trying the number first and then, while the
// name exists already, the following ones; writes the empty record 0 and
// resets the buffer to hold no record. 0, or 1 on failure.
int infbuf_create(infbufdf* b, std::int32_t number) {
    char name[kTmpfnSize];
    int fd = -1;
    for (int i = 0; i < kCreateTries; ++i, number = ++infbufs.ibseqno) {
        gettmpfn(name, 'i', number);
        {
            // The file holds what the user views: nobody else may read it.
            umask_guard mask(077);
            fd = tv_create_excl(name, kOpenReadWrite | kOpenQuiet);
        }
        if (fd >= 0 || !name_exists(name)) break;
    }
    if (fd < 0) return 1;
    b->fileno = number;
    const std::int32_t rec0[2] = {-1, 0};
    if (!pwrite_all(fd, rec0, nullptr, 0, 0)) {
        ::close(fd);
        ::unlink(name);
        return 1;
    }
    b->fd = fd;
    b->rclen = 0;
    b->wplen = 0;
    b->endoff = kHdr;
    b->filepos = kHdr;
    b->lastfoundoff = 0;
    b->lastfoundno = 0;
    b->nextno = 1;
    b->lastlen = 0;
    return 0;
}

constexpr std::int32_t kReadAhead = 65536;
constexpr std::int32_t kWriteBehind = 65536;

// Writes the records not yet written; false (they stay pending) when the
// write fails.
bool infbuf_flush(infbufdf* b) {
    if (b->wplen == 0) return true;
    if (b->fd < 0) return false;
    const unsigned char* p = b->wpend;
    std::size_t left = static_cast<std::size_t>(b->wplen);
    std::int64_t off = b->wpoff;
    while (left > 0) {
        const ssize_t put = ::pwrite(b->fd, p, left, static_cast<off_t>(off));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        off += put;
        left -= static_cast<std::size_t>(put);
    }
    if (b->rclen > 0 && b->wpoff < b->rcoff + b->rclen) b->rclen = 0;
    b->wplen = 0;
    return true;
}

// Reads n bytes at off through the read-ahead block: from it when it holds
// them, else the block is filled around the request: from off on, or, for a
// request before the block held (a walk backwards), ending where it ends (a
// request larger than the block is read directly).
bool infbuf_read(infbufdf* b, void* buf, std::size_t n, std::int64_t off) {
    if (b->wplen > 0 && off + std::int64_t(n) > b->wpoff) {
        if (off >= b->wpoff && off + std::int64_t(n) <= b->wpoff + b->wplen) {
            std::memcpy(buf, b->wpend + (off - b->wpoff), n);
            return true;
        }
        if (!infbuf_flush(b)) return false;
    }
    if (b->rclen > 0 && off >= b->rcoff && off + std::int64_t(n) <= b->rcoff + b->rclen) {
        std::memcpy(buf, b->rcache + (off - b->rcoff), n);
        return true;
    }
    if (n > std::size_t(kReadAhead)) return pread_all(b->fd, buf, n, off);
    if (!b->rcache) b->rcache = static_cast<unsigned char*>(safemalloc(kReadAhead));
    if (!b->rcache) return pread_all(b->fd, buf, n, off);
    const bool backwards = b->rclen > 0 && off < b->rcoff;
    const std::int64_t start = backwards ? std::max<std::int64_t>(0, off + std::int64_t(n) - kReadAhead) : off;
    b->rclen = 0;
    const std::int64_t limit = b->wplen > 0 ? b->wpoff : b->endoff;
    std::int64_t want = std::min<std::int64_t>(kReadAhead, limit - start);
    if (want < off - start + std::int64_t(n)) want = off - start + std::int64_t(n);
    std::size_t got = 0;
    while (got < std::size_t(want)) {
        const ssize_t r =
            ::pread(b->fd, b->rcache + got, std::size_t(want) - got, static_cast<off_t>(start) + off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += std::size_t(r);
    }
    if (std::int64_t(got) < off - start + std::int64_t(n)) return false;
    b->rcoff = start;
    b->rclen = static_cast<std::int32_t>(got);
    std::memcpy(buf, b->rcache + (off - start), n);
    return true;
}

// The file changes from off on: a read-ahead block reaching there goes.
void infbuf_changed(infbufdf* b, std::int64_t off) {
    if (b->rclen > 0 && off < b->rcoff + b->rclen) b->rclen = 0;
}

// Reads the header at off; false (file position reset) on failure.
bool infbuf_header(infbufdf* b, std::int64_t off, std::int32_t* prev, std::int32_t* len) {
    std::int32_t h[2];
    if (!infbuf_read(b, h, sizeof h, off)) {
        b->filepos = 0;
        return false;
    }
    b->filepos = off + kHdr;
    *prev = h[0];
    *len = h[1];
    return true;
}

// --- captures --------------------------------------------------------------------------

tmldf* redir_stream = nullptr;

}  // namespace

// --- the circular buffer ----------------------------------------------------------

circbufdf* circbufopen(int size, void* mem) {
    circbufdf* b = nullptr;
    if (mem == nullptr) {
        if (size < kCircMin + 1) size = kCircMin;
        const std::size_t total = sizeof(circbufdf) + static_cast<std::size_t>(size);
        void* p = safemalloc(total);
        if (!p) return nullptr;
        b = new (p) circbufdf{};
        b->allocsize = static_cast<std::int32_t>(total);
        b->start = static_cast<unsigned char*>(p) + sizeof(circbufdf);
        b->end = b->start + size;
    } else {
        if (size < kCircMin) return nullptr;
        b = new (mem) circbufdf{};
        b->allocsize = 0;
        b->start = static_cast<unsigned char*>(mem) + sizeof(circbufdf);
        b->end = static_cast<unsigned char*>(mem) + size;
    }
    circbufclear(b);
    return b;
}

void circbufclear(circbufdf* b) {
    b->oldest = nullptr;
    b->next = b->start;
    b->wrap = nullptr;
    set_prevlen(b->next, -1);
    set_thislen(b->next, -1);
    b->oldestno = 1;
    b->nextno = 1;
    b->lastfound = nullptr;
    b->lastfoundno = 0;
}

void circbufclose(circbufdf* b) {
    if (b && b->allocsize != 0) safefree(b);
}

int circbufadd(circbufdf* b, const void* rec, int len) {
    b->lastfound = nullptr;
    if (len < 0) return 0;
    const std::ptrdiff_t need = 2 * kHdr + static_cast<std::ptrdiff_t>(len);
    if (b->end - b->next < need) {
        if (b->end - b->start < need) return 0;
        // Wrap: what lies between the write position and the end goes, the
        // record at the data start goes, and the chain continues there.
        while (b->oldest && b->oldest > b->next) circ_drop_oldest(b);
        if (b->oldest == b->start) circ_drop_oldest(b);
        set_thislen(b->next, -2);
        b->wrap = b->next;
        b->next = b->start;
        set_prevlen(b->next, b->oldest ? -2 : -1);
        set_thislen(b->next, -1);
    }
    // The oldest records in the way of the record and its following header.
    while (b->oldest && b->oldest >= b->next && b->oldest < b->next + need) circ_drop_oldest(b);
    const bool wasempty = b->oldest == nullptr;
    if (wasempty) set_prevlen(b->next, -1);
    unsigned char* h = b->next;
    set_thislen(h, len);
    if (len > 0) std::memcpy(h + kHdr, rec, static_cast<std::size_t>(len));
    unsigned char* f = h + kHdr + len;
    set_prevlen(f, len);
    set_thislen(f, -1);
    if (wasempty) {
        b->oldest = h;
        b->oldestno = b->nextno;
    }
    b->next = f;
    return b->nextno++;
}

int circbufrepl(circbufdf* b, const void* rec, int len) {
    if (b->oldest == nullptr) return circbufadd(b, rec, len);
    if (len < 0 || b->end - b->start < 2 * kHdr + static_cast<std::ptrdiff_t>(len)) return 0;
    b->lastfound = nullptr;
    unsigned char* h = circ_newest(b);
    if (h == b->oldest) b->oldest = nullptr;
    set_thislen(h, -1);
    b->next = h;
    --b->nextno;
    return circbufadd(b, rec, len);
}

unsigned char* circbuffind(circbufdf* b, int n, int* len) {
    *len = 0;
    if (b->oldest == nullptr || n < b->oldestno || n >= b->nextno) return nullptr;
    // Start from whichever known record is nearest.
    unsigned char* h = b->oldest;
    int at = b->oldestno;
    const int newestno = b->nextno - 1;
    if (newestno - n < n - at) {
        h = circ_newest(b);
        at = newestno;
    }
    if (b->lastfound && std::abs(n - b->lastfoundno) < std::abs(n - at)) {
        h = b->lastfound;
        at = b->lastfoundno;
    }
    while (at < n) {
        h = circ_after(b, h);
        ++at;
    }
    while (at > n) {
        h = circ_before(b, h);
        --at;
    }
    b->lastfound = h;
    b->lastfoundno = n;
    *len = thislen(h);
    return h + kHdr;
}

// --- the file-backed buffer -------------------------------------------------------

void infbuf_filename(const infbufdf* b, char* buf) { gettmpfn(buf, 'i', b->fileno); }

infbufdf* infbufopen(int maxlen) {
    if (maxlen < 3) maxlen = 2;
    void* p = safemalloc(sizeof(infbufdf) + static_cast<std::size_t>(maxlen));
    if (!p) return nullptr;
    auto* b = new (p) infbufdf{};
    b->fd = -1;
    b->maxlen = maxlen;
    b->recbuf = static_cast<unsigned char*>(p) + sizeof(infbufdf);
    if (infbuf_create(b, ++infbufs.ibseqno) != 0) {
        safefree(p);
        return nullptr;
    }
    return b;
}

void infbufclose(infbufdf* b) {
    if (!b) return;
    if (b->fd >= 0) ::close(b->fd);
    if (b->rcache) safefree(b->rcache);
    if (b->wpend) safefree(b->wpend);
    char name[kTmpfnSize];
    infbuf_filename(b, name);
    ::unlink(name);
    safefree(b);
}

void infbufsuspend(infbufdf* b) {
    if (b->fd < 0) return;
    if (!infbuf_flush(b)) return;  // kept open: the records are still to be written
    ::close(b->fd);
    b->fd = -1;
}

int infbufreopen(infbufdf* b) {
    if (b->fd >= 0) return 0;
    char name[kTmpfnSize];
    infbuf_filename(b, name);
    const int fd = tv_mustreopen(name, 1);
    if (fd < 0) return 1;
    // Records are written at their offsets (a replaced record is rewritten
    // in place), which append mode would not allow.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_APPEND) < 0) {
        ::close(fd);
        return 1;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    b->fd = fd;
    b->filepos = 0;
    return 0;
}

int infbufclear(infbufdf* b) {
    b->wplen = 0;
    if (b->fd >= 0) ::close(b->fd);
    b->fd = -1;
    char name[kTmpfnSize];
    infbuf_filename(b, name);
    ::unlink(name);
    return infbuf_create(b, b->fileno);
}

int infbufadd(infbufdf* b, const void* rec, int len) {
    if (len < 0 || len > b->maxlen) return 0;
    if (infbufreopen(b) != 0) return 0;
    const std::int32_t h[2] = {b->lastlen, len};
    // A replaced record inside the pending tail is cut off there.
    if (b->wplen > 0 && b->endoff >= b->wpoff && b->endoff < b->wpoff + b->wplen)
        b->wplen = static_cast<std::int32_t>(b->endoff - b->wpoff);
    const std::int32_t need = kHdr + len;
    if (b->wplen > 0 && b->wplen + need > kWriteBehind && !infbuf_flush(b)) {
        b->filepos = 0;
        return 0;
    }
    if (!b->wpend) b->wpend = static_cast<unsigned char*>(safemalloc(kWriteBehind));
    if (b->wpend && need <= kWriteBehind) {
        if (b->wplen == 0) b->wpoff = b->endoff;
        std::memcpy(b->wpend + b->wplen, h, kHdr);
        if (len > 0) std::memcpy(b->wpend + b->wplen + kHdr, rec, static_cast<std::size_t>(len));
        b->wplen += need;
    } else {
        if (!infbuf_flush(b)) {
            b->filepos = 0;
            return 0;
        }
        infbuf_changed(b, b->endoff);
        if (!pwrite_all(b->fd, h, rec, static_cast<std::size_t>(len), b->endoff)) {
            b->filepos = 0;
            return 0;
        }
    }
    b->endoff += kHdr + len;
    b->filepos = b->endoff;
    b->lastlen = len;
    return b->nextno++;
}

int infbufrepl(infbufdf* b, const void* rec, int len) {
    if (b->nextno <= 1) return infbufadd(b, rec, len);
    if (len < 0 || len > b->maxlen) return 0;
    if (infbufreopen(b) != 0) return 0;
    const std::int64_t off = b->endoff - kHdr - b->lastlen;
    std::int32_t prev = 0, cur = 0;
    if (!infbuf_header(b, off, &prev, &cur)) return 0;
    b->endoff = off;
    b->lastlen = prev;
    --b->nextno;
    return infbufadd(b, rec, len);
}

unsigned char* infbuffind(infbufdf* b, int n, int* len) {
    *len = 0;
    if (n < 1 || n >= b->nextno) return nullptr;
    if (infbufreopen(b) != 0) return nullptr;
    // Start from whichever known record is nearest: record 0, the newest or
    // the last found.
    std::int64_t off = 0;
    int at = 0;
    const int newestno = b->nextno - 1;
    if (newestno - n < n) {
        off = b->endoff - kHdr - b->lastlen;
        at = newestno;
    }
    if (b->lastfoundno > 0 && std::abs(n - b->lastfoundno) < std::abs(n - at)) {
        off = b->lastfoundoff;
        at = b->lastfoundno;
    }
    std::int32_t prev = 0, cur = 0;
    while (at != n) {
        if (!infbuf_header(b, off, &prev, &cur)) return nullptr;
        if (at < n) {
            off += kHdr + cur;
            ++at;
        } else {
            off -= kHdr + prev;
            --at;
        }
    }
    if (!infbuf_header(b, off, &prev, &cur)) return nullptr;
    if (cur < 0 || cur > b->maxlen || (cur > 0 && !infbuf_read(b, b->recbuf, static_cast<std::size_t>(cur), off + kHdr))) {
        b->filepos = 0;
        return nullptr;
    }
    b->filepos = off + kHdr + cur;
    b->lastfoundoff = off;
    b->lastfoundno = n;
    *len = cur;
    return b->recbuf;
}

// --- captures ------------------------------------------------------------------------

int infbuf_renderer(void* /*user*/, unsigned char* tpl, int code) {
    if (code == tmlrq_line && tpl && infbufs.ibuf && infbufs.infbufnoerr) {
        if (infbufadd(infbufs.ibuf, tpl, tpl_total(tpl)) == 0) infbufs.infbufnoerr = 0;
    }
    return 0;
}

namespace {

// A capture buffer and a stream that renders into it, unless a capture is
// already active or either cannot be had (then nothing is left open).
bool open_capture(const tmlcharsdf* chars, infbufdf*& b, tmldf*& s) {
    if (infbufs.rediractive) return false;
    b = infbufopen(kInfCaptureMax);
    if (!b) return false;
    s = tmlopen();
    if (!s) {
        infbufclose(b);
        return false;
    }
    if (chars) tmlset_chars(s, chars);
    tmlset_user(s, infbuf_renderer, nullptr);
    return true;
}

}  // namespace

infbufdf* tmltoinf(int fd, const tmlcharsdf* chars) {
    infbufdf* b = nullptr;
    tmldf* s = nullptr;
    if (!open_capture(chars, b, s)) return nullptr;
    infbufs.rediractive = 1;
    infbufs.ibuf = b;
    infbufs.infbufnoerr = 1;
    unsigned char carry = 0;
    tmlsend_genascii_begin(&carry, s);
    char block[512];
    bool ended = true;  // the text read so far ends with a line end
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        tmlsend_genascii(&carry, s, block, static_cast<long>(n));
        ended = block[n - 1] == '\n' || block[n - 1] == '\r';
        if (!infbufs.infbufnoerr) break;
    }
    // A last line without its line end is still a line of the file.
    if (!ended && infbufs.infbufnoerr) tmlsend(s, "\n", 1);
    tmlclose(s);
    infbufs.rediractive = 0;
    infbufs.ibuf = nullptr;
    return b;
}

infbufdf* redirtoinf(const tmlcharsdf* chars) {
    infbufdf* b = nullptr;
    tmldf* s = nullptr;
    if (!open_capture(chars, b, s)) return nullptr;
    redir_stream = s;
    tmlstreams.tml_cur = s;
    infbufs.rediractive = 1;
    infbufs.ibuf = b;
    infbufs.infbufnoerr = 1;
    return b;
}

void redirtoinf_close() {
    if (!infbufs.rediractive) return;
    if (redir_stream) tmlclose(redir_stream);
    redir_stream = nullptr;
    tmlstreams.tml_cur = tmlstreams.tml_reswin;
    infbufs.rediractive = 0;
    infbufs.ibuf = nullptr;
}

}  // namespace talvo
