// Stand-in: relative file names completed with the working directory.
#include "engine/data/pfilewcd_standin.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

namespace talvo {

int pfilewcd(char* name, std::size_t size) {
    if (name[0] == '/' || name[0] == '~') return 0;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return 1;
    std::string full = cwd;
    if (full.empty() || full.back() != '/') full += '/';
    full += name;
    if (full.size() >= size) return 1;
    std::memcpy(name, full.c_str(), full.size() + 1);
    return 0;
}

}  // namespace talvo
