// Checks of names typed by the user.
#include "engine/lang/names.h"

#include <cstring>

#include "engine/output/output.h"

namespace talvo {

namespace {
// Accepts names of 1 to 32 ASCII letters, digits and underscores that do not start with a digit,
// and refuses others with 198.
bool namechar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

int chkname(const char* name, int report) {
    std::size_t n = std::strlen(name);
    bool ok = n >= 1 && n <= 32 && !(name[0] >= '0' && name[0] <= '9');
    for (std::size_t i = 0; ok && i < n; ++i) ok = namechar(static_cast<unsigned char>(name[i]));
    if (ok) return 0;
    if (report) {
        // The previous level is put back after the message, so a refusal does not change the
        // caller's output level.
        unsigned char old = c_outlev;
        c_outlev = 3;
        spout21(name);
        spout21(" invalid name\n");
        c_outlev = old;
    }
    return 198;
}

}  // namespace talvo
