// Console line input: the prompt, the keyboard's bytes (end of input ends
// the program), one line from the keyboard or the do-file, the console's "#"
// lines, and the front-end hooks the console installs in the engine.
#include "console/console_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/batch.h"
#include "console/line_editor.h"
#include "console/terminal.h"
#include "console/terminal_renderer.h"
#include "engine/core/base/builtin_row.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/secrets.h"
#include "engine/core/cmdloop.h"
#include "engine/core/dofile.h"
#include "engine/core/review.h"
#include "engine/core/startup.h"
#include "engine/output/logs.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {

promptdf consprompt;

namespace {

// Buffered reader over descriptor 0.
char inbuf[65536];
std::size_t inpos = 0, inlen = 0;

int stdin_is_terminal() { return qfd(0) == 1 ? 1 : 0; }

int inbuffered() { return inpos < inlen ? 1 : 0; }

// One logical line of the running do-file, under the #delimit state.
int rddofile_line(char* buf, int length) {
    if (!pgmrun.dofilep) {
        buf[0] = '\0';
        pgmrun.doeof = 1;
        return 0;
    }
    return rddofile(buf, static_cast<dofdf*>(pgmrun.dofilep), length, pgmrun.delimit, &pgmrun.doeof);
}

const char* skipblanks(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

// The next blank-delimited word of p; p moves past it.
std::string nextword(const char*& p) {
    p = skipblanks(p);
    const char* s = p;
    while (*p != '\0' && *p != ' ') ++p;
    return std::string(s, p);
}

}  // namespace

int eofgetc() {
    for (;;) {
        if (inpos < inlen) return static_cast<unsigned char>(inbuf[inpos++]);
        termsize_apply();
        ssize_t n = read(0, inbuf, sizeof inbuf);
        if (n > 0) {
            inpos = 0;
            inlen = static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (breakpending()) return 3;
            if (termsize_apply()) continue;
            if (breakflags.stopflag_val.load(std::memory_order_relaxed) == 0) return ' ';
            continue;
        }
        end_of_input();
    }
}

void prompt(int nl) {
    if (outsuppressed()) return;
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 4;
    if (nl) newline();
    if (tmlstreams.tml_cur) {
        tmlmore_reset(tmlstreams.tml_cur);
        tmlpromptset(tmlstreams.tml_cur);
    }
    spoutnotml(consprompt.tv_inp_prompt);
    spoutflush();
    outlevs.c_outlev = old;
}

int getcons(int length, int fromdo, int nlprompt) {
    prompt(nlprompt && curcmd.console[0] != '\0');
    if (fromdo) return rddofile_line(curcmd.console, length);
    return cs_edit(curcmd.console, length);
}

int setstr(const char* line, int fromdo, int passhash) {
    const char* p = skipblanks(line);
    if (*p == '#') ++p;
    const std::string word = nextword(p);
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 2;
    if (fromdo && cmdcmp(word.c_str(), "delimit", 1)) {
        pgmrun.delimit = nextword(p) == "cr" ? 0 : 1;
        spout21("delimiter now ");
        spout21(pgmrun.delimit == 0 ? "cr\n" : ";\n");
    } else if (cmdcmp(word.c_str(), "review", 1)) {
        // The listing recalls lines into console, where the arguments are.
        const std::string args(p);
        revlist_text(args.c_str());
    } else if (passhash) {
        outlevs.c_outlev = old;
        return 0;
    } else {
        outlevs.c_outlev = 3;
        spout21("Unknown #command\n");
    }
    outlevs.c_outlev = old;
    return 1;
}

int readcons(int length, int fromdo, int passhash, int nlprompt) {
    const unsigned char old = outlevs.c_outlev;
    const int dofile = pgmrun.dofilep != nullptr && fromdo ? 1 : 0;
    outlevs.c_outlev = dofile ? 2 : 4;
    termsize_apply();
    const int n = finish_line(getcons, getcons(length, dofile, nlprompt), length, dofile, passhash, nlprompt);
    outlevs.c_outlev = old;
    if (!dofile && n > 0) rollin(curcmd.console);
    consflushreal();
    return n;
}

int finish_line(int (*getline)(int, int, int), int n, int length, int dofile, int passhash, int nlprompt) {
    // A line that did not fit is refused whole: not logged, not recalled.
    if (!dofile && n != kLineTooLong) cmdlog_write(hide_secrets(curcmd.console).c_str());
    while (n != kLineTooLong && *skipblanks(curcmd.console) == '#') {
        if (!setstr(curcmd.console, dofile, passhash)) break;
        n = getline(length, dofile, nlprompt);
    }
    if (n == kLineTooLong || n < 1) {
        curcmd.console[0] = '\0';
        return n == kLineTooLong ? kLineTooLong : 0;
    }
    while (n > 0 && curcmd.console[n - 1] == ' ') curcmd.console[--n] = '\0';
    return n;
}

void install_console_frontend() {
    auto& fe = frontend();
    fe.readcons = readcons;
    fe.stdin_is_terminal = stdin_is_terminal;
    fe.bind_results = bind_terminal_renderer;
    fe.qterm0 = qterm0;
    fe.tinit = tinit;
    fe.qterm = qterm;
    fe.tstop = tstop;
    fe.setrendition = setrendition;
    fe.settalvoterm = settalvoterm;
    fe.setinkey = setinkey;
    fe.setoutkey = setoutkey;
    fe.setprompt = [](const char* text) {
        const char* old = consprompt.tv_inp_prompt;
        consprompt.tv_inp_prompt = text;
        return old;
    };
    fe.beep = makeabeep;
    kbhooks.kbgetc = eofgetc;
    kbhooks.kbbuffered = inbuffered;
    install_batch_frontend();
}

}  // namespace talvo
