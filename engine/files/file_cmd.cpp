// The file command: the subcommand word, and open, close, query, set, seek,
// debug, sersetwrite, sersetread and classwrite of named file handles (the
// writes and reads are in file_rw.cpp).
#include "engine/files/text_cmds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/data/file_open.h"
#include "engine/files/file_rw.h"
#include "engine/files/replace_file.h"
#include "engine/files/stfile.h"
#include "engine/graph/serset.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Carries out the subcommands that manage named file handles. stfilecmd reads the subcommand word
// and passes control to one method, which takes the remaining tokens in order. A handle is an
// stfiledf record kept in the dm store under its name: stfile_open creates it, stfile_close
// finishes and removes it, and the others look it up by name. The record holds the descriptor, the
// mode, the type and the buffer state, so a method that moves the file position must settle the
// buffer first.
int getnewhandle(std::string& name) {
    const char* t = gettok(prsestd);
    // "_all" cannot name a handle, because "close _all" uses that word for all handles.
    if (t[0] == '\0' || chkname(t, 0) != 0 || std::strcmp(t, "_all") == 0)
        return errmsgline("\"" + std::string(t) + "\" invalid file-handle name", 198);
    name = t;
    if (stfile_find(t) != nullptr) return errmsgline("file handle " + name + " already exists", 110);
    return 0;
}

// Checks the name and options, opens the file in the way the mode asks for, and only then creates
// the handle. Until the handle exists, this method must itself give up the descriptor on failure.
int stfile_open() {
    std::string name;
    if (const int rc = getnewhandle(name); rc != 0) return rc;
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_required, .opable = perm_allowed});
        rc != 0)
        return rc;
    const bool rd = findopt("read", 1, 0) == 1;
    const bool wr = findopt("write", 1, 0) == 1;
    if (!rd && !wr) return errmsgline("option -read- and/or -write- required", 198);
    // The mode works as two bits, 1 for reading and 2 for writing, so 3 is both.
    const std::uint8_t mode = rd && wr ? 3 : rd ? 1 : 2;
    std::uint8_t type = 0;
    // Text is the default. If text is given, binary is not even looked up; replace takes
    // precedence over append in the same way below.
    if (findopt("text", 1, 0) != 1 && findopt("binary", 1, 0) == 1) type = 1;
    bool all = false, replace = false, append = false;
    // replace and append are looked up only for a handle that just writes. A new option must
    // likewise be looked up before chkopt.
    if (mode == 2) {
        all = findopt("all", 3, 0) == 1;
        replace = findopt("replace", 7, 0) == 1;
        if (!replace) append = findopt("append", 6, 0) == 1;
    } else if (mode == 3) {
        all = findopt("all", 3, 0) == 1;
    }
    if (const int rc = chkopt(); rc != 0) return rc;

    char fname[500];
    stccpy(fname, usingfile.filesp, sizeof fname);
    dfltprfx(fname, sizeof fname);
    int fd = -1;
    std::unique_ptr<stfilereplacedf> replacing;
    if (mode == 2 && replace) {
        // A replaced file is written beside its place and put there when
        // the handle is closed: until then, and after a failed write, the
        // old file stays.
        if (const int rc = replace_check(fname, replace, 0); rc != 0) return rc;
        replacefile rf;
        fd = rf.open(fname, all ? kOpenPublic : 0u);
        if (fd < 0) return -fd;
        // The temporary and final names are copied before rf gives up the file with release. From
        // then on the handle carries the replacement through to its close. An empty temporary name
        // means there is nothing to rename later.
        if (!rf.tmpname().empty()) replacing.reset(new stfilereplacedf{rf.tmpname(), rf.target()});
        rf.release();
    } else if (mode == 2) {
        fd = tv_open(fname, (append ? kOpenAppend : kOpenWrite) | (all ? kOpenPublic : 0u));
    } else if (mode == 1) {
        fd = tv_open(fname, 0);
    } else {
        // The quiet probe only finds out whether the file can be opened. If not, it is created
        // through tv_open; otherwise the probe is closed and the file is opened again for both
        // directions.
        const int probe = tv_open(fname, kOpenQuiet | kOpenNoWeb);
        if (probe < 0) {
            fd = tv_open(fname, kOpenWrite | kOpenReadWrite | (all ? kOpenPublic : 0u));
        } else {
            tv_close(probe);
            std::string clean;
            cleanfn(fname, clean);
            // There is no O_TRUNC, so the existing contents are kept. O_NOFOLLOW makes the open
            // fail if the last part of the name is a symbolic link.
            fd = ::open(clean.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) return errmsgline("file " + std::string(fname) + " could not be opened for read/write", 603);
        }
    }
    // All the branches above meet here: a negative descriptor is an error code with its sign
    // changed.
    if (fd < 0) return -fd;
    void* payload = dmadd(name.c_str(), kDmFileHandle, 1, sizeof(stfiledf));
    // No handle exists yet that could close the file later. A pending replacement is abandoned
    // through replace_finish with false; any other file is simply closed.
    if (payload == nullptr) {
        if (replacing) replace_finish(fd, replacing->tmp, replacing->target, false);
        else tv_close(fd);
        return 950;
    }
    // dmadd supplies only the storage, so the record is constructed in place and starts with all
    // its members initialised.
    auto* h = new (payload) stfiledf{};
    h->fd = fd;
    // Ownership of the replacement record passes to the handle here; on the earlier returns the
    // unique_ptr frees it.
    h->replacing = replacing.release();
    h->mode = mode;
    h->type = type;
    h->isappend = append ? 1 : 0;
    // Names that begin with two underscores are marked for the level code, which closes such
    // handles through the hook bound at the end of this file.
    if (name.compare(0, 2, "__") == 0) levelstate.hastmp_fhopened = 1;
    return 0;
}

int stfile_close() {
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "_all") == 0) {
        // The line must end after "_all"; otherwise nothing is closed.
        if (const int rc = gtokis('\0'); rc != 0) return rc;
        stfile_closeall();
        return 0;
    }
    // Read the name again through the handle checks.
    ungettok();
    stfiledf* h = nullptr;
    std::string name;
    if (const int rc = getexhandle(&h, name); rc != 0) return rc;
    if (const int rc = gtokis('\0'); rc != 0) return rc;
    const int bad = stfile_finish(h);
    // The handle is removed even if finishing failed, so after error 691 its name is free again.
    dmrm(h);
    return bad ? error(691) : 0;
}

// Lists every open handle and leaves their number in N. The results are cleared first, so that a
// line with extra words does not leave those of an earlier command behind.
int stfile_query() {
    retval_clear();
    if (const int rc = gtokis('\0'); rc != 0) return rc;
    int n = 0;
    char name[40];
    for (void* p = dmnext(nullptr, name, kDmFileHandle, nullptr); p != nullptr;
         p = dmnext(p, name, kDmFileHandle, nullptr)) {
        const auto* h = static_cast<const stfiledf*>(p);
        char line[120];
        std::snprintf(line, sizeof line, "%-6s %-5s %s\n", h->type ? "binary" : "text",
                      h->mode == 1 ? "read" : h->mode == 2 ? "write" : "r/w", dm_name(p));
        const outlev_keeper k;
        outlevs.c_outlev = 1;
        // A nonzero result ends the listing. No count is left then, as it would cover only some of
        // the handles.
        if (spout21(line) != 0) {
            retval_clear();
            return 1;
        }
        ++n;
    }
    retval_set_scalar("N", n);
    return 0;
}

int stfile_set() {
    stfiledf* h = nullptr;
    std::string name;
    if (const int rc = getexhandle(&h, name); rc != 0) return rc;
    if (std::strcmp(gettok(prsestd), "byteorder") != 0) return error(198);
    const std::string w = gettok(prsestd);
    std::uint8_t order = 0;
    if (w == "hilo" || w == "1") order = 1;
    else if (w == "lohi" || w == "2") order = 2;
    else return error(198);
    if (const int rc = gtokis('\0'); rc != 0) return rc;
    // A text handle is refused only after the whole line has been read, and border is written
    // last, so no failed call changes the handle.
    if (h->type == 0) return errmsgline("may not set byte order for text file", 109);
    h->border = order;
    return 0;
}

// Moves the file position or, with query, only reports it. Either way the position is left in loc.
int stfile_seek() {
    retval_clear();
    stfiledf* h = nullptr;
    std::string name;
    if (const int rc = getexhandle(&h, name); rc != 0) return rc;
    const std::string w = gettok(prsemat);
    // The words are tried in this order and a number last. "query" may be shortened to "q", while
    // "tof" and "eof" must be written in full.
    enum { tof, eof, query, number } kind;
    double p = 0;
    if (w == "tof") kind = tof;
    else if (w == "eof") kind = eof;
    else if (!w.empty() && cmdcmp(w.c_str(), "query", 1)) kind = query;
    else if (!w.empty() && cnvstoz(w.c_str(), &p, 0) == 0 && p >= 0 && p <= 9223372036854775807.0) kind = number;
    else return error(198);
    if (const int rc = gtokis('\0'); rc != 0) return rc;
    // After an I/O error the handle refuses every seek, the query included.
    if (h->ioerr) return error(691);
    if (h->mode == 2 && h->isappend) return errmsgline("may not seek in write-append file", 651);
    double loc = 0;
    if (kind == query) {
        const std::int64_t at = stfile_tell(h);
        // An unknown position is returned as a missing value, not as an error.
        loc = at < 0 ? misval_code(0) : static_cast<double>(at);
    } else {
        // The buffer belongs to the old position, so it has to be settled before lseek moves the
        // descriptor. A query does not come this way and leaves the buffer alone.
        if (bufclear(h) != 0) return error(691);
        if (kind == tof) {
            if (lseek(h->fd, 0, SEEK_SET) < 0) return error(691);
        } else if (kind == eof) {
            const off_t e = lseek(h->fd, 0, SEEK_END);
            if (e < 0) {
                h->ioerr = 1;
                return error(691);
            }
            loc = static_cast<double>(e);
        } else {
            // A fraction is dropped, so 12.7 seeks to byte 12.
            const auto target = static_cast<std::int64_t>(std::trunc(p));
            if (target != 0) {
                const off_t size = lseek(h->fd, 0, SEEK_END);
                // The end itself is allowed: in a file of 100 bytes, 100 is accepted and 101 gives
                // error 651. Position 0 skips the size test.
                if (size >= 0 && target > size) return error(651);
            }
            if (lseek(h->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
                char num[40];
                std::snprintf(num, sizeof num, "%12.0g", p);
                const char* b = num;
                while (*b == ' ') ++b;
                return errmsgline("file handle " + name + ":  cannot seek to " + b, 198);
            }
            loc = static_cast<double>(target);
        }
        // The text column no longer fits the new position, so counting starts again from 0.
        h->txt_col = 0;
    }
    retval_set_scalar("loc", loc);
    return 0;
}

int stfile_debug() {
    stfiledf* h = nullptr;
    std::string name;
    if (const int rc = getexhandle(&h, name); rc != 0) return rc;
    if (const int rc = gtokis('\0'); rc != 0) return rc;
    char line[200];
    std::snprintf(line, sizeof line, "fd=%d, mode=%s, type=%s, border=%d\n  pos=%d len=%d eof=%d bufisoutput=%d\n  txt_col=%d\n",
                  h->fd, h->mode == 1 ? "r" : h->mode == 2 ? "w" : h->mode == 3 ? "rw" : "X",
                  h->type == 0 ? "txt" : h->type == 1 ? "bin" : "X", h->border, h->pos, h->len, h->eof,
                  h->bufisoutput, h->txt_col);
    return spout21(line);
}

// Accepts nothing but options after the handle name. The callers follow it with chkopt without
// looking up any option.
int parse_nothing() {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .uable = perm_notallowed, .opable = perm_allowed});
}

int stfile_sersetwrite() {
    stfiledf* h = nullptr;
    std::string name;
    if (const int rc = stfile_writesetup(&h, name); rc != 0) return rc;
    if (const int rc = parse_nothing(); rc != 0) return rc;
    if (const int rc = chkopt(); rc != 0) return rc;
    // No serset in use writes nothing and is no error.
    const int rc = serset_stwrite(h);
    return rc == 1 ? 0 : rc;
}

int stfile_sersetread() {
    retval_clear();
    stfiledf* h = nullptr;
    std::string name;
    if (const int rc = stfile_readsetup(&h, name); rc != 0) return rc;
    return serset_stread(h);
}

// Writes the text form of a class reference to the handle, without a terminator or line break.
int stfile_classwrite() {
    stfiledf* h = nullptr;
    std::string name;
    if (const int rc = stfile_writesetup(&h, name); rc != 0) return rc;
    const std::string ref = gettok(prseclsvar);
    std::string text;
    // One leading dot is dropped, so ".a.b" is looked up as "a.b". A missing reference and a
    // failed look-up both give 4012.
    if (ref.empty() || cls_reftext(ref[0] == '.' ? ref.c_str() + 1 : ref.c_str(), text) != 0) return 4012;
    if (const int rc = parse_nothing(); rc != 0) return rc;
    if (const int rc = chkopt(); rc != 0) return rc;
    // The handle is found again by name because the calls since the set-up may have changed the
    // store; the earlier pointer is not relied on.
    h = stfile_find(name.c_str());
    if (h == nullptr) return error(9443);
    if (stfile_bufwrite(h, text.data(), static_cast<long>(text.size())) != 0) return error(691);
    return 0;
}

}  // namespace

int stfilecmd() {
    const std::string w = gettok(prsestd);
    const char* s = w.c_str();
    // write, read and query may be shortened to one letter. The other words must be complete, so
    // "s" cannot be mistaken for set or seek.
    if (cmdcmp(s, "write", 1)) return stfile_write();
    if (cmdcmp(s, "read", 1)) return stfile_read();
    if (w == "open") return stfile_open();
    if (w == "close") return stfile_close();
    if (cmdcmp(s, "query", 1)) return stfile_query();
    if (w == "set") return stfile_set();
    if (w == "seek") return stfile_seek();
    if (w == "sersetwrite") return stfile_sersetwrite();
    if (w == "sersetread") return stfile_sersetread();
    if (w == "classwrite") return stfile_classwrite();
    if (w == "debug") return stfile_debug();
    return error(198);
}

void register_builtins_file(builtin_binder& b) {
    b.bind("stfilecmd", stfilecmd);
    // Gives the level code the function that closes handles, the counterpart of the mark
    // stfile_open sets for temporary names.
    levelhooks().stfile_autoclose = stfile_autoclose;
}

}  // namespace talvo
