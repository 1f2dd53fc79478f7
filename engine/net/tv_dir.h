// Directory iteration: the entries of one directory with their kind (file,
// directory, other), "." and ".." left out, in the order the system gives
// them. tv_dir_* are the public operations; md_dir_* the thin layer over
// the POSIX directory calls.
#pragma once
#include <cstdint>

#include <dirent.h>

namespace talvo {

struct tvdirdf {
    DIR* handle = nullptr;
    std::int32_t pathlen = 0;
    std::uint8_t open = 0;
    char path[499] = {};  // "~" expanded, no trailing '/' (except "/")
};

// Entry kinds.
inline constexpr std::int32_t kDirEntFile = 1;
inline constexpr std::int32_t kDirEntDir = 2;
inline constexpr std::int32_t kDirEntOther = 3;

struct tvdirent {
    char name[500] = {};
    std::int32_t kind = 0;  // 0 with an empty name once the listing ended
};

// Opens path (null or "" is "."; longer than 498 characters fails; a
// leading "~" or "~user" is expanded): 0, or 1 on failure.
int tv_dir_open(tvdirdf* d, const char* path);
// The next entry of the wanted kind (-1 any, kDirEntFile, kDirEntDir): 0,
// or 1 when there is none or the iterator is closed.
int tv_dir_next(tvdirdf* d, int kind, tvdirent* e);
// Closes when open: the close's result; 0 when it was not open.
int tv_dir_close(tvdirdf* d);

int md_dir_open(tvdirdf* d, const char* path);
int md_dir_next(tvdirdf* d, tvdirent* e);
int md_dir_close(tvdirdf* d);

// Closes the iterator at the end of a scope.
class tv_dir_guard {
public:
    explicit tv_dir_guard(tvdirdf& d) : d_(d) {}
    ~tv_dir_guard() { tv_dir_close(&d_); }
    tv_dir_guard(const tv_dir_guard&) = delete;
    tv_dir_guard& operator=(const tv_dir_guard&) = delete;

private:
    tvdirdf& d_;
};

}  // namespace talvo
