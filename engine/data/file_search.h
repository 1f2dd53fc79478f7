// Searching for files: the Talvo directory, the current directory, PATH and
// the ado path.
#pragma once
#include <string>

namespace talvo {

extern std::string filepath;  // the value of PATH, read at start-up

// true with the path found in `found`.
bool srchfile(const char* name, std::string& found);
bool srchadofile(const char* name, std::string& found);

}  // namespace talvo
