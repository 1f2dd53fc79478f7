// The text-window record (wininfodf): one per text output window (the
// Results window and each Viewer), with its pens and schemes, its geometry in
// rows and columns, its line buffer, selection and link state. Also the two
// master records `wins` ([0] Results, [1] the Viewer template), the
// scroll-back size and the record's set-up and layout operations.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/output/linebuf.h"
#include "engine/output/pens.h"

namespace tvkit {
class timer;
}

namespace talvo::gui::textwin {

class TVWinInfoView;
class TVWinInfoWindowController;

inline constexpr int kWinPens = 8;
inline constexpr int kWinSchemes = 6;

// The button row of a Viewer (9 controls).
struct btndf {
    void* button[9] = {};
    std::uint8_t btnon[9] = {};
    std::int32_t btnheight = 0, btnwidth = 0;
};

struct lprojdf;

struct wininfodf {
    TVWinInfoWindowController* controller = nullptr;
    TVWinInfoView* view = nullptr;
    std::uint8_t hasview = 0;
    std::int32_t pendlines = 0;
    void* menuitem = nullptr;
    std::unique_ptr<tvkit::timer> scrolltimer;  // the one-shot scroll check, or none
    winpendf pens[kWinPens];
    winschemedf schemes[kWinSchemes][kWinPens];
    char prefsname[33] = {};
    std::int32_t wintype = -1;  // -1 unset, 0 Results, 1 Viewer
    std::int32_t nrows = 25;
    std::int32_t nlines = 0;
    std::int32_t topline = 0;
    std::int32_t ncols = 80;
    std::int32_t linegap = 0;
    std::int32_t lineheight = 0;
    std::int32_t charheight = 0;
    std::int32_t charwidth = 0;
    std::int32_t leftmargin = 0;
    std::int32_t topmargin = 0;
    circbufdf* cb = nullptr;
    infbufdf* ib = nullptr;
    std::uint8_t hasselection = 0;
    std::uint8_t isfresh = 0;
    void* findview = nullptr;
    std::uint8_t findfound = 0, findhilite = 0, findcase = 0;
    char findtext[256] = {};
    std::int32_t selanchor = -1;
    std::int32_t selend = -1;
    std::int32_t dragrow = -1;
    std::int32_t selanchorcol = -1;
    std::int32_t selendcol = -1;
    std::int32_t dragcol = -1;
    std::int32_t linkline = -1;
    std::int32_t linkindex = -1;
    std::int32_t schemetype = 0;
    std::uint8_t useib = 1;
    std::uint8_t follow = 0;
    std::uint8_t linedone = 1;
    std::uint8_t refreshing = 0;
    std::int32_t refreshtop = 0;
    btndf btn;
    lprojdf* lproj = nullptr;
    char viewname[33] = {};
    std::int32_t instance = -1;
    std::uint8_t fakecreate = 0;
    void* keyedithwnd = nullptr;
    std::int32_t ctxclickx = 0, ctxclicky = 0;

    wininfodf();
    ~wininfodf();
    wininfodf(const wininfodf&) = delete;
    wininfodf& operator=(const wininfodf&) = delete;
};

// The masters and settings shared by every text window.
struct textwinsdf {
    wininfodf wins[2];                 // [0] the Results window, [1] the Viewer template
    std::int32_t scrollbufsize = 32000;  // bytes of the Results scroll-back
    std::uint8_t clkcursor = 0;        // the pointing hand is shown over a link
};
extern textwinsdf textwins;
inline wininfodf& results_record() { return textwins.wins[0]; }

// --- set-up and layout -----------------------------------------------------------
void wi_zap_wininfo(wininfodf* wi);
// Start-up: both masters zapped, typed and given their default schemes.
void wi_zap_wins();
// A new view size in pixels: rows and columns (and, for the Results window,
// the engine's page length and line width). Ignored under 20 pixels high.
void wi_winreinit(wininfodf* wi, int height, int width);
void wi_resetfont(wininfodf* wi);
void wi_setupscroll(wininfodf* wi);
void wi_zapselected(wininfodf* wi);
void wi_focus(wininfodf* wi);
// Ends the scroll-check timer; safe from inside its own action (the timer
// is destroyed at the next end, never while it runs).
void wi_end_scrolltimer(wininfodf* wi);

// The line-number base: the oldest line held less 1 (0 for a Viewer or an
// empty scroll-back).
int wi_base(const wininfodf* wi);
// The packaged line numbered n (from 1), or null when it is not held.
unsigned char* wi_findline(wininfodf* wi, int n, int* len);

}  // namespace talvo::gui::textwin
