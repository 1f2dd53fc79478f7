// The temporary file behind a replacing write, and its rename.
#include "engine/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/data/file_open.h"
#include "engine/output/errmsg.h"

namespace talvo {

int replacefile::open(const std::string& target, bool pub, bool quiet) {
    abandon();
    std::string clean;
    cleanfn(target.c_str(), clean);
    target_ = clean;
    const auto slash = clean.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : clean.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? clean : clean.substr(slash + 1);
    std::string pattern = dir + "." + base + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) {
        if (!quiet) errmsgline("file " + target + " could not be opened", 603);
        return -603;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, pub ? 0644 : (0666 & ~mask));
    tmp_ = buf.data();
    fd_ = fd;
    return fd;
}

int replacefile::commit(bool quiet) {
    if (fd_ < 0) return 603;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed || std::rename(tmp_.c_str(), target_.c_str()) != 0) {
        ::unlink(tmp_.c_str());
        tmp_.clear();
        if (!quiet) errmsgline("file " + target_ + " could not be opened", 603);
        return 603;
    }
    tmp_.clear();
    return 0;
}

void replacefile::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}

}  // namespace talvo
