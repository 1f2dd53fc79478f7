// Output-road throughput: 10^6 lines of 60 characters written with spout21
// and newline into the results stream, whose renderer writes each line to
// descriptor 1 (redirected to /dev/null) through an output buffer, with one
// text log. Prints the elapsed seconds and the lines per second.
// usage: output_bench [-b] [lines] [log file]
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
        if (code == talvo::tmlrq_line) out("\n", 1);
    } else if (code == talvo::tmlrq_flush) {
        if (big) bigflush();
        else talvo::consflushreal();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int a = 1;
    if (argc > 1 && std::strcmp(argv[1], "-b") == 0) {
        big = true;
        ++a;
    }
    const long n = argc > a ? std::atol(argv[a]) : 1000000;
    const std::string logname = argc > a + 1 ? argv[a + 1] : "/tmp/talvo_output_bench.log";
    const int logfd = ::open(logname.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nullfd = ::open("/dev/null", O_WRONLY);
    if (logfd < 0 || nullfd < 0) {
        std::perror("output_bench");
        return 1;
    }
    const int out = ::dup(1);
    ::dup2(nullfd, 1);

    talvo::tml_reswin = talvo::tmlopen();
    talvo::tml_cur = talvo::tml_reswin;
    talvo::tmlset_user(talvo::tml_reswin, devnull_renderer, nullptr);
    talvo::tmlset_log_output(talvo::tml_reswin, logfd, 1);
    talvo::c_outlev = 0;
    const char* line = "The quick brown fox jumps over the lazy dog; 0123456789 abcd";  // 60

    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        talvo::spout21(line);
        talvo::newline();
    }
    talvo::spoutflush();
    const auto t1 = std::chrono::steady_clock::now();

    talvo::tmlset_log_output(talvo::tml_reswin, logfd, 2);
    talvo::tmlclose(talvo::tml_reswin);
    ::dup2(out, 1);
    ::close(out);
    ::close(nullfd);
    ::close(logfd);
    const double secs = std::chrono::duration<double>(t1 - t0).count();
    std::printf("%.6f %.0f\n", secs, static_cast<double>(n) / secs);
    return 0;
}
