// The console's renderer of the results stream and its --more-- prompt.
#include "console/terminal_renderer.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

#include "console/terminal.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/startup.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {

renstatedf renstate;

namespace {

void send(const rendf& e) {
    if (e.len > 0) consout(reinterpret_cast<const char*>(e.seq), e.len);
}

// True when the font and class entry of attr is empty (or there is none).
bool fc_empty(int attr) {
    const int colour = attr & tmlattr_colour;
    const int font = (attr & tmlattr_font) >> 3;
    return colour < 1 || font > 2 || rendtab.fcmap[font][colour - 1].len == 0;
}

// True when rdrsetren(attr) would send no bytes: the attribute is current,
// or every entry it would send is empty (the default table).
bool ren_silent(int attr) {
    if (attr == renstate.current_ren) return true;
    if ((renstate.current_ul && rendtab.ulmap[0].len > 0) || rendtab.resetmap.len > 0) return false;
    return fc_empty(attr) && (!(attr & tmlattr_ul) || rendtab.ulmap[1].len == 0);
}

// One walk over the runs from the start column: each run's renditions, then
// its text through consout. Runs whose renditions send nothing go to consout
// together (consout_pieces keeps each piece's buffering).
void drawline(unsigned char* tpl, int code) {
    unsigned char* runs = tpl_runs(tpl);
    unsigned char* text = tpl_text(tpl);
    const int len = tpl_runs_textlen(runs);
    if (tpl_has_wide(runs)) tpl_make_ascii(runs, text);
    int col = renstate.lastlen == 0 || renstate.lastlen > len ? 0 : renstate.lastlen;
    const char* pending = reinterpret_cast<const char*>(text + col);
    int ends[tpl_maxruns + 1];
    int npieces = 0;
    const int n = tpl_nruns(runs);
    // With the underline and reset entries empty, only the font and class
    // entry decides whether a change of attribute sends anything.
    const bool plain = rendtab.ulmap[0].len == 0 && rendtab.ulmap[1].len == 0 && rendtab.resetmap.len == 0;
    for (int i = 0, start = runs[1]; i < n; ++i) {
        const int end = runs[3 + 2 * i];
        // Empty runs are skipped, as tpl_renpiece skips them.
        if (end > start && col >= start && col < end) {
            const int attr = runs[2 + 2 * i];
            if (attr != renstate.current_ren) {
                if (plain ? fc_empty(attr) : ren_silent(attr)) {
                    // What rdrsetren does when it sends nothing.
                    renstate.current_ren = attr;
                    renstate.current_ul = attr & tmlattr_ul;
                } else {
                    if (npieces > 0) consout_pieces(pending, ends, npieces, false);
                    pending = reinterpret_cast<const char*>(text + col);
                    npieces = 0;
                    rdrsetren(attr);
                }
            }
            ends[npieces++] = end - static_cast<int>(pending - reinterpret_cast<const char*>(text));
            col = end;
        }
        start = end;
    }
    consout_pieces(pending, ends, npieces, code == tmlrq_line);
    renstate.lastlen = code == tmlrq_line ? 0 : len;
}

long long now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

int unixlblrenderer(void*, unsigned char* tpl, int code) {
    switch (code) {
    case tmlrq_line:
        termsize_apply();
        if (tpl) drawline(tpl, code);
        return 0;
    case tmlrq_partial:
        if (tpl) drawline(tpl, code);
        return 0;
    case tmlrq_flush:
        consflushreal();
        return 0;
    case tmlrq_more:
        termsize_apply();
        return renlblmore();
    case tmlrq_newline:
        consouti("\n", 1);
        renstate.lastlen = 0;
        return 0;
    default:
        return 0;
    }
}

void bind_terminal_renderer(tmldf* stream) {
    tmlset_user(stream, unixlblrenderer, nullptr);
    outpage.sysmore_hook = renlblmore;
}

void rdrsetren(int attr) {
    if (attr == renstate.current_ren) return;
    renstate.current_ren = attr;
    if (renstate.current_ul) send(rendtab.ulmap[0]);
    send(rendtab.resetmap);
    const int colour = attr & tmlattr_colour;
    const int font = (attr & tmlattr_font) >> 3;
    // Colour 0 and font code 3 have no entry: they send only the reset.
    if (colour >= 1 && font <= 2) send(rendtab.fcmap[font][colour - 1]);
    if (attr & tmlattr_ul) send(rendtab.ulmap[1]);
    renstate.current_ul = attr & tmlattr_ul;
}

int renlblmore() {
    if (startup.nokbrd || outpage.moretime == 1) return 32;
    rdrsetren(tmlcol_link);
    consouti("--more--", 8);
    int key = keywait(outpage.moretime);
    consouti("\b\b\b\b\b\b\b\b", 8);
    consouti("        ", 8);
    consouti("\b\b\b\b\b\b\b\b", 8);
    return key;
}

int keywait(int seconds) {
    if (seconds <= 0 || kbhooks.kbbuffered()) return kbhooks.kbgetc();
    const long long deadline = now_ms() + 1000LL * seconds;
    for (;;) {
        const long long left = deadline - now_ms();
        if (left <= 0) return 0;
        pollfd p{0, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r > 0) return kbhooks.kbgetc();
        if (r == 0) return 0;
        if (errno != EINTR) return kbhooks.kbgetc();
        if (breakpending()) return 3;
    }
}

void makeabeep() {}

}  // namespace talvo
