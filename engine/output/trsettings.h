// The translators' settings: the records of the text and PostScript text
// translators, the extension map and the printer table, with their defaults
// and the printer rewrite of translator names. They live for the whole run;
// the preference store loads and saves them, the translator, transmap and
// printer commands change them, and a translation works on a copy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/output/pens.h"

namespace talvo {

inline constexpr int kPens = 8;

// Settings of a text translator (tmcl2txt, tmcl2log).
struct trtextdf {
    std::int32_t fd = -1;  // output descriptor (copies only)
    std::int32_t lmargin = 0, linesize = 79, pagelines = 60;
    unsigned char logo = 0, header = 0, cmdnumber = 0;
    char headertext[80] = {}, user[80] = {}, projecttext[80] = {};
    // run-time fields of a copy
    unsigned char lineno = 0;  // a command number was just written
    unsigned char failed = 0;  // a write failed
};

// Settings of a PostScript text translator (txt2ps, log2ps, and the first
// part of tmcl2ps); the run-time fields serve the PostScript renderer.
struct trpsdf {
    std::int32_t fd = -1;
    double lmargin = 1.0, tmargin = 1.0, rmargin = 1.0, bmargin = 1.0;
    unsigned char logo = 0, header = 0, cmdnumber = 0;
    char headertext[80] = {}, user[80] = {}, projecttext[80] = {};
    std::int32_t fontsize = 9, pagesize = 0;
    double pagewidth = 8.5, pageheight = 11.0;
    winschemedf pens[kPens];
    // run-time fields of a copy
    std::int32_t columns = 0, lines = 0, written = 0;
    std::int32_t pagenumber = 1;  // the page being written
    double linewidth = 0.5;
    unsigned char failed = 0;   // a write failed
    unsigned char inpage = 0;   // a page of an unpaged job is open
    std::string* pending = nullptr;  // the output gathered into large writes (a translation's), else written at once
};

// The tmcl2ps record: a trpsdf, the chosen scheme and the four schemes
// (0 monochrome, 1 color, 2 custom1, 3 custom2).
struct trtmcl2psdf {
    trpsdf ps;
    std::int32_t scheme = 0;
    winschemedf schemes[4][kPens];
};

inline constexpr int kMapEntries = 10;
struct trmapdf {
    unsigned char inuse = 0;
    char from[33] = {}, to[33] = {};
};

inline constexpr int kPrinters = 100;
struct printerdf {
    unsigned char inuse = 0;
    char name[33] = {}, fmt[33] = {};
    char command[246] = {};
};

// The settings of the run: one record per translator, the extension map
// and the printer table.
struct trsettingsdf {
    trtextdf trtmcl2txt, trtmcl2log;
    trpsdf trtxt2ps, trlog2ps;
    trtmcl2psdf trtmcl2ps;
    trmapdf trmap[kMapEntries];
    printerdf printers[kPrinters];
};
extern trsettingsdf trsettings;

// Translator codes.
inline constexpr int tr_tmcl2txt = 1, tr_tmcl2log = 2, tr_tmcl2ps = 3, tr_log2ps = 4, tr_txt2ps = 5,
                     tr_gph2ps = 6, tr_Graph2ps = 19, tr_Graph2eps = 20, tr_gph2eps = 21;
// The code of an exact translator name, 0 when it is none: the engine's
// own names, then those of the program's table.
int tr_check_todo(const char* name);

struct gpsdf;
struct gphptscaledf;
// The translators a program adds to the engine's (the program with windows
// fills it at start-up; the console leaves it empty). A name in the table
// is dispatched as is, without the printer rewrite. The functions take the
// table's code: translate (input descriptor or -1 for a window, output path
// "" for printing, the output-open flags, the name option's text), query,
// set (the setting word, the rest of the line still to read) and reset.
// preview, when set, makes an EPS file into one with a preview of the graph
// window (named, or the front one) after an EPS translation asked for it.
struct trtabledf {
    struct entry {
        std::string name;
        int code;
    };
    std::vector<entry> names;
    int (*translate)(int code, int infd, const char* out, unsigned flags, const char* gname) = nullptr;
    int (*query)(int code) = nullptr;
    int (*set)(int code, const std::string& setting) = nullptr;
    int (*reset)(int code) = nullptr;
    int (*preview)(const char* gname, const char* path, const gpsdf& st) = nullptr;
    // The program's translator settings: to their defaults, from the
    // preference file, to it (beside the engine's own sections).
    void (*prefs_init)() = nullptr;
    void (*prefs_load)() = nullptr;
    void (*prefs_save)() = nullptr;
};
trtabledf& trtable();
// The options of the graph translators into a renderer state; *preview gets
// the EPS preview option (the console notes it is ignored when no program
// table takes previews).
int tr_gph2ps_getopt(gpsdf& c, unsigned char* preview);
// The scheme, symbol-size and pen options of the graph translators (in
// this order: scheme, symmag_all, the symbol classes, the pens' colours,
// background_color, the pens' thicknesses) over ten pens and the symbol
// sizes: a scheme loads its own (thick pens when dithick), the others
// change what is there.
int tr_graph_pens_getopt(winpendf* rpen, gphptscaledf* ptmag, unsigned char* usepens, bool dithick);
// The options of the PostScript text translators into a copy (scheme: the
// markup translator's colour scheme, read for code tr_tmcl2ps only).
int tr_2ps_getopt(trpsdf& c, int code, std::int32_t* scheme);
// The options of the text translators into a copy.
int tr_2text_getopt(trtextdf& c);
// The table's code of a name, 0 when it is none.
int trtable_code(const std::string& name);

// Page sizes: code by word (lower case, shortest forms as listed), width and
// height by code (custom: -1).
inline constexpr int kPageCustom = 4;
int pagesize_code(const std::string& word);  // -1 unknown
// Colour scheme by word: "monochrome" (4 letters), "color" (5), "custom1",
// "custom2" (7); -1 unknown.
int scheme_code(const std::string& word);
// True when w abbreviates full to at least min characters.
bool abbrev(const std::string& w, const char* full, std::size_t min);
std::string lowercase(std::string s);
const char* pagesize_name(int code);         // "letter" .. "custom", "" for others
void pagesize_dims(int code, double* w, double* h);

// Defaults.
void translator_reset_tmcl2txt(trtextdf* t);
void translator_reset_tmcl2log(trtextdf* t);
void translator_reset_txt2ps(trpsdf* t);
void translator_reset_log2ps(trpsdf* t);
void translator_reset_tmcl2ps(trtmcl2psdf* t);
// translator query and set over a markup-to-PostScript or markup-to-text
// record that a program keeps of its own (the same table and settings as
// tmcl2ps and tmcl2txt).
int translator_query_tmcl2ps(const trtmcl2psdf& t);
// The custom colours of a scheme table (its two custom schemes of kPens
// pens): the query rows cust1_result_color ... cust2_hilite_underline, and
// the set of one of them (false when the word is none of them; the
// setting's return code in *rc).
int translator_query_custom(const winschemedf* cust1, const winschemedf* cust2);
bool translator_set_custom(winschemedf* cust1, winschemedf* cust2, const std::string& setting, int* rc);
int translator_set_tmcl2ps(trtmcl2psdf& t, const std::string& setting);
int translator_query_text(const trtextdf& t);
int translator_set_text(trtextdf& t, const std::string& setting);
void trps_init_ascheme(winschemedf* pens, int scheme);
void transmap_init();
void printer_init();
// All records to their defaults (start-up order).
void translators_init();

// The printer rewrite: a name whose part after its first "2" names a
// printer gets that printer's format instead; printcmd receives the
// printer's command and printname its name (both empty when no printer
// matched).
struct printsel {
    std::string printcmd;
    std::string printname;
};
void printer_get(std::string& name, printsel& sel);
// Maps an extension through the extension map (entries chained in order).
void transmap_get(std::string& ext);

// Cuts a text to the 47 characters a settings text keeps.
void settext(char* field, const char* value);
// The next word of the line as a number within lo..hi (the message names it
// and prints the bounds), with nothing after it: 0 or 198.
int set_dnum(const char* name, double* field, double lo, double hi);

}  // namespace talvo
