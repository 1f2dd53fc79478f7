// Printing of the text windows: the printer record (margins, font size, page
// header texts and switches, four colour schemes) with its initial values and
// its storage in the preference file, the two entry points that start a print
// job (a Results or Viewer window, or the text of an open file), the records
// of the printing translators, the window print without a view (wi_print),
// and the install function of text printing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/output/pens.h"
#include "engine/output/print_renderer.h"

namespace tvkit {
struct print_info;
class print_session;
class script_runner;
}  // namespace tvkit

namespace talvo::gui::textwin {

class TVWinInfoPrintView;
struct wininfodf;

inline constexpr int kPrnPens = 8;
inline constexpr int kPrnSchemes = 4;  // 0 monochrome, 1 color, 2 custom1, 3 custom2

// One set of printer settings.
struct wiprinterdf {
    TVWinInfoPrintView* view = nullptr;  // the print view working with the record
    double pagetop = 0;                  // direct printing: paper bottom to the text's top
    tvkit::print_info* printinfo = nullptr;  // direct printing: the running job's
    tvkit::print_session* session = nullptr; // direct printing: its print session
    std::int32_t prnerr = 0;             // direct printing: status of the last session call
    winpendf pens[kPrnPens];
    winschemedf schemes[kPrnSchemes][kPrnPens];
    std::int32_t schemetype = 0;
    float lineheight = 0;
    float charwidth = 0;
    pinfodf pinfo;
    std::uint8_t dologo = 1, doheader = 1, dolines = 1;
    std::int32_t leftcols = 0, toplines = 0, rightcols = 0, bottomlines = 0;
    double lmargin = 1, tmargin = 1, rmargin = 1, bmargin = 1;  // inches
    std::int32_t fontsize = 9;
    char prefsname[33] = {};
};

void wip_init_schemes(wiprinterdf* wip);
void wip_init_ascheme(wiprinterdf* wip, int scheme);
void wip_default_colors(wiprinterdf* wip);
void wip_copyscheme(wiprinterdf* wip);
void wip_load_colors(wiprinterdf* wip);
void wip_load_acolor(wiprinterdf* wip, int pen);
void wip_open_colors(wiprinterdf* wip);
void wip_openschemeprefs(wiprinterdf* wip, int scheme);
void wip_saveschemeprefs(wiprinterdf* wip, int scheme);
void wip_save_colors(wiprinterdf* wip);

// Prints a Results or Viewer window with these settings (none: the print
// view makes its own from the preferences); with bypass set no print panel
// is shown. 0, or 909 when no record could be made (nothing printed).
int wip_print_work(wiprinterdf* wip, wininfodf* wi, int bypass);
// Prints the text of an open file (plain text when raw, else markup). 0;
// 693 after the message when the print system failed; 909 when no record
// could be made.
int wip_print_work2(int fd, wiprinterdf* wip, wininfodf* wi, int raw);

// The window print without a view (window manage print): a fresh record
// from the preferences with 1-inch margins, no print panel.
int wi_print(wininfodf* wi);

// The state of text printing: a job is running; the translate dialog's
// line width; the records of the printing translators tmcl2prn, txt2prn,
// log2prn and Results2prn (made at their first use).
struct textprintdf {
    bool isprinting = false;
    std::int32_t transwid = 79;
    std::unique_ptr<wiprinterdf> translators[4];
};
textprintdf& textprint();

// A printing translator's record reset: the settings of a fresh record,
// margins 1 inch, font size 11, no header texts, the three switches on
// (log2prn: off).
void translator_reset_prn(wiprinterdf* wip, bool log);

// The user's full name (the login name when the account has none), at most
// 255 bytes.
void get_username(char* buf, std::size_t size);

// Installs the print hook of translate (text files and the Results window)
// and the test steps of text printing.
void install_text_printing(tvkit::script_runner* script);

}  // namespace talvo::gui::textwin
