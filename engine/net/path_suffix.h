// File-name suffixes and web addresses: what a name ends in, whether it is a
// web address or an absolute name, its base name, the ado-tree subdirectory
// of a file, and the two tables of file kinds (the system's own kinds and
// the kinds copied as text). '/', ':' and '\' all separate directories here.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

// The suffix of name with its dot. With n the length and k the look-back
// limit, the positions n-1 down to max(0, n-k)+1 are examined (never the
// first character): the first '.' gives the suffix; a separator found
// first, no '.' in the window, or a name shorter than 2 gives "".
std::string pathgetsuffix(const char* name, std::size_t limit);
// Removes the suffix in place: scans from the last character back to the
// second; the first '.' ends the name there, a separator stops the scan
// with the name unchanged. Answers name.
char* pathrmsuffix(char* name);
// True for a scheme of letters, digits or '-' followed by "://"; false for
// null.
bool pathisurl(const char* name);
// True for a web address or a name beginning with '/'.
bool pathisabs(const char* name);
// The part of path after its last separator; "" when path ends in one.
const char* pathbasename(const char* path);
// The subdirectory of the ado tree that holds the file: "style" for a
// ".style" file, else the first character of the name as typed. out holds
// at least 6 bytes.
void pathgetadosubdir(const char* name, char* out);
// True when the suffix (look-back 10) is one of the system's own file kinds.
bool pathtalvosuffix(const char* name);
// True when the suffix (look-back 10) is that of a file copied as text.
bool pathasciisuffix(const char* name);

}  // namespace talvo
