// The Results renderer: stores the packaged lines of the results stream in
// the scroll-back, keeps the view following the output (redrawn at most every
// 0.05 s once it runs past the window), pauses at --more--; the redirection
// of engine output into a Viewer; link and log status texts; the scroll-back
// size preference.
#include "gui/textwin/renderer.h"

#include <cstdio>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/prefs.h"
#include "engine/core/cmdloop.h"
#include "engine/core/startup.h"
#include "engine/lang/parser.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/textview.h"

namespace talvo::gui::textwin {

// Engine output reaches a window's buffer through one callback, wi_renderer, which adds or
// rewrites the last line, moves the top line and either redraws a row or leaves the drawing to a
// timer. A pause request goes on to wi_morewait, which blocks in the keywait service. asopen
// points the current stream at another window through the same callback, and asclose must follow
// to put back the engine state kept in wirender. The services below may be null, so calls through
// them are tested first.
wiservicesdf wiservices;

namespace {

// The state of the pause and of the redirection into a Viewer.
struct wirenderdf {
    // Set only around the keywait call, so a pause request arriving during that wait returns at
    // once instead of nesting a second wait.
    unsigned char talvo_waiting = 0;  // a --more-- pause is waiting for its key
    // asopen's saved state.
    unsigned char asopened = 0;
    tmldf* asstream = nullptr;
    tmldf* savedcur = nullptr;
    unsigned char saved_s_outlev = 0, saved_c_outlev = 0;
    int savedbreak = 0;
    std::uint32_t savedstop = 0;
    // Its size sets the copy length in both directions, so usingfile.filesp must hold at least
    // this many bytes.
    char savedfilesp[499] = {};
};
wirenderdf wirender;

// The first call creates the timer; later calls, while it exists, only count. Three calls in a row
// leave one timer and pendlines raised by 2, and a nonzero pendlines keeps wi_renderer from
// redrawing single rows directly.
void arm_scrolltimer(wininfodf* wi) {
    if (wi->scrolltimer) {
        ++wi->pendlines;
        return;
    }
    // The timer is owned by the record whose raw pointer it captures. The view is looked up when
    // the timer fires, since it may be gone by then.
    wi->scrolltimer = std::make_unique<tvkit::timer>(50.0, false, [wi] {
        if (wi->view) wi->view->scrollCheck();
        else wi_end_scrolltimer(wi);
    });
}

}  // namespace

int wi_renderer(void* user, unsigned char* tpl, int code) {
    auto* wi = static_cast<wininfodf*>(user);
    if (code == tmlrq_window) {
        wi->follow = 1;
        return 0;
    }
    // A window of wintype 1 does not pause: it gets the answer wi_morewait gives when it declines
    // to wait, and the pause line is not stored.
    if (code == tmlrq_more && wi->wintype == 1) return 32;
    if (code != tmlrq_line && code != tmlrq_partial && code != tmlrq_more) return 0;
    if (!tpl) return 0;
    const int len = tpl_total(tpl);
    // linedone tells whether the last stored line is finished. A partial "ab" followed by the full
    // line "abcd" is added once and then replaced, leaving one line; a pause line is likewise
    // overwritten by the next output.
    if (wi->linedone) {
        // Tested before the line is added, hence the + 1: with nrows 25 and base 0, the 26th line
        // is the first to arm the timer.
        if (wi->follow && wi->nlines + 1 - wi_base(wi) > wi->nrows) arm_scrolltimer(wi);
        const int n = wi->useib ? (wi->ib ? infbufadd(wi->ib, tpl, len) : 0) : (wi->cb ? circbufadd(wi->cb, tpl, len) : 0);
        if (n > 0) wi->nlines = n;
    } else {
        const int n = wi->useib ? (wi->ib ? infbufrepl(wi->ib, tpl, len) : 0) : (wi->cb ? circbufrepl(wi->cb, tpl, len) : 0);
        if (n > 0) wi->nlines = n;
    }
    wi->linedone = code == tmlrq_line;
    const int base = wi_base(wi);
    if (wi->follow) wi->topline = wi->nlines - wi->nrows;
    // While the output is shorter than the window the subtraction goes negative: 10 lines in 25
    // rows give -15, raised here to the base. It also moves up a window that isn't following once
    // its top line has dropped out of the buffer.
    if (wi->topline < base) wi->topline = base;
    if (wi->follow) {
        if (wi->pendlines == 0 && wi->nlines <= wi->nrows) {
            if (wi->view) {
                const tvkit::rect v = wi->view->visibleRect();
                wi->view->setNeedsDisplayInRect(
                    {v.x, double(wi->lineheight * (wi->nlines - base - 1)), v.w, double(wi->lineheight)});
                wi->view->rehover();  // the row under the mouse may hold a link now
            }
        } else if (!wi->scrolltimer) {
            // A partial line, a pause, or a line completed in place (a
            // command's echo after its prompt) is shown now, not only when
            // more output follows.
            arm_scrolltimer(wi);
        }
    }
    smp_search_event(polling.poll_rate);
    return code == tmlrq_more ? wi_morewait() : 0;
}

int wi_morewait() {
    const bool commandtext = wiservices.len_command_text && wiservices.len_command_text() > 0;
    const bool keys = wiservices.keys_waiting && wiservices.keys_waiting();
    // Any of these conditions skips the pause and returns 32 immediately. The keywait test also
    // guards the unchecked call further down.
    if (wirender.talvo_waiting || outpage.moretime == 1 || startup.nokbrd || keys || commandtext ||
        polling.sstate == 1 || polling.sstate == 3 || !wiservices.keywait)
        return 32;
    if (wiservices.update_title_bar) wiservices.update_title_bar(1);
    // The pause shows the output above it: the view catches up first.
    wininfodf& r = textwins.wins[0];
    if (r.view) r.view->scrollCheck();
    if (wiservices.enable_more) wiservices.enable_more(true);
    wirender.talvo_waiting = 1;
    const int key = wiservices.keywait(0);
    wirender.talvo_waiting = 0;
    if (wiservices.enable_more) wiservices.enable_more(false);
    return key;
}

int aspoutrenderer(void* wi, unsigned char* tpl, int code) { return wi_renderer(wi, tpl, code); }

int asopen(wininfodf* wi, int width, int /*ignored*/) {
    // wirender has room for one saved state, so a second open is refused with 1 rather than
    // overwriting the first.
    if (wirender.asopened) return 1;
    wirender.savedcur = tmlstreams.tml_cur;
    wirender.saved_s_outlev = outlevs.s_outlev;
    wirender.saved_c_outlev = outlevs.c_outlev;
    wirender.savedbreak = breakflags.stopflag_val.load(std::memory_order_relaxed) != 0;
    wirender.savedstop = breakflags.stopflag.load(std::memory_order_relaxed);
    std::memcpy(wirender.savedfilesp, usingfile.filesp, sizeof wirender.savedfilesp);
    tmldf* s = tmlopen();
    // Failure here leaves asopened at 0, so a later asclose does nothing.
    if (!s) return 1;
    tmlset_user(s, aspoutrenderer, wi);
    s->charmode = 1;
    tmlstreams.tml_cur = s;
    tmlset_maxwidth(s, width);
    outlevs.s_outlev = 0;
    outlevs.c_outlev = 1;
    setbreak(0);
    breakflags.stopflag.store(0, std::memory_order_relaxed);
    breakflags.altstopflag.store(0, std::memory_order_relaxed);
    wirender.asstream = s;
    spouttml("{txt}");
    wirender.asopened = 1;
    return 0;
}

// Does nothing unless asopen succeeded, so it may be called after a failed open.
void asclose() {
    if (!wirender.asopened) return;
    tmlclose(wirender.asstream);
    wirender.asstream = nullptr;
    tmlstreams.tml_cur = wirender.savedcur;
    std::memcpy(usingfile.filesp, wirender.savedfilesp, sizeof wirender.savedfilesp);
    outlevs.s_outlev = wirender.saved_s_outlev;
    outlevs.c_outlev = wirender.saved_c_outlev;
    breakflags.stopflag.store(0, std::memory_order_relaxed);
    breakflags.altstopflag.store(0, std::memory_order_relaxed);
    setbreak(wirender.savedbreak);
    // Stored after setbreak, so the saved value stands whatever that call does to the flag.
    breakflags.stopflag.store(wirender.savedstop, std::memory_order_relaxed);
    wirender.asopened = 0;
}

std::string wi_statustext(const char* text, int kind) {
    static const struct {
        int kind;
        const char* fmt;
    } table[] = {
        {-1, ""},
        {1, "dialog (ado search)"},
        {2, "dialog (command)"},
        {3, "dialog (net search)"},
        {4, "dialog (net from)"},
        {5, "dialog (search)"},
        {6, "dialog (update from)"},
        {7, "dialog (view)"},
        {8, "clear --more-- condition"},
        {10, "adorm %s"},
        {11, "back"},
        {12, "help %s"},
        {14, "search %s"},
        {15, "net %s"},
        {16, "ado %s"},
        {17, "update %s"},
        {18, "rnethelp %s"},
        {19, "view %s"},
        {20, "news"},
        {25, "dialog %s"},
        {26, "dialog (Internet Preferences)"},
    };
    // Null text counts as empty. Kind 12 with "regress" gives "help regress"; kind 11 ignores the
    // text; a kind not in the table, such as 9, returns the text unchanged.
    const std::string t = text ? text : "";
    for (const auto& e : table) {
        if (e.kind != kind) continue;
        std::string s = e.fmt;
        if (const auto at = s.find("%s"); at != std::string::npos) s.replace(at, 2, t);
        return s;
    }
    return t;
}

void wi_setstatwintext(wininfodf* wi, const char* text, int kind, int field) {
    const std::string s = field == 0 ? wi_statustext(text, kind) : std::string(text ? text : "");
    if (!wi || !wi->hasview || !wi->view) return;
    // Wintype 1 uses position 0 alone; other windows take 1 or 2 as given and anything else as 0.
    // Field 5 therefore lands in position 0, but with its text unformatted, as only field 0 goes
    // through the kind table.
    const int pos = wi->wintype == 1 ? 0 : (field == 1 || field == 2 ? field : 0);
    if (wi->view->status(pos) != s) wi->view->setStatusCString(s.c_str(), pos);
}

void wi_save_scrollbufsize(const char* section) {
    char v[32];
    std::snprintf(v, sizeof v, "%d", textwins.scrollbufsize);
    prefsave(preffiles.prefH, section, "scrollbufsize", v);
}

void wi_load_scrollbufsize(const char* section) {
    char v[kPrefMaxValue + 1];
    prefget(preffiles.prefH, section, "scrollbufsize", "", v, sizeof v);
    // An empty value keeps the current size, unlike an unusable one, which resets it.
    if (v[0] == '\0') return;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    // Both limits are accepted: "10000" is kept, while "9999" or text without a leading number
    // gives 32000.
    textwins.scrollbufsize = (end == v || n < 10000 || n > 500000) ? 32000 : static_cast<std::int32_t>(n);
}

// The stream keeps a pointer to record 0, the same record whose view wi_morewait brings up to date
// before a pause.
void bind_results_renderer(tmldf* stream) { tmlset_user(stream, wi_renderer, &textwins.wins[0]); }

}  // namespace talvo::gui::textwin
