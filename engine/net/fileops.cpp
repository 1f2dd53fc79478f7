// File-name arguments and renaming by linking (see fileops.h).
#include "engine/net/fileops.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/base/pathlayer.h"
#include "engine/net/net_site.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

int fnamecpy(char* out, const char* token) {
    // The quote goes before the length is taken, so it does not count toward the 498 characters,
    // which with the null fill the 499 bytes out must have.
    if (token[0] == '"') ++token;
    const std::size_t n = std::strlen(token);
    if (n == 0 || n > 498) {
        if (!netstate.isnetorado) return error(198);
        const std::string t = token;
        // Here n is 0 or at least 499, so n - 15 cannot wrap; a long name shows as 19 characters,
        // "..." and its last 15.
        const std::string shown = n == 0 ? "<nothing>" : t.substr(0, 19) + "..." + t.substr(n - 15);
        return errmsgline("The file or URL specified, " + shown + ", is invalid", 198);
    }
    std::memcpy(out, token, n + 1);
    return 0;
}

int renamefile(const char* oldpath, const char* newpath, int replace, int report) {
    const std::string from = talvo2applefn(oldpath);
    const std::string to = talvo2applefn(newpath);
    if (replace) ::unlink(to.c_str());
    // link() fails when the new name exists, which is what protects a file without replace; it
    // also fails across file systems.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (report) {
        spouterrat("could not rename ", oldpath, " to ", newpath, "\n");
    }
    return 699;
}

}  // namespace talvo
