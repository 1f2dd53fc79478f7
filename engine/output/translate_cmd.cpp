// translate: converts a markup file, a text log or any text file into a
// text file, a text log or PostScript through a named translator, or prints
// it through a printer definition; reads the translators' options into a
// copy of their settings for the one translation.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <string>

#include "engine/core/base/frontend.h"
#include "engine/core/builtin_table.h"
#include "engine/data/file_open.h"
#include "engine/graph/gcoord.h"  // axboc
#include "engine/graph/gps_translate.h"
#include "engine/graph/gsch.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/path_suffix.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/translation.h"
#include "engine/output/trsettings.h"

namespace talvo {

namespace {

// Parses a translate command, picks the translator and hands it the opened input. The translator's
// name is either given or built as input kind, "2", output kind, and a printer definition may
// replace it. Each option reader looks up one option and leaves optl.lastio telling whether it was
// present, so callers test that flag before reading another option. Options go into a local copy
// of the settings, which then travels to the translation. Error codes return through the same
// chain, and an input opened here is closed before the command ends.
std::string trim(const char* s) {
    std::string t = s;
    const auto b = t.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// The kind of an input or output name: the "@" word's rest as typed, else
// the lower-cased extension without its dot.
std::string kind_of(const char* name) {
    // The rest of an "@" word keeps its case, so "@Results" gives "Results", while "a.TXT" gives
    // "txt". A name without a suffix gives an empty kind, which translate_cmd refuses when it has
    // to build the translator's name.
    if (name[0] == '@') return name + 1;
    const std::string suf = pathgetsuffix(name, 32);
    return suf.empty() ? "" : lowercase(suf.substr(1));
}

// on(off) options: 0, or 100 for another word.
int opt_onoff(const char* name, int min, unsigned char* flag) {
    char a[64];
    findargasis(name, min, a, sizeof a);
    // An absent option leaves the flag as the settings copy had it.
    if (!optl.lastio) return 0;
    const std::string w = trim(a);
    if (w == "on")
        *flag = 1;
    else if (w == "off")
        *flag = 0;
    else
        return required("on or off");
    return 0;
}

void opt_text(const char* name, int min, char* field) {
    char a[600];
    findargn(name, min, a, sizeof a, 1);
    if (optl.lastio) settext(field, a);
}

// A number option within lo..hi: 0 or 198.
int opt_number(const char* name, int min, double* value, double lo, double hi) {
    char a[200];
    findargasis(name, min, a, sizeof a);
    if (!optl.lastio) return 0;
    const std::string w = trim(a);
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // strtod stops at the first character it can't use, so "1.5in" leaves end at "i" and is
    // refused. The empty word needs its own test because strtod would give 0 with end at the NUL.
    if (w.empty() || *end != '\0') return errtext(w + " found where number expected\n", 198);
    if (const int rc = dchkrange(name, v, lo, hi); rc != 0) return rc;
    *value = v;
    return 0;
}

// A word option (page size or scheme) read through code_of: 0 when absent
// or known (*out set), else 198 after the message.
int opt_word(const char* name, int min, int (*code_of)(const std::string&), std::int32_t* out) {
    char a[200];
    findargasis(name, min, a, sizeof a);
    if (!optl.lastio) return 0;
    const std::string w = lowercase(trim(a));
    // The word is lower-cased before the lookup, so code_of functions need to compare with
    // lower-case names only. A negative code means unknown.
    const int code = code_of(w);
    if (code < 0) return errtext(std::string(name) + " \"" + w + "\" invalid \n", 198);
    *out = code;
    return 0;
}

// Reads the options that the text and PostScript translators share. The three switches can fail
// and end the reading; the three texts are stored without a check of their content.
int opt_common(unsigned char* cmdnumber, unsigned char* header, unsigned char* logo, char* headertext,
               char* projecttext, char* user) {
    if (const int rc = opt_onoff("cmdnumber", 4, cmdnumber); rc != 0) return rc;
    if (const int rc = opt_onoff("header", 6, header); rc != 0) return rc;
    if (const int rc = opt_onoff("logo", 4, logo); rc != 0) return rc;
    opt_text("headertext", 7, headertext);
    opt_text("projecttext", 7, projecttext);
    opt_text("user", 4, user);
    return 0;
}

}  // namespace

// Options overwrite the copy c one by one, so on an error c may be partly changed and the caller
// must drop it.
int tr_2text_getopt(trtextdf& c) {
    if (const int rc = opt_common(&c.cmdnumber, &c.header, &c.logo, c.headertext, c.projecttext, c.user); rc != 0)
        return rc;
    // The value is held in a local until its range is checked. The present value is passed along
    // as the default, and the check is skipped when the option is absent.
    const int ls = findopta("linesize", 4, c.linesize);
    if (optl.lastio) {
        if (const int rc = chkrange("linesize", ls, 40, 255); rc != 0) return rc;
        c.linesize = ls;
    }
    const int lm = findopta("lmargin", 2, c.lmargin);
    if (optl.lastio) {
        // The upper limit is the line size just read, so linesize must be handled first: with
        // linesize(60) a margin of 70 is refused, with linesize(80) it is accepted.
        if (const int rc = chkrange("lmargin", lm, 0, c.linesize); rc != 0) return rc;
        c.lmargin = lm;
    }
    c.pagelines = findopta("pagelines", 4, c.pagelines);
    return chkopt();
}

// Page size comes before the margins because their limits are taken from the page width and
// height. The scheme is looked up for the markup translator alone; for the others *scheme keeps
// the caller's value.
int tr_2ps_getopt(trpsdf& c, int code, std::int32_t* scheme) {
    if (const int rc = opt_common(&c.cmdnumber, &c.header, &c.logo, c.headertext, c.projecttext, c.user); rc != 0)
        return rc;
    if (const int rc = opt_word("pagesize", 8, pagesize_code, &c.pagesize); rc != 0) return rc;
    // optl.lastio still speaks of pagesize here, as opt_word has read nothing since. A custom size
    // has no dimensions of its own and keeps the width and height already in the copy.
    if (optl.lastio && c.pagesize != kPageCustom) pagesize_dims(c.pagesize, &c.pagewidth, &c.pageheight);
    const int fs = findopta("fontsize", 4, c.fontsize);
    if (optl.lastio) {
        // The page geometry divides by the font size.
        if (const int rc = chkrange("fontsize", fs, 1, 200); rc != 0) return rc;
        c.fontsize = fs;
    }
    if (const int rc = opt_number("lmargin", 2, &c.lmargin, 0, c.pagewidth); rc != 0) return rc;
    // Each second margin may use what the first one leaves. On a page 8.5 wide with lmargin 1,
    // rmargin may be at most 7.5; the same holds for bmargin after tmargin.
    if (const int rc = opt_number("rmargin", 2, &c.rmargin, 0, c.pagewidth - c.lmargin); rc != 0) return rc;
    if (const int rc = opt_number("tmargin", 2, &c.tmargin, 0, c.pageheight); rc != 0) return rc;
    if (const int rc = opt_number("bmargin", 2, &c.bmargin, 0, c.pageheight - c.tmargin); rc != 0) return rc;
    if (code == tr_tmcl2ps) {
        if (const int rc = opt_word("scheme", 5, scheme_code, scheme); rc != 0) return rc;
    }
    return chkopt();
}

namespace {

// An integer option: 0 when absent or read, else 198 after the message.
int opt_int(const char* name, int min, std::int32_t* value) {
    char a[200];
    findargasis(name, min, a, sizeof a);
    if (!optl.lastio) return 0;
    const std::string w = trim(a);
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    // Trailing characters are refused, so "3.5" is an error and not 3. The 32-bit limits are
    // tested while the value is still a long, before the cast could cut it.
    if (w.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return errtext("\"" + w + "\" found where integer expected\n", 198);
    *value = static_cast<std::int32_t>(v);
    return 0;
}

// A colour option: three integers 0 to 255 into the pen.
int opt_rgb(const char* name, int min, winpendf* pen) {
    char a[200];
    findargasis(name, min, a, sizeof a);
    if (!optl.lastio) return 0;
    const std::string bad = std::string("invalid rgb value in ") + name + "()\n";
    const char* p = a;
    long v[3];
    for (long& c : v) {
        char* end = nullptr;
        while (*p == ' ') ++p;
        c = std::strtol(p, &end, 10);
        // A number must be followed by a blank or the end of the text: "255 0 128" is read, while
        // "255,0,128" fails at the first comma. end == p catches a missing number, as in "255 0".
        if (end == p || (*end != ' ' && *end != '\0')) return errtext(bad, 198);
        p = end;
    }
    while (*p == ' ') ++p;
    if (*p != '\0') return errtext(bad, 198);
    for (const long c : v)
        if (const int rc = chkrange(name, static_cast<int>(c), 0, 255); rc != 0) return rc;
    // The pen is written after the three values have passed, so a refused colour leaves it as it
    // was.
    pen->pred = static_cast<std::uint32_t>(v[0]);
    pen->pgreen = static_cast<std::uint32_t>(v[1]);
    pen->pblue = static_cast<std::uint32_t>(v[2]);
    return 0;
}

// The result is used as an index into gschprefs.gsch, so these numbers must keep the order of that
// array. The custom names must be typed in full; the others may be shortened to the given minimum.
int graph_scheme_code(const std::string& w) {
    if (abbrev(w, "blackbg", 5)) return 0;
    if (abbrev(w, "whitebg", 5)) return 1;
    if (abbrev(w, "monochrome", 4)) return 2;
    if (w == "custom1") return 3;
    if (w == "custom2") return 4;
    if (w == "custom3") return 5;
    return -1;
}

int orientation_code(const std::string& w) {
    // The empty word is ruled out first, so that it is not taken for an abbreviation and ends as
    // an invalid orientation.
    if (!w.empty() && abbrev(w, "portrait", 1)) return 0;
    if (!w.empty() && abbrev(w, "landscape", 1)) return 1;
    return -1;
}

}  // namespace

// The options of the graph translators, into the renderer state.
int tr_gph2ps_getopt(gpsdf& c, unsigned char* preview) {
    // c.eps must be set before the call, since it decides whether the page options or preview()
    // are looked up. An option of the other kind is not read here and is still there when chkopt
    // runs.
    if (const int rc = opt_onoff("logo", 4, &c.prlogo); rc != 0) return rc;
    if (const int rc = opt_onoff("cmyk", 4, &c.prcmyk); rc != 0) return rc;
    if (const int rc = opt_onoff("talvofonts", 6, &c.talvofonts); rc != 0) return rc;
    if (const int rc = opt_onoff("usegphsize", 6, &c.usegphsize); rc != 0) return rc;
    {
        char a[246];
        findargn("fontface", 8, a, sizeof a, 1);
        // An empty fontface() keeps the present font. stccpy is given the size of the field, which
        // bounds the copy.
        if (optl.lastio && a[0] != '\0') stccpy(c.fontface, a, sizeof c.fontface);
    }
    if (!c.eps) {
        if (const int rc = opt_word("pagesize", 8, pagesize_code, &c.pagesize); rc != 0) return rc;
        if (optl.lastio && c.pagesize != kPageCustom) pagesize_dims(c.pagesize, &c.pagewidth, &c.pageheight);
        if (const int rc = opt_number("lmargin", 2, &c.lmargin, 0, 20); rc != 0) return rc;
        if (const int rc = opt_number("tmargin", 2, &c.tmargin, 0, 20); rc != 0) return rc;
    } else {
        if (const int rc = opt_onoff("preview", 3, preview); rc != 0) return rc;
        // Without a preview function in the table the option is still accepted, with a note, so a
        // command written for the windowed program also runs in the console.
        if (optl.lastio && !trtable().preview) {
            spoutat(1, "(note: preview() option ignored in Talvo console)\n");
        }
    }
    for (const auto& [name, field] : {std::pair{"xsize", &c.prefxsize}, std::pair{"ysize", &c.prefysize}}) {
        if (const int rc = opt_number(name, 2, field, 0.5, 20); rc != 0) return rc;
        // A size given in the command wins over the size stored with the graph, even when
        // usegphsize(on) was given too, because that option was read earlier.
        if (optl.lastio) c.usegphsize = 0;
    }
    if (const int rc = opt_int("mag", 3, &c.scale); rc != 0) return rc;
    if (const int rc = opt_int("xmag", 3, &c.xscale); rc != 0) return rc;
    if (const int rc = opt_int("ymag", 3, &c.yscale); rc != 0) return rc;
    if (const int rc = tr_graph_pens_getopt(c.rpen, &c.ptmag, &c.usepens, true); rc != 0) return rc;
    if (const int rc = opt_word("orientation", 3, orientation_code, &c.orientation); rc != 0) return rc;
    return chkopt();
}

// Order matters here: the scheme fills the pens and symbol sizes first, then the single options
// change parts of that result. Reading the scheme later would wipe out a pen colour or thickness
// given in the same command.
int tr_graph_pens_getopt(winpendf* rpen, gphptscaledf* ptmag, unsigned char* usepens, bool dithick) {
    // -1 stands for no scheme given, since 0 is a valid scheme. Pens and sizes then stay as the
    // caller passed them.
    std::int32_t scheme = -1;
    if (const int rc = opt_word("scheme", 5, graph_scheme_code, &scheme); rc != 0) return rc;
    if (scheme >= 0) gsch_pens_of(gschprefs.gsch[scheme], dithick, rpen, ptmag, usepens);
    gphptscaledf& m = *ptmag;
    std::int32_t v = 0;
    if (const int rc = opt_int("symmag_all", 10, &v); rc != 0) return rc;
    if (optl.lastio) {
        m.all = v;
        // The overall size is applied on top of the size each symbol class has at this point, so
        // differences between the classes are kept.
        for (std::int32_t* f : {&m.O, &m.o, &m.S, &m.T, &m.d, &m.p, &m.x})
            *f = static_cast<std::int32_t>(axboc(v, *f, 100));
    }
    for (const auto& [name, f] : {std::pair{"symmag_O", &m.O}, std::pair{"symmag_S", &m.S}, std::pair{"symmag_T", &m.T},
                                  std::pair{"symmag_o", &m.o}, std::pair{"symmag_d", &m.d}, std::pair{"symmag_p", &m.p},
                                  std::pair{"symmag_x", &m.x}}) {
        if (const int rc = opt_int(name, 8, &v); rc != 0) return rc;
        // A class given by itself is worked out from its own number and m.all, replacing the value
        // from the loop above; the overall size is therefore not applied twice. m.all is the one
        // just read, or else the one already in ptmag.
        if (optl.lastio) *f = static_cast<std::int32_t>(axboc(m.all, v, 100));
    }
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "pen" + std::to_string(i) + "_color";
        if (const int rc = opt_rgb(name.c_str(), 6, &rpen[i]); rc != 0) return rc;
    }
    // Entry 0 of rpen holds the background, which is why the pen loops run from 1 to 9.
    if (const int rc = opt_rgb("background_color", 12, &rpen[0]); rc != 0) return rc;
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "pen" + std::to_string(i) + "_thick";
        if (const int rc = opt_int(name.c_str(), 6, &v); rc != 0) return rc;
        if (optl.lastio) {
            // The range check comes before the cast to unsigned, which would turn a negative
            // thickness into a very large one.
            if (const int rc = chkrange(name.c_str(), v, 1, 9); rc != 0) return rc;
            rpen[i].thick = static_cast<std::uint32_t>(v);
        }
    }
    return 0;
}

// `translate` input output [, options]
int translate_cmd() {
    char in[500], out[500];
    if (gettokfn(in) != 0 || in[0] == '\0') return error(7197);
    const std::string inkind = kind_of(in);
    bool toprinter = false;
    {
        // Looks one word ahead. If it is not __PRINT, the guard puts the position back and the
        // word is read again as the output file name; dismiss keeps the word consumed.
        tokpos_guard back;
        if (std::strcmp(gettok(prsestd), "__PRINT") == 0) {
            toprinter = true;
            back.dismiss();
        }
    }
    std::string outkind;
    if (toprinter) {
        // An empty output name is the sign for printing: open_output then makes a temporary print
        // file.
        out[0] = '\0';
        outkind = "prn";
    } else {
        if (gettokfn(out) != 0 || out[0] == '\0') return error(7197);
        outkind = kind_of(out);
    }
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .opable = perm_allowed});
        rc != 0)
        return rc;
    const bool replace = findopt("replace", 7, 0) == 1;
    char tname[200];
    findargasis("translator", 1, tname, sizeof tname);
    const bool given = optl.lastio != 0;
    std::string name = trim(tname);
    printsel sel;
    std::string asked;  // the translator's name before the printer rewrite
    if (given) {
        // An "@" input has no file whose content could be converted otherwise, so the translator's
        // name must begin with its kind: "@Results" goes with Results2prn and not with txt2prn.
        if (in[0] == '@' && name.compare(0, inkind.size(), inkind) != 0)
            return errtext("@" + inkind + " and translator " + name + " do not match\n", 198);
        asked = name;
        // The program's own translators come before printers. A printer definition is looked up
        // just when the table doesn't know the name.
        if (trtable_code(name) == 0) printer_get(name, sel);
        if (trtable_code(name) == 0 && sel.printcmd.empty() && toprinter) {
            // The message names the part after the first "2": for "txt2office" it reports printer
            // "office".
            const auto two = name.find('2');
            return errtext("printer " + (two == std::string::npos ? name : name.substr(two + 1)) + " not found\n", 198);
        }
    } else {
        if (inkind.empty() || outkind.empty()) return errtext("translator option required\n", 198);
        std::string k = inkind;
        // The extension may be mapped to another kind, so that files with different extensions
        // share a translator; "@" kinds are used as typed. If the map leaves "txt" alone, a.txt to
        // b.ps gives "txt2ps".
        if (in[0] != '@') transmap_get(k);
        name = k + "2" + outkind;
        asked = name;
        if (trtable_code(name) == 0) printer_get(name, sel);
    }
    char gname[200];
    findargasis("name", 4, gname, sizeof gname);
    const int code = tr_check_todo(name.c_str());
    // -1 marks an input without a file. The later tests for infd >= 0 rely on it, both for closing
    // and for telling "@" inputs from files.
    int infd = -1;
    if (in[0] != '@') {
        infd = tv_open(in, 0);
        // tv_open reports failure as a negative code, which is turned back into the positive
        // return code.
        if (infd < 0) return -infd;
    }
    const unsigned flags = kOpenWrite | (replace ? kOpenReplace : 0);
    // The program's own translators.
    if (const int own = trtable_code(name); own != 0 && trtable().translate) {
        const int trc = trtable().translate(own, infd, out, flags, get_gname(gname).c_str());
        if (infd >= 0) tv_close(infd);
        return trc;
    }
    // The program with windows prints text files and its Results window
    // itself.
    if (const int kind = asked == "tmcl2prn"      ? 0
                         : asked == "txt2prn"     ? 1
                         : asked == "log2prn"     ? 2
                         : asked == "Results2prn" ? 3
                                                  : -1;
        toprinter && kind >= 0 && (infd >= 0) == (kind < 3) && frontend().print_translate) {
        // Kinds 0 to 2 need an open file and kind 3 needs there to be none. The match uses the
        // name as asked for, because a printer definition may already have changed name.
        const int prc = frontend().print_translate(infd, kind);
        if (infd >= 0) tv_close(infd);
        return prc;
    }
    int rc = 0;
    // Each case leaves its result in rc and breaks, so the input is closed at one place below. A
    // return from inside a case would leave infd open.
    switch (code) {
    default: rc = errtext("translator " + name + " not found\n", 111); break;
    case tr_tmcl2txt:
    case tr_tmcl2log: {
        // Options change this copy alone, so trsettings stays the same for the next command.
        trtextdf copy = code == tr_tmcl2txt ? trsettings.trtmcl2txt : trsettings.trtmcl2log;
        rc = tr_2text_getopt(copy);
        if (rc == 0) rc = tr_2text(infd, out, flags, copy, code, sel);
        break;
    }
    case tr_tmcl2ps:
    case tr_log2ps:
    case tr_txt2ps: {
        trpsdf copy = code == tr_tmcl2ps ? trsettings.trtmcl2ps.ps : code == tr_log2ps ? trsettings.trlog2ps : trsettings.trtxt2ps;
        std::int32_t scheme = trsettings.trtmcl2ps.scheme;
        rc = tr_2ps_getopt(copy, code, &scheme);
        if (rc == 0) {
            // The pens are taken after the options are read, because scheme() may have changed
            // which set is wanted.
            if (code == tr_tmcl2ps)
                for (int i = 0; i < kPens; ++i) copy.pens[i] = trsettings.trtmcl2ps.schemes[scheme][i];
            rc = tr_2ps(infd, out, flags, copy, code, sel);
        }
        break;
    }
    case tr_gph2ps:
    case tr_gph2eps:
    case tr_Graph2ps:
    case tr_Graph2eps: {
        auto st = std::make_unique<gpsdf>();
        st->eps = code == tr_gph2eps || code == tr_Graph2eps;
        // The scheme's values are the starting point and must be in place before the options,
        // which override them.
        gps_copyscheme(st.get());
        unsigned char preview = 0;
        rc = tr_gph2ps_getopt(*st, &preview);
        if (rc != 0) break;
        if (code == tr_gph2ps || code == tr_gph2eps)
            rc = tr_gph2ps_file(infd, out, flags, *st, sel);
        else
            rc = tr_Graph2ps_inst(get_gname(gname).c_str(), out, flags, *st, sel);
        // The preview is made from the written file's name, so it waits for a translation that
        // succeeded.
        if (rc == 0 && st->eps && preview && trtable().preview)
            rc = trtable().preview(code == tr_Graph2eps ? get_gname(gname).c_str() : "", out, *st);
        break;
    }
    }
    if (infd >= 0) tv_close(infd);
    return rc;
}

// Makes the command known to the builtin table under the name "translate_cmd".
void register_builtins_translate(builtin_binder& b) { b.bind("translate_cmd", translate_cmd); }

}  // namespace talvo
