// Searching for files. The search path is not laid out yet: nothing is found.
#include "engine/data/file_search.h"

namespace talvo {

std::string filepath;

bool srchfile(const char*, std::string&) { return false; }
bool srchadofile(const char*, std::string&) { return false; }

}  // namespace talvo
