// Error messages by return code: the few codes the engine raises so far.
#include "engine/output/errmsg.h"

#include "engine/output/output.h"

namespace talvo {

namespace {
struct errtext {
    int rc;
    const char* text;
};
constexpr errtext kTexts[] = {
    {198, "invalid syntax"},
    {199, "unrecognized command"},
    {909, "op. sys. refuses to provide memory"},
};
}  // namespace

int error(int rc) {
    if (rc == 0 || rc == 1) return rc;
    for (const auto& e : kTexts) {
        if (e.rc == rc) {
            unsigned char old = c_outlev;
            c_outlev = 3;
            spout21(e.text);
            newline();
            c_outlev = old;
            break;
        }
    }
    if (rc == 7197 || rc == 7198) return 198;
    return rc;
}

}  // namespace talvo
