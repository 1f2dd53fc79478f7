// Directory listing over the operating system's directory streams.
#include "engine/files/tv_dir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace talvo {

// Wraps a readdir stream together with its path, because entry names come back bare and must be
// joined to that path before stat. A null or empty path lists the current directory.
struct tv_dirdf {
    DIR* dir;
    std::string path;
};

tv_dirdf* tv_dir_open(const char* path) {
    DIR* d = opendir(path && *path ? path : ".");
    if (!d) return nullptr;
    return new tv_dirdf{d, path && *path ? path : "."};
}

const char* tv_dir_next(tv_dirdf* d, bool* isdir) {
    while (dirent* e = readdir(d->dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (isdir) {
            struct stat st {};
            // stat follows symbolic links, so a link to a directory counts as one; an entry that
            // stat fails on reports false.
            const std::string full = d->path + "/" + e->d_name;
            *isdir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        return e->d_name;
    }
    return nullptr;
}

void tv_dir_close(tv_dirdf* d) {
    if (!d) return;
    closedir(d->dir);
    delete d;
}

}  // namespace talvo
