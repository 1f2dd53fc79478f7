// Graph pen schemes and output preferences: the records, their defaults,
// their preference-file sections and the copy into a graph instance.
// Registers nothing (the gprefs command is gprefs_cmd.cpp).
#include "engine/graph/gsch.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/base/pref_fields.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/gdl.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

// Holds the pen schemes and the screen, printer, PostScript and EPS preferences in one shared
// record, and moves them between defaults, the preference file and a graph instance.
// gsch_prefs_init sets the defaults and gsch_prefs_load then lays the file's values over them, so
// init has to come first: an empty font face or a scheme number out of range leaves its field as
// it was. The output preferences are read and written through the same key tables, while the
// custom schemes have a loader and saver of their own. gi_copyscheme finally copies the chosen
// scheme and settings into an instance.
gschprefsdf gschprefs;

namespace {

constexpr const char* kSchemeNames[kSchemes] = {"Black background", "White background", "Monochrome",
                                                "Custom 1",         "Custom 2",         "Custom 3"};

// Default pens r, g, b by family: black background (types 0, 3), white
// background (1, 4), monochrome (2, 5); pen 0 is the background.
constexpr std::int32_t kPens[3][kSchemePens][3] = {
    {{0, 0, 0}, {0, 255, 255}, {255, 255, 0}, {255, 0, 0}, {0, 128, 0}, {128, 0, 128}, {0, 0, 255}, {0, 0, 128},
     {192, 192, 192}, {255, 255, 255}},
    {{255, 255, 255}, {0, 0, 128}, {0, 128, 0}, {128, 64, 0}, {255, 0, 0}, {128, 0, 128}, {0, 0, 255},
     {224, 192, 0}, {64, 64, 64}, {0, 0, 0}},
    {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}},
};

constexpr struct {
    const char* key;
    std::int32_t gschpendf::*field;
} kPenKeys[] = {{"pen_red", &gschpendf::r},
                {"pen_green", &gschpendf::g},
                {"pen_blue", &gschpendf::b},
                {"pen_thick", &gschpendf::thick}};

// Types 3, 4 and 5 give gschemecustom_1, _2 and _3, in step with the names Custom 1 to Custom 3.
std::string custom_section(const gschemedf* s) { return "gschemecustom_" + std::to_string(s->type - 2); }

// A scheme number read from the file outside 0-5 is not taken.
void load_scheme_number(const char* sec, std::int32_t* field) {
    // Reads into a copy that starts at the present value, so a number such as 6 or -1 is dropped
    // and the field keeps the scheme it had.
    std::int32_t v = *field;
    pref_load_int(sec, "scheme", &v);
    if (v >= 0 && v < kSchemes) *field = v;
}

void load_fontface(const char* sec, char* field) {
    char b[kFontFace];
    // An empty value counts as no value: the face already in the record stays.
    if (const char* v = pref_value(sec, "fontface", b, sizeof b); v && *v) stccpy(field, v, kFontFace);
}

}  // namespace

// --- defaults ---------------------------------------------------------------------

void gsch_init_schemepens(gschemedf* s) {
    // The remainder picks the family: type 4 (Custom 2) starts with family 1, the white background
    // pens, and a type outside 0-5 takes family 0. Pen 0 gets thickness 0 and the other nine get
    // 1.
    const int fam = s->type >= 0 && s->type < kSchemes ? s->type % 3 : 0;
    for (int i = 0; i < kSchemePens; ++i) s->pen[i] = {kPens[fam][i][0], kPens[fam][i][1], kPens[fam][i][2], i ? 1 : 0};
}

// The type must be set beforehand, since the pens and the name are both chosen by it.
void gsch_init_ascheme(gschemedf* s) {
    gsch_init_schemepens(s);
    for (const auto& m : kSymmagKeys) s->*m.field = 100;
    s->usepens = 1;
    stccpy(s->name, s->type >= 0 && s->type < kSchemes ? kSchemeNames[s->type] : "", sizeof s->name);
}

void gsch_init_schemes() {
    for (int t = 0; t < kSchemes; ++t) {
        gschprefs.gsch[t].type = t;
        gsch_init_ascheme(&gschprefs.gsch[t]);
    }
}

void gsch_init_screen_prefs() {
    gschprefs.gsch_scr = gscrprefsdf{};
    stccpy(gschprefs.gsch_scr.fontface, "helvetica", sizeof gschprefs.gsch_scr.fontface);
}

void gsch_init_printer_prefs(gprnprefsdf* p, int withfont) {
    char face[kFontFace];
    // The face is put aside before the reset below, which would wipe it; withfont 0 thus returns
    // the other settings to their defaults and leaves the font alone.
    stccpy(face, withfont ? "Helvetica" : p->fontface, sizeof face);
    *p = gprnprefsdf{};
    stccpy(p->fontface, face, sizeof p->fontface);
}

void gsch_init_ps_prefs() {
    gschprefs.gsch_ps = gpsprefsdf{};
    // withfont is 1 because the line above has already replaced the face with the rest of the
    // record, so no earlier one is left to keep.
    gsch_init_printer_prefs(&gschprefs.gsch_ps.prn, 1);
}

void gsch_init_eps_prefs() {
    gschprefs.gsch_eps = gepsprefsdf{};
    gsch_init_printer_prefs(&gschprefs.gsch_eps.prn, 1);
}

// --- the preference file ------------------------------------------------------------

void gsch_load_ascheme(gschemedf* s) {
    const std::string sec = custom_section(s);
    char b[80];
    for (const auto& m : kSymmagKeys) {
        const char* v = pref_value(sec.c_str(), m.key, b, sizeof b);
        if (v && *v) s->*m.field = std::atoi(v);
    }
    // A positive number turns the flag on: 2 gives 1, while 0, -1 or text that is not a number
    // gives 0.
    if (const char* v = pref_value(sec.c_str(), "usepens", b, sizeof b); v && *v) s->usepens = std::atoi(v) > 0;
    for (const auto& k : kPenKeys) {
        const char* v = pref_value(sec.c_str(), k.key, b, sizeof b);
        if (!v || !*v) continue;
        long vals[kSchemePens];
        const int n = pref_intlist(v, vals, kSchemePens);
        // A short list changes just the pens it reaches: with three values, pens 0 to 2 are set
        // and pens 3 to 9 keep what they held.
        for (int i = 0; i < n; ++i) s->pen[i].*k.field = static_cast<std::int32_t>(vals[i]);
    }
}

void gsch_save_ascheme(const gschemedf* s) {
    const std::string sec = custom_section(s);
    for (const auto& m : kSymmagKeys) pref_save_int(sec.c_str(), m.key, s->*m.field);
    pref_save_int(sec.c_str(), "usepens", s->usepens);
    // One key holds one component of all ten pens in pen order, which is how the loader tells them
    // apart; an unchanged Custom 1 writes pen_red as 0,0,255,255,0,128,0,0,192,255.
    for (const auto& k : kPenKeys) {
        std::string v;
        for (int i = 0; i < kSchemePens; ++i) {
            if (i) v += ',';
            v += std::to_string(s->pen[i].*k.field);
        }
        pref_save_text(sec.c_str(), k.key, v.c_str());
    }
}

void gsch_load_schemes() {
    // Starts at 3 because types 0 to 2 are built in: their pens come from gsch_init_schemes and
    // have no section in the file.
    for (int t = 3; t < kSchemes; ++t) gsch_load_ascheme(&gschprefs.gsch[t]);
}

void gsch_save_schemes() {
    for (int t = 3; t < kSchemes; ++t) gsch_save_ascheme(&gschprefs.gsch[t]);
}

namespace {

// One key of a preference section: its kind (i integer, f flag, d size,
// s font face, c scheme number) and where it lives in the record.
struct prefkeydf {
    const char* key;
    // The kind must agree with the field's real type, since the loader and the saver cast a bare
    // address by it: i and c to std::int32_t, f to unsigned char, d to double. A mismatch still
    // compiles, but touches the wrong bytes.
    char kind;
    std::size_t off;
};

constexpr prefkeydf kScreenKeys[] = {
    {"scheme", 'c', offsetof(gscrprefsdf, scheme)},         {"xsize", 'd', offsetof(gscrprefsdf, xsize)},
    {"ysize", 'd', offsetof(gscrprefsdf, ysize)},           {"usegphsize", 'f', offsetof(gscrprefsdf, usegphsize)},
    {"dithick", 'f', offsetof(gscrprefsdf, dithick)},       {"talvofonts", 'f', offsetof(gscrprefsdf, talvofonts)},
    {"fontface", 's', offsetof(gscrprefsdf, fontface)}};

constexpr prefkeydf kPrinterKeys[] = {
    {"scheme", 'c', offsetof(gprnprefsdf, scheme)},         {"xsize", 'd', offsetof(gprnprefsdf, xsize)},
    {"ysize", 'd', offsetof(gprnprefsdf, ysize)},           {"usegphsize", 'f', offsetof(gprnprefsdf, usegphsize)},
    {"tmargin", 'd', offsetof(gprnprefsdf, tmargin)},       {"lmargin", 'd', offsetof(gprnprefsdf, lmargin)},
    {"mag", 'i', offsetof(gprnprefsdf, mag)},               {"xmag", 'i', offsetof(gprnprefsdf, xmag)},
    {"ymag", 'i', offsetof(gprnprefsdf, ymag)},             {"prlogo", 'f', offsetof(gprnprefsdf, prlogo)},
    {"talvofonts", 'f', offsetof(gprnprefsdf, talvofonts)}, {"fontface", 's', offsetof(gprnprefsdf, fontface)}};

// These offsets count from gpsprefsdf itself, whereas kPrinterKeys counts from the gprnprefsdf
// inside it, so each table needs its own call. Both share the section gpsprinter, so a key name
// here must not repeat one there.
constexpr prefkeydf kPsKeys[] = {{"orientation", 'i', offsetof(gpsprefsdf, orientation)},
                                 {"pagesize", 'i', offsetof(gpsprefsdf, pagesize)},
                                 {"pageheight", 'd', offsetof(gpsprefsdf, pageheight)},
                                 {"pagewidth", 'd', offsetof(gpsprefsdf, pagewidth)},
                                 {"prcmyk", 'f', offsetof(gpsprefsdf, prcmyk)}};

constexpr prefkeydf kEpsKeys[] = {{"orientation", 'i', offsetof(gepsprefsdf, orientation)},
                                  {"prcmyk", 'f', offsetof(gepsprefsdf, prcmyk)}};

template <std::size_t N>
void load_keys(const char* sec, void* record, const prefkeydf (&keys)[N]) {
    auto* base = static_cast<unsigned char*>(record);
    for (const auto& k : keys) {
        void* f = base + k.off;
        switch (k.kind) {
        case 'i': pref_load_int(sec, k.key, static_cast<std::int32_t*>(f)); break;
        case 'f': pref_load_flag(sec, k.key, static_cast<unsigned char*>(f)); break;
        case 'd': pref_load_double(sec, k.key, static_cast<double*>(f)); break;
        // Kind c is saved like an integer but loaded through the range check, because the number
        // later serves as an index into the schemes.
        case 'c': load_scheme_number(sec, static_cast<std::int32_t*>(f)); break;
        default: load_fontface(sec, static_cast<char*>(f)); break;
        }
    }
}

template <std::size_t N>
void save_keys(const char* sec, const void* record, const prefkeydf (&keys)[N]) {
    const auto* base = static_cast<const unsigned char*>(record);
    for (const auto& k : keys) {
        const void* f = base + k.off;
        switch (k.kind) {
        case 'i':
        case 'c': pref_save_int(sec, k.key, *static_cast<const std::int32_t*>(f)); break;
        case 'f': pref_save_int(sec, k.key, *static_cast<const unsigned char*>(f)); break;
        case 'd': pref_save_double(sec, k.key, *static_cast<const double*>(f)); break;
        default: pref_save_text(sec, k.key, static_cast<const char*>(f)); break;
        }
    }
}

}  // namespace

void gsch_load_screen_prefs() { load_keys("gscreen", &gschprefs.gsch_scr, kScreenKeys); }
void gsch_save_screen_prefs() { save_keys("gscreen", &gschprefs.gsch_scr, kScreenKeys); }
void gsch_load_printer_prefs(gprnprefsdf* p, const char* sec) { load_keys(sec, p, kPrinterKeys); }
void gsch_save_printer_prefs(const gprnprefsdf* p, const char* sec) { save_keys(sec, p, kPrinterKeys); }

void gsch_load_ps_prefs() {
    gsch_load_printer_prefs(&gschprefs.gsch_ps.prn, "gpsprinter");
    load_keys("gpsprinter", &gschprefs.gsch_ps, kPsKeys);
}
void gsch_save_ps_prefs() {
    gsch_save_printer_prefs(&gschprefs.gsch_ps.prn, "gpsprinter");
    save_keys("gpsprinter", &gschprefs.gsch_ps, kPsKeys);
}
void gsch_load_eps_prefs() {
    gsch_load_printer_prefs(&gschprefs.gsch_eps.prn, "gepsprinter");
    load_keys("gepsprinter", &gschprefs.gsch_eps, kEpsKeys);
}
void gsch_save_eps_prefs() {
    gsch_save_printer_prefs(&gschprefs.gsch_eps.prn, "gepsprinter");
    save_keys("gepsprinter", &gschprefs.gsch_eps, kEpsKeys);
}

void gsch_prefs_init() {
    gsch_init_schemes();
    gsch_init_screen_prefs();
    // withfont 0 keeps the face this record already has, unlike the PostScript and EPS records,
    // which go back to Helvetica.
    gsch_init_printer_prefs(&gschprefs.gsch_prn, 0);
    gsch_init_ps_prefs();
    gsch_init_eps_prefs();
}

void gsch_prefs_load() {
    gsch_load_schemes();
    gsch_load_screen_prefs();
    gsch_load_printer_prefs(&gschprefs.gsch_prn, "gprinter");
    gsch_load_ps_prefs();
    gsch_load_eps_prefs();
}

void gsch_prefs_save() {
    gsch_save_schemes();
    gsch_save_screen_prefs();
    gsch_save_printer_prefs(&gschprefs.gsch_prn, "gprinter");
    gsch_save_ps_prefs();
    gsch_save_eps_prefs();
}

// --- into an instance ----------------------------------------------------------------------

void gi_copyscheme(ginfodf* gi) {
    gipendf& p = gi->pens;
    std::int32_t scheme = 0;
    if (gi->printing) {
        const gprnprefsdf& s = gschprefs.gsch_prn;
        p.xsize = s.xsize;
        p.ysize = s.ysize;
        p.usegphsize = s.usegphsize;
        p.lmargin = s.lmargin;
        p.tmargin = s.tmargin;
        p.scale = s.mag;
        p.xscale = s.xmag;
        p.yscale = s.ymag;
        p.prlogo = s.prlogo;
        p.dithick = 1;
        p.talvofonts = s.talvofonts;
        stccpy(p.fontface, s.fontface, sizeof p.fontface);
        scheme = s.scheme;
    } else {
        // The screen record supplies no margins, scaling or logo here, so this branch sets neutral
        // values; otherwise an instance that printed earlier would keep its printer settings.
        const gscrprefsdf& s = gschprefs.gsch_scr;
        p.xsize = s.xsize;
        p.ysize = s.ysize;
        p.usegphsize = s.usegphsize;
        p.lmargin = p.tmargin = 0.0;
        p.scale = p.xscale = p.yscale = 100;
        p.prlogo = 0;
        p.dithick = s.dithick;
        p.talvofonts = s.talvofonts;
        stccpy(p.fontface, s.fontface, sizeof p.fontface);
        scheme = s.scheme;
    }
    p.resx = p.resy = 300;
    p.orientation = 0;  // only a print's own option chooses one
    // The range is checked again where the number is used as an index, so a value set by something
    // other than the loader falls back to scheme 0. p.dithick must be set by now, since it decides
    // the pen widths.
    gsch_pens_of(gschprefs.gsch[scheme >= 0 && scheme < kSchemes ? scheme : 0], p.dithick != 0, p.rpen, &p.ptmag, &p.usepens);
}

// rpen must have room for kSchemePens entries. The values are copied, so a later change to the
// scheme shows up only after another call.
void gsch_pens_of(const gschemedf& sc, bool dithick, winpendf* rpen, gphptscaledf* ptmag, unsigned char* usepens) {
    for (int i = 0; i < kSchemePens; ++i) {
        winpendf& w = rpen[i];
        w.pred = static_cast<std::uint32_t>(sc.pen[i].r);
        w.pgreen = static_cast<std::uint32_t>(sc.pen[i].g);
        w.pblue = static_cast<std::uint32_t>(sc.pen[i].b);
        // Without dithick each pen gets width 1, pen 0 included, though its default thickness is
        // 0; with it, a pen of thickness 3 stays 3.
        w.thick = dithick ? static_cast<std::uint32_t>(sc.pen[i].thick) : 1u;
    }
    // The overall magnification goes into each symbol's figure below together with the symbol's
    // own, so after a change to it all of them have to be filled again.
    const std::int32_t all = sc.symmag_all;
    ptmag->all = all;
    ptmag->O = static_cast<std::int32_t>(axboc(all, sc.symmag_O, 100));
    ptmag->o = static_cast<std::int32_t>(axboc(all, sc.symmag_o, 100));
    ptmag->S = static_cast<std::int32_t>(axboc(all, sc.symmag_S, 100));
    ptmag->T = static_cast<std::int32_t>(axboc(all, sc.symmag_T, 100));
    ptmag->d = static_cast<std::int32_t>(axboc(all, sc.symmag_d, 100));
    ptmag->p = static_cast<std::int32_t>(axboc(all, sc.symmag_p, 100));
    ptmag->x = static_cast<std::int32_t>(axboc(all, sc.symmag_x, 100));
    *usepens = sc.usepens;
}

}  // namespace talvo
