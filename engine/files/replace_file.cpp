// The replacing writer: the temporary file beside the target, its checked
// writes, its flush and its rename; folders reached without following links;
// the temporary files a killed process left behind.
#include "engine/files/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/base/exit_signals.h"
#include "engine/data/file_open.h"
#include "engine/output/errmsg.h"
#include "engine/output/talvo_write.h"

namespace talvo {

namespace {

// The folder part of a path with its '/' ("" for none) and the name after it.
void splitpath(const std::string& path, std::string& dir, std::string& base) {
    const auto slash = path.rfind('/');
    dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A fresh name for the temporary file of base: ".<base>.<pid>_<random>.tmp".
std::string tmpname_for(const std::string& base, unsigned salt) {
    char tail[48];
    std::snprintf(tail, sizeof tail, ".%ld_%08x.tmp", static_cast<long>(::getpid()), salt);
    return "." + base + tail;
}

// An existing regular file that the user may not write: replacing it is
// refused as writing into it would be.
bool writable_refused(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

int report(int rc, const std::string& target, bool quiet) {
    if (quiet) return rc;
    return fierr(rc, target.c_str());
}

// Flushes and closes fd, then renames tmp over target in the folder dirfd
// (AT_FDCWD: paths) when ok; what replace_finish describes. shown names the
// target in messages.
int finish_at(int dirfd, int fd, const std::string& tmp, const std::string& target, const std::string& shown,
              const std::string& guarded, bool ok, bool quiet, int failrc) {
    // A device or a pipe that fails a write is no full disk.
    if (tmp.empty() && failrc == 699) failrc = 693;
    bool flushed = true;
    if (fd >= 0) {
        if (ok && !tmp.empty() && ::fsync(fd) != 0) flushed = false;
        if (::close(fd) != 0) flushed = false;
    }
    if (tmp.empty()) return ok && !flushed ? report(failrc, shown, quiet) : 0;
    if (!ok || !flushed) {
        ::unlinkat(dirfd, tmp.c_str(), 0);
        forget_guarded_tmp(guarded.c_str());
        return ok ? report(failrc, shown, quiet) : 0;
    }
    if (::renameat(dirfd, tmp.c_str(), dirfd, target.c_str()) != 0) {
        ::unlinkat(dirfd, tmp.c_str(), 0);
        forget_guarded_tmp(guarded.c_str());
        return report(603, shown, quiet);
    }
    forget_guarded_tmp(guarded.c_str());
    return 0;
}

// "<digits>" at s[i...] up to the end or stop: the number, or -1.
long digits_at(const std::string& s, std::size_t& i) {
    const std::size_t b = i;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - b < 10) v = v * 10 + (s[i++] - '0');
    return i == b ? -1 : v;
}

// The process number of a temporary file of base made by one of this
// program's writers, or -1 when name is none: ".<base>.<pid>_<8 hex>.tmp"
// (the replacing writer), "<base>.tmp<pid>_<n>" (save) and
// ".<base>.download<pid>_<n>" (a download).
long temp_owner(const std::string& name, const std::string& base) {
    auto after = [&](const std::string& head, std::size_t& i) {
        if (name.compare(0, head.size(), head) != 0) return false;
        i = head.size();
        return true;
    };
    std::size_t i = 0;
    if (after("." + base + ".download", i) || after(base + ".tmp", i)) {
        const long pid = digits_at(name, i);
        if (pid <= 0 || i >= name.size() || name[i++] != '_') return -1;
        return digits_at(name, i) >= 0 && i == name.size() ? pid : -1;
    }
    if (after("." + base + ".", i)) {
        const long pid = digits_at(name, i);
        if (pid <= 0 || name.size() != i + 13 || name[i] != '_' || name.compare(i + 9, 4, ".tmp") != 0) return -1;
        for (std::size_t k = i + 1; k < i + 9; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(name[k]))) return -1;
        return pid;
    }
    return -1;
}

}  // namespace

namespace {

// Whether a link may be followed, by the rule the kernel keeps for the
// links it follows itself: a link in a folder that anyone may write and
// that is sticky (/tmp) is followed only when it belongs to the one who
// follows it or to the folder's owner, so that a link planted there by
// another user cannot send a write into that user's files.
bool link_may_be_followed(const std::string& link, const struct stat& st) {
    const std::size_t slash = link.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : link.substr(0, slash);
    struct stat d {};
    if (::stat(dir.c_str(), &d) != 0) return false;
    const bool shared = (d.st_mode & S_ISVTX) != 0 && (d.st_mode & S_IWOTH) != 0;
    return !shared || st.st_uid == ::geteuid() || st.st_uid == d.st_uid;
}

}  // namespace

bool replaced_name(std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) return true;  // a link to nothing: path itself
        if (!S_ISLNK(st.st_mode)) {
            // A folder (or a link to one) is not a file a writer may replace.
            if (S_ISDIR(st.st_mode)) return false;
            path = at;
            return true;
        }
        if (!link_may_be_followed(at, st)) return false;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
        const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return false;
        std::string to(buf.data(), static_cast<std::size_t>(n));
        if (to[0] != '/') {
            const std::size_t slash = at.rfind('/');
            if (slash != std::string::npos) to = at.substr(0, slash + 1) + to;
        }
        at = to;
    }
    return false;
}

void carry_permissions(int fd, unsigned uid, unsigned gid, unsigned mode) {
    // The owner first: changing it clears the set-id bits.
    if (::fchown(fd, static_cast<uid_t>(uid), static_cast<gid_t>(gid)) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(gid)) != 0)
        errno = 0;
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0) errno = 0;
}

int replace_check(const char* name, bool replace, unsigned flags) {
    const bool quiet = (flags & kOpenQuiet) != 0;
    if (name[0] == '"') ++name;
    if (iswebfilename(name)) return quiet ? 633 : error(633);
    std::string fn;
    if (cleanfn(name, fn)) return 0;
    struct stat st {};
    if (::lstat(fn.c_str(), &st) != 0) {
        if (replace && !quiet) fierr(698, name);
        return 0;
    }
    if (!replace) return quiet ? 602 : fierr(602, name);
    if (!replaced_name(fn)) return quiet ? 603 : fierr(603, name);
    if (writable_refused(fn)) return quiet ? 608 : fierr(608, name);
    return 0;
}

void remove_stale_temps_at(int dirfd, const std::string& base) {
    if (base.empty()) return;
    const int fd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
        ::close(fd);
        return;
    }
    const long self = static_cast<long>(::getpid());
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        const long pid = temp_owner(name, base);
        if (pid <= 0 || pid == self) continue;
        // A process that still runs (or that this account may not signal)
        // may still be writing it.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(dirfd, name.c_str(), 0);
    }
    ::closedir(d);
    errno = 0;
}

void remove_stale_temps(const std::string& target) {
    std::string dir, base;
    splitpath(target, dir, base);
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    remove_stale_temps_at(fd, base);
    ::close(fd);
}

int open_folder_inside(const std::string& top, const std::string& rel, bool make, int mode) {
    if (!rel.empty() && rel[0] == '/') return -1;
    // Folders are held as paths (O_PATH): a folder one may search and write
    // but not list is still entered.
    int fd = ::open(top.empty() ? "." : top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -2;
    std::size_t b = 0;
    while (b < rel.size()) {
        std::size_t e = rel.find('/', b);
        if (e == std::string::npos) e = rel.size();
        const std::string step = rel.substr(b, e - b);
        b = e + 1;
        if (step.empty() || step == ".") continue;
        if (step == "..") {
            ::close(fd);
            return -1;
        }
        if (make) {
            if (::mkdirat(fd, step.c_str(), 0777) == 0) {
                if (mode >= 0) ::fchmodat(fd, step.c_str(), static_cast<mode_t>(mode), 0);
            } else if (errno != EEXIST) {
                ::close(fd);
                return -2;
            }
        }
        struct stat st {};
        if (::fstatat(fd, step.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ::close(fd);
            return -2;
        }
        if (!S_ISDIR(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        const int next = ::openat(fd, step.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        if (next < 0) return errno == ELOOP || errno == ENOTDIR ? -1 : -2;
        fd = next;
    }
    return fd;
}

int replacefile::open(const std::string& target, bool pub, bool quiet) {
    return open(target, (pub ? kOpenPublic : 0u) | (quiet ? kOpenQuiet : 0u));
}

int replacefile::open(const std::string& target, unsigned flags) {
    abandon();
    failed_ = false;
    const bool quiet = (flags & kOpenQuiet) != 0;
    std::string clean;
    const bool device = cleanfn(target.c_str(), clean);
    shown_ = clean;
    if (!device && !replaced_name(clean)) return -report(603, target, quiet);
    target_ = clean;
    struct stat st {};
    const bool have = ::stat(clean.c_str(), &st) == 0;
    // A device or a pipe (a link may lead to one) is written directly: a
    // new file renamed over it would take its place.
    direct_ = device || (have && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode));
    if (direct_) {
        const int fd = open_direct_write(clean.c_str(), flags, !have);
        if (fd < 0) return -report(603, target, quiet);
        fd_ = fd;
        return fd;
    }
    if (writable_refused(clean)) return -report(608, target, quiet);
    const int fd = create_tmp(flags, target);
    if (fd < 0) return fd;
    // The temporary file is a path from here on.
    std::string dir, base;
    splitpath(clean, dir, base);
    tmp_ = dir + tmp_;
    close_dir();
    return fd;
}

int replacefile::open_at(int dirfd, const std::string& name, const std::string& shown, unsigned flags) {
    abandon();
    failed_ = false;
    direct_ = false;
    dirfd_ = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    if (dirfd_ < 0) return -report(603, shown, (flags & kOpenQuiet) != 0);
    target_ = name;
    shown_ = shown;
    return create_tmp(flags, shown);
}

// Makes the temporary file beside target_ in dirfd_ (AT_FDCWD when -1)
// with the permissions of the file it replaces or those flags ask for.
int replacefile::create_tmp(unsigned flags, const std::string& shown) {
    const bool quiet = (flags & kOpenQuiet) != 0;
    const int dir = dirfd_ >= 0 ? dirfd_ : AT_FDCWD;
    std::string folder, base;
    splitpath(target_, folder, base);
    int folderfd = dir;
    if (dirfd_ < 0) {
        folderfd = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folderfd < 0) return -report(603, shown, quiet);
    }
    remove_stale_temps_at(folderfd, base);
    // The replaced file's permissions carry over to the new one; those the
    // writer asks for are a new file's.
    mode_t mode = static_cast<mode_t>(tv_create_mode(flags));
    struct stat st {};
    const bool replaced = ::fstatat(folderfd, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    if (replaced) mode = st.st_mode & 07777;
    static std::random_device rd;
    int fd = -1;
    std::string guarded;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        tmp_ = tmpname_for(base, static_cast<unsigned>(rd()));
        guarded = dirfd_ < 0 ? folder + tmp_ : tmp_;
        if (dirfd_ < 0) {
            fd = open_guarded_tmp(guarded.c_str(), 0600, (flags & kOpenReadWrite) != 0);
        } else {
            // Recorded first, so that it never exists unrecorded: an ending
            // signal removes it by the shown name's folder.
            std::string sdir, sbase;
            splitpath(shown, sdir, sbase);
            guarded = sdir + tmp_;
            const bool recorded = guard_tmp_name(guarded.c_str());
            fd = ::openat(folderfd, tmp_.c_str(),
                          ((flags & kOpenReadWrite) ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
            if (fd < 0 && recorded) {
                const int err = errno;
                forget_guarded_tmp(guarded.c_str());
                errno = err;
            }
        }
        if (fd < 0 && errno != EEXIST) break;
    }
    if (dirfd_ < 0) ::close(folderfd);
    if (fd < 0) {
        tmp_.clear();
        return -report(603, shown, quiet);
    }
    // Created private, then opened up: the mask does not apply to a mode
    // set with fchmod, so the permissions are exactly those chosen above.
    if (replaced) carry_permissions(fd, st.st_uid, st.st_gid, mode);
    else if (::fchmod(fd, mode) != 0) errno = 0;
    guarded_ = guarded;
    fd_ = fd;
    return fd;
}

bool replacefile::write(const void* bytes, std::size_t n) {
    if (failed_ || fd_ < 0) return false;
    if (n > 0 && talvo_write(fd_, bytes, static_cast<long>(n)) != static_cast<long>(n)) failed_ = true;
    return !failed_;
}

int replace_finish(int fd, const std::string& tmp, const std::string& target, bool ok, bool quiet, int failrc) {
    return finish_at(AT_FDCWD, fd, tmp, target, target, tmp, ok, quiet, failrc);
}

int replacefile::commit(bool quiet, int failrc) {
    if (fd_ < 0) {
        close_dir();
        return report(603, shown_, quiet);
    }
    const int fd = fd_;
    fd_ = -1;
    const std::string tmp = direct_ ? std::string() : tmp_;
    tmp_.clear();
    const int dir = dirfd_ >= 0 ? dirfd_ : AT_FDCWD;
    int rc = 0;
    if (failed_) {
        if (direct_ && failrc == 699) failrc = 693;
        finish_at(dir, fd, tmp, target_, shown_, guarded_, false, true, failrc);
        rc = report(failrc, shown_, quiet);
    } else {
        rc = finish_at(dir, fd, tmp, target_, shown_, guarded_, true, quiet, failrc);
    }
    close_dir();
    return rc;
}

void replacefile::abandon() {
    if (fd_ >= 0 || !tmp_.empty())
        finish_at(dirfd_ >= 0 ? dirfd_ : AT_FDCWD, fd_, direct_ ? std::string() : tmp_, target_, shown_, guarded_, false,
                  true, 693);
    fd_ = -1;
    tmp_.clear();
    close_dir();
}

void replacefile::release() {
    fd_ = -1;
    tmp_.clear();
    close_dir();
}

void replacefile::close_dir() {
    if (dirfd_ >= 0) ::close(dirfd_);
    dirfd_ = -1;
}

}  // namespace talvo
