// The display width of UTF-8 text: how many terminal columns a text takes
// (a character is not a byte), and where a text may be cut to fit a field
// without splitting a character. Used by the commands that pad or cut
// string values, value labels and headings into columns.
//
// A byte that does not begin a valid UTF-8 sequence counts as one column of
// its own; combining marks and zero-width characters take no column; East
// Asian wide and full-width characters take two.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace talvo {

// The columns taken by t.
int textwidth(std::string_view t);

// The bytes of the longest beginning of t that takes at most w columns and
// ends on a character boundary (combining marks stay with their base).
std::size_t textfit(std::string_view t, int w);

// t cut to at most w columns (textfit).
inline std::string_view textcut(std::string_view t, int w) { return t.substr(0, textfit(t, w)); }

// The blanks that pad t to w columns (0 when t is as wide or wider).
inline int textpad(std::string_view t, int w) {
    const int n = textwidth(t);
    return n < w ? w - n : 0;
}

}  // namespace talvo
