// The buffered text stream, the text copy, the writeability probe and the
// directory lock (see stsio.h).
#include "engine/net/stsio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/file_open.h"
#include "engine/net/pathjoin.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"

namespace talvo {

namespace {

// Text is read through a buffer inside the stream record, while writes go straight to the
// descriptor. The record's state steers the calls: 0 is ready, 1 is end of file, and a negative
// value is an error that closing reports. stsio_read builds on the character calls, stsio_get on
// stsio_read, and copytextfile on a pair of streams. The directory lock is separate: lockdir first
// proves that the directory can be written with dirwriteable, then makes a file that unlockdir
// removes.
bool good(const stsiodf* s) { return s->fd >= 0 && s->state == 0; }

// Of the four open modes, only 4 passes both this test and the one in stsio_write.
bool readable(const stsiodf* s) { return s->fd >= 0 && (s->mode == 1 || s->mode == 4); }

std::string joined(const char* dir, const char* name) {
    std::string out(std::strlen(dir) + std::strlen(name) + 2, '\0');
    pathjoin(out.data(), dir, name);
    out.resize(std::strlen(out.c_str()));
    return out;
}

void errlines(const std::string& text) {
    spouterrat(text.c_str());
}

}  // namespace

int stsio_open(stsiodf* s, const char* path, int mode, int pub) {
    *s = stsiodf{};
    s->state = 2;
    int fd = -1;
    switch (mode) {
    case 1: fd = tv_open(path, kOpenQuiet); break;
    case 2: fd = tv_open(path, kOpenQuiet | kOpenWrite | (pub ? kOpenPublic : 0u)); break;
    case 3: fd = tv_mustreopen(path, 0); break;
    case 4: fd = tv_mustreopen(path, 1); break;
    default: break;
    }
    // An unknown mode arrives here with fd still -1. Descriptor 0 is given back and also counts as
    // failure, so an open stream has a descriptor above 0.
    if (fd <= 0) {
        if (fd == 0) ::close(fd);
        *s = stsiodf{};
        return 1;
    }
    s->fd = fd;
    s->state = 0;
    s->mode = static_cast<std::uint32_t>(mode);
    return 0;
}

int stsio_getchar(stsiodf* s) {
    // The pushed-back character comes before the state tests, so it is still delivered after the
    // end of the file has been reached.
    if (s->pushed) {
        s->pushed = 0;
        return static_cast<signed char>(s->pushback);
    }
    if (s->state == 1) return kStsioEof;
    if (s->state < 0) return kStsioError;
    if (s->position >= s->fill) {
        ssize_t n;
        // A read interrupted by a signal has delivered nothing and is simply repeated.
        do {
            n = ::read(s->fd, s->buffer, sizeof s->buffer);
        } while (n < 0 && errno == EINTR);
        if (n == 0) {
            // The end is remembered, so later calls answer without reading the descriptor again.
            s->state = 1;
            s->fill = s->position = 0;
            return kStsioEof;
        }
        if (n < 0) {
            s->state = -1;
            return kStsioError;
        }
        s->fill = static_cast<std::int32_t>(n);
        s->position = 0;
    }
    // Bytes from 128 up come back negative, byte 200 as -56; stsio_read's cast to char restores
    // them.
    return static_cast<signed char>(s->buffer[s->position++]);
}

// There is one slot: a second push before the next read replaces the first.
void stsio_ungetchar(stsiodf* s, int c) {
    s->pushback = static_cast<std::uint32_t>(c);
    s->pushed = 1;
}

// Answers the number of characters stored, 0 at the end or a negative value on failure. A line too
// long for the buffer comes in pieces, and only its last piece ends in '\n'. size must be at least
// 2, since with 1 nothing is read and the answer is 0.
int stsio_read(stsiodf* s, char* buffer, std::size_t size) {
    if (!readable(s) || size == 0) return -1;
    buffer[0] = '\0';
    std::size_t n = 0;
    while (n + 1 < size) {
        // Plain bytes straight from the buffer, up to a line end.
        if (!s->pushed) {
            // This shortcut is taken only with nothing pushed back, because a pushed-back
            // character precedes the buffered bytes.
            while (n + 1 < size && s->position < s->fill) {
                const unsigned char b = s->buffer[s->position];
                if (b == '\r' || b == '\n') break;
                buffer[n++] = static_cast<char>(b);
                ++s->position;
                ++s->count;
            }
            if (n + 1 >= size) break;
        }
        const int c = stsio_getchar(s);
        if (c == kStsioError) {
            buffer[n] = '\0';
            return kStsioError;
        }
        if (c == kStsioEof) {
            if (n == 0) return 0;
            // A last line without a line end is given one: "abc" at the end of the file reads as
            // "abc\n" with the answer 4. The loop condition has left room for it and the
            // terminator.
            buffer[n++] = '\n';
            ++s->count;
            break;
        }
        if (c == '\r' || c == '\n') {
            buffer[n++] = '\n';
            ++s->count;
            // "\r\n" and "\n\r" each make one line end but add 2 to count, which follows the bytes
            // consumed. In "\n\n" the second character is no partner, so it is pushed back and
            // makes an empty line.
            const int next = stsio_getchar(s);
            const int partner = c == '\r' ? '\n' : '\r';
            if (next == partner) ++s->count;
            else if (next != kStsioEof && next != kStsioError) stsio_ungetchar(s, next);
            break;
        }
        buffer[n++] = static_cast<char>(c);
        ++s->count;
    }
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Answers 1 for a whole line, its '\n' removed, and 2 for a line cut to fit, whose rest is read
// and dropped so that the next call starts on a new line.
int stsio_get(stsiodf* s, char* buffer, std::size_t size) {
    const int n = stsio_read(s, buffer, size);
    if (n <= 0) return n;
    if (buffer[n - 1] == '\n') {
        buffer[n - 1] = '\0';
        return 1;
    }
    char scratch[512];
    for (;;) {
        const int m = stsio_read(s, scratch, size < sizeof scratch ? size : sizeof scratch);
        // A read error while dropping the rest still gives 2 here; the state keeps it, so the next
        // call reports it.
        if (m <= 0 || scratch[m - 1] == '\n') break;
    }
    return 2;
}

int stsio_write(stsiodf* s, const char* text) {
    if (s->fd < 0 || s->state != 0 || s->mode == 1) return -1;
    const long n = static_cast<long>(std::strlen(text));
    const long w = talvo_write(s->fd, text, n);
    s->fill = static_cast<std::int32_t>(w);
    // A short write counts as failure. The state then refuses further writes and makes stsio_close
    // answer 1, so a caller may write several lines and check once at the end.
    if (w != n) {
        s->state = -1;
        return -1;
    }
    s->count += static_cast<std::uint64_t>(n);
    return 0;
}

int stsio_close(stsiodf* s) {
    if (s->fd < 0) return 1;
    const bool failed = s->state < 0;
    tv_close(s->fd);
    // Clearing the descriptor makes a second close answer 1 without closing a number that may
    // since belong to another file.
    s->fd = -1;
    return failed ? 1 : 0;
}

int stsio_rewind(stsiodf* s) {
    // A stream at its end may be rewound, as after a complete first pass; one with an error may
    // not.
    if (!good(s) && !(s->fd >= 0 && s->state == 1)) return 1;
    s->position = s->fill = 0;
    s->count = 0;
    s->state = 0;
    s->pushed = 0;
    return ::lseek(s->fd, 0, SEEK_SET) < 0 ? -1 : 0;
}

std::int64_t stsio_seek(stsiodf* s, std::int64_t offset, int origin) {
    if (!good(s)) return 1;
    // The position comes from count, because the descriptor is usually ahead by what is still
    // buffered.
    if (offset == 0 && origin == SEEK_CUR) return static_cast<std::int64_t>(s->count);
    const off_t r = ::lseek(s->fd, static_cast<off_t>(offset), origin);
    s->position = s->fill = 0;
    s->pushed = 0;
    if (r >= 0) {
        s->count = static_cast<std::uint64_t>(r);
        return r;
    }
    // The buffer has been discarded by now, so after a failed seek count is set to where the
    // descriptor really stands.
    const off_t here = ::lseek(s->fd, 0, SEEK_CUR);
    if (here >= 0) s->count = static_cast<std::uint64_t>(here);
    else s->state = -1;
    return -1;
}

// Lines pass through stsio_read, so "\r\n" in the source becomes "\n" in the copy. The source is
// opened first, and one that cannot be opened leaves the destination untouched.
int copytextfile(const char* source, const char* destination, int noisy) {
    stsiodf in, out;
    if (stsio_open(&in, source, 1) != 0) {
        if (noisy) errlines(std::string(source) + " could not be opened for read by copytextfile\n");
        return 601;
    }
    if (stsio_open(&out, destination, 2) != 0) {
        stsio_close(&in);
        if (noisy) errlines(std::string(destination) + " could not be opened for write by copytextfile\n");
        return 603;
    }
    // The pieces are gathered into large writes; the bytes written are the
    // same as one write per piece.
    char piece[1024];
    std::string block;
    block.reserve(1 << 16);
    auto flush = [&] {
        const bool ok = talvo_write(out.fd, block.data(), static_cast<long>(block.size())) ==
                        static_cast<long>(block.size());
        block.clear();
        return ok;
    };
    int n;
    bool wrote = true;
    while ((n = stsio_read(&in, piece, sizeof piece)) > 0) {
        block.append(piece, static_cast<std::size_t>(n));
        // The limit is 65536 - 1024 = 64512 bytes. A block just below it can take another piece of
        // up to 1023 characters within the reserved space.
        if (block.size() >= (1u << 16) - sizeof piece && !(wrote = flush())) break;
    }
    if (wrote) wrote = flush();
    if (!wrote) {
        stsio_close(&in);
        stsio_close(&out);
        if (noisy) errlines("error writing to " + std::string(destination) + " (copytextfile)\n");
        return 699;
    }
    stsio_close(&in);
    if (stsio_close(&out) != 0) {
        if (noisy) errlines("error writing to " + std::string(destination) + " (copytextfile)\n");
        return 699;
    }
    // n still holds the last answer of stsio_read, so a negative value means the input broke off.
    // The destination then keeps what was copied before that.
    if (n < 0) {
        if (noisy) errlines("error reading from " + std::string(source) + " (copytextfile)\n");
        return 692;
    }
    return 0;
}

int dirwriteable_getnewfn(char* out, const char* dir) {
    for (int k = 1; k <= 499; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "empty%d", k);
        const std::string path = joined(dir, name);
        struct stat st;
        // lstat does not follow links, so a dangling link counts as a taken name. Any failure
        // passes for a free name, also a missing directory, where creating the probe then fails.
        if (::lstat(path.c_str(), &st) != 0) {
            std::memcpy(out, path.c_str(), path.size() + 1);
            return 0;
        }
    }
    return 1;
}

int dirwriteable(const char* dir, int noisy) {
    // The longest addition is '/', "empty499" and the terminator, 10 bytes, so 16 is enough.
    std::string probe(std::strlen(dir) + 16, '\0');
    bool ok = false;
    if (dirwriteable_getnewfn(probe.data(), dir) == 0) {
        probe.resize(std::strlen(probe.c_str()));
        // Made exclusively and without following a link, so that a name
        // planted after the search cannot redirect the write.
        const int fd = tv_create_excl(probe.c_str(), kOpenQuiet);
        if (fd >= 0) {
            // Bytes are really written, since a full disk may still allow an empty file to be
            // created.
            ok = talvo_write(fd, probe.c_str(), static_cast<long>(probe.size())) ==
                 static_cast<long>(probe.size());
            if (::close(fd) != 0) ok = false;
            ::unlink(probe.c_str());
        }
    }
    if (ok) return 0;
    if (noisy) errlines("cannot write in directory " + std::string(dir) + "\n");
    return 603;
}

namespace {

int locked_message(const std::string& dir, const std::string& lock) {
    spouterrat("directory ",
               dir.c_str(),
               " is\n",
               "being updated by another user or process\n",
               "\n",
               "try again later\n",
               "\n",
               "if another process or user could not possibly be updating the directory,\n",
               "then perhaps your computer crashed in the midst of an installation in the\n",
               "past -- erase the file ",
               lock.c_str(),
               "\n");
    return 689;
}

}  // namespace

// Answers 0 with the lock held, 603 when the directory cannot be written or the lock not made, 689
// when it is already locked, or 699 when writing the lock fails.
int lockdir(const char* dir, int create) {
    if (!create) {
        if (dirwriteable(dir, 1) != 0) return 603;
    } else if (dirwriteable(dir, 0) != 0) {
        // The first probe was silent because a missing directory is expected here; the one after
        // the attempt to create it reports.
        tv_mkdir(dir, 1);
        if (dirwriteable(dir, 1) != 0) return 603;
    }
    const std::string lock = joined(dir, "locked");
    struct stat st;
    if (::lstat(lock.c_str(), &st) == 0) return locked_message(dir, lock);
    // Two processes can both pass the test above, but exclusive creation lets only one succeed.
    // The loser finds the file present and gets the same message as a late comer.
    const int fd = tv_create_excl(lock.c_str(), kOpenPublic | kOpenQuiet);
    if (fd < 0) {
        if (::lstat(lock.c_str(), &st) == 0) return locked_message(dir, lock);
        return fierr(603, lock.c_str());
    }
    const bool ok = talvo_write(fd, "locked", 6) == 6;
    ::close(fd);
    // A half-made lock is removed, or it would keep every later caller out.
    if (!ok) {
        ::unlink(lock.c_str());
        return fierr(699, lock.c_str());
    }
    return 0;
}

// Nothing checks who made the lock, so call this only after lockdir answered 0.
int unlockdir(const char* dir) { return ::unlink(joined(dir, "locked").c_str()); }

}  // namespace talvo
