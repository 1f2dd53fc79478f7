// The colour schemes of the text windows: the default schemes, the copy of
// the selected scheme into the pens, and the settings kept in the
// preference file (line gap, selected scheme, the three custom schemes).
#include "gui/textwin/schemes.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/prefs.h"

namespace talvo::gui::textwin {

// Fills, converts and stores the pen schemes that the record operations in the header work on.
// Defaults come from a fixed table, and saved custom values are then laid over them, key by key,
// so a scheme has to be filled before it is read. The selected scheme reaches the screen colours
// only through the copy into the pens, which has to be repeated after a scheme changes. Reading
// and writing share one section name and one key table, so what is saved is found again.
const char* const wischemenames[kWinSchemes] = {"Black background", "White background", "Blue background",
                                                "Custom 1",         "Custom 2",         "Custom 3"};

// Only the low 8 bits of a channel count, so 256 gives 0. The factor 257 maps the full range
// exactly: 255 becomes 65535 and 128 becomes 32896.
talvo::RGBColor MyRGB(int red, int green, int blue) {
    auto ch = [](int v) { return static_cast<std::uint16_t>((v & 0xFF) * 257); };
    return {ch(red), ch(green), ch(blue)};
}

namespace {

struct defpen {
    int r, g, b;
    bool bold;
};
// The three base schemes (black, white and blue background), pens 0..7.
constexpr defpen kDefaults[3][kWinPens] = {
    {{0, 0, 0, false}, {255, 255, 0, false}, {0, 255, 0, false}, {0, 255, 255, false},
     {255, 0, 0, false}, {255, 255, 255, false}, {0, 255, 255, false}, {255, 255, 255, true}},
    {{255, 255, 255, false}, {0, 0, 0, true}, {0, 0, 0, false}, {0, 255, 255, false},
     {255, 0, 0, true}, {0, 0, 0, false}, {0, 0, 255, false}, {0, 0, 0, true}},
    {{0, 0, 128, false}, {255, 255, 0, false}, {0, 255, 0, false}, {0, 255, 255, false},
     {255, 0, 0, false}, {255, 255, 255, false}, {0, 255, 255, false}, {255, 255, 255, true}},
};

// The five saved keys of a custom scheme.
enum penkey { k_ul, k_bold, k_red, k_green, k_blue };
// Indexed by penkey, so the order here must stay that of the enum; otherwise values would be saved
// under another key's name.
constexpr const char* kPenKeys[5] = {"pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue"};

// Custom schemes are numbered from 1 in the file: scheme 3 of prefsname "X" is kept in section
// "X_1", scheme 5 in "X_3".
std::string scheme_section(const char* prefsname, int s) {
    char sec[64];
    std::snprintf(sec, sizeof sec, "%s_%d", prefsname, s - 2);
    return sec;
}

std::uint32_t pen_value(const winschemedf& p, int key) {
    switch (key) {
    case k_ul: return p.ul ? 1 : 0;
    case k_bold: return p.bold ? 1 : 0;
    case k_red: return p.pred;
    case k_green: return p.pgreen;
    default: return p.pblue;
    }
}

// The flags are stored as 0 or 1 whatever number was saved; zero and negative values switch them
// off.
void set_pen_value(winschemedf& p, int key, std::int32_t v) {
    switch (key) {
    case k_ul: p.ul = v > 0 ? 1 : 0; break;
    case k_bold: p.bold = v > 0 ? 1 : 0; break;
    case k_red: p.pred = static_cast<std::uint32_t>(v); break;
    case k_green: p.pgreen = static_cast<std::uint32_t>(v); break;
    default: p.pblue = static_cast<std::uint32_t>(v); break;
    }
}

}  // namespace

void wi_default_scheme(winschemedf scheme[kWinPens], int s) {
    if (s < 0 || s >= kWinSchemes) return;
    // The custom schemes start as copies of the base ones: 3 takes black, 4 white and 5 blue.
    const defpen* d = kDefaults[s % 3];
    for (int k = 0; k < kWinPens; ++k) {
        winschemedf& p = scheme[k];
        p.pred = static_cast<std::uint32_t>(d[k].r);
        p.pgreen = static_cast<std::uint32_t>(d[k].g);
        p.pblue = static_cast<std::uint32_t>(d[k].b);
        p.thick = 1;
        p.bold = d[k].bold ? 1 : 0;
        p.ul = 0;
    }
}

void wi_scheme_to_pens(winpendf pens[kWinPens], const winschemedf scheme[kWinPens]) {
    for (int k = 0; k < kWinPens; ++k) {
        winpendf& to = pens[k];
        to.pred = scheme[k].pred;
        to.pgreen = scheme[k].pgreen;
        to.pblue = scheme[k].pblue;
        to.bold = scheme[k].bold;
        to.ul = scheme[k].ul;
        // Computed from the channels just copied, so it has to follow them.
        to.rgb = MyRGB(static_cast<int>(to.pred), static_cast<int>(to.pgreen), static_cast<int>(to.pblue));
    }
}

void wi_window_defaults(std::int32_t wintype, std::int32_t& linegap, std::int32_t& schemetype) {
    linegap = wintype == kWinResults ? 1 : 0;
    schemetype = wintype == kWinViewer ? 1 : 0;
}

bool wi_read_window_prefs(const char* section, std::int32_t& linegap, std::int32_t& schemetype) {
    // Stands for "key not saved", which keeps a saved negative gap distinct from a missing one.
    constexpr int kNone = INT_MIN;
    bool defaults = false;
    const int gap = prefgetnint(section, "linegap", kNone);
    if (gap != kNone) {
        linegap = gap;
        if (gap < 0) defaults = true;
    }
    const int st = prefgetnint(section, "schemetype", kNone);
    // An unusable scheme number is not stored, so schemetype keeps the caller's value. A missing
    // gap, unlike a missing scheme, does not ask for defaults.
    if (st == kNone || st < 0 || st >= kWinSchemes) defaults = true;
    else schemetype = st;
    return defaults;
}

// Entries beyond the returned count are left unset. "10,20," gives 10 and 20 and returns 2; an
// empty field between two commas reads as 0.
int wi_read_penlist(const char* text, std::int32_t values[kWinPens]) {
    if (text == nullptr || *text == '\0') return 0;
    const char* p = text;
    int n = 0;
    while (n < kWinPens) {
        values[n++] = static_cast<std::int32_t>(std::strtol(p, nullptr, 10));
        const char* comma = std::strchr(p, ',');
        if (comma == nullptr || comma[1] == '\0') break;
        p = comma + 1;
    }
    return n;
}

void wi_read_scheme_prefs(const char* prefsname, int s, winschemedf scheme[kWinPens]) {
    if (s < 3 || s >= kWinSchemes) return;
    const std::string sec = scheme_section(prefsname, s);
    for (int key = 0; key < 5; ++key) {
        char buf[kPrefMaxValue + 2];
        // A key that is not saved leaves that property of all eight pens as it was.
        if (prefget(preffiles.prefH, sec.c_str(), kPenKeys[key], nullptr, buf, sizeof buf) == nullptr) continue;
        std::int32_t v[kWinPens];
        const int n = wi_read_penlist(buf, v);
        // A short list changes only the first pens: "10,20" sets pens 0 and 1.
        for (int k = 0; k < n; ++k) set_pen_value(scheme[k], key, v[k]);
    }
}

void wi_write_scheme_prefs(const char* prefsname, int s, const winschemedf scheme[kWinPens]) {
    if (s < 0 || s >= kWinSchemes) return;
    const std::string sec = scheme_section(prefsname, s);
    // One line per property, not per pen: pen_bold of the default white scheme is written as
    // "0,1,0,0,1,0,0,1".
    for (int key = 0; key < 5; ++key) {
        std::string v;
        for (int k = 0; k < kWinPens; ++k) {
            if (k) v += ',';
            v += std::to_string(pen_value(scheme[k], key));
        }
        prefsave(preffiles.prefH, sec.c_str(), kPenKeys[key], v.c_str());
    }
}

void wi_write_window_prefs(const char* section, std::int32_t linegap, std::int32_t schemetype) {
    prefsavenint(section, "linegap", linegap);
    prefsavenint(section, "schemetype", schemetype);
}

}  // namespace talvo::gui::textwin
