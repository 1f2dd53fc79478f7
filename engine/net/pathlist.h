// The reader of path lists such as the ado path: one directory per call,
// elements separated by blanks or ";", double-quoted or compound-quoted
// elements taken whole, system-directory words and a leading "~" expanded.
#pragma once
#include <cstddef>

namespace talvo {

// Bytes of an element buffer: an element of up to 499 characters and its
// expansion.
inline constexpr std::size_t kPathElemSize = 505;

// The next element of the path list into out (kPathElemSize bytes). cursor
// is null on the first call, then what the previous call returned; the
// answer is null at the end of the list (an unclosed compound quote or an
// element of 500 or more characters also ends it).
const char* extrpath(char* out, const char* list, const char* cursor);

}  // namespace talvo
