// Opening files by name (local names, devices and web addresses), the
// temporary slots of web files, the file search, default prefix and suffix,
// copies, directories, the working directory and sticky writes.
#include "engine/data/file_open.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/fileexists.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/exit_signals.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/pathlayer.h"
#include "engine/core/startup.h"
#include "engine/core/base/workdir.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/net/proxy.h"
#include "engine/net/sysdir.h"
#include "engine/net/user_sysdir.h"
#include "engine/files/replace_file.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"

namespace talvo {

// Turns names into descriptors and builds the copy commands on top of that. tv_open sends a web
// address to web_open, which downloads it into the temporary file of a free slot and opens that
// file through tv_open2; other names go to tv_open2 directly. These three return a descriptor or a
// negated return code, while the copy functions return 0 or a code. A descriptor from web_open has
// to be closed with tv_close, which finds its slot in webslots and removes the temporary file. The
// search functions read the path and prefix kept in filesearch.
filesearchdf filesearch;
webslotsdf webslots;

namespace {

// Longest text of a file name buffer, without its NUL.
constexpr std::size_t kNameMax = 499;
// Bytes of a block moved by a local copy.
constexpr std::size_t kCopyBlock = 1024;

int wrerror = 0;  // the sticky write-error flag


// Sets the process's file-creation mask for its lifetime (only when asked).
class mask_guard {
public:
    // The mask belongs to the whole process, so a guard should live only as long as the creation
    // it covers.
    explicit mask_guard(bool zero) : active_(zero) {
        if (active_) old_ = umask(0);
    }
    ~mask_guard() {
        if (active_) umask(old_);
    }
    // A copy would put the old mask back a second time, at some later moment.
    mask_guard(const mask_guard&) = delete;
    mask_guard& operator=(const mask_guard&) = delete;

private:
    bool active_;
    mode_t old_ = 0;
};

bool quiet(unsigned flags) { return (flags & kOpenQuiet) != 0; }

int access_mode(unsigned flags) { return (flags & kOpenReadWrite) ? O_RDWR : O_WRONLY; }

// The permissions of a file created under flags.
mode_t create_mode(unsigned flags) {
    mode_t mode = (flags & kOpenExec) ? 0777 : 0666;
    // With a usermask of 077 a plain file gets 0600 and an executable one 0700. The public flag
    // then adds the read bits back, giving 0644 and 0755.
    mode &= static_cast<mode_t>(~static_cast<mode_t>(procenv.usermask));
    if (flags & kOpenPublic) mode |= (flags & kOpenExec) ? 0555 : 0444;
    return mode;
}

// open() with the creation permissions of flags (the mask cleared for a
// public file), retried after an interruption.
int open_with_mode(const char* path, int oflags, unsigned flags) {
    // Without the cleared mask the system would strip the public bits that create_mode has just
    // added. The guard outlives the loop, so retries are covered too.
    mask_guard mask((flags & kOpenPublic) != 0);
    int fd;
    do {
        fd = ::open(path, oflags | O_CLOEXEC, create_mode(flags));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Gives openers their negative result: code 603 comes back as -603, which cannot be mistaken for a
// descriptor.
int fail(int rc, const char* name, unsigned flags) {
    if (!quiet(flags)) fierr(rc, name);
    return -rc;
}

// Opens a name for reading. A FIFO is opened without waiting for its
// writer and then waits for data or for the end of its writer in steps that
// a break ends (-2); other files open as before. Descriptor, or -1 with errno.
int open_reading(const char* path) {
    // O_NONBLOCK keeps open() from hanging on a FIFO that has no writer yet, which would leave no
    // chance to notice a break.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        pollfd p{fd, POLLIN, 0};
        for (;;) {
            if (breakpending()) {
                ::close(fd);
                // Differs from the -1 of a failed open, so that tv_open2 neither starts a file
                // search nor reports a missing file after a break.
                return -2;
            }
            // Waits at most 100 milliseconds before the break flag is looked at again. An
            // interrupted poll just goes round once more; another poll error ends the wait and is
            // left for the later read to meet.
            const int r = ::poll(&p, 1, 100);
            if (r > 0 || (r < 0 && errno != EINTR)) break;
        }
    }
    // Back to blocking mode, so that readers wait for data instead of getting EAGAIN from a slow
    // pipe.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

// Maps the name through cleanfn as the openers do, so the file removed is the one that was opened
// under this name.
void unlink_name(const char* name) {
    std::string fn;
    cleanfn(name, fn);
    ::unlink(fn.c_str());
}

// The temporary file of web slot k: kind letter "W", number k.
std::string slotname(int k) {
    char buf[kTmpfnSize];
    gettmpfn(buf, 'W', k);
    return buf;
}

// Does not close anything: the caller must already have closed the descriptor, or never have had
// one.
void free_slot(int k) {
    webslots.tmpfds[k] = -1;
    ::unlink(slotname(k).c_str());
}

bool exists(const std::string& path) { return realfileexists(path.c_str()) != 0; }

// "~" expanded in a copy of path; the path itself when it does not fit.
std::string expandhome(const std::string& path) {
    if (path.empty() || path[0] != '~') return path;
    // prochome expands in place, so the buffer gets 4096 spare bytes for the home directory.
    std::string buf(path.size() + 4096, '\0');
    std::memcpy(buf.data(), path.c_str(), path.size() + 1);
    if (prochome(buf.data(), buf.size(), 1) != 0) return path;
    // Drops the unused NUL bytes, which would otherwise count as part of the string and spoil
    // later joins.
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

// Copies a found path into a caller's buffer; false when it does not fit.
bool give(char* name, std::size_t size, const std::string& found) {
    // The NUL needs a byte as well: a buffer of 500 takes a path of at most 499 characters. On
    // failure the caller's name is unchanged.
    if (found.size() >= size) return false;
    std::memcpy(name, found.c_str(), found.size() + 1);
    return true;
}

// The parts of a web address.
struct webaddr {
    std::string scheme, host, path;
    int port = 80;
};

// The path as it goes on the request line: blanks and bytes of 0x80 and
// above percent-encoded, everything else byte for byte.
std::string encodepath(const char* p) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // A blank becomes %20 and the UTF-8 bytes C3 A9 become %C3%A9. An existing "%" passes
        // through, so a path that is already encoded is not encoded twice.
        if (c == ' ' || c >= 0x80) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Splits a web address; 0 or the fetch result code of its shape. Control
// bytes (which could end the request line and start another) make it an
// invalid address.
int splitaddr(const char* a, webaddr& out) {
    // Runs over the whole address before anything is split, so out is still untouched when it
    // fails.
    for (const char* c = a; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) return kWebBadPath;
    std::size_t i = 0;
    while (i < 9 && std::isalpha(static_cast<unsigned char>(a[i]))) ++i;
    if (std::strncmp(a + i, "://", 3) != 0) return kWebNotUrl;
    for (std::size_t k = 0; k < i; ++k)
        out.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(a[k])));
    if (out.scheme != "http") return kWebNotUrl;
    const char* p = a + i + 3;
    const char* h = p;
    while (*p && *p != ':' && *p != '/') ++p;
    out.host.assign(h, p);
    if (out.host.empty() || out.host.size() >= sizeof webslots.web.host) return kWebNotUrl;
    if (*p == ':') {
        ++p;
        long port = 0;
        int digits = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            if (++digits > 5) return kWebBadPort;
            port = port * 10 + (*p++ - '0');
        }
        if (digits == 0) return kWebBadPort;
        out.port = static_cast<int>(port);
    }
    // An address that stops after the host or port asks for the root path.
    if (*p == '\0') {
        out.path = "/";
    } else if (*p != '/') {
        // Reached only after a port, as in "host:80x": without one the host scan can stop just at
        // ":", "/" or the end.
        return kWebBadPath;
    } else {
        out.path = encodepath(p);
        // Measured after encoding, because each encoded byte grows to three. Too long a path is
        // refused here rather than cut by the snprintf in web1_copyfile.
        if (out.path.size() >= sizeof webslots.web.path) return kWebNotUrl;
    }
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- names

bool cleanfn(const char* name, std::string& out) {
    // Home expansion comes first and the device test last, so the result describes the final path,
    // not the name as typed.
    out = talvo2applefn(expandhome(name).c_str());
    return out.compare(0, 5, "/dev/") == 0;
}

void stripquote(char* name) {
    // Moving strlen(name) bytes from the second character on takes the closing NUL along. Only a
    // leading quote is removed.
    if (name[0] == '"') std::memmove(name, name + 1, std::strlen(name));
}

// Names such as "./x", "../x" and "c:x" do not count as relative, so tv_open2 never searches for
// them. An empty name does count.
bool isrel(const char* name) {
    if (name[0] == '.' || name[0] == '/' || name[0] == '\\') return false;
    return !(name[0] != '\0' && name[1] == ':');
}

bool isourrelfn(const char* name) { return name[0] != '.' && !ismacsep(name[0]) && name[0] != '~'; }

bool iswebfilename(const char* name) {
    if (std::strlen(name) < 4) return false;
    std::size_t i = 1;
    while (std::isalpha(static_cast<unsigned char>(name[i]))) ++i;
    return name[i] == ':' && name[i + 1] == '/' && name[i + 2] == '/';
}

// The buffer must hold kNameMax + 1 bytes. A directory of up to 498 characters fits with its added
// "/"; a longer or unreadable one gives "", which callers take as failure.
void tv_getcd(char* buf) {
    std::string cwd;
    if (!get_apple_cd(cwd) || cwd.size() >= kNameMax) {
        buf[0] = '\0';
        return;
    }
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    std::memcpy(buf, cwd.c_str(), cwd.size() + 1);
}

// Makes a name absolute in place. It returns 1 with the name unchanged when the directory is
// unknown or the joined name does not fit.
int pfilewcd(char* name, std::size_t size) {
    if (!ismacsep(name[0]) && name[0] != '~') {
        char cwd[kNameMax + 1];
        tv_getcd(cwd);
        if (cwd[0] == '\0') return 1;
        const char* rest = std::strncmp(name, "./", 2) == 0 ? name + 2 : name;
        std::string full = std::string(cwd) + rest;
        if (full.size() >= size) return 1;
        std::memcpy(name, full.c_str(), full.size() + 1);
    }
    const std::size_t n = std::strlen(name);
    // Drops a final "/.": "/a/." becomes "/a", while "/." itself becomes "/" rather than an empty
    // name.
    if (n >= 2 && std::strcmp(name + n - 2, "/.") == 0) name[n == 2 ? 1 : n - 2] = '\0';
    return 0;
}

bool pfilewpd(std::string& out, const char* name, const char*& cursor) {
    while (cursor && *cursor) {
        const char* p = cursor;
        while (*p == ' ') ++p;
        const char* e = p;
        while (*e && *e != ':') ++e;
        const char* t = e;
        while (t > p && t[-1] == ' ') --t;
        // Moved on before the candidate is returned, so the next call resumes behind this element.
        // With "a : /b/" two calls give "a/name" and "/b/name"; the third returns false.
        cursor = *e ? e + 1 : e;
        if (t == p) continue;
        out.assign(p, t);
        if (out.back() != '/') out += '/';
        out += name;
        return true;
    }
    return false;
}

void dfltprfx(char* name, std::size_t size) {
    // A name that starts with a separator is already complete, and without a prefix there is
    // nothing to add.
    if (ismacsep(name[0]) || filesearch.filepf[0] == '\0') return;
    std::string full = filesearch.filepf;
    if (full.back() != '/') full += '/';
    full += name;
    const std::size_t keep = std::min<std::size_t>(497, size - 1);
    if (full.size() > keep) full.resize(keep);
    std::memcpy(name, full.c_str(), full.size() + 1);
}

void dflttype(const char* suffix) {
    dfltprfx(usingfile.filesp, sizeof usingfile.filesp);
    const std::size_t n = std::strlen(usingfile.filesp);
    if (n == 0 || usingfile.filesp[n - 1] == ':') return;
    // Only dots in the last component count, so "dir.v1/data" still receives its suffix.
    const char* start = usingfile.filesp;
    for (const char* p = usingfile.filesp; *p; ++p)
        if (*p == '/' || *p == '\\' || ismacsep(*p)) start = p + 1;
    if (std::strchr(start, '.')) return;
    // Leaves the name without a suffix when the dot, the suffix and the NUL would not all fit.
    if (n + 1 + std::strlen(suffix) >= sizeof usingfile.filesp) return;
    std::strcat(usingfile.filesp, ".");
    std::strcat(usingfile.filesp, suffix);
}

// ---------------------------------------------------------------- search

bool srchfile(const char* name, std::string& found, int sysfirst) {
    // Tries one candidate and records it only on success, so found keeps its old value when the
    // whole search fails. Candidates are tried in order: the system folder if asked first, the
    // working directory, the path, the user's folder, then the system folder.
    auto hit = [&found](const std::string& path) {
        if (!exists(path)) return false;
        found = path;
        return true;
    };
    if (sysfirst && isourrelfn(name) && hit(std::string(sysdirs.sysdir_talvo) + name)) return true;
    {
        std::string buf(name);
        // pfilewcd writes the joined name back into this buffer. The working directory takes at
        // most 499 bytes, so the extra 501 leave room for it and the NUL.
        buf.resize(buf.size() + kNameMax + 2);
        if (pfilewcd(buf.data(), buf.size()) == 0 && hit(buf.c_str())) return true;
    }
    std::string candidate;
    for (const char* cursor = filesearch.filepath.c_str(); pfilewpd(candidate, name, cursor);)
        if (hit(candidate)) return true;
    // the user's own folder of the system
    if (hit(expandhome(user_sysdir_path() + "/" + name))) return true;
    return hit(std::string(sysdirs.sysdir_talvo) + name);
}

// Returns 0 both when nothing is found and when the found path does not fit; name is then
// unchanged.
int srchfile(char* name, std::size_t size, int sysfirst) {
    std::string found;
    return srchfile(name, found, sysfirst) && give(name, size, found) ? 1 : 0;
}

// Takes one element off a list separated by semicolons and returns where the next call should
// start, or null when the walk is over. Blanks around an unquoted element are dropped.
const char* aextr(const char* list, char* out, std::size_t namelen) {
    const char* p = list;
    while (*p == ';' || *p == ' ') ++p;
    if (*p == '\0') return nullptr;
    std::string el;
    if (const char* after = cmdloophooks().quoted_path_element(p, el)) {
        p = after;
    } else {
        const char* e = p;
        while (*e && *e != ';') ++e;
        const char* t = e;
        while (t > p && t[-1] == ' ') --t;
        el.assign(p, t);
        p = e;
    }
    // The name's length is tested first because the subtraction is unsigned and would wrap.
    // Element and name together may have at most 498 characters, which leaves room for a "/" and
    // the NUL.
    if (namelen > 498 || el.size() > 498 - namelen) return nullptr;
    std::memcpy(out, el.c_str(), el.size() + 1);
    return p;
}

bool srchadofile(const char* name, std::string& found) {
    std::string ado(5401, '\0');
    macuseshort("S_ADO", ado.data(), static_cast<int>(ado.size()));
    const std::size_t namelen = std::strlen(name);
    char el[kNameMax + 1];
    for (const char* rest = aextr(ado.c_str(), el, namelen); rest; rest = aextr(rest, el, namelen)) {
        char mapped[kSysdirSize];
        std::snprintf(mapped, sizeof mapped, "%s", el);
        // Works on a copy, so el still holds the element as it was listed.
        mapdirname(mapped);
        std::string dir = mapped;
        if (dir.empty() || dir.back() != '/') dir += '/';
        const std::string path = expandhome(dir + name);
        if (exists(path)) {
            found = path;
            return true;
        }
    }
    return false;
}

int srchadofile(char* name, std::size_t size) {
    std::string found;
    return srchadofile(name, found) && give(name, size, found) ? 1 : 0;
}

// ---------------------------------------------------------------- opening

int realfileerase(const char* name, int noisy) {
    // Opening for writing tests the file's own permission. Erasing alone needs rights only on the
    // directory and would remove a read-only file. O_NONBLOCK keeps a FIFO without a reader from
    // stalling the test.
    const int fd = macopen(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (noisy) fierr(608, name);
        return 608;
    }
    ::close(fd);
    if (apple_erase(name) == 0) return 0;
    if (noisy) {
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        spoutsettmclweak();
        spout_setcoloroflev();
        spouttml("{p 0 4}\n");
        spouttml("file ");
        spout21(name);
        spouttml(" cannot be modified or erased;\n");
        spouttml("likely cause is read-only\n");
        spouttml("directory or file\n");
        spouttml("{p_end}\n");
    }
    return 608;
}

unsigned tv_create_mode(unsigned flags) { return create_mode(flags); }

int open_direct_write(const char* path, unsigned flags, bool create) {
    // With O_NONBLOCK, a FIFO that no one reads fails at once instead of hanging. Without create,
    // a pipe that has vanished since the caller's check is not replaced by a new regular file.
    const int fd = open_with_mode(path, access_mode(flags) | O_TRUNC | O_NONBLOCK | (create ? O_CREAT : 0), flags);
    if (fd < 0) return -1;
    // Cleared again so that writes wait for a slow reader instead of failing with EAGAIN.
    if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

int tv_create_excl(const char* name, unsigned flags) {
    std::string fn;
    cleanfn(name, fn);
    // O_EXCL fails if anything holds the name, even a dangling link, so the descriptor always
    // belongs to a file made by this call.
    const int fd = open_with_mode(fn.c_str(), access_mode(flags) | O_CREAT | O_EXCL | O_NOFOLLOW, flags);
    if (fd < 0) return fail(603, name, flags);
    return fd;
}

int open_refused(int code, const char* name) {
    // A wait on a pipe may have ended through a break, so a pending break is reported instead of
    // the open error.
    if (breakpending()) return breakcode();
    return fierr(code, name);
}

int tv_open2(const char* name, unsigned flags) {
    // Append wins over write when both flags are set.
    if (flags & kOpenAppend) return tv_reopen(name, flags);
    std::string fn;
    const bool device = cleanfn(name, fn);
    if (flags & kOpenWrite) {
        // Device names skip the existence check and the erase below, so they need no replace flag.
        if (device) {
            const int fd = open_direct_write(fn.c_str(), flags, true);
            return fd < 0 ? fail(603, name, flags) : fd;
        }
        // With replace, the rule of every replacing writer (replace_file.h):
        // the file a link names is replaced and the link stays, a link to
        // nothing is itself replaced, a pipe or device is written directly,
        // and the replaced file's permissions carry over.
        struct stat old {};
        bool keep = false;
        if ((flags & kOpenReplace) && !replaced_name(fn)) return fail(603, name, flags);
        if (::lstat(fn.c_str(), &old) != 0) {
            // Only a note that there was nothing to replace; the file is still created below.
            if ((flags & kOpenReplace) && !quiet(flags)) fierr(698, name);
        } else if (S_ISDIR(old.st_mode)) {
            // left to the creation, which refuses it
        } else if (!(flags & kOpenReplace)) {
            return fail(602, name, flags);
        } else if (S_ISLNK(old.st_mode)) {
            // After replaced_name, a link still seen here is one that leads nowhere, so erasing it
            // loses no file.
            if (apple_erase(fn.c_str()) != 0) return fail(608, name, flags);
        } else if (!S_ISREG(old.st_mode)) {
            const int fd = open_direct_write(fn.c_str(), flags);
            return fd < 0 ? fail(603, name, flags) : fd;
        } else {
            const int rc = realfileerase(fn.c_str(), !quiet(flags));
            if (rc) return -rc;
            // Remembers that old describes a real file that is now gone; its owner and mode come
            // from the lstat made before the erase.
            keep = true;
        }
        // Whatever holds the name by now was put there after the check or
        // the erase: it is not written through.
        const int fd = tv_create_excl(fn.c_str(), flags | kOpenQuiet);
        // The creation was made quiet, so the error is reported once, here, under the name the
        // caller gave.
        if (fd < 0) return fail(603, name, flags);
        if (keep) carry_permissions(fd, old.st_uid, old.st_gid, old.st_mode);
        return fd;
    }
    int fd = open_reading(fn.c_str());
    // Only a plain failure leads to the search; after a break (-2) it would keep the user waiting.
    if (fd == -1 && (flags & kOpenSearch) && isrel(fn.c_str())) {
        std::string found;
        if (srchfile(fn.c_str(), found, 0)) fd = open_reading(found.c_str());
    }
    if (fd == -2) return -breakcode();
    return fd < 0 ? fail(601, name, flags) : fd;
}

int tv_reopen(const char* name, unsigned flags) {
    std::string fn;
    const int access = access_mode(flags);
    int fd;
    struct stat st {};
    if (cleanfn(name, fn)) {
        fd = open_direct_write(fn.c_str(), flags, true);
    } else if (::stat(fn.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // A pipe is not waited for: one that no one reads is refused.
        fd = open_direct_write(fn.c_str(), flags);
    } else {
        // Opened without O_CREAT first, so a missing file can be told apart and noted with 698
        // before it is made. Any other failure, such as a directory, ends as 603.
        fd = ::open(fn.c_str(), access | O_APPEND | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            if (!quiet(flags)) fierr(698, name);
            fd = open_with_mode(fn.c_str(), access | O_APPEND | O_CREAT | O_TRUNC, flags);
        }
    }
    return fd < 0 ? fail(603, name, flags) : fd;
}

// Never creates a file and never prints: a missing file is simply -1.
int tv_mustreopen(const char* name, int rw) {
    std::string fn;
    cleanfn(name, fn);
    const int fd = ::open(fn.c_str(), (rw ? O_RDWR : O_WRONLY) | O_APPEND | O_CLOEXEC);
    return fd < 0 ? -1 : fd;
}

int tv_close(int fd) {
    const int rc = ::close(fd);
    // Free slots hold -1 and busy ones -2, so without this test closing a failed descriptor would
    // match them and delete their files.
    if (fd >= 0)
        for (int k = 0; k < kWebSlots; ++k)
            if (webslots.tmpfds[k] == fd) free_slot(k);
    return rc;
}

// The web error flag is cleared on each open, so that an earlier download's failure does not show
// up in this one.
int tv_open(const char* name, unsigned flags) {
    webrun.seriousweberror = 0;
    if (name[0] == '"') ++name;
    return iswebfilename(name) ? web_open(name, flags) : tv_open2(name, flags);
}

// ---------------------------------------------------------------- the web

int web1_copyfile(const char* address, const char* destination, unsigned flags) {
    int rc = initwebdownload(webslots.web);
    if (rc) return rc;
    webaddr a;
    // The address is checked before the destination is opened, so a malformed one creates no file.
    if ((rc = splitaddr(address, a)) != 0) return rc;
    std::snprintf(webslots.web.scheme, sizeof webslots.web.scheme, "%s", a.scheme.c_str());
    std::snprintf(webslots.web.host, sizeof webslots.web.host, "%s", a.host.c_str());
    std::snprintf(webslots.web.path, sizeof webslots.web.path, "%s", a.path.c_str());
    webslots.web.port = a.port;
    const int fd = tv_open2(destination, flags);
    // Already a negated return code, unlike the fetch codes from the other exits; tv_copyfile
    // passes either kind through rcofwc.
    if (fd < 0) return fd;
    webslots.web.output = fd;
    rc = syswebget(webslots.web, quiet(flags) ? 0 : 1);
    ::close(fd);
    webslots.web.output = -1;
    // Removes the partial file. A retry in tv_copyfile without the replace flag depends on this,
    // because creation refuses an existing name.
    if (rc) unlink_name(destination);
    return rc;
}

int tv_copyfile(const char* source, const char* destination, unsigned flags) {
    flags |= kOpenWrite;
    if (!iswebfilename(source)) return real_copyfile(source, destination, flags);
    webrun.seriousweberror = 0;
    const bool archive = !webslots.archive_prefix.empty() &&
                         std::strncmp(source, webslots.archive_prefix.c_str(), webslots.archive_prefix.size()) == 0;
    // Addresses under the archive prefix get up to 10 attempts in all, the first included. Only a
    // read error is retried; a bad address or a failed open ends at once.
    const int attempts = archive ? 10 : 1;
    int rc = web1_copyfile(source, destination, flags);
    for (int n = 1; rc == kWebReadError && n < attempts; ++n) {
        webrun.seriousweberror = 0;
        rc = web1_copyfile(source, destination, flags);
    }
    return rcofwc(rc, source, quiet(flags) ? 1 : 0);
}

namespace {

// A name beside destination, in its directory, that does not exist yet.
std::string besidename(const std::string& destination) {
    // Staying in the destination's directory keeps both names on one file system, which rename and
    // link require. For "/d/a.csv" in process 41 the first try is "/d/.a.csv.download41_0".
    const std::size_t slash = destination.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? destination : destination.substr(slash + 1);
    for (int k = 0;; ++k) {
        const std::string name = dir + "." + base + ".download" + std::to_string(::getpid()) + "_" + std::to_string(k);
        struct stat st;
        if (::lstat(name.c_str(), &st) != 0) return name;
    }
}

}  // namespace

int tv_usercopyfile(const char* source, const char* destination, unsigned flags) {
    if (!iswebfilename(source)) return tv_copyfile(source, destination, flags);
    // A download goes into a file beside the destination and takes its
    // place only once it has arrived whole (and matched its checksum), so a
    // failed download leaves the destination as it was.
    std::string dest;
    cleanfn(destination, dest);
    const bool replace = (flags & kOpenReplace) != 0;
    // Replace wins when both flags are given.
    const bool append = !replace && (flags & kOpenAppend) != 0;
    struct stat st;
    // Refused before the download, so no transfer is wasted; the link at the end repeats the test
    // for a name that appears meanwhile.
    if (!replace && !append && ::lstat(dest.c_str(), &st) == 0)
        return quiet(flags) ? 602 : fierr(602, destination);
    // Replacing follows the rule of every replacing writer (replace_file.h):
    // a read-only file is refused, the file a link names is replaced.
    if (replace) {
        if (const int rc = replace_check(destination, true, flags); rc != 0) return rc;
        if (!replaced_name(dest)) return quiet(flags) ? 603 : fierr(603, destination);
    }
    remove_stale_temps(dest);
    const std::string part = besidename(dest);
    // An ending signal during the download removes the partial file.
    guard_tmp_name(part.c_str());
    // Runs on each return below, so no exit can leave the name registered. It holds a reference to
    // part and must therefore be declared after it.
    struct forget {
        const std::string& name;
        ~forget() { forget_guarded_tmp(name.c_str()); }
    } forgetter{part};
    // Replace and append are left out: they concern the destination, while the partial file must
    // always be new.
    const unsigned partflags = (flags & (kOpenQuiet | kOpenPublic | kOpenNoCksum | kOpenExec)) | kOpenWrite;
    int rc = tv_copyfile(source, part.c_str(), partflags);
    if (rc) {
        unlink_name(part.c_str());
        return rc;
    }
    // Checked while the bytes are still in the partial file, so a mismatch never reaches the
    // destination.
    if (netset.talvo_checksum && !(flags & kOpenNoCksum) && (rc = verifycksum(source, part.c_str(), 1)) != 0) {
        outlev_keeper keep;
        spouterr(source);
        spout21(" not copied\n");
        unlink_name(part.c_str());
        return rc;
    }
    if (append) {
        rc = real_copyfile(part.c_str(), destination, flags);
        unlink_name(part.c_str());
        return rc;
    }
    if (replace) {
        // Looked up again because the destination may have changed during the download.
        struct stat old {};
        const bool have = ::stat(dest.c_str(), &old) == 0;
        if (have && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
            // A pipe or a device takes the bytes; nothing is renamed over it.
            rc = real_copyfile(part.c_str(), destination, flags);
            unlink_name(part.c_str());
            return rc;
        }
        if (have && S_ISREG(old.st_mode)) {
            if (const int fd = ::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
                // Done before the rename, so the file never appears under its final name with the
                // wrong permissions.
                carry_permissions(fd, old.st_uid, old.st_gid, old.st_mode);
                ::close(fd);
            }
        }
        if (::rename(part.c_str(), dest.c_str()) != 0) {
            unlink_name(part.c_str());
            return quiet(flags) ? 603 : fierr(603, destination);
        }
        return 0;
    }
    // Linking never overwrites a name that appeared meanwhile.
    if (::link(part.c_str(), dest.c_str()) != 0) {
        // The partial file goes, and whatever took the destination's name stays as it is.
        unlink_name(part.c_str());
        return quiet(flags) ? 602 : fierr(602, destination);
    }
    // After the link the file has two names; removing this one leaves it under the destination.
    unlink_name(part.c_str());
    return 0;
}

int web_open(const char* address, unsigned flags) {
    if (!netset.talvo_checksum) flags |= kOpenNoCksum;
    // Web files can only be read: writing and appending are refused before a slot is taken.
    if (flags & (kOpenWrite | kOpenAppend)) {
        if (!quiet(flags)) error(633);
        return -633;
    }
    if (flags & kOpenNoWeb) {
        if (!quiet(flags)) error(632);
        return -632;
    }
    int k = 0;
    while (k < kWebSlots && webslots.tmpfds[k] != -1) ++k;
    if (k == kWebSlots) {
        if (!quiet(flags)) error(681);
        return -681;
    }
    // A leftover file under the slot's name would make the exclusive creation fail.
    const std::string tmp = slotname(k);
    ::unlink(tmp.c_str());
    // Marks the slot as taken while no descriptor exists yet, so another open during the download
    // picks a different one.
    webslots.tmpfds[k] = -2;
    int rc = tv_copyfile(address, tmp.c_str(), flags);
    if (rc) {
        // Only the mark is reset, since a failed download has already removed its own file.
        webslots.tmpfds[k] = -1;
        return -rc;
    }
    if (!(flags & kOpenNoCksum) && (rc = verifycksum(address, tmp.c_str(), quiet(flags) ? 0 : 1)) != 0) {
        if (!quiet(flags)) {
            spouterrat(address, " not downloaded\n");
        }
        free_slot(k);
        return -rc;
    }
    // Opened with no flags, so for reading; the caller's flags applied to the address, not to this
    // local file.
    const int fd = tv_open2(tmp.c_str(), 0);
    if (fd < 0) {
        free_slot(k);
        return fd;
    }
    webslots.tmpfds[k] = fd;
    return fd;
}

// ---------------------------------------------------------------- copies

int real_copyfile(const char* source, const char* destination, unsigned flags) {
    // Write and append are masked off because the flags describe the destination, and tv_open2
    // would otherwise open the source for output.
    const int in = tv_open2(source, flags & ~(kOpenWrite | kOpenAppend));
    if (in < 0) return -in;
    // A new or replacing copy goes through a temporary file renamed over the
    // destination at the end: a failure leaves what was there before.
    const bool append = (flags & kOpenAppend) != 0;
    replacefile rf;
    int out;
    if (append) {
        out = tv_open2(destination, flags);
    } else if (const int rc = replace_check(destination, (flags & kOpenReplace) != 0, flags); rc != 0) {
        // Negated to look like a failed open, so that one branch below closes the source and
        // returns the code.
        out = -rc;
    } else {
        out = rf.open(destination, flags & (kOpenPublic | kOpenExec | kOpenQuiet));
    }
    if (out < 0) {
        ::close(in);
        return -out;
    }
    // Gives up the copy. In append mode the blocks already written stay in the file; otherwise the
    // replacing writer drops its temporary.
    auto fail = [&](int rc) {
        ::close(in);
        if (append) ::close(out);
        else rf.abandon();
        return rc;
    };
    char block[kCopyBlock];
    for (;;) {
        ssize_t n;
        do {
            n = ::read(in, block, sizeof block);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return fail(quiet(flags) ? 603 : fierr(603, source));
        if (n == 0) break;
        // Tested once for each block of 1024 bytes, so a long copy can be stopped; a break returns
        // 1.
        if (breakpending()) return fail(1);
        if (talvo_write(out, block, static_cast<long>(n)) != static_cast<long>(n)) {
            if (append) return fail(quiet(flags) ? 699 : fierr(699, destination));
            // Reported by the replacing writer: a full disk, or a pipe whose
            // reader went away.
            ::close(in);
            rf.setfailed();
            return rf.commit(quiet(flags), 699);
        }
    }
    ::close(in);
    if (!append) return rf.commit(quiet(flags), 699);
    // The result of close counts, because some file systems report a failed write only then.
    return ::close(out) == 0 ? 0 : (quiet(flags) ? 699 : fierr(699, destination));
}

// ---------------------------------------------------------------- directories

namespace {

// The path without one trailing "/"; empty for "" and "/".
std::string dirpath(const char* path) {
    // Removing the slash lets tv_r_mkdir find the parent with rfind: "a/b/" would otherwise yield
    // "a/b" again. An empty result tells callers there is nothing to create or remove.
    std::string p = path;
    if (p == "/") return {};
    if (!p.empty() && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

int tv_mkdir(const char* path, int pub) {
    const std::string p = dirpath(talvo2applefn(path).c_str());
    if (p.empty()) return 1;
    if (pub) {
        // With the mask cleared a public directory gets exactly 0755; otherwise 0777 is reduced by
        // the process's mask. A directory that already exists returns 1.
        mask_guard mask(true);
        return ::mkdir(p.c_str(), 0755) == 0 ? 0 : 1;
    }
    return ::mkdir(p.c_str(), 0777) == 0 ? 0 : 1;
}

int tv_r_mkdir(const char* path, int pub) {
    if (tv_mkdir(path, pub) == 0) return 0;
    const std::string p = dirpath(talvo2applefn(path).c_str());
    const std::size_t cut = p.rfind('/');
    if (cut == std::string::npos || cut == 0) return 1;
    // The result is ignored, as the second attempt below decides. For "a/b/c" with only "a"
    // present, the first try fails, this call makes "a/b", and the last line makes "a/b/c". The
    // recursion ends when no parent is left in the path.
    tv_r_mkdir(p.substr(0, cut).c_str(), pub);
    return tv_mkdir(path, pub);
}

int tv_rmdir(const char* path) {
    const std::string p = dirpath(talvo2applefn(path).c_str());
    if (p.empty()) return 1;
    // rmdir removes empty directories only, so one with contents returns 1 and stays.
    return ::rmdir(p.c_str()) == 0 ? 0 : 1;
}

// ---------------------------------------------------------------- sticky writes

void wrinit() { wrerror = 0; }

// After one failure later calls write nothing, on any descriptor, until wrinit. A caller can thus
// issue a series of writes and ask wrhaderror once at the end. A short write counts as a failure.
int wr(int fd, const void* bytes, long n) {
    if (wrerror) return 1;
    if (talvo_write(fd, bytes, n) < n) {
        wrerror = 1;
        return 1;
    }
    return 0;
}

int wrhaderror() { return wrerror; }

}  // namespace talvo
