// Output-road throughput. Lines of 60 characters written with spout21 and
// newline into the results stream, whose renderer writes each line to
// descriptor 1 (redirected to /dev/null) through an output buffer, with one
// text log and, with -m, a markup log as well; or, with -p, help paragraphs
// ("{pstd}" and about four lines of words) set at width 79. Prints the
// elapsed seconds and the lines per second (-p: the seconds, the non-empty
// output lines and the lines per second).
// usage: output_bench [-b] [-m markup log] [lines] [text log]
//        output_bench [-b] -p [paragraphs] [text log]
//        output_bench -t        (prints the paragraph's text)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace {

// The renderer's output buffer: the console's 511-byte buffer (consout), or
// with -b a buffer of 8192 bytes like that of python3's file objects.
bool big = false;
char bigbuf[8192];
int biglen = 0;
long drawn = 0;  // non-empty complete lines the renderer drew

void bigflush() {
    if (biglen > 0 && ::write(1, bigbuf, static_cast<std::size_t>(biglen)) < 0) std::perror("write");
    biglen = 0;
}

void out(const char* p, int n) {
    if (!big) {
        talvo::consout(p, n);
        return;
    }
    if (biglen + n > static_cast<int>(sizeof bigbuf)) bigflush();
    std::memcpy(bigbuf + biglen, p, static_cast<std::size_t>(n));
    biglen += n;
}

// Draws a packaged line the way the console does: each run's text through
// the output buffer, a line end for a complete line, and the buffer written
// out at a flush.
int devnull_renderer(void*, unsigned char* tpl, int code) {
    if (code == talvo::tmlrq_line || code == talvo::tmlrq_partial) {
        const unsigned char* runs = talvo::tpl_runs(tpl);
        const char* text = reinterpret_cast<const char*>(talvo::tpl_text(tpl));
        int attr = 0;
        for (int c = 0, e; (e = talvo::tpl_renpiece(runs, c, &attr)) != 0; c = e) out(text + c, e - c);
        if (code == talvo::tmlrq_line) {
            out("\n", 1);
            if (talvo::tpl_textlen(tpl) > 0) ++drawn;
        }
    } else if (code == talvo::tmlrq_flush) {
        if (big) bigflush();
        else talvo::consflushreal();
    }
    return 0;
}

// A help paragraph of about four lines at width 79.
const char* const para_text =
    "The command lists the values of the variables named, one observation to a line, "
    "for the observations that satisfy the condition given; with no variables named, "
    "every variable of the data in memory is listed. Strings wider than the column "
    "are abbreviated, and the option that widens the columns shows them whole.";

int open_log(const char* name) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::perror(name);
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    int a = 1;
    bool paras = false;
    const char* mlogname = nullptr;
    for (; a < argc && argv[a][0] == '-' && argv[a][1] != '\0'; ++a) {
        if (std::strcmp(argv[a], "-b") == 0) big = true;
        else if (std::strcmp(argv[a], "-p") == 0) paras = true;
        else if (std::strcmp(argv[a], "-t") == 0) {
            std::printf("%s\n", para_text);
            return 0;
        }
        else if (std::strcmp(argv[a], "-m") == 0 && a + 1 < argc) mlogname = argv[++a];
        else {
            std::fprintf(stderr, "usage: output_bench [-b] [-p | -m markup log] [count] [text log] | -t\n");
            return 2;
        }
    }
    const long n = argc > a ? std::atol(argv[a]) : (paras ? 100000 : 1000000);
    const char* logname = argc > a + 1 ? argv[a + 1] : (paras ? nullptr : "/tmp/talvo_output_bench.log");
    const int logfd = logname ? open_log(logname) : -1;
    const int mlogfd = mlogname ? open_log(mlogname) : -1;
    const int nullfd = ::open("/dev/null", O_WRONLY);
    if ((logname && logfd < 0) || (mlogname && mlogfd < 0) || nullfd < 0) {
        std::perror("output_bench");
        return 1;
    }
    const int out = ::dup(1);
    ::dup2(nullfd, 1);

    talvo::tmlstreams.tml_reswin = talvo::tmlopen();
    talvo::tmlstreams.tml_cur = talvo::tmlstreams.tml_reswin;
    talvo::tmlset_user(talvo::tmlstreams.tml_reswin, devnull_renderer, nullptr);
    talvo::tmlset_maxwidth(talvo::tmlstreams.tml_reswin, 79);
    if (logfd >= 0) talvo::tmlset_log_output(talvo::tmlstreams.tml_reswin, logfd, 1);
    if (mlogfd >= 0) talvo::tmlset_log_input(talvo::tmlstreams.tml_reswin, mlogfd, 1);
    talvo::outlevs.c_outlev = 0;
    const char* line = "The quick brown fox jumps over the lazy dog; 0123456789 abcd";  // 60
    const std::string para = std::string(para_text) + "\n";

    const auto t0 = std::chrono::steady_clock::now();
    if (paras) {
        // Each paragraph as a help file is typed, line by line: the directive,
        // its text, then the blank line that ends it.
        for (long i = 0; i < n; ++i) {
            talvo::spouttml("{pstd}\n");
            talvo::spouttml(para.c_str());
            talvo::newline();
        }
    } else {
        for (long i = 0; i < n; ++i) {
            talvo::spout21(line);
            talvo::newline();
        }
    }
    talvo::spoutflush();
    const auto t1 = std::chrono::steady_clock::now();

    if (mlogfd >= 0) talvo::tmlset_log_input(talvo::tmlstreams.tml_reswin, mlogfd, 2);
    if (logfd >= 0) talvo::tmlset_log_output(talvo::tmlstreams.tml_reswin, logfd, 2);
    talvo::tmlclose(talvo::tmlstreams.tml_reswin);
    ::dup2(out, 1);
    ::close(out);
    ::close(nullfd);
    if (logfd >= 0) ::close(logfd);
    if (mlogfd >= 0) ::close(mlogfd);
    const double secs = std::chrono::duration<double>(t1 - t0).count();
    if (paras) std::printf("%.6f %ld %.0f\n", secs, drawn, static_cast<double>(drawn) / secs);
    else std::printf("%.6f %.0f\n", secs, static_cast<double>(n) / secs);
    return 0;
}
