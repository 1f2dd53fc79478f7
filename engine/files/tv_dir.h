// Directory listing: the entries of one directory, one at a time.
#pragma once

namespace talvo {

struct tv_dirdf;

// Opens a directory for listing; null when it cannot be opened.
tv_dirdf* tv_dir_open(const char* path);
// The next entry's name (not "." or ".."), valid until the next call; null
// at the end. isdir, when given, tells whether the entry is a directory.
const char* tv_dir_next(tv_dirdf* d, bool* isdir = nullptr);
void tv_dir_close(tv_dirdf* d);

}  // namespace talvo
