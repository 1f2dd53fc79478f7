// Directory iteration over opendir, readdir and stat (see tv_dir.h).
#include "engine/net/tv_dir.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/core/base/pathlayer.h"
#include "engine/core/base/workdir.h"

namespace talvo {

// Walks one directory in two layers: the md_ functions call the system and build entries, while
// the tv_ functions prepare the path, filter by kind and track whether the iterator is open. An
// iterator must be opened before it is read, and its stored path is reused to stat each entry.
int md_dir_open(tvdirdf* d, const char* path) {
    std::size_t n = std::strlen(path);
    std::memcpy(d->path, path, n + 1);
    if (n > 1 && d->path[n - 1] == '/') d->path[--n] = '\0';
    d->pathlen = static_cast<std::int32_t>(n);
    d->handle = ::opendir(d->path);
    return d->handle == nullptr ? 1 : 0;
}

int md_dir_next(tvdirdf* d, tvdirent* e) {
    for (;;) {
        const dirent* raw = ::readdir(d->handle);
        if (raw == nullptr) {
            e->name[0] = '\0';
            e->kind = 0;
            return 1;
        }
        const std::size_t len = std::strlen(raw->d_name);
        // Keeps the joined path, slash included, within 498 characters; longer entries are passed
        // over silently.
        if (len + static_cast<std::size_t>(d->pathlen) > 497) continue;
        char full[1024];
        if (std::strcmp(d->path, "/") == 0) {
            full[0] = '/';
            std::memcpy(full + 1, raw->d_name, len + 1);
        } else {
            std::memcpy(full, d->path, static_cast<std::size_t>(d->pathlen));
            full[d->pathlen] = '/';
            std::memcpy(full + d->pathlen + 1, raw->d_name, len + 1);
        }
        struct stat st;
        // stat follows symbolic links, so a link to a directory counts as a directory, and a link
        // whose target is gone is skipped.
        if (::stat(full, &st) != 0) continue;
        std::memcpy(e->name, raw->d_name, len + 1);
        e->kind = S_ISDIR(st.st_mode) ? kDirEntDir : S_ISREG(st.st_mode) ? kDirEntFile : kDirEntOther;
        return 0;
    }
}

int md_dir_close(tvdirdf* d) {
    const int rc = ::closedir(d->handle);
    d->handle = nullptr;
    return rc;
}

int tv_dir_open(tvdirdf* d, const char* path) {
    // Cleared first so that after any failure below, reading and closing treat the iterator as
    // closed.
    d->open = 0;
    if (path == nullptr || *path == '\0') path = ".";
    if (std::strlen(path) > 498) return 1;
    char buf[499];
    std::strcpy(buf, path);
    if (prochome(buf, sizeof buf, 1) != 0) return 1;
    const std::string p = talvo2applefn(buf);
    // Expansion may have lengthened the name; md_dir_open relies on this limit, as it copies into
    // a 499-byte field unchecked.
    if (p.size() > 498) return 1;
    if (md_dir_open(d, p.c_str()) != 0) return 1;
    d->open = 1;
    return 0;
}

int tv_dir_next(tvdirdf* d, int kind, tvdirent* e) {
    if (!d->open) return 1;
    while (md_dir_next(d, e) == 0) {
        if (kind != -1 && e->kind != kind) continue;
        if (e->kind == kDirEntDir && (std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0))
            continue;
        return 0;
    }
    return 1;
}

int tv_dir_close(tvdirdf* d) {
    if (!d->open) return 0;
    d->open = 0;
    return md_dir_close(d);
}

}  // namespace talvo
