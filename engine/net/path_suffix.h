// File-name suffixes and web addresses: what a name ends in, and whether it
// is a web address or one of the system's own or text file kinds.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

// The suffix of name with its dot: from the last "." not followed by "/",
// ":" or "\", looking back at most limit characters; empty when none.
std::string pathgetsuffix(const char* name, std::size_t limit);
// Removes the suffix of name in place.
void pathrmsuffix(char* name);
// True for a scheme of letters, digits or "-" followed by "://".
bool pathisurl(const char* name);
// True when the suffix is one of the system's own file kinds.
bool pathtalvosuffix(const char* name);
// True when the suffix is that of a text file.
bool pathasciisuffix(const char* name);

}  // namespace talvo
