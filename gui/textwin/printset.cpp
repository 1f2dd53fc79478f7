// The printer record of the text windows: initial values, colour schemes and
// their preference storage, the entry points of a print job, the printing
// translators' records, wi_print, and the install function of text printing.
#include "gui/textwin/printset.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/frontend.h"
#include "engine/core/base/prefs.h"
#include "engine/output/errmsg.h"
#include "gui/base/basehooks.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/printpanel.h"
#include "gui/textwin/printview.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/schemes.h"
#include "gui/textwin/wininfo.h"

namespace talvo::gui::textwin {

// Builds printer records, keeps their colours in the preference file and starts the print jobs. A
// record is first filled by wip_init_schemes, then wip_default_colors or wip_open_colors picks a
// scheme and copies it into the pens that drawing reads. wip_print_work and wip_print_work2 refuse
// to start while another job runs, write the colours of a given record back to the preferences and
// hand over to TVWinInfoPrintView. The running flag and the translators' records live in the one
// static object returned here, so they last between commands.
textprintdf& textprint() {
    static textprintdf t;
    return t;
}

// Takes the account's full-name field up to its first comma, so "Lab User,Room 5" gives "Lab
// User", and falls back to the login name when that part is empty. With no account entry the
// result is an empty string.
void get_username(char* buf, std::size_t size) {
    if (size == 0) return;
    std::string name;
    if (const passwd* pw = getpwuid(getuid())) {
        if (pw->pw_gecos) name = std::string(pw->pw_gecos).substr(0, std::string(pw->pw_gecos).find(','));
        if (name.empty() && pw->pw_name) name = pw->pw_name;
    }
    // The smaller of the buffer size and 256 limits the write, terminator included, so a long name
    // is cut to fit the header field.
    std::snprintf(buf, std::min<std::size_t>(size, 256), "%s", name.c_str());
}

// Rewrites all eight pens of one scheme in the record's scheme table and leaves wip->pens alone;
// wip_copyscheme must follow before the change shows in print. A scheme outside 0 to 3 is ignored.
void wip_init_ascheme(wiprinterdf* wip, int scheme) {
    if (scheme < 0 || scheme >= kPrnSchemes) return;
    // The custom schemes start as copies of the fixed ones: 2 begins with the monochrome pens and
    // 3 with the colour pens, until stored preferences replace them.
    const bool colour = scheme == 1 || scheme == 3;
    struct pen {
        int r, g, b;
        bool bold, ul;
    };
    // Pens 0..7 of the monochrome (0, 2) and colour (1, 3) schemes.
    static constexpr pen mono[kPrnPens] = {{255, 255, 255, false, false}, {0, 0, 0, true, false},
                                           {0, 0, 0, false, false},       {0, 0, 0, false, false},
                                           {0, 0, 0, true, false},        {0, 0, 0, false, false},
                                           {0, 0, 0, false, true},        {0, 0, 0, true, false}};
    static constexpr pen col[kPrnPens] = {{255, 255, 255, false, false}, {0, 0, 0, true, false},
                                          {0, 0, 0, false, false},       {0, 255, 255, false, false},
                                          {255, 0, 0, true, false},      {0, 0, 0, false, false},
                                          {0, 0, 255, false, true},      {0, 0, 0, true, false}};
    for (int k = 0; k < kPrnPens; ++k) {
        const pen& p = colour ? col[k] : mono[k];
        winschemedf& s = wip->schemes[scheme][k];
        s.pred = static_cast<std::uint32_t>(p.r);
        s.pgreen = static_cast<std::uint32_t>(p.g);
        s.pblue = static_cast<std::uint32_t>(p.b);
        s.thick = 1;
        s.bold = p.bold ? 1 : 0;
        s.ul = p.ul ? 1 : 0;
    }
}

// Fills the scheme table but not the active pens, so each caller here goes on to
// wip_default_colors. The user text is cleared with the other header texts and then set from the
// account.
void wip_init_schemes(wiprinterdf* wip) {
    // This name is the preference section used by the load and save functions below, so it has to
    // be set before any of them runs.
    std::snprintf(wip->prefsname, sizeof wip->prefsname, "%s", "tmclprn");
    wip->lmargin = wip->tmargin = wip->rmargin = wip->bmargin = 1.0;
    prinhdrdf& h = wip->pinfo.hdr;
    h.header[0] = h.project[0] = h.user[0] = '\0';
    get_username(h.user, sizeof h.user);
    wip->dologo = wip->doheader = wip->dolines = 1;
    for (int s = 0; s < kPrnSchemes; ++s) wip_init_ascheme(wip, s);
}

void wip_load_acolor(wiprinterdf* wip, int pen) {
    if (pen >= 0 && pen < kPrnPens) wi_load_acolor(*wip, pen);
}

void wip_load_colors(wiprinterdf* wip) {
    for (int k = 0; k < kPrnPens; ++k) wip_load_acolor(wip, k);
}

// Makes the chosen scheme the active one by copying its eight pens and then loading their colours.
// An out-of-range schemetype is reset to 0 first, because it indexes the scheme table.
void wip_copyscheme(wiprinterdf* wip) {
    if (wip->schemetype < 0 || wip->schemetype >= kPrnSchemes) wip->schemetype = 0;
    wi_scheme_to_pens(wip->pens, wip->schemes[wip->schemetype]);
    wip_load_colors(wip);
}

void wip_default_colors(wiprinterdf* wip) {
    wip->schemetype = 0;
    wip_copyscheme(wip);
}

// The custom schemes 2 and 3 live in the sections "<prefsname>_1" and
// "<prefsname>_2", the layout of the window schemes' custom sections.
void wip_openschemeprefs(wiprinterdf* wip, int scheme) {
    if (scheme >= 2 && scheme < kPrnSchemes) wi_read_scheme_prefs(wip->prefsname, scheme + 1, wip->schemes[scheme]);
}

void wip_saveschemeprefs(wiprinterdf* wip, int scheme) {
    if (scheme >= 2 && scheme < kPrnSchemes) wi_write_scheme_prefs(wip->prefsname, scheme + 1, wip->schemes[scheme]);
}

// Restores the scheme choice and both custom schemes. INT_MIN stands for a missing entry; that, or
// a stored value such as 7, falls back to scheme 0.
void wip_open_colors(wiprinterdf* wip) {
    constexpr int kNone = INT_MIN;
    const int s = prefgetnint(wip->prefsname, "schemetype", kNone);
    if (s == kNone || s < 0 || s >= kPrnSchemes)
        wip_default_colors(wip);
    else
        wip->schemetype = s;
    // The custom pens are read before the final copy, so that with schemetype 2 or 3 the active
    // pens come from the stored scheme and not from its initial values.
    wip_openschemeprefs(wip, 2);
    wip_openschemeprefs(wip, 3);
    wip_copyscheme(wip);
}

// Only the choice and schemes 2 and 3 are written; schemes 0 and 1 are rebuilt from the tables in
// wip_init_ascheme each time.
void wip_save_colors(wiprinterdf* wip) {
    prefsavenint(wip->prefsname, "schemetype", wip->schemetype);
    wip_saveschemeprefs(wip, 2);
    wip_saveschemeprefs(wip, 3);
}

namespace {

// Clears the printing flag however the job ends.
struct printing_guard {
    // The destructor clears the flag without restoring an earlier value, so the entry points test
    // isprinting before they create a guard; a nested guard would mark the outer job as finished.
    printing_guard() { textprint().isprinting = true; }
    ~printing_guard() { textprint().isprinting = false; }
    printing_guard(const printing_guard&) = delete;
    printing_guard& operator=(const printing_guard&) = delete;
};

}  // namespace

// Returns 0 without printing when the window has no controller or a job is already running, so a
// caller cannot tell this from a finished print.
int wip_print_work(wiprinterdf* wip, wininfodf* wi, int bypass) {
    if (wi == nullptr || wi->controller == nullptr || textprint().isprinting) return 0;
    printing_guard busy;
    if (wip) wip_save_colors(wip);
    tvkit::window* parent = nullptr;
    if (wi->wintype == 1) parent = &wi->controller->window();
    return TVWinInfoPrintView::wip_print_work(wi, bypass != 0, wip, parent);
}

int wip_print_work2(int fd, wiprinterdf* wip, wininfodf* wi, int raw) {
    if (textprint().isprinting) return 0;
    printing_guard busy;
    if (wip) wip_save_colors(wip);
    return TVWinInfoPrintView::wip_print_work2(wi, wip, fd, raw != 0);
}

// Tests for a running job before allocating, then loads the record from the preferences and passes
// bypass as 1. The record is freed on return, after the print has run.
int wi_print(wininfodf* wi) {
    if (wi == nullptr || wi->controller == nullptr || textprint().isprinting) return 0;
    std::unique_ptr<wiprinterdf> wip(new (std::nothrow) wiprinterdf);
    if (!wip) return error(909);
    wip_init_schemes(wip.get());
    wip_default_colors(wip.get());
    wip_open_colors(wip.get());
    wip->lmargin = wip->tmargin = wip->rmargin = wip->bmargin = 1.0;
    wip->fontsize = 9;
    return wip_print_work(wip.get(), wi, 1);
}

// The header texts are cleared after wip_init_schemes because that call has just put the account's
// name into the user field.
void translator_reset_prn(wiprinterdf* wip, bool log) {
    wip_init_schemes(wip);
    wip_default_colors(wip);
    wip->lmargin = wip->tmargin = wip->rmargin = wip->bmargin = 1.0;
    wip->fontsize = 11;
    prinhdrdf& h = wip->pinfo.hdr;
    h.header[0] = h.user[0] = h.project[0] = '\0';
    wip->dologo = wip->doheader = wip->dolines = log ? 0 : 1;
}

namespace {

// translate's printing: the translator's record (reset at its first use);
// a file printed directly, with the Results window's record for the job's
// name (markup for tmcl2prn, plain text for txt2prn and log2prn), or the
// Results window printed without a panel (Results2prn).
int print_translate(int fd, int kind) {
    if (kind < 0 || kind > 3) return 0;
    // The reference points at the stored slot, so a record made here is kept and reused by later
    // calls with its settings as they then are; the reset happens only on creation.
    std::unique_ptr<wiprinterdf>& rec = textprint().translators[kind];
    if (!rec) {
        rec.reset(new (std::nothrow) wiprinterdf);
        if (!rec) return error(909);
        translator_reset_prn(rec.get(), kind == 2);
    }
    // Kind 3 prints from the window's own lines, so fd is not used.
    if (kind == 3) return wip_print_work(rec.get(), &results_record(), 1);
    return wip_print_work2(fd, rec.get(), &results_record(), kind != 0);
}

// Test steps: "@select results A B" selects the Results window's lines of
// indexes A to B (either order).
bool print_script_step(const std::string& step) {
    std::istringstream in(step);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w.size() == 4 && w[0] == "@select" && w[1] == "results") {
        wininfodf* wi = &results_record();
        // The indexes go in as given; the print view sorts them, so "@select results 7 4" prints
        // the same lines as "4 7".
        wi->selanchor = std::atoi(w[2].c_str());
        wi->selend = std::atoi(w[3].c_str());
        wi->selanchorcol = 0;
        wi->selendcol = -1;
        wi->hasselection = 1;
        return true;
    }
    return false;
}

}  // namespace

void install_text_printing(tvkit::script_runner* script) {
    gui::basehooks.translate = get_translate_command;
    frontend().print_translate = print_translate;
    if (script) {
        auto prev = script->extra;
        // The earlier handler is captured by value and asked only when the step is not one of
        // ours, so several installers can chain on the same script runner.
        script->extra = [prev](const std::string& s) { return print_script_step(s) || (prev && prev(s)); };
    }
}

}  // namespace talvo::gui::textwin
