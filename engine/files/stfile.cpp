// File handles of the file command: buffer, direction switching,
// positioning, handle look-up and the automatic closing of handles.
#include "engine/files/stfile.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/levels.h"
#include "engine/core/base/results.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/files/replace_file.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// Gives each file handle one buffer that serves reading or writing, and for mode 3 both in turn.
// The descriptor's offset differs from the position the user sees: while reading it is ahead by
// the unread len - pos bytes, while writing it is behind by the pos bytes not yet flushed. Every
// change of direction or position must settle that difference before the buffer is reused. The
// setup routines find the handle named by the next token and turn the buffer round; reads and
// writes then work through it. A failed transfer or seek sets ioerr, which no routine here clears,
// and a replacing file is then not renamed over its target.
bool holds_output(const stfiledf* h) { return h->mode == 2 || (h->mode == 3 && h->bufisoutput); }

// The handle must be finished before dmrm, because the buffer, descriptor and replacing record are
// reached through the payload.
void close_and_remove(void* payload) {
    stfile_finish(static_cast<stfiledf*>(payload));
    dmrm(payload);
}

// Read and write setups share the look-up and the switch of a mode-3 buffer.
int switchmode(stfiledf* h, bool tooutput) {
    if (h->ioerr) return 691;
    const off_t at = lseek(h->fd, 0, SEEK_CUR);
    if (at < 0) {
        h->ioerr = 1;
        return 691;
    }
    // The user's position is worked out before bufclear drops the counts it depends on. With 100
    // bytes read from the start and 30 used, it is 100 + 30 - 100 = 30; with the offset at 100 and
    // 20 bytes waiting to be written, it is 120.
    const std::int64_t logical = at + (holds_output(h) ? h->pos : h->pos - h->len);
    if (bufclear(h) != 0) return 691;
    if (lseek(h->fd, static_cast<off_t>(logical), SEEK_SET) < 0) {
        h->ioerr = 1;
        return 691;
    }
    h->bufisoutput = tooutput ? 1 : 0;
    return 0;
}

}  // namespace

stfiledf* stfile_find(const char* name) { return static_cast<stfiledf*>(dmfind0(name, kDmFileHandle)); }

int bufflush(stfiledf* h) {
    if (h->ioerr) return 1;
    if (h->mode == 1 || !holds_output(h) || h->pos == 0) return 0;
    const long n = h->pos;
    // The count is saved in n and the buffer emptied before the write, so bytes of a failed write
    // are not sent again; ioerr stops further output instead.
    h->pos = h->len = 0;
    if (talvo_write(h->fd, h->buf, n) != n) {
        h->ioerr = 1;
        return 1;
    }
    return 0;
}

// Pending output is written, while read-ahead is thrown away. In the second case the descriptor
// stays past the user's position, so a caller that goes on from there must work it out first and
// seek back.
int bufclear(stfiledf* h) {
    if (h->ioerr) return 1;
    if (holds_output(h)) return bufflush(h);
    h->pos = h->len = 0;
    h->eof = 0;
    return 0;
}

int stfile_bufwrite(stfiledf* h, const void* bytes, long n) {
    if (h->mode == 1) return 1;
    if (n <= 0) return 0;
    if (h->ioerr) return 1;
    if (!holds_output(h)) {
        if (h->mode == 3 && h->pos < h->len) {
            // Only a mode-3 handle with unread input gets here. With len 100 and pos 30 the offset
            // moves back 70 bytes, so the new data land right after the last byte the user read.
            if (lseek(h->fd, -static_cast<off_t>(h->len - h->pos), SEEK_CUR) < 0) {
                h->ioerr = 1;
                return 1;
            }
        }
        h->pos = h->len = h->txt_col = 0;
        h->bufisoutput = 1;
        h->eof = 0;
    }
    const auto* p = static_cast<const unsigned char*>(bytes);
    const long total = n;
    if (h->pos == kStfileBuf && bufflush(h) != 0) return 1;
    // A request that fits exactly stays in the buffer, which may thus be left full until the next
    // write or flush. With an empty buffer and n of exactly two blocks, one block is written
    // directly and the other is buffered.
    while (n > kStfileBuf - h->pos) {
        if (h->pos > 0) {
            const long room = kStfileBuf - h->pos;
            std::memcpy(h->buf + h->pos, p, static_cast<std::size_t>(room));
            h->pos = kStfileBuf;
            p += room;
            n -= room;
            if (bufflush(h) != 0) return 1;
        } else {
            // Whole blocks go to the file in one write; at most one block
            // stays for the buffer.
            const long direct = (n - 1) / kStfileBuf * kStfileBuf;
            if (talvo_write(h->fd, p, direct) != direct) {
                h->ioerr = 1;
                return 1;
            }
            p += direct;
            n -= direct;
        }
    }
    std::memcpy(h->buf + h->pos, p, static_cast<std::size_t>(n));
    h->pos += static_cast<std::int32_t>(n);
    // The column grows by the whole request, kept in total because n has been reduced by what was
    // already written.
    h->txt_col += static_cast<std::int32_t>(total);
    return 0;
}

// Returns 0 when unread bytes are in the buffer, 1 at the end of the file and -1 on an error. The
// end is remembered in eof, so later calls do not read again until bufclear or a write resets it.
int maybereadnewbuf(stfiledf* h) {
    if (h->ioerr) return -1;
    if (h->pos < h->len) return 0;
    if (h->eof) return 1;
    h->pos = 0;
    const std::int32_t got = talvo_read(h->fd, h->buf, kStfileBuf);
    if (got > 0) {
        h->len = got;
        return 0;
    }
    h->len = 0;
    if (got == 0) {
        h->eof = 1;
        return 1;
    }
    h->ioerr = 1;
    return -1;
}

// Returns the bytes copied, which are fewer than n only at the end of the file. Refusals are
// negative: -2 for a type 0 handle when binonly is set, -3 for a write-only handle, -1 for an I/O
// error, even if some bytes were already copied.
long stfile_byteread(stfiledf* h, void* dest, long n, int binonly) {
    if (binonly && h->type == 0) return -2;
    if (h->mode == 2) return -3;
    if (n <= 0) return 0;
    if (h->mode == 3 && holds_output(h)) {
        if (bufflush(h) != 0) return -1;
        h->bufisoutput = 0;
        h->pos = h->len = 0;
    }
    auto* out = static_cast<unsigned char*>(dest);
    long copied = 0;
    while (copied < n) {
        const int r = maybereadnewbuf(h);
        if (r < 0) return -1;
        if (r > 0) return copied;
        const long k = std::min<long>(n - copied, h->len - h->pos);
        std::memcpy(out + copied, h->buf + h->pos, static_cast<std::size_t>(k));
        h->pos += static_cast<std::int32_t>(k);
        copied += k;
    }
    return copied;
}

std::int64_t stfile_tell(const stfiledf* h) {
    const off_t at = lseek(h->fd, 0, SEEK_CUR);
    if (at < 0) return -1;
    return at + (holds_output(h) ? h->pos : h->pos - h->len);
}

std::int64_t stfile_pos(stfiledf* h, std::int64_t offset, int whence) {
    // Asking for the current position leaves the buffer, eof and txt_col untouched.
    if (whence == 1 && offset == 0) return stfile_tell(h);
    if (whence != 0 && whence != 1 && whence != 2) return -1;
    std::int64_t target = offset;
    if (whence == 1) {
        const std::int64_t cur = stfile_tell(h);
        if (cur < 0) return -1;
        target = cur + offset;
    }
    // The relative target was computed above, while pos and len still held. Flushing before
    // SEEK_END makes pending output count towards the file's size.
    if (bufclear(h) != 0) return -1;
    const off_t r = whence == 2 ? lseek(h->fd, static_cast<off_t>(offset), SEEK_END)
                                : lseek(h->fd, static_cast<off_t>(target), SEEK_SET);
    if (r < 0) {
        h->ioerr = 1;
        return -1;
    }
    h->txt_col = 0;
    return r;
}

// The token is copied into name for the messages of the callers. *h may be used only when 0 is
// returned.
int getexhandle(stfiledf** h, std::string& name) {
    const char* t = gettok(prsestd);
    if (t[0] == '\0' || chkname(t, 0) != 0 || std::strcmp(t, "_all") == 0)
        return errmsgline("\"" + std::string(t) + "\" invalid file-handle name", 198);
    name = t;
    *h = stfile_find(t);
    if (*h == nullptr) return errmsgline("file handle " + name + " not found", 111);
    return 0;
}

int stfile_writesetup(stfiledf** h, std::string& name) {
    if (const int rc = getexhandle(h, name); rc != 0) return rc;
    stfiledf* f = *h;
    if (f->mode == 1) return errmsgline("may not write to read-only file handle " + name, 198);
    if (f->ioerr) return error(691);
    // Only mode 3 can hold read-ahead at this point; the switch moves the offset back to the
    // user's position.
    if (f->mode == 3 && !f->bufisoutput) return switchmode(f, true) != 0 ? error(691) : 0;
    return 0;
}

int stfile_readsetup(stfiledf** h, std::string& name) {
    // Results of an earlier command are cleared first, so they are gone even when the set-up
    // fails.
    retval_clear();
    if (const int rc = getexhandle(h, name); rc != 0) return rc;
    stfiledf* f = *h;
    if (f->mode == 2) return errmsgline("may not read from write-only file handle " + name, 198);
    if (f->ioerr) return error(691);
    if (f->mode == 3 && f->bufisoutput) return switchmode(f, false) != 0 ? error(691) : 0;
    return 0;
}

int stfile_finish(stfiledf* h) {
    bool bad = bufflush(h) != 0 || h->ioerr != 0;
    if (h->replacing != nullptr) {
        const std::unique_ptr<stfilereplacedf> r(h->replacing);
        h->replacing = nullptr;
        // Any earlier failure passes ok as false, which removes the temporary file and returns 0,
        // so bad has to be tested as well.
        if (replace_finish(h->fd, r->tmp, r->target, !bad, true, 691) != 0 || bad) bad = true;
    } else if (h->fd >= 0) {
        tv_close(h->fd);
    }
    // With fd at -1 and replacing cleared, a second call finds nothing left to close or rename.
    h->fd = -1;
    return bad ? 691 : 0;
}

void stfile_autoclose(std::int32_t counter) {
    if (!levelstate.hastmp_fhopened) return;
    char name[40];
    bool again = true;
    while (again) {
        again = false;
        // Removing p makes it useless as the place to go on from, so the scan starts again from
        // the first handle after each removal.
        for (void* p = dmnext(nullptr, name, kDmFileHandle, nullptr); p != nullptr;
             p = dmnext(p, name, kDmFileHandle, nullptr)) {
            if (istmpvn(dm_name(p), counter)) {
                close_and_remove(p);
                again = true;
                break;
            }
        }
    }
    // The flag is worked out afresh from the handles that remain, so a later call still looks for
    // those whose names begin with "__".
    levelstate.hastmp_fhopened = 0;
    for (void* p = dmnext(nullptr, name, kDmFileHandle, nullptr); p != nullptr;
         p = dmnext(p, name, kDmFileHandle, nullptr))
        if (std::strncmp(dm_name(p), "__", 2) == 0) levelstate.hastmp_fhopened = 1;
}

// Each round takes the first handle again, so the loop ends only because close_and_remove takes
// that handle out of the store, even when finishing it failed.
void stfile_closeall() {
    while (void* p = dmnext(nullptr, nullptr, kDmFileHandle, nullptr)) close_and_remove(p);
}

}  // namespace talvo
