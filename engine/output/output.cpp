// The output layer: the writers every command prints through (suppression by
// output level, colour chosen from the level, the break flag as answer),
// progress messages, the --more-- switches, and the console output buffers.
#include "engine/output/output.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/poll.h"
#include "engine/output/bytecopy.h"
#include "engine/output/talvo_write.h"
#include "engine/output/tml_stream.h"

namespace talvo {

outlevsdf outlevs;
outtextdf outtext;
outpagedf outpage;
outdiagdf outdiag;
consbufdf consbuf;

namespace {

inline int brk() { return breakcode(); }

enum class outmode { plain, markup, plain_keep_colour };

// The one routine under the writers.
int spout_any(const char* text, outmode m) {
    // Every writer lets the windows answer, also when its text is suppressed.
    smp_search_event(polling.poll_rate);
    if (outsuppressed() || !tmlstreams.tml_cur) return brk();
    if (m == outmode::plain) spout_setcoloroflev();
    const long n = static_cast<long>(std::strlen(text));
    if (n > 0) {
        if (m == outmode::markup) tmlsend(tmlstreams.tml_cur, text, n);
        else tmlsendraw(tmlstreams.tml_cur, text, n);
    }
    return brk();
}

bool entertaining() { return outlevs.s_outlev < 3 && (outdiag.entertainflg || outdiag.talvo_debug); }

}  // namespace

int spout21(const char* text) { return spout_any(text, outmode::plain); }
int spouttml(const char* text) { return spout_any(text, outmode::markup); }
int spoutcoloured(const tmlpiece* pieces, int n) {
    if (outsuppressed() || !tmlstreams.tml_cur) return brk();
    tmlsend_coloured(tmlstreams.tml_cur, pieces, n);
    return brk();
}
int spoutnotml(const char* text) { return spout_any(text, outmode::plain_keep_colour); }
int spout21o() { return spout21(outtext.outbuf); }

void spout_setcoloroflev() {
    if (outsuppressed() || outlevs.c_outlev >= 5 || !tmlstreams.tml_cur) return;
    static constexpr int colour[5] = {tmlcol_result, tmlcol_text, tmlcol_text, tmlcol_error, tmlcol_input};
    tmlcolorset(tmlstreams.tml_cur, colour[outlevs.c_outlev]);
}

int spoutvbar() {
    spout_setcoloroflev();
    return spouttml("{c |}");
}

int spoutdiv(int style) {
    spout_setcoloroflev();
    return spouttml(style == 1 ? ".-\n" : "{.-}\n");
}

int spouthi(int style, const char* text) {
    if (style > 1) {
        spouttml("{hilite:");
        spouttml(text);
        return spouttml("}");
    }
    spout21("^");
    spout21(text);
    return spout21("^");
}

int spoutch(int ch) {
    const char b[2] = {static_cast<char>(ch), '\0'};
    return (ch == ' ' || ch == '\n') ? spouttml(b) : spout21(b);
}

int newline() { return spoutch('\n'); }

int blnk() { return spout21(" "); }

int dupch(int ch, int n) {
    if (n < 1) return brk();
    if (n >= 510) {
        const char b[2] = {static_cast<char>(ch), '\0'};
        return dupstr(b, n);
    }
    char buf[510];
    std::memset(buf, ch, static_cast<std::size_t>(n));
    buf[n] = '\0';
    // Blanks go as markup so that no colour directive is sent for them.
    return ch == ' ' ? spouttml(buf) : spout21(buf);
}

int dupblnk(int n) { return dupch(' ', n); }

int dupstr(const char* text, int n) {
    for (int i = 0; i < n; ++i) spout21(text);
    return brk();
}

int spoutblnk(const char* text, int n) {
    spout21(text);
    return dupblnk(n);
}

int spout20(const char* text) {
    if (outsuppressed()) return 0;
    tmlmore_reset(tmlstreams.tml_cur);
    spout21(text);
    tmlmore_reset(tmlstreams.tml_cur);
    return brk();
}

int spoutfordo(const char* text) {
    if (outsuppressed()) return 0;
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 4;
    tmlmore_reset(tmlstreams.tml_cur);
    spout21(text);
    tmlmore_reset(tmlstreams.tml_cur);
    outlevs.c_outlev = old;
    return brk();
}

int spoutflush() {
    if (!outsuppressed()) tmlflush(tmlstreams.tml_cur);
    return brk();
}

int spoutsettmclweak() {
    if (!outsuppressed()) tmltmclsetweak(tmlstreams.tml_cur);
    return brk();
}

int spouterr(const char* text) {
    outlevs.c_outlev = 3;
    spoutsettmclweak();
    return spout21(text);
}

namespace {
// The progress text on the front end's status line (when it has one): a
// text, or none to show the working folder again.
void status_line(const char* msg) {
    if (auto* draw = frontend().drawstatus) draw(msg && *msg ? msg : nullptr);
}
}  // namespace

void entertain(const char* msg) {
    status_line(msg);
    if (!msg || !*msg || !entertaining()) return;
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    spout21(msg);
    newline();
    spoutflush();
    outlevs.c_outlev = old;
}

namespace {
// A progress line begun or continued: the message without a line end.
void progress_text(const char* msg) {
    if (!msg || !*msg || !entertaining()) return;
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    spout21(msg);
    spoutflush();
    outlevs.c_outlev = old;
}
}  // namespace

void entertainbegin(const char* msg) {
    if (msg && *msg) status_line(msg);
    progress_text(msg);
}

void entertaincont(const char* msg) {
    // The status line's text goes on with the message.
    if (msg && *msg && frontend().drawstatus && frontend().getcurstat) {
        char cur[kStatusTextSize] = {};
        frontend().getcurstat(cur);
        cur[kStatusTextSize - 1] = '\0';
        const std::string joined = (std::string(cur) + msg).substr(0, kStatusTextSize - 1);
        frontend().drawstatus(joined.c_str());
    }
    progress_text(msg);
}

void entertainend() {
    status_line(nullptr);
    if (!entertaining()) return;
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    newline();
    spoutflush();
    outlevs.c_outlev = old;
}

void sysmore() {
    if (outpage.moretime == 1) return;
    if (outpage.sysmore_hook) outpage.sysmore_hook();
}

void syssetmore(int state) {
    if (state != outpage.moretime) sysinitmore(state);
}

void sysinitmore(int state) {
    outpage.moretime = state;
    if (tmlstreams.tml_cur) tmlset_paging(tmlstreams.tml_cur, state != 1);
}

// Behind the 511-byte line buffer, output that does not go to a terminal
// gathers in a larger buffer written when it fills, when a tenth of a second
// has passed since the last write (so progress still shows), and at every
// real flush (each prompt, each read of the keyboard, before a child process
// and at exit). At a terminal every spill is written at once, as before.
namespace {

constexpr std::size_t kConsBig = std::size_t{64} << 10;
constexpr auto kConsAge = std::chrono::milliseconds(100);

struct consbigdf {
    std::vector<char> buf;
    std::chrono::steady_clock::time_point last{};
    int tty = -1;  // fd 1 is a terminal: 1, not: 0, not yet asked: -1
};
consbigdf consbig;

void consbig_write() {
    if (!consbig.buf.empty()) talvo_write(1, consbig.buf.data(), static_cast<int>(consbig.buf.size()));
    consbig.buf.clear();
    consbig.last = std::chrono::steady_clock::now();
}

// Moves the line buffer behind it; with age, writes what has gathered once
// it is older than kConsAge.
void consspill(bool age) {
    if (consbig.tty < 0) consbig.tty = isatty(1) ? 1 : 0;
    if (consbig.tty == 1) {
        if (consbuf.cbuflen > 0) talvo_write(1, consbuf.cbuf, consbuf.cbuflen);
        consbuf.cbuflen = 0;
        return;
    }
    if (consbuf.cbuflen > 0) {
        if (consbig.buf.size() + static_cast<std::size_t>(consbuf.cbuflen) > kConsBig) consbig_write();
        try {
            if (consbig.buf.capacity() < kConsBig) consbig.buf.reserve(kConsBig);
            consbig.buf.insert(consbig.buf.end(), consbuf.cbuf, consbuf.cbuf + consbuf.cbuflen);
        } catch (const std::bad_alloc&) {
            consbig_write();
            talvo_write(1, consbuf.cbuf, consbuf.cbuflen);
        }
        consbuf.cbuflen = 0;
    }
    if (age && std::chrono::steady_clock::now() - consbig.last >= kConsAge) consbig_write();
}

}  // namespace

void consout(const char* bytes, int len) {
    if (len <= 0) return;
    if (consbuf.cbuflen + len > 511) {
        consspill(true);
        if (len > 511) {
            consbig_write();
            talvo_write(1, bytes, len);
            return;
        }
    }
    copy_bytes(consbuf.cbuf + consbuf.cbuflen, bytes, static_cast<std::size_t>(len));
    consbuf.cbuflen += len;
}

void consout_pieces(const char* bytes, const int* ends, int n, bool eol) {
    const int total = (n > 0 ? ends[n - 1] : 0) + (eol ? 1 : 0);
    if (total > 0 && consbuf.cbuflen + total <= 511) {
        // All of it fits: no piece would write the buffer out.
        const int textlen = total - (eol ? 1 : 0);
        copy_bytes(consbuf.cbuf + consbuf.cbuflen, bytes, static_cast<std::size_t>(textlen));
        if (eol) consbuf.cbuf[consbuf.cbuflen + textlen] = '\n';
        consbuf.cbuflen += total;
        return;
    }
    for (int k = 0, from = 0; k < n; from = ends[k++]) consout(bytes + from, ends[k] - from);
    if (eol) consout("\n", 1);
}

void consouti(const char* bytes, int len) {
    if (len <= 0) return;
    consout(bytes, len);
    consflushreal();
}

void consflushreal() {
    consspill(false);
    consbig_write();
}

}  // namespace talvo
