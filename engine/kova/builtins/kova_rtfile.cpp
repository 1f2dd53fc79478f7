// The run-time file table: opening in the four modes, the 512-byte read
// buffer with the line reader (fed from a read-ahead block for files only
// read), raw reads and writes, seeks, truncation, matrix transfers and the
// sweeps that close files by execution depth.
#include "engine/kova/builtins/kova_rtfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/kova/builtins/kova_moio.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/net/path_suffix.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The open files by slot.
mrtfdf* m_rtf_idx[kRtfSlots] = {};

constexpr std::int64_t kMaxPos = 2147483647;

mrtfdf* slotof(int slot) { return slot >= 0 && slot < kRtfSlots ? m_rtf_idx[slot] : nullptr; }

std::int32_t setstatus(mrtfdf* f, std::int32_t rc) {
    f->status = rc;
    return rc;
}

int m_rtfidx_find() {
    for (int k = 0; k < kRtfSlots; ++k)
        if (!m_rtf_idx[k]) return k;
    return -1;
}

void m_rtfidx_free(int slot) {
    delete m_rtf_idx[slot];
    m_rtf_idx[slot] = nullptr;
}

void errline(const char* a, const char* b = nullptr, const char* c = nullptr) {
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    spout_setcoloroflev();
    spout21(a);
    if (b) spout21(b);
    if (c) spout21(c);
}

int verifyrc(int rc) { return rc >= -699 && rc <= -600 ? rc : -603; }

// "w": the exclusive create is the existence test, so nothing that appears
// under the name is ever written through.
int open_new(const char* name, unsigned flags) {
    if (iswebfilename(name)) return tv_open(name, flags);
    if (std::strncmp(name, "/dev/", 5) == 0) return tv_open(name, flags);
    errno = 0;
    const int fd = tv_create_excl(name, flags | kOpenQuiet);
    if (fd >= 0) return fd;
    const int rc = errno == EEXIST ? 602 : 603;
    if (!(flags & kOpenQuiet)) fierr(rc, name);
    return -rc;
}

int m_rtf_open_file(const char* name, unsigned flags) {
    if ((flags & kOpenWrite) && (flags & kOpenReadWrite)) {
        const int fd = tv_open(name, kOpenReadWrite | kOpenQuiet);
        if (fd >= 0) {
            tv_close(fd);
            std::string fn;
            cleanfn(name, fn);
            int rw;
            do {
                rw = ::open(fn.c_str(), O_RDWR | O_CLOEXEC);
            } while (rw < 0 && errno == EINTR);
            if (rw < 0) {
                if (!(flags & kOpenQuiet)) errline("file ", name, " could not be opened for read/write\n");
                return -603;
            }
            return rw;
        }
        return open_new(name, flags);
    }
    if (flags & kOpenAppend) return tv_open(name, flags);
    if (flags & kOpenWrite) return open_new(name, flags);
    return tv_open(name, flags);
}

// Up to n bytes from the descriptor, or from the read-ahead block when the
// file has one. Either way the count is n unless the end of the file came
// first, as a plain read of a regular file gives.
std::int32_t readfile(mrtfdf* f, char* to, std::int64_t n) {
    if (!f->ahead) return talvo_read(f->descriptor, to, n);
    std::int64_t got = 0;
    while (got < n) {
        if (f->ahead_at == f->ahead_end) {
            if (n - got >= kRtfAhead) {
                const std::int32_t r = talvo_read(f->descriptor, to + got, n - got);
                return r < 0 ? r : static_cast<std::int32_t>(got + r);
            }
            const std::int32_t r = talvo_read(f->descriptor, f->ahead.get(), kRtfAhead);
            if (r < 0) return r;
            if (r == 0) break;
            f->ahead_at = 0;
            f->ahead_end = r;
        }
        const std::int64_t c = std::min<std::int64_t>(n - got, f->ahead_end - f->ahead_at);
        std::memcpy(to + got, f->ahead.get() + f->ahead_at, static_cast<std::size_t>(c));
        f->ahead_at += static_cast<std::int32_t>(c);
        got += c;
    }
    return static_cast<std::int32_t>(got);
}

std::int32_t m_read(mrtfdf* f, char* to, std::int64_t n) {
    if (f->ioerr) return -691;
    if (f->eof) return -1;
    if (n == 0) return 0;
    const std::int32_t r = readfile(f, to, n);
    if (r < 0) {
        f->ioerr = 1;
        return -691;
    }
    if (r == 0) {
        f->eof = 1;
        return -1;
    }
    return r;
}

// Forgets what was read ahead (the descriptor is positioned anew).
void dropahead(mrtfdf* f) { f->ahead_at = f->ahead_end = 0; }

std::int32_t fillbuf(mrtfdf* f) {
    if (f->ioerr) return -691;
    if (f->eof) return -1;
    const std::int32_t left = f->filled - f->consumed;
    if (left > 0 && f->consumed > 0) std::memmove(f->buffer, f->buffer + f->consumed, static_cast<std::size_t>(left));
    f->consumed = 0;
    f->filled = left;
    const std::int32_t r = m_read(f, f->buffer + f->filled, kRtfBuf - f->filled);
    if (r < 0) return f->filled > 0 ? 0 : r;
    f->filled += r;
    return 0;
}

std::int32_t copywhatcan(mrtfdf* f, char* line, std::int32_t g, std::int32_t k) {
    k = std::min({k, kRtfLineMax - g, f->filled - f->consumed});
    if (k > 0) {
        std::memcpy(line + g, f->buffer + f->consumed, static_cast<std::size_t>(k));
        f->consumed += k;
        g += k;
    }
    return g;
}

// Kind (0 none, 1 single, 2 pair) and length through the line end.
int findcr(const mrtfdf* f, std::int32_t* len) {
    const char* b = f->buffer + f->consumed;
    const std::size_t n = static_cast<std::size_t>(f->filled - f->consumed);
    const char* lf = static_cast<const char*>(std::memchr(b, '\n', n));
    const char* cr = static_cast<const char*>(std::memchr(b, '\r', lf ? static_cast<std::size_t>(lf - b) + 1 : n));
    if (lf && !cr && static_cast<std::size_t>(lf - b) + 1 < n && lf[1] == '\r') cr = lf + 1;
    if (!lf && !cr) {
        *len = static_cast<std::int32_t>(n);
        return 0;
    }
    if (lf && cr && (lf - cr == 1 || cr - lf == 1)) {
        *len = static_cast<std::int32_t>(std::max(lf, cr) - b) + 1;
        return 2;
    }
    const char* first = !lf ? cr : !cr ? lf : std::min(lf, cr);
    *len = static_cast<std::int32_t>(first - b) + 1;
    return 1;
}

// The descriptor's position becomes that of the next unread byte.
void setpos(mrtfdf* f) {
    const std::int32_t left = f->filled - f->consumed + f->ahead_end - f->ahead_at;
    if (left > 0) {
        ::lseek(f->descriptor, -static_cast<off_t>(left), SEEK_CUR);
        f->eof = 0;
    }
    f->consumed = f->filled = 0;
    dropahead(f);
}

std::int32_t fgetnl_u(mrtfdf* f, char* line) {
    if (!f->readable) return -3622;
    if (f->filled - f->consumed <= 0) {
        const std::int32_t r = fillbuf(f);
        if (r < 0) return r;
    }
    std::int32_t g = 0;
    for (;;) {
        std::int32_t L;
        const int kind = findcr(f, &L);
        if (kind) {
            if (g + L >= kRtfLineMax) L -= kind;
            const bool crend = L > 0 && f->buffer[f->consumed + L - 1] == '\r' && f->consumed + L == kRtfBuf;
            g = copywhatcan(f, line, g, L);
            if (crend) {
                const std::int32_t r = fillbuf(f);
                if (r == -691) return -691;
                if (r == 0 && f->filled > f->consumed && f->buffer[f->consumed] == '\n' && g < kRtfLineMax)
                    g = copywhatcan(f, line, g, 1);
            }
            return g;
        }
        g = copywhatcan(f, line, g, L);
        if (g >= kRtfLineMax) return g;
        const std::int32_t r = fillbuf(f);
        if (r == 0) {
            if (f->filled == f->consumed) return g > 0 ? g : -1;
            continue;
        }
        if (r == -1 && g > 0) return g;
        return r;
    }
}

// A matrix-file result as a table result.
int mapmoiores(int rc) {
    switch (rc) {
    case 0: return 0;
    case kMoioType:
    case kMoioFunction: return -3250;
    case kMoioWrite: return -691;
    case kMoioMemory: return -3900;
    case kMoioFormat: return -610;
    case kMoioEnd: return -1;
    case kMoioTooLarge: return -3612;
    default: return -3999;
    }
}

}  // namespace

void m_rtfidx_init() {
    for (auto& s : m_rtf_idx) s = nullptr;
}

int m_rtf_fh(double h) {
    if (!(h >= 0.0 && h < zmaxfh)) return -1;
    const int k = static_cast<int>(h);
    return m_rtf_idx[k] ? k : -1;
}

int m_rtf_mode(const char* mode) {
    if (std::strcmp(mode, "r") == 0) return 1024;
    if (std::strcmp(mode, "w") == 0) return 1;
    if (std::strcmp(mode, "a") == 0) return 129;
    if (std::strcmp(mode, "rw") == 0) return 1025;
    return 0;
}

int m_rtf_open(const char* name, const char* mode, int pub, int quiet) {
    const int code = m_rtf_mode(mode);
    if (code == 0) return -3603;
    const int slot = m_rtfidx_find();
    if (slot < 0) {
        if (!quiet) errline("too many open files\n");
        return -3611;
    }
    mrtfdf* f = new (std::nothrow) mrtfdf;
    if (!f) {
        if (!quiet) errline("too many open files (could not alloc)\n");
        return -3611;
    }
    m_rtf_idx[slot] = f;
    const unsigned flags = static_cast<unsigned>(code) | (quiet ? kOpenQuiet : 0u) | (pub ? kOpenPublic : 0u);
    const int fd = m_rtf_open_file(name, flags);
    if (fd < 0) {
        m_rtfidx_free(slot);
        return verifyrc(fd);
    }
    f->descriptor = fd;
    f->depth = kovarun.kova_xeq_depth;
    f->readable = (code & 1024) != 0;
    f->writable = (code & 1) != 0;
    f->append = (code & 128) != 0;
    // A file only read, and whose reads come whole until its end, is read
    // ahead: a line loop then costs one system call per kRtfAhead bytes.
    struct stat st {};
    if (f->readable && !f->writable && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        f->ahead.reset(new (std::nothrow) char[kRtfAhead]);
    return slot;
}

int m_rtf_close(int slot) {
    mrtfdf* f = slotof(slot);
    if (!f) return 1;
    tv_close(f->descriptor);
    m_rtfidx_free(slot);
    return 0;
}

int m_rtf_autoclose(int slot) {
    mrtfdf* f = slotof(slot);
    if (!f) return 1;
    f->autoclose = 1;
    return 0;
}

int m_rtf_status(int slot) {
    const mrtfdf* f = slotof(slot);
    if (!f) return -3601;
    return f->status < 0 ? f->status : 0;
}

std::int32_t m_rtf_fgetnl(int slot, char* line) {
    mrtfdf* f = slotof(slot);
    if (!f) return -3601;
    return setstatus(f, fgetnl_u(f, line));
}

std::int32_t m_rtf_fget(int slot, char* line) {
    mrtfdf* f = slotof(slot);
    if (!f) return -3601;
    std::int32_t n = fgetnl_u(f, line);
    if (n > 0) {
        const char a = line[n - 1];
        const char b = n > 1 ? line[n - 2] : 0;
        if (n > 1 && ((a == '\n' && b == '\r') || (a == '\r' && b == '\n')))
            n -= 2;
        else if (a == '\n' || a == '\r')
            n -= 1;
    }
    return setstatus(f, n);
}

std::int32_t m_rtf_read(int slot, char* buf, std::int32_t n) {
    mrtfdf* f = slotof(slot);
    if (!f) return -3601;
    if (!f->readable) return setstatus(f, -3622);
    if (n <= 0) return setstatus(f, 0);
    const std::int32_t have = f->filled - f->consumed;
    if (have >= n) {
        std::memcpy(buf, f->buffer + f->consumed, static_cast<std::size_t>(n));
        f->consumed += n;
        return setstatus(f, n);
    }
    if (have > 0) std::memcpy(buf, f->buffer + f->consumed, static_cast<std::size_t>(have));
    f->consumed = f->filled = 0;
    const std::int32_t k = have;
    const std::int32_t r = n - k;
    if (r < kRtfBuf) {
        const std::int32_t rc = fillbuf(f);
        if (rc < 0) return setstatus(f, k > 0 ? k : rc);
        const std::int32_t more = std::min(r, f->filled - f->consumed);
        std::memcpy(buf + k, f->buffer + f->consumed, static_cast<std::size_t>(more));
        f->consumed += more;
        return setstatus(f, k + more);
    }
    const std::int32_t rc = m_read(f, buf + k, r);
    if (rc < 0) return setstatus(f, k > 0 ? k : rc);
    return setstatus(f, k + rc);
}

std::int32_t m_rtf_write(int slot, const char* bytes, std::int64_t n) {
    mrtfdf* f = slotof(slot);
    if (!f) return -3601;
    if (!f->writable) return setstatus(f, -3621);
    if (n <= 0) return setstatus(f, 0);
    if (f->ioerr) return setstatus(f, -691);
    setpos(f);
    // Positions are 32-bit: a write that would end beyond them is refused.
    const off_t at = f->append ? ::lseek(f->descriptor, 0, SEEK_END) : ::lseek(f->descriptor, 0, SEEK_CUR);
    if (at >= 0 && at + n > kMaxPos) return setstatus(f, -3612);
    const long w = talvo_write(f->descriptor, bytes, static_cast<long>(n));
    if (w != n) {
        f->ioerr = 1;
        return setstatus(f, -691);
    }
    return setstatus(f, static_cast<std::int32_t>(w));
}

std::int32_t m_rtf_seek(int slot, std::int64_t offset, int whence) {
    mrtfdf* f = slotof(slot);
    if (!f) return -3601;
    if (f->ioerr) return setstatus(f, -691);
    if (f->append) return setstatus(f, -3623);
    off_t pos;
    if (whence == 0) {
        setpos(f);
        f->eof = 0;
        const off_t cur = ::lseek(f->descriptor, 0, SEEK_CUR);
        if (cur < 0 || cur + offset < 0) return setstatus(f, -3698);
        if (cur + offset > kMaxPos) return setstatus(f, -3612);
        pos = ::lseek(f->descriptor, static_cast<off_t>(offset), SEEK_CUR);
    } else {
        f->consumed = f->filled = 0;
        dropahead(f);
        f->eof = 0;
        if (whence < 0) {
            if (offset > kMaxPos) return setstatus(f, -3612);
            pos = ::lseek(f->descriptor, static_cast<off_t>(offset), SEEK_SET);
        } else {
            const off_t end = ::lseek(f->descriptor, 0, SEEK_END);
            if (end < 0) return setstatus(f, -3698);
            if (end + offset > kMaxPos) return setstatus(f, -3612);
            pos = ::lseek(f->descriptor, static_cast<off_t>(offset), SEEK_END);
        }
    }
    if (pos < 0) return setstatus(f, -3698);
    return setstatus(f, static_cast<std::int32_t>(pos));
}

std::int32_t m_rtf_truncate(int slot) {
    mrtfdf* f = slotof(slot);
    if (!f) return -3601;
    if (!f->writable) return setstatus(f, -3621);
    if (f->ioerr) return setstatus(f, -691);
    setpos(f);
    const off_t pos = ::lseek(f->descriptor, 0, SEEK_CUR);
    if (pos < 0) return setstatus(f, -3698);
    if (::ftruncate(f->descriptor, pos) != 0) {
        // not reported
    }
    return setstatus(f, static_cast<std::int32_t>(std::min<off_t>(pos, kMaxPos)));
}

std::int32_t m_rtf_write_matrix(int slot, const mobjdf* value) {
    mrtfdf* f = slotof(slot);
    if (!f) return -3601;
    if (!f->writable) return setstatus(f, -3621);
    if (f->ioerr) return setstatus(f, -691);
    setpos(f);
    return setstatus(f, mapmoiores(moio_write(f->descriptor, value)));
}

std::int32_t m_rtf_read_matrix(int slot, mobjdf** out) {
    *out = nullptr;
    mrtfdf* f = slotof(slot);
    if (!f) return -3601;
    if (!f->readable) return setstatus(f, -3622);
    if (f->ioerr) return setstatus(f, -691);
    setpos(f);
    return setstatus(f, mapmoiores(moio_read(f->descriptor, out)));
}

void m_rtfidx_reset() {
    for (int k = 0; k < kRtfSlots; ++k)
        if (m_rtf_idx[k] && m_rtf_idx[k]->depth == kovarun.kova_xeq_depth) m_rtf_close(k);
}

void m_rtfidx_autoclosexeq() {
    for (int k = 0; k < kRtfSlots; ++k)
        if (m_rtf_idx[k] && m_rtf_idx[k]->depth == kovarun.kova_xeq_depth && m_rtf_idx[k]->autoclose) m_rtf_close(k);
}

}  // namespace talvo
