// The translators' preference sections: loading the text and PostScript
// translator settings, the extension map and the printer table from the
// user's preference file, and saving them there at exit.
#include "engine/core/settings/translator_prefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/pref_fields.h"
#include "engine/core/base/prefs.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/trsettings.h"

namespace talvo {

namespace {

// A missing key stores an empty text, so whatever the field held before does not survive a load.
// The map and printer loaders differ: they keep the old text.
void load_text(const char* sec, const char* key, char* field) {
    char b[512];
    const char* v = pref_value(sec, key, b, sizeof b);
    settext(field, v ? v : "");
}

// The keys both kinds of translator have, in their order.
template <class T>
void load_common(T* t, const char* sec) {
    // The template works on both trtextdf and trpsdf because their shared fields have the same
    // names; a field added here must exist in both.
    pref_load_flag(sec, "header", &t->header);
    pref_load_flag(sec, "cmdnumber", &t->cmdnumber);
    pref_load_flag(sec, "logo", &t->logo);
    load_text(sec, "headertext", t->headertext);
    load_text(sec, "user", t->user);
    load_text(sec, "projecttext", t->projecttext);
}
// Key names must match those in load_common, or a saved setting will not be found at the next
// start.
template <class T>
void save_common(const T* t, const char* sec) {
    pref_save_int(sec, "header", t->header);
    pref_save_int(sec, "cmdnumber", t->cmdnumber);
    pref_save_int(sec, "logo", t->logo);
    pref_save_text(sec, "headertext", t->headertext);
    pref_save_text(sec, "user", t->user);
    pref_save_text(sec, "projecttext", t->projecttext);
}

// The colour keys of a custom scheme: one component of the eight pens.
using component = std::uint32_t winschemedf::*;
// Each row fills exactly one of the two member pointers, and a null comp sends the loops below to
// flag. The suffix follows a scheme prefix, so "cust1_" and "red" make the key "cust1_red".
constexpr struct {
    const char* suffix;
    component comp;  // null: a flag
    unsigned char winschemedf::*flag;
} kColourKeys[] = {{"red", &winschemedf::pred, nullptr},
                   {"green", &winschemedf::pgreen, nullptr},
                   {"blue", &winschemedf::pblue, nullptr},
                   {"bold", nullptr, &winschemedf::bold},
                   {"ul", nullptr, &winschemedf::ul}};

}  // namespace

// Each key holds one component for all the pens, not one pen's full colour. If "cust1_red" is
// "10,20", pens 0 and 1 get red 10 and 20 and the remaining pens keep their red.
void trps_load_ascheme(const char* sec, const char* prefix, winschemedf* pens) {
    for (const auto& k : kColourKeys) {
        char b[512];
        const char* v = pref_value(sec, (std::string(prefix) + k.suffix).c_str(), b, sizeof b);
        // A missing key leaves that component of every pen as it was.
        if (!v) continue;
        long vals[kPens];
        const int n = pref_intlist(v, vals, kPens);
        for (int i = 0; i < n; ++i) {
            if (k.comp)
                pens[i].*k.comp = static_cast<std::uint32_t>(vals[i]);
            else
                pens[i].*k.flag = vals[i] > 0 ? 1 : 0;
        }
    }
}

// Writes the lists that trps_load_ascheme reads, with a value for every pen, so a later load does
// not mix saved and earlier values.
void trps_save_ascheme(const char* sec, const char* prefix, const winschemedf* pens) {
    for (const auto& k : kColourKeys) {
        std::string v;
        for (int i = 0; i < kPens; ++i) {
            if (i) v += ',';
            // Both arms convert to a 32-bit unsigned integer, so a flag is written as a number and
            // not as a character.
            v += std::to_string(k.comp ? pens[i].*k.comp : pens[i].*k.flag);
        }
        prefsave(preffiles.prefH, sec, (std::string(prefix) + k.suffix).c_str(), v.c_str());
    }
}

// Margin and line sizes are whole numbers here, while the PostScript margins and page dimensions
// are doubles.
void translator_load_tmcl2txt(trtextdf* t, const char* sec) {
    pref_load_int(sec, "lmargin", &t->lmargin);
    pref_load_int(sec, "linesize", &t->linesize);
    pref_load_int(sec, "pagelines", &t->pagelines);
    load_common(t, sec);
}

void translator_save_tmcl2txt(const trtextdf* t, const char* sec) {
    pref_save_int(sec, "lmargin", t->lmargin);
    pref_save_int(sec, "linesize", t->linesize);
    pref_save_int(sec, "pagelines", t->pagelines);
    save_common(t, sec);
}

void translator_load_txt2ps(trpsdf* t, const char* sec) {
    pref_load_double(sec, "lmargin", &t->lmargin);
    pref_load_double(sec, "rmargin", &t->rmargin);
    pref_load_double(sec, "tmargin", &t->tmargin);
    pref_load_double(sec, "bmargin", &t->bmargin);
    pref_load_int(sec, "fontsize", &t->fontsize);
    load_common(t, sec);
    pref_load_int(sec, "pagesize", &t->pagesize);
    pref_load_double(sec, "pagewidth", &t->pagewidth);
    pref_load_double(sec, "pageheight", &t->pageheight);
}

void translator_save_txt2ps(const trpsdf* t, const char* sec) {
    pref_save_double(sec, "lmargin", t->lmargin);
    pref_save_double(sec, "rmargin", t->rmargin);
    pref_save_double(sec, "tmargin", t->tmargin);
    pref_save_double(sec, "bmargin", t->bmargin);
    pref_save_int(sec, "fontsize", t->fontsize);
    save_common(t, sec);
    pref_save_int(sec, "pagesize", t->pagesize);
    pref_save_double(sec, "pagewidth", t->pagewidth);
    pref_save_double(sec, "pageheight", t->pageheight);
}

void translator_load_tmcl2ps(trtmcl2psdf* t, const char* sec) {
    translator_load_txt2ps(&t->ps, sec);
    pref_load_int(sec, "scheme", &t->scheme);
    // The scheme number is limited to the four values 0 to 3; a saved 4 or -1 becomes 0.
    if (t->scheme < 0 || t->scheme > 3) t->scheme = 0;
    // Only slots 2 and 3 are custom and come from the file. Both are loaded whichever scheme is
    // selected, so switching to one later finds its saved pens.
    trps_load_ascheme(sec, "cust1_", t->schemes[2]);
    trps_load_ascheme(sec, "cust2_", t->schemes[3]);
}

void translator_save_tmcl2ps(const trtmcl2psdf* t, const char* sec) {
    translator_save_txt2ps(&t->ps, sec);
    pref_save_int(sec, "scheme", t->scheme);
    trps_save_ascheme(sec, "cust1_", t->schemes[2]);
    trps_save_ascheme(sec, "cust2_", t->schemes[3]);
}

void transmap_load() {
    for (int i = 0; i < kMapEntries; ++i) {
        char sec[16], b[512];
        // Sections are numbered from 0, "trmap0" onwards, and the number is the slot's index, so
        // an entry returns to the same slot.
        std::snprintf(sec, sizeof sec, "trmap%d", i);
        pref_load_flag(sec, "inuse", &trsettings.trmap[i].inuse);
        // The texts of an unused slot are not read, so it keeps whatever it held.
        if (!trsettings.trmap[i].inuse) continue;
        // A missing or empty value keeps the current text, and stccpy is given the field's size as
        // its limit.
        if (const char* v = pref_value(sec, "from", b, sizeof b); v && *v) stccpy(trsettings.trmap[i].from, v, sizeof trsettings.trmap[i].from);
        if (const char* v = pref_value(sec, "to", b, sizeof b); v && *v) stccpy(trsettings.trmap[i].to, v, sizeof trsettings.trmap[i].to);
    }
}

void transmap_save() {
    for (int i = 0; i < kMapEntries; ++i) {
        char sec[16];
        std::snprintf(sec, sizeof sec, "trmap%d", i);
        pref_save_int(sec, "inuse", trsettings.trmap[i].inuse);
        // An unused slot saves only its zero flag. Texts stored earlier in its section are not
        // touched here, and transmap_load skips them while the flag is 0.
        if (!trsettings.trmap[i].inuse) continue;
        pref_save_text(sec, "from", trsettings.trmap[i].from);
        pref_save_text(sec, "to", trsettings.trmap[i].to);
    }
}

// Follows the scheme of transmap_load: one section per slot, the flag first, and texts read only
// for slots in use.
void printer_load() {
    for (int i = 0; i < kPrinters; ++i) {
        char sec[16], b[512];
        std::snprintf(sec, sizeof sec, "printer%d", i);
        printerdf& p = trsettings.printers[i];
        pref_load_flag(sec, "inuse", &p.inuse);
        if (!p.inuse) continue;
        if (const char* v = pref_value(sec, "name", b, sizeof b); v && *v) stccpy(p.name, v, sizeof p.name);
        if (const char* v = pref_value(sec, "fmt", b, sizeof b); v && *v) stccpy(p.fmt, v, sizeof p.fmt);
        if (const char* v = pref_value(sec, "command", b, sizeof b); v && *v)
            stccpy(p.command, v, sizeof p.command);
    }
}

void printer_save() {
    for (int i = 0; i < kPrinters; ++i) {
        char sec[16];
        std::snprintf(sec, sizeof sec, "printer%d", i);
        const printerdf& p = trsettings.printers[i];
        pref_save_int(sec, "inuse", p.inuse);
        // The flag is written before this test, so a printer that was removed is recorded as
        // unused and does not come back at the next load.
        if (!p.inuse) continue;
        pref_save_text(sec, "name", p.name);
        pref_save_text(sec, "fmt", p.fmt);
        pref_save_text(sec, "command", p.command);
    }
}

void translator_prefs_init() {
    translators_init();
    // The hooks in trtable are optional and are tested before each call; this one runs after the
    // common initialisation.
    if (trtable().prefs_init) trtable().prefs_init();
}

// The text and log variants share a loader and differ only in target and section name. Each name
// must be the same in translator_prefs_save, or the settings would be written to one section and
// read from another.
void translator_prefs_load() {
    printer_load();
    transmap_load();
    translator_load_tmcl2ps(&trsettings.trtmcl2ps, "trtmcl2ps");
    translator_load_txt2ps(&trsettings.trtxt2ps, "trtxt2ps");
    translator_load_txt2ps(&trsettings.trlog2ps, "trlog2ps");
    translator_load_tmcl2txt(&trsettings.trtmcl2txt, "trtmcl2txt");
    translator_load_tmcl2txt(&trsettings.trtmcl2log, "trtmcl2log");
    if (trtable().prefs_load) trtable().prefs_load();
}

void translator_prefs_save() {
    printer_save();
    transmap_save();
    translator_save_tmcl2ps(&trsettings.trtmcl2ps, "trtmcl2ps");
    translator_save_txt2ps(&trsettings.trtxt2ps, "trtxt2ps");
    translator_save_txt2ps(&trsettings.trlog2ps, "trlog2ps");
    translator_save_tmcl2txt(&trsettings.trtmcl2txt, "trtmcl2txt");
    translator_save_tmcl2txt(&trsettings.trtmcl2log, "trtmcl2log");
    // The hook runs last, after the common sections are written, as in translator_prefs_load.
    if (trtable().prefs_save) trtable().prefs_save();
}

}  // namespace talvo
