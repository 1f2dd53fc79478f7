// Console line input: shows the prompt, reads one line from standard input
// and echoes it after the prompt; end of input ends the program.
#include "console/console_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/terminal_renderer.h"
#include "engine/core/frontend.h"
#include "engine/core/interp.h"
#include "engine/core/startup.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {

namespace {

// Buffered reader over descriptor 0.
char inbuf[65536];
std::size_t inpos = 0, inlen = 0;

// One byte of standard input; end of input ends the program.
int eofgetc() {
    for (;;) {
        if (inpos < inlen) return static_cast<unsigned char>(inbuf[inpos++]);
        ssize_t n = read(0, inbuf, sizeof inbuf);
        if (n > 0) {
            inpos = 0;
            inlen = static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (breakpending()) return 3;
            if (stopflag_val.load(std::memory_order_relaxed) == 0) return ' ';
            continue;
        }
        end_of_input();
    }
}

void prompt(int nl) {
    if (4 < s_outlev) return;
    unsigned char old = c_outlev;
    c_outlev = 4;
    if (nl) newline();
    spout21(". ");
    spoutflush();
    c_outlev = old;
}

int stdin_is_terminal() {
    struct stat st;
    return fstat(0, &st) == 0 && S_ISCHR(st.st_mode) ? 1 : 0;
}

}  // namespace

int readcons(int length, int /*fromdo*/, int /*passhash*/, int nlprompt) {
    unsigned char old = c_outlev;
    c_outlev = 4;
    prompt(nlprompt && console[0] != '\0');
    int n = 0;
    for (;;) {
        int c = eofgetc();
        if (c == '\n') break;
        if (c == '\r') continue;
        if (c == '\t') c = ' ';
        if (n < length - 1) console[n++] = static_cast<char>(c);
    }
    console[n] = '\0';
    spout21(console);
    spout21("\n");
    c_outlev = old;
    while (n > 0 && console[n - 1] == ' ') console[--n] = '\0';
    return n;
}

void install_console_frontend() {
    auto& fe = frontend();
    fe.readcons = readcons;
    fe.stdin_is_terminal = stdin_is_terminal;
    fe.bind_results = bind_terminal_renderer;
}

}  // namespace talvo
