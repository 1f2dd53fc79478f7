// Raw writes to a file descriptor: talvo_write and its 64-bit form.
#include "engine/output/talvo_write.h"

#include <unistd.h>

#include <cerrno>

#include "engine/core/base/exit_signals.h"

namespace talvo {

namespace {

// One piece: retried after an interruption and after a partial write.
long write_piece(int fd, const char* p, long n) {
    long done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, p + done, static_cast<size_t>(n - done));
        // An interrupted write moved no bytes, so the same range is tried again.
        if (w < 0 && errno == EINTR) continue;
        // A broken pipe on descriptor 1 or 2 goes to end_on_broken_output; on other descriptors it
        // ends the piece like any failure.
        if (w < 0 && errno == EPIPE && (fd == 1 || fd == 2)) end_on_broken_output();
        if (w <= 0) break;
        done += w;
    }
    return done;
}

}  // namespace

long talvo_write(int fd, const void* data, long n) {
    if (n <= 0) return 0;
    const char* p = static_cast<const char*>(data);
    // Up to 32768 bytes go as one piece; 40000 go as 16384, 16384 and 7232.
    const long piece = n > 32768 ? 16384 : n;
    long done = 0;
    while (done < n) {
        const long want = n - done < piece ? n - done : piece;
        const long w = write_piece(fd, p + done, want);
        done += w;
        // A short piece means write_piece gave up; stopping keeps the count an unbroken beginning
        // of the data.
        if (w < want) break;
    }
    return done == 0 ? -1 : done;
}

unsigned long long ltalvo_write(int fd, const void* data, unsigned long long n) {
    constexpr unsigned long long piece = 1 << 20;
    const char* p = static_cast<const char*>(data);
    unsigned long long done = 0;
    while (done < n) {
        const long want = static_cast<long>(n - done < piece ? n - done : piece);
        const long w = write_piece(fd, p + done, want);
        done += static_cast<unsigned long long>(w);
        if (w < want) break;
    }
    // Unlike talvo_write, a write that fails at once gives 0 here, not -1.
    return done;
}

}  // namespace talvo
