// The colour schemes and pens of the text windows (Results and Viewer): six
// schemes of eight pens per window, the selected one copied into the
// window's current pens, the three custom schemes, the line gap and the
// selection kept in the preference file.
//
// The record operations are written over any record with the colour fields
// of wininfodf (pens, schemes, schemetype, linegap, wintype, prefsname):
// the text-window record itself, or wincolorsdf, the colour part alone.
#pragma once
#include <algorithm>
#include <cstdint>

#include "gui/textwin/wininfo.h"

namespace talvo::gui::textwin {

// The window kinds the defaults depend on.
inline constexpr int kWinResults = 0;
inline constexpr int kWinViewer = 1;

// The colour fields of a text window alone.
struct wincolorsdf {
    winpendf pens[kWinPens];
    winschemedf schemes[kWinSchemes][kWinPens];
    std::int32_t schemetype = 0;
    std::int32_t linegap = 0;
    std::int32_t wintype = -1;
    char prefsname[33] = {};
};

// The scheme names in scheme order.
extern const char* const wischemenames[kWinSchemes];

// 8-bit channels to 16 bits (times 257).
talvo::RGBColor MyRGB(int red, int green, int blue);

// The pen that draws colour code c (0..7): code 0 draws with pen 3.
inline int pen_of_code(int c) { return c == 0 ? 3 : (c & 7); }

// Drawing style bits of wi_fntsub: bold 1, italic 2, underline 4.
inline int wi_style_bits(bool italic, bool bold, bool underline) {
    return (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0);
}

// --- the pieces the record operations are made of ------------------------------------
// Scheme s (0..5) at its default.
void wi_default_scheme(winschemedf scheme[kWinPens], int s);
// The channels and flags of a scheme into the pens, and their colours.
void wi_scheme_to_pens(winpendf pens[kWinPens], const winschemedf scheme[kWinPens]);
// Line gap and scheme of a window kind (Results 1 and 0, Viewer 0 and 1,
// others 0 and 0).
void wi_window_defaults(std::int32_t wintype, std::int32_t& linegap, std::int32_t& schemetype);
// "linegap" and "schemetype" of the section; true when the window is to
// take its defaults (a negative gap, a scheme outside 0..5 or none saved).
bool wi_read_window_prefs(const char* section, std::int32_t& linegap, std::int32_t& schemetype);
// A list of pen values as saved ("10,20", "0,1,0,0,1,0,0,1"): read from the
// left into values[0..7]; reading stops at the eighth value, the end, or a
// comma with nothing after it. The count read.
int wi_read_penlist(const char* text, std::int32_t values[kWinPens]);
// Custom scheme s (3..5) from / to the section "<prefsname>_<s - 2>".
void wi_read_scheme_prefs(const char* prefsname, int s, winschemedf scheme[kWinPens]);
void wi_write_scheme_prefs(const char* prefsname, int s, const winschemedf scheme[kWinPens]);
void wi_write_window_prefs(const char* section, std::int32_t linegap, std::int32_t schemetype);

// --- the record operations -------------------------------------------------------------
template <class W>
void wi_init_ascheme(W& w, int s) {
    if (s >= 0 && s < kWinSchemes) wi_default_scheme(w.schemes[s], s);
}
template <class W>
void wi_init_schemes(W& w) {
    for (int s = 0; s < kWinSchemes; ++s) wi_init_ascheme(w, s);
}
template <class W>
void wi_load_acolor(W& w, int k) {
    winpendf& p = w.pens[k];
    p.rgb = MyRGB(static_cast<int>(p.pred), static_cast<int>(p.pgreen), static_cast<int>(p.pblue));
}
template <class W>
void wi_load_colors(W& w) {
    for (int k = 0; k < kWinPens; ++k) wi_load_acolor(w, k);
}
// Scheme `schemetype` into the pens (not their thickness), then the colours.
template <class W>
void wi_copyscheme(W& w) {
    wi_scheme_to_pens(w.pens, w.schemes[w.schemetype >= 0 && w.schemetype < kWinSchemes ? w.schemetype : 0]);
}
template <class W>
void wi_default_colors(W& w) {
    wi_window_defaults(w.wintype, w.linegap, w.schemetype);
    wi_copyscheme(w);
}
template <class W>
void wi_openschemeprefs(W& w, int s) {
    wi_read_scheme_prefs(w.prefsname, s, w.schemes[s]);
}
// The saved settings of the window's section, then the selected scheme into
// the pens; missing keys keep what is there.
template <class W>
void wi_open_colors(W& w) {
    if (wi_read_window_prefs(w.prefsname, w.linegap, w.schemetype))
        wi_window_defaults(w.wintype, w.linegap, w.schemetype);
    for (int s = 3; s < kWinSchemes; ++s) wi_openschemeprefs(w, s);
    wi_copyscheme(w);
}
template <class W>
void wi_saveschemeprefs(const W& w, int s) {
    wi_write_scheme_prefs(w.prefsname, s, w.schemes[s]);
}
template <class W>
void wi_save_colors(const W& w) {
    wi_write_window_prefs(w.prefsname, w.linegap, w.schemetype);
    for (int s = 3; s < kWinSchemes; ++s) wi_saveschemeprefs(w, s);
}
// The settings of the kind's master record into w; the master is left alone.
template <class W>
void wi_memcpyscheme(W& w, const W& master) {
    if (&w == &master) return;
    w.schemetype = master.schemetype;
    w.linegap = master.linegap;
    std::copy(std::begin(master.pens), std::end(master.pens), std::begin(w.pens));
    for (int s = 0; s < kWinSchemes; ++s)
        std::copy(std::begin(master.schemes[s]), std::end(master.schemes[s]), std::begin(w.schemes[s]));
}

}  // namespace talvo::gui::textwin
