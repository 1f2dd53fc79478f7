// The console's renderer of the results stream: writes the text it is handed
// to standard output.
#include "console/terminal_renderer.h"

#include <unistd.h>

#include <cerrno>

#include "engine/output/tml_stream.h"

namespace talvo {

int unixlblrenderer(void*, unsigned char* text, int len) {
    const unsigned char* p = text;
    std::size_t n = static_cast<std::size_t>(len);
    while (n > 0) {
        ssize_t w = write(1, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return 0;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

void bind_terminal_renderer(tmldf* stream) { tmlset_user(stream, unixlblrenderer, nullptr); }

}  // namespace talvo
