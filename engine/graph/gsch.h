// Graph pen schemes and the output preferences of each target (screen,
// printer, PostScript and EPS files): their defaults, their sections in the
// user's preference file, and the copy into a graph instance.
#pragma once
#include <cstdint>

namespace talvo {

struct ginfodf;
struct winpendf;
struct gphptscaledf;

inline constexpr int kSchemes = 6;     // 0 black bg, 1 white bg, 2 monochrome, 3-5 custom 1-3
inline constexpr int kSchemePens = 10; // pen 0 is the background
inline constexpr int kFontFace = 499;

struct gschpendf {
    std::int32_t r = 0, g = 0, b = 0, thick = 0;
};

struct gschemedf {
    std::int32_t type = 0;
    gschpendf pen[kSchemePens];
    std::int32_t symmag_all = 100, symmag_O = 100, symmag_o = 100, symmag_S = 100, symmag_T = 100,
                 symmag_d = 100, symmag_p = 100, symmag_x = 100;
    unsigned char usepens = 1;
    char name[35] = {};
};

// The marker magnifications by their names (the keys of the preference
// file and the options of gprefs set), in the order of the file.
struct symmagkeydf {
    const char* key;
    std::int32_t gschemedf::*field;
};
inline constexpr symmagkeydf kSymmagKeys[] = {
    {"symmag_all", &gschemedf::symmag_all}, {"symmag_O", &gschemedf::symmag_O}, {"symmag_o", &gschemedf::symmag_o},
    {"symmag_S", &gschemedf::symmag_S},     {"symmag_T", &gschemedf::symmag_T}, {"symmag_d", &gschemedf::symmag_d},
    {"symmag_p", &gschemedf::symmag_p},     {"symmag_x", &gschemedf::symmag_x}};

struct gscrprefsdf {
    std::int32_t scheme = 0;
    double xsize = 6.0, ysize = 4.0;
    unsigned char usegphsize = 1;
    unsigned char dithick = 0;
    unsigned char talvofonts = 0;
    char fontface[kFontFace] = {};
};

// The printer's preferences; also the first part of the PostScript and EPS
// records.
struct gprnprefsdf {
    std::int32_t scheme = 2;
    double xsize = 6.0, ysize = 4.0;
    unsigned char usegphsize = 1;
    unsigned char dithick = 1;
    double tmargin = 1.0, lmargin = 1.0;
    std::int32_t mag = 100, xmag = 100, ymag = 100;
    unsigned char prlogo = 1;
    unsigned char talvofonts = 0;
    char fontface[kFontFace] = {};
};

struct gpsprefsdf {
    gprnprefsdf prn;
    std::int32_t orientation = 0;
    std::int32_t pagesize = 0;
    double pageheight = 11.0, pagewidth = 8.5;
    unsigned char prcmyk = 0;
};

struct gepsprefsdf {
    gprnprefsdf prn;
    std::int32_t orientation = 0;
    unsigned char prcmyk = 0;
};

// The pen schemes and the output preferences of each target, as loaded from
// the preference file or reset to their defaults.
struct gschprefsdf {
    gschemedf gsch[kSchemes];
    gscrprefsdf gsch_scr;
    gprnprefsdf gsch_prn;
    gpsprefsdf gsch_ps;
    gepsprefsdf gsch_eps;
};
extern gschprefsdf gschprefs;

// --- defaults ------------------------------------------------------------------
void gsch_init_schemepens(gschemedf* s);
void gsch_init_ascheme(gschemedf* s);
void gsch_init_schemes();
void gsch_init_screen_prefs();
// withfont: the font face becomes "Helvetica"; otherwise it is left.
void gsch_init_printer_prefs(gprnprefsdf* p, int withfont);
void gsch_init_ps_prefs();
void gsch_init_eps_prefs();

// --- the preference file ---------------------------------------------------------
void gsch_load_ascheme(gschemedf* s);
void gsch_save_ascheme(const gschemedf* s);
void gsch_load_schemes();
void gsch_save_schemes();
void gsch_load_screen_prefs();
void gsch_save_screen_prefs();
void gsch_load_printer_prefs(gprnprefsdf* p, const char* section);
void gsch_save_printer_prefs(const gprnprefsdf* p, const char* section);
void gsch_load_ps_prefs();
void gsch_save_ps_prefs();
void gsch_load_eps_prefs();
void gsch_save_eps_prefs();

// Every record: defaults, load, save (called by the preference store at
// start-up, at exit and when preferences are reset).
void gsch_prefs_init();
void gsch_prefs_load();
void gsch_prefs_save();

// The printer (when the instance is printing) or screen preferences and
// the pens of the scheme they name, into the instance's `pens`.
void gi_copyscheme(ginfodf* gi);

// The window branches of gprefs (query, set and reset of the screen
// preferences), reading the rest of the line: the program with windows
// installs them; unset, gprefs says they are not available.
struct gprefshooksdf {
    int (*window_query)() = nullptr;
    int (*window_set)() = nullptr;
    int (*window_reset)() = nullptr;
};
gprefshooksdf& gprefshooks();
// The pens of a scheme (thicknesses only with dithick, else 1), its symbol
// magnifications (each class applied to the overall one) and usepens flag.
void gsch_pens_of(const gschemedf& sc, bool dithick, winpendf* rpen, gphptscaledf* ptmag, unsigned char* usepens);

}  // namespace talvo
