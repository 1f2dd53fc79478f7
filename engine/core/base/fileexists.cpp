// File and directory existence tests through opening them, so that what
// counts is what the program can actually read.
#include "engine/core/base/fileexists.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/base/pathlayer.h"

namespace talvo {

int realfileexists(const char* name) {
    if (!name || !*name) return 0;
    // Without waiting: a pipe that no program writes exists as well.
    const int fd = macopen(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st {};
    const bool isdir = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    close(fd);
    return isdir ? 0 : 1;
}

int realdirexists(const char* name) {
    if (!name || !*name) return 0;
    DIR* d = opendir(talvo2applefn(name).c_str());
    if (!d) return 0;
    closedir(d);
    return 1;
}

}  // namespace talvo
