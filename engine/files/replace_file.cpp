// The replacing writer: the temporary file beside the target, its checked
// writes, its flush and its rename.
#include "engine/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "engine/core/base/exit_signals.h"
#include "engine/data/file_open.h"
#include "engine/output/errmsg.h"
#include "engine/output/talvo_write.h"

namespace talvo {

namespace {

// A fresh name beside target: ".<base>.<pid>_<random>.tmp" in its folder.
std::string tmpbeside(const std::string& target, unsigned salt) {
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    char tail[48];
    std::snprintf(tail, sizeof tail, ".%ld_%08x.tmp", static_cast<long>(::getpid()), salt);
    return dir + "." + base + tail;
}

int report(int rc, const std::string& target, bool quiet) {
    if (quiet) return rc;
    return fierr(rc, target.c_str());
}

}  // namespace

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
    if (S_ISREG(st.st_mode) && faccessat(AT_FDCWD, fn.c_str(), W_OK, AT_EACCESS) != 0)
        return quiet ? 608 : fierr(608, name);
    return 0;
}

int replacefile::open(const std::string& target, bool pub, bool quiet) {
    return open(target, (pub ? kOpenPublic : 0u) | (quiet ? kOpenQuiet : 0u));
}

int replacefile::open(const std::string& target, unsigned flags) {
    abandon();
    failed_ = false;
    const bool quiet = (flags & kOpenQuiet) != 0;
    std::string clean;
    direct_ = cleanfn(target.c_str(), clean);
    target_ = clean;
    if (direct_) {
        const int fd = ::open(clean.c_str(), ((flags & kOpenReadWrite) ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_CLOEXEC,
                              tv_create_mode(flags));
        if (fd < 0) return -report(603, target, quiet);
        fd_ = fd;
        return fd;
    }
    // The replaced file's permissions carry over to the new one, unless the
    // writer asks for its own.
    mode_t mode = static_cast<mode_t>(tv_create_mode(flags));
    struct stat st {};
    if (!(flags & (kOpenPublic | kOpenExec)) && ::lstat(clean.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;
    static std::random_device rd;
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        tmp_ = tmpbeside(clean, static_cast<unsigned>(rd()));
        fd = open_guarded_tmp(tmp_.c_str(), 0600, (flags & kOpenReadWrite) != 0);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        tmp_.clear();
        return -report(603, target, quiet);
    }
    // Created private, then opened up: the mask does not apply to a mode
    // set with fchmod, so the permissions are exactly those chosen above.
    if (::fchmod(fd, mode) != 0) errno = 0;
    fd_ = fd;
    return fd;
}

bool replacefile::write(const void* bytes, std::size_t n) {
    if (failed_ || fd_ < 0) return false;
    if (n > 0 && talvo_write(fd_, bytes, static_cast<long>(n)) != static_cast<long>(n)) failed_ = true;
    return !failed_;
}

int replace_finish(int fd, const std::string& tmp, const std::string& target, bool ok, bool quiet, int failrc) {
    bool flushed = true;
    if (fd >= 0) {
        if (ok && !tmp.empty() && ::fsync(fd) != 0) flushed = false;
        if (::close(fd) != 0) flushed = false;
    }
    if (tmp.empty()) return ok && !flushed ? report(failrc, target, quiet) : 0;
    if (!ok || !flushed) {
        ::unlink(tmp.c_str());
        forget_guarded_tmp(tmp.c_str());
        return ok ? report(failrc, target, quiet) : 0;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        forget_guarded_tmp(tmp.c_str());
        return report(603, target, quiet);
    }
    forget_guarded_tmp(tmp.c_str());
    return 0;
}

int replacefile::commit(bool quiet, int failrc) {
    if (fd_ < 0) return report(603, target_, quiet);
    const int fd = fd_;
    fd_ = -1;
    const std::string tmp = direct_ ? std::string() : tmp_;
    tmp_.clear();
    if (failed_) {
        replace_finish(fd, tmp, target_, false);
        return report(failrc, target_, quiet);
    }
    return replace_finish(fd, tmp, target_, true, quiet, failrc);
}

void replacefile::abandon() {
    if (fd_ >= 0 || !tmp_.empty()) replace_finish(fd_, direct_ ? std::string() : tmp_, target_, false);
    fd_ = -1;
    tmp_.clear();
}

void replacefile::release() {
    fd_ = -1;
    tmp_.clear();
}

}  // namespace talvo
