// Stand-in for completing file names against the working directory, until
// the file-name services land.
#pragma once
#include <cstddef>

namespace talvo {

// Puts the working directory and "/" in front of a name that begins with
// neither "/" nor "~", in place in a buffer of size bytes. 0, or 1 when the
// working directory is unknown or the result would not fit (name unchanged).
int pfilewcd(char* name, std::size_t size);

}  // namespace talvo
