// The translators' settings records, their defaults, the extension map, the
// printer table and the printer rewrite of translator names.
#include "engine/output/trsettings.h"

#include <cctype>
#include <cstring>

namespace talvo {

// Holds the run's single settings record, fills it with defaults and looks names up in it.
// translators_init rebuilds the extension map, the printer table and the five translator records,
// each through its own reset function. When a translation is named, printer_get can replace a
// printer name by that printer's format, and tr_check_todo turns a translator name into a code,
// trying the built-in names before the program's table. Lookups compare text exactly, so case
// matters.
trsettingsdf trsettings;

// The field needs room for 48 bytes, the terminator included. memmove lets value overlap field, as
// when a field is shortened in place.
void settext(char* field, const char* value) {
    const std::size_t n = strnlen(value, 47);
    std::memmove(field, value, n);
    field[n] = '\0';
}

int tr_check_todo(const char* name) {
    static constexpr struct {
        const char* name;
        int code;
    } known[] = {{"tmcl2txt", tr_tmcl2txt}, {"tmcl2log", tr_tmcl2log}, {"tmcl2ps", tr_tmcl2ps},
                 {"log2ps", tr_log2ps},     {"txt2ps", tr_txt2ps},     {"gph2ps", tr_gph2ps},
                 {"Graph2ps", tr_Graph2ps}, {"Graph2eps", tr_Graph2eps}, {"gph2eps", tr_gph2eps}};
    for (const auto& k : known)
        if (std::strcmp(name, k.name) == 0) return k.code;
    // The program's table is asked last, so an entry there cannot replace a built-in name.
    return trtable_code(name);
}

trtabledf& trtable() {
    // Built on the first call, so code that runs before main can already add to it.
    static trtabledf t;
    return t;
}

int trtable_code(const std::string& name) {
    for (const auto& e : trtable().names)
        if (e.name == name) return e.code;
    return 0;
}

// The length tests come first and the prefix is compared over w's length. With min 4, "exec" and
// "execut" match "executive", while "exe" and "executives" do not.
bool abbrev(const std::string& w, const char* full, std::size_t min) {
    return w.size() >= min && w.size() <= std::strlen(full) && std::strncmp(full, w.c_str(), w.size()) == 0;
}

std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int pagesize_code(const std::string& w) {
    if (abbrev(w, "letter", 6)) return 0;
    // A minimum equal to the word's length, as here, allows no shortening.
    if (abbrev(w, "legal", 5)) return 1;
    if (abbrev(w, "executive", 4)) return 2;
    if (abbrev(w, "a4", 2)) return 3;
    if (abbrev(w, "custom", 6)) return kPageCustom;
    return -1;
}

int scheme_code(const std::string& w) {
    if (abbrev(w, "monochrome", 4)) return 0;
    if (abbrev(w, "color", 5)) return 1;
    if (abbrev(w, "custom1", 7)) return 2;
    if (abbrev(w, "custom2", 7)) return 3;
    return -1;
}

const char* pagesize_name(int code) {
    static constexpr const char* names[5] = {"letter", "legal", "executive", "A4", "custom"};
    return code >= 0 && code <= 4 ? names[code] : "";
}

void pagesize_dims(int code, double* w, double* h) {
    switch (code) {
    case 1: *w = 8.5; *h = 14.0; return;
    case 2: *w = 7.5; *h = 10.0; return;
    case 3: *w = 8.27; *h = 11.69; return;
    // Custom has no dimensions of its own; -1 marks both as unset. Code 0 and unknown codes fall
    // through to letter below.
    case kPageCustom: *w = *h = -1; return;
    default: *w = 8.5; *h = 11.0; return;
    }
}

namespace {

// The whole record is replaced first, so texts, descriptor and run-time fields from earlier use
// are gone before the defaults go in.
void reset_text(trtextdf* t, int lmargin, unsigned char on) {
    *t = trtextdf{};
    t->lmargin = lmargin;
    t->linesize = 79;
    t->pagelines = 60;
    t->logo = t->header = t->cmdnumber = on;
}

void reset_ps(trpsdf* t, unsigned char on) {
    *t = trpsdf{};
    t->logo = t->header = t->cmdnumber = on;
    for (auto& p : t->pens) p = winschemedf{};  // all black, plain
}

}  // namespace

void translator_reset_tmcl2txt(trtextdf* t) { reset_text(t, 6, 1); }
void translator_reset_tmcl2log(trtextdf* t) { reset_text(t, 0, 0); }
void translator_reset_txt2ps(trpsdf* t) { reset_ps(t, 1); }
void translator_reset_log2ps(trpsdf* t) { reset_ps(t, 0); }

// pens must have kPens elements. Schemes 2 and 3 start out equal to 0 and 1, so a custom scheme
// begins as a copy of a built-in one.
void trps_init_ascheme(winschemedf* pens, int scheme) {
    const bool colour = scheme == 1 || scheme == 3;
    for (int i = 0; i < kPens; ++i) pens[i] = winschemedf{};
    // Pen 0 is white in each scheme; pens not set below stay at the winschemedf default.
    pens[0].pred = pens[0].pgreen = pens[0].pblue = 255;
    pens[1].bold = pens[4].bold = pens[7].bold = 1;
    pens[6].ul = 1;
    if (colour) {
        pens[3].pgreen = pens[3].pblue = 255;
        pens[4].pred = 255;
        pens[6].pblue = 255;
    }
}

void translator_reset_tmcl2ps(trtmcl2psdf* t) {
    translator_reset_txt2ps(&t->ps);
    t->scheme = 0;
    for (int s = 0; s < 4; ++s) trps_init_ascheme(t->schemes[s], s);
}

void transmap_init() {
    for (auto& m : trsettings.trmap) m = trmapdf{};
    trsettings.trmap[0].inuse = 1;
    std::strcpy(trsettings.trmap[0].from, "tvhlp");
    std::strcpy(trsettings.trmap[0].to, "tmcl");
    trsettings.trmap[1].inuse = 1;
    std::strcpy(trsettings.trmap[1].from, "hlp");
    std::strcpy(trsettings.trmap[1].to, "tmcl");
}

void printer_init() {
    for (auto& p : trsettings.printers) p = printerdf{};
    trsettings.printers[0].inuse = 1;
    std::strcpy(trsettings.printers[0].name, "prn");
    std::strcpy(trsettings.printers[0].fmt, "ps");
    std::strcpy(trsettings.printers[0].command, "lpr < @");
}

void translators_init() {
    transmap_init();
    printer_init();
    translator_reset_tmcl2ps(&trsettings.trtmcl2ps);
    translator_reset_log2ps(&trsettings.trlog2ps);
    translator_reset_txt2ps(&trsettings.trtxt2ps);
    translator_reset_tmcl2log(&trsettings.trtmcl2log);
    translator_reset_tmcl2txt(&trsettings.trtmcl2txt);
}

// "tmcl2prn" splits into "tmcl" and "prn"; the default printer turns it into "tmcl2ps" and sel
// gets "lpr < @".
void printer_get(std::string& name, printsel& sel) {
    sel = printsel{};
    const auto two = name.find('2');
    if (two == std::string::npos) return;
    const std::string part = name.substr(0, two);
    std::string word = name.substr(two + 1);
    for (const auto& p : trsettings.printers) {
        if (p.inuse && word == p.name) {
            sel.printname = p.name;
            // The scan goes on with the new word, so a format that names a later printer is
            // rewritten again and the last match fills sel.
            word = p.fmt;
            sel.printcmd = p.command;
        }
    }
    name = part + "2" + word;
}

void transmap_get(std::string& ext) {
    for (const auto& m : trsettings.trmap)
        if (m.inuse && ext == m.from) ext = m.to;
}

}  // namespace talvo
