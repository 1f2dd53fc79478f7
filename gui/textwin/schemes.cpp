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

namespace talvo::gui {

const char* const wischemenames[kSchemes] = {"Black background", "White background", "Blue background",
                                             "Custom 1",         "Custom 2",         "Custom 3"};

RGBColor MyRGB(int red, int green, int blue) {
    auto ch = [](int v) { return static_cast<std::uint16_t>((v & 0xFF) * 257); };
    return {ch(red), ch(green), ch(blue)};
}

namespace {

struct defpen {
    int r, g, b;
    bool bold;
};
// The three base schemes (black, white and blue background), pens 0..7.
constexpr defpen kDefaults[3][kPens] = {
    {{0, 0, 0, false}, {255, 255, 0, false}, {0, 255, 0, false}, {0, 255, 255, false},
     {255, 0, 0, false}, {255, 255, 255, false}, {0, 255, 255, false}, {255, 255, 255, true}},
    {{255, 255, 255, false}, {0, 0, 0, true}, {0, 0, 0, false}, {0, 255, 255, false},
     {255, 0, 0, true}, {0, 0, 0, false}, {0, 0, 255, false}, {0, 0, 0, true}},
    {{0, 0, 128, false}, {255, 255, 0, false}, {0, 255, 0, false}, {0, 255, 255, false},
     {255, 0, 0, false}, {255, 255, 255, false}, {0, 255, 255, false}, {255, 255, 255, true}},
};

// The five saved keys of a custom scheme.
enum penkey { k_ul, k_bold, k_red, k_green, k_blue };
constexpr const char* kPenKeys[5] = {"pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue"};

std::string scheme_section(const wincolorsdf& w, int s) {
    char sec[64];
    std::snprintf(sec, sizeof sec, "%s_%d", w.prefsname, s - 2);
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

void set_pen_value(winschemedf& p, int key, std::int32_t v) {
    switch (key) {
    case k_ul: p.ul = v > 0 ? 1 : 0; break;
    case k_bold: p.bold = v > 0 ? 1 : 0; break;
    case k_red: p.pred = static_cast<std::uint32_t>(v); break;
    case k_green: p.pgreen = static_cast<std::uint32_t>(v); break;
    default: p.pblue = static_cast<std::uint32_t>(v); break;
    }
}

void window_defaults(wincolorsdf& w) {
    w.linegap = w.wintype == kWinResults ? 1 : 0;
    w.schemetype = w.wintype == kWinViewer ? 1 : 0;
}

}  // namespace

void wi_init_ascheme(wincolorsdf& w, int s) {
    if (s < 0 || s >= kSchemes) return;
    const defpen* d = kDefaults[s % 3];
    for (int k = 0; k < kPens; ++k) {
        winschemedf& p = w.schemes[s][k];
        p.pred = static_cast<std::uint32_t>(d[k].r);
        p.pgreen = static_cast<std::uint32_t>(d[k].g);
        p.pblue = static_cast<std::uint32_t>(d[k].b);
        p.thick = 1;
        p.bold = d[k].bold ? 1 : 0;
        p.ul = 0;
    }
}

void wi_init_schemes(wincolorsdf& w) {
    for (int s = 0; s < kSchemes; ++s) wi_init_ascheme(w, s);
}

void wi_load_acolor(wincolorsdf& w, int k) {
    winpendf& p = w.pens[k];
    p.rgb = MyRGB(static_cast<int>(p.pred), static_cast<int>(p.pgreen), static_cast<int>(p.pblue));
}

void wi_load_colors(wincolorsdf& w) {
    for (int k = 0; k < kPens; ++k) wi_load_acolor(w, k);
}

void wi_copyscheme(wincolorsdf& w) {
    const int s = w.schemetype >= 0 && w.schemetype < kSchemes ? w.schemetype : 0;
    for (int k = 0; k < kPens; ++k) {
        const winschemedf& from = w.schemes[s][k];
        winpendf& to = w.pens[k];
        to.pred = from.pred;
        to.pgreen = from.pgreen;
        to.pblue = from.pblue;
        to.bold = from.bold;
        to.ul = from.ul;
    }
    wi_load_colors(w);
}

void wi_default_colors(wincolorsdf& w) {
    window_defaults(w);
    wi_copyscheme(w);
}

int wi_read_penlist(const char* text, std::int32_t values[kPens]) {
    if (text == nullptr || *text == '\0') return 0;
    const char* p = text;
    int n = 0;
    while (n < kPens) {
        values[n++] = static_cast<std::int32_t>(std::strtol(p, nullptr, 10));
        const char* comma = std::strchr(p, ',');
        if (comma == nullptr || comma[1] == '\0') break;
        p = comma + 1;
    }
    return n;
}

void wi_openschemeprefs(wincolorsdf& w, int s) {
    if (s < 3 || s >= kSchemes) return;
    const std::string sec = scheme_section(w, s);
    for (int key = 0; key < 5; ++key) {
        char buf[kPrefMaxValue + 2];
        if (prefget(preffiles.prefH, sec.c_str(), kPenKeys[key], nullptr, buf, sizeof buf) == nullptr) continue;
        std::int32_t v[kPens];
        const int n = wi_read_penlist(buf, v);
        for (int k = 0; k < n; ++k) set_pen_value(w.schemes[s][k], key, v[k]);
    }
}

void wi_open_colors(wincolorsdf& w) {
    bool defaults = false;
    constexpr int kNone = INT_MIN;
    const int gap = prefgetnint(w.prefsname, "linegap", kNone);
    if (gap != kNone) {
        w.linegap = gap;
        if (gap < 0) defaults = true;
    }
    const int st = prefgetnint(w.prefsname, "schemetype", kNone);
    if (st == kNone || st < 0 || st >= kSchemes) defaults = true;
    else w.schemetype = st;
    if (defaults) window_defaults(w);
    for (int s = 3; s < kSchemes; ++s) wi_openschemeprefs(w, s);
    wi_copyscheme(w);
}

void wi_saveschemeprefs(const wincolorsdf& w, int s) {
    if (s < 0 || s >= kSchemes) return;
    const std::string sec = scheme_section(w, s);
    for (int key = 0; key < 5; ++key) {
        std::string v;
        for (int k = 0; k < kPens; ++k) {
            if (k) v += ',';
            v += std::to_string(pen_value(w.schemes[s][k], key));
        }
        prefsave(preffiles.prefH, sec.c_str(), kPenKeys[key], v.c_str());
    }
}

void wi_save_colors(const wincolorsdf& w) {
    prefsavenint(w.prefsname, "linegap", w.linegap);
    prefsavenint(w.prefsname, "schemetype", w.schemetype);
    for (int s = 3; s < kSchemes; ++s) wi_saveschemeprefs(w, s);
}

void wi_memcpyscheme(wincolorsdf& w, const wincolorsdf& master) {
    if (&w == &master) return;
    w.schemetype = master.schemetype;
    w.linegap = master.linegap;
    std::memcpy(w.pens, master.pens, sizeof w.pens);
    std::memcpy(w.schemes, master.schemes, sizeof w.schemes);
}

int wi_style_bits(bool italic, bool bold, bool underline) {
    return (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0);
}

}  // namespace talvo::gui
