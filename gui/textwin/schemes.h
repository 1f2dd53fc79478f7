// The colour schemes and pens of the text windows (Results and Viewer): six
// schemes of eight pens per window, the selected one copied into the
// window's current pens, the three custom schemes, the line gap and the
// selection kept in the preference file.
//
// The colour part of a text-window record is `wincolorsdf`; the full record
// (wininfodf, gui/textwin/wininfo.h) derives from it, so every function here
// takes either.
#pragma once
#include <cstdint>

namespace talvo::gui {

inline constexpr int kPens = 8;     // pens of a scheme: 0 background, then colour codes 1..7
inline constexpr int kSchemes = 6;  // 0..2 fixed, 3..5 the user's custom schemes

// One pen of a scheme.
struct winschemedf {
    std::uint32_t pred = 0, pblue = 0, pgreen = 0, thick = 0;  // channels 0..255; thick unused by text
    std::uint8_t bold = 0, ul = 0;
};

// A colour of 16-bit channels.
struct RGBColor {
    std::uint16_t red = 0, green = 0, blue = 0;
};

// One current pen of a window.
struct winpendf {
    std::uint32_t pred = 0, pblue = 0, pgreen = 0, thick = 0;
    RGBColor rgb;
    std::uint8_t bold = 0, ul = 0;
};

// The window kinds the defaults depend on.
inline constexpr int kWinResults = 0;
inline constexpr int kWinViewer = 1;

// The colour settings of a text window.
struct wincolorsdf {
    winpendf pens[kPens];
    winschemedf schemes[kSchemes][kPens];
    std::int32_t schemetype = 0;  // the selected scheme, 0..5
    std::int32_t linegap = 0;     // extra pixels between rows
    std::int32_t wintype = -1;    // -1 unset, 0 Results, 1 Viewer
    char prefsname[33] = {};      // preference section: "Results" or "Viewer"
};

// The scheme names in scheme order.
extern const char* const wischemenames[kSchemes];

// 8-bit channels to 16 bits (times 257).
RGBColor MyRGB(int red, int green, int blue);

// The pen that draws colour code c (0..7): code 0 draws with pen 3.
inline int pen_of_code(int c) { return c == 0 ? 3 : (c & 7); }

void wi_init_ascheme(wincolorsdf& w, int s);  // scheme s to its default
void wi_init_schemes(wincolorsdf& w);         // all six
// Scheme `schemetype` into the pens (channels, bold, underline), then their
// colours.
void wi_copyscheme(wincolorsdf& w);
void wi_load_colors(wincolorsdf& w);
void wi_load_acolor(wincolorsdf& w, int k);
// The window's defaults (Results: line gap 1, scheme 0; Viewer: 0 and 1;
// others 0 and 0), then wi_copyscheme.
void wi_default_colors(wincolorsdf& w);
// The saved settings of the window's section; missing keys keep what is
// there, a negative line gap or a scheme outside 0..5 (or none saved) give
// the defaults.
void wi_open_colors(wincolorsdf& w);
void wi_openschemeprefs(wincolorsdf& w, int s);
void wi_save_colors(const wincolorsdf& w);
void wi_saveschemeprefs(const wincolorsdf& w, int s);
// The settings of the kind's master record (schemetype, linegap, pens,
// schemes) into w; the master is left alone.
void wi_memcpyscheme(wincolorsdf& w, const wincolorsdf& master);

// A list of pen values as saved ("10,20", "0,1,0,0,1,0,0,1"): read from the
// left into values[0..7]; reading stops at the eighth value, the end, or a
// comma with nothing after it. The count read.
int wi_read_penlist(const char* text, std::int32_t values[kPens]);

// Drawing style bits of wi_fntsub: bold 1, italic 2, underline 4.
int wi_style_bits(bool italic, bool bold, bool underline);

}  // namespace talvo::gui
