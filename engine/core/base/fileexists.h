// Whether a file or a directory can be used: the tests the file searches and
// the system-directory search make before they pick a name.
#pragma once

namespace talvo {

// 1 when the file can be opened for reading (a directory is not a file), else 0.
int realfileexists(const char* name);
// 1 when the directory can be opened and listed, else 0.
int realdirexists(const char* name);

}  // namespace talvo
