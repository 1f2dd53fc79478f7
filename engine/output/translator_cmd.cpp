// translator: shows (query), changes (set) and restores (reset) the
// settings of the text and PostScript text translators and the PostScript
// and EPS graph preferences of the graph translators.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/settings/set_values.h"
#include "engine/graph/gsch.h"
#include "engine/lang/options.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/query_out.h"
#include "engine/output/trsettings.h"

namespace talvo {

namespace {

// The string is read as markup, so text in braces acts as a directive while blanks added outside
// the braces stay as padding.
void tml(const std::string& s) { spouttml(s.c_str()); }

const char* onoff(unsigned char f) { return f ? "on" : "off"; }
// Two decimals for margins, sizes and page dimensions: 0.5 is shown as 0.50. Integer fields go
// through std::to_string instead.
std::string num(double x) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", x);
    return b;
}

// The rows that the text and PostScript tables share. The || chain stops at the first query_out
// that returns nonzero, and the 1 passed up makes the calling query stop as well, so no later row
// is written.
int query_common(unsigned char header, const char* headertext, unsigned char logo, const char* user,
                 const char* project, unsigned char cmdnumber) {
    if (query_out("header", onoff(header)) || query_out("headertext", headertext) || query_out("logo", onoff(logo)) ||
        query_out("user", user) || query_out("projecttext", project) || query_out("cmdnumber", onoff(cmdnumber)))
        return 1;
    return 0;
}

int query_text(const trtextdf& t) {
    // Stored results are cleared before the first row, so a query that stops midway does not leave
    // those of an earlier command behind.
    retval_clear();
    if (query_rule("{hline 23}{c TT}{hline 49}")) return 1;
    if (query_common(t.header, t.headertext, t.logo, t.user, t.projecttext, t.cmdnumber)) return 1;
    if (query_rule("{hline 23}{c +}{hline 49}")) return 1;
    if (query_out("lmargin", std::to_string(t.lmargin)) || query_out("linesize", std::to_string(t.linesize)) ||
        query_out("pagelines", std::to_string(t.pagelines)))
        return 1;
    return query_rule("{hline 23}{c BT}{hline 49}");
}

constexpr const char* kClasses[6] = {"result", "standard", "error", "input", "link", "hilite"};
// Runs parallel to kClasses and gives the index of each class's pen within a scheme: "error" is
// entry 2 and uses pen 4. Pens 0 and 3 have no class name here. Showing and setting both go
// through this pair, so the two arrays must be changed together.
constexpr int kClassPen[6] = {1, 2, 4, 5, 6, 7};
// The index is the number stored in the scheme field. Entries 2 and 3 line up with schemes[2] and
// schemes[3], the pen sets edited through the cust1_ and cust2_ settings.
constexpr const char* kSchemes[4] = {"monochrome", "color", "custom1", "custom2"};

// Each part is right-aligned in three places so that the colour columns line up: 255, 0, 128
// becomes "255   0 128".
std::string rgb(const winschemedf& p) {
    char b[64];
    std::snprintf(b, sizeof b, "%3u %3u %3u", p.pred, p.pgreen, p.pblue);
    return b;
}

// full is the enclosing record when the translator has colour schemes and null when it has page
// settings alone; the scheme and custom pen rows depend on it.
int query_ps(const trpsdf& t, const trtmcl2psdf* full) {
    retval_clear();
    if (query_rule("{hline 23}{c TT}{hline 49}")) return 1;
    if (query_common(t.header, t.headertext, t.logo, t.user, t.projecttext, t.cmdnumber)) return 1;
    if (query_rule("{hline 23}{c +}{hline 35}{c TT}{hline 13}")) return 1;
    double w = 0, h = 0;
    pagesize_dims(t.pagesize, &w, &h);
    // A custom page has its dimensions in the record itself, so they replace whatever
    // pagesize_dims gave for the code.
    if (t.pagesize == kPageCustom) {
        w = t.pagewidth;
        h = t.pageheight;
    }
    if (query_out("fontsize", std::to_string(t.fontsize), "lmargin", num(t.lmargin))) return 1;
    if (pagesize_name(t.pagesize)[0] && query_out("pagesize", pagesize_name(t.pagesize), "rmargin", num(t.rmargin))) return 1;
    if (query_out("pagewidth", num(w), "tmargin", num(t.tmargin)) || query_out("pageheight", num(h), "bmargin", num(t.bmargin)))
        return 1;
    // The scheme row has a single name and value, so the rule above it closes the right-hand
    // column and the rule below opens it again for the paired custom pen rows.
    if (full) {
        if (query_rule("{hline 23}{c +}{hline 35}{c BT}{hline 13}")) return 1;
        // The range test comes before the array access, so a stored number outside 0 to 3 shows an
        // empty name instead of reading past kSchemes.
        if (query_out("scheme", full->scheme >= 0 && full->scheme < 4 ? kSchemes[full->scheme] : "")) return 1;
        if (query_rule("{hline 23}{c +}{hline 35}{c TT}{hline 13}")) return 1;
        if (translator_query_custom(full->schemes[2], full->schemes[3])) return 1;
    }
    return query_rule("{hline 23}{c BT}{hline 35}{c BT}{hline 13}");
}

// The index is the stored scheme number, written by graph_scheme_of and read back by query_graph,
// so the order is part of the settings' meaning.
constexpr const char* kGraphSchemes[6] = {"blackbg", "whitebg", "monochrome", "custom1", "custom2", "custom3"};

// The PostScript (eps false) or EPS graph preferences.
int query_graph(bool eps) {
    // Bound by reference to the live preferences; nothing is copied or changed. The fields that
    // PostScript and EPS share sit in prn, the others are picked from the outer record by eps.
    const gprnprefsdf& p = eps ? gschprefs.gsch_eps.prn : gschprefs.gsch_ps.prn;
    const std::int32_t orientation = eps ? gschprefs.gsch_eps.orientation : gschprefs.gsch_ps.orientation;
    retval_clear();
    const char* mid = "{hline 23}{c +}{hline 35}{c +}{hline 13}";
    if (query_rule("{hline 23}{c TT}{hline 35}{c TT}{hline 13}")) return 1;
    if (query_out("scheme", p.scheme >= 0 && p.scheme < 6 ? kGraphSchemes[p.scheme] : "", "cmyk",
                  onoff(eps ? gschprefs.gsch_eps.prcmyk : gschprefs.gsch_ps.prcmyk)) ||
        query_out("fontface", p.fontface, "logo", onoff(p.prlogo)) || query_rule(mid))
        return 1;
    if (query_out("usegphsize", onoff(p.usegphsize), "mag", std::to_string(p.mag)) ||
        query_out("xsize", num(p.xsize), "xmag", std::to_string(p.xmag)) ||
        query_out("ysize", num(p.ysize), "ymag", std::to_string(p.ymag)) || query_rule(mid))
        return 1;
    const char* orient = orientation == 1 ? "landscape" : "portrait";
    if (eps) {
        // The blank name and value fill the right-hand pair, which keeps this row in the
        // two-column layout. The EPS table has no margin or page rows.
        if (query_out("orientation", orient, " ", "")) return 1;
    } else {
        double w = 0, h = 0;
        pagesize_dims(gschprefs.gsch_ps.pagesize, &w, &h);
        if (gschprefs.gsch_ps.pagesize == kPageCustom) {
            w = gschprefs.gsch_ps.pagewidth;
            h = gschprefs.gsch_ps.pageheight;
        }
        if (query_out("lmargin", num(p.lmargin), "tmargin", num(p.tmargin)) ||
            query_out("orientation", orient, "pagesize", pagesize_name(gschprefs.gsch_ps.pagesize)) ||
            query_out("pagewidth", num(w), "pageheight", num(h)))
            return 1;
    }
    return query_rule("{hline 23}{c BT}{hline 35}{c BT}{hline 13}");
}

int query_all() {
    newline();
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    // The size test guards an unsigned subtraction: for a string longer than n, n - s.size() would
    // wrap to a huge count. Such a string gets no padding.
    const auto pad = [](const std::string& s, std::size_t n) { return s + std::string(s.size() < n ? n - s.size() : 0, ' '); };
    // Writes one row whose name is a link that runs the query for that translator. The padding is
    // counted from the name alone and put after the closing brace: "tmcl2ps" has 7 letters and
    // gets 8 blanks, so the input column starts at 15 as in the heading. A name must not exceed 15
    // characters, since 15 - strlen is unsigned.
    const auto line = [&](const char* name, const char* in, const char* out) {
        tml(std::string("{talvo translator query ") + name + ":" + name + "}" +
            std::string(15 - std::strlen(name), ' '));
        tml(pad(in, 30) + out);
        return newline();
    };
    tml(pad("tname", 15) + pad("input", 30) + "output");
    if (newline() || query_rule("{hline 75}")) return 1;
    static constexpr const char* rows[][3] = {
        {"tmcl2ps", "TMCL", "PostScript"},
        {"tmcl2txt", "TMCL", "generic ASCII text file"},
        {"tmcl2log", "TMCL", "Talvo ASCII text log"},
        {"tmcl2prn", "TMCL", "default printer format"},
        {nullptr, nullptr, nullptr},
        {"log2ps", "Talvo ASCII text log", "PostScript"},
        {"log2prn", "Talvo ASCII text log", "default printer format"},
        {nullptr, nullptr, nullptr},
        {"txt2ps", "generic ASCII text file", "PostScript"},
        {"txt2prn", "generic ASCII text file", "default printer format"},
        {nullptr, nullptr, nullptr},
        {"gph2ps", "gph", "PostScript"},
        {"gph2eps", "gph", "encapsulated PostScript"},
        {"gph2prn", "gph", "default printer format"},
        {"Graph2ps", "Graph window", "PostScript"},
        {"Graph2eps", "Graph window", "encapsulated PostScript"},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        // A row of null pointers stands for a separator. It has to be tested before line(), which
        // calls strlen on the name. The last row is such a separator and closes the table.
        if (!r[0]) {
            if (query_rule("{hline 75}")) return 1;
        } else if (line(r[0], r[1], r[2])) {
            return 1;
        }
    }
    return 0;
}

// The named translator's code after the printer rewrite: 0 after the
// message (111, or 198 for a missing name) in *rc. With alone, nothing may
// follow the name.
int named(std::string& name, int* rc, bool alone = false) {
    *rc = 0;
    name = gettok(prsestd);
    if (name.empty()) {
        *rc = error(198);
        return 0;
    }
    printsel sel;
    // Names that trtable_code knows skip the rewrite. name is the caller's own string, so the
    // caller's later trtable_code(name) test works on the name as it stands after this step.
    if (trtable_code(name) == 0) printer_get(name, sel);
    const int code = tr_check_todo(name.c_str());
    if (code == 0) *rc = errtext("translator " + name + " not found\n", 111);
    else if (alone) *rc = vereol(1);
    // A code is handed back only with *rc at 0, so callers test rc first and do not need to treat
    // code 0 as a case of its own.
    return *rc == 0 ? code : 0;
}

// --- set ----------------------------------------------------------------------------------

// The next blank-delimited word (the tokenizer moves past it); "" at the end.
std::string next_word() {
    // Works on the raw text at the tokenizer's position and splits at blanks and tabs alone, so a
    // value such as -1 or 1.5 comes back in one piece. Quotes have no special meaning here.
    char* p = wheretok();
    while (*p == ' ' || *p == '\t') ++p;
    char* b = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    std::string w(b, p);
    // Moving the tokenizer past the word lets the vereol and gettok calls that follow continue
    // from there. At the end of the line w is empty and p points at the terminator.
    settok(p);
    return w;
}

int missing_or(const std::string& w) { return w.empty() ? error(198) : 0; }

int set_int(std::int32_t* field) {
    const std::string w = next_word();
    if (const int rc = missing_or(w); rc != 0) return rc;
    // The end of the line is checked before the number is parsed, so with "5 6" the extra word is
    // what gets reported.
    if (const int rc = vereol(1); rc != 0) return rc;
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    // The whole word must have been consumed: "12x" stops at x and is refused, and "abc" stops at
    // its first letter. The field is written after this test, so it keeps its value on an error.
    if (*end != '\0') return invalidint(w.c_str());
    *field = static_cast<std::int32_t>(v);
    return 0;
}


int set_text(char* field) {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    // The token still carries its opening quote, which tells a quoted text from a bare word. That
    // also lets "" through as a valid empty text, while a missing token was refused above.
    if (w[0] != '"') return errtext("\"\" required\n", 198);
    if (const int rc = vereol(1); rc != 0) return rc;
    // The + 1 steps over the opening quote that the token kept.
    settext(field, w.c_str() + 1);
    return 0;
}

int set_onoff(unsigned char* field) {
    // onoffwrk fills a local, so the setting is untouched when the word is not accepted or
    // something follows it.
    unsigned char v = 0;
    if (const int rc = onoffwrk(&v, 1); rc != 0) return rc;
    *field = v;
    return 0;
}

int bad_word(const char* name, const std::string& w) {
    return errtext(std::string(name) + " \"" + w + "\" invalid \n", 198);
}

// Reads three words, red, green and blue, into a local array and writes the pen after the last
// check. An error in the third value therefore does not leave a pen with two new parts and one
// old.
int set_rgb(winschemedf* pen) {
    static constexpr const char* comp[3] = {"r value", "g value", "b value"};
    long v[3];
    for (int i = 0; i < 3; ++i) {
        const std::string w = next_word();
        if (w.empty()) return error(198);
        char* end = nullptr;
        v[i] = std::strtol(w.c_str(), &end, 10);
        if (*end != '\0') return errtext(std::string("invalid rgb value in ") + comp[i] + "()\n", 198);
        if (const int rc = chkrange(comp[i], static_cast<int>(v[i]), 0, 255); rc != 0) return rc;
    }
    if (const int rc = vereol(1); rc != 0) return rc;
    pen->pred = static_cast<std::uint32_t>(v[0]);
    pen->pgreen = static_cast<std::uint32_t>(v[1]);
    pen->pblue = static_cast<std::uint32_t>(v[2]);
    return 0;
}

// Tries the settings that text and PostScript records share. *done tells whether the name was
// recognised, apart from the result: a known name with a bad value gives *done true and a nonzero
// code, so the caller does not go on to try its own names.
int set_common(const std::string& s, unsigned char* cmdnumber, unsigned char* header, unsigned char* logo,
               char* headertext, char* user, char* projecttext, bool* done) {
    *done = true;
    if (abbrev(s, "cmdnumber", 4)) return set_onoff(cmdnumber);
    // The minimum equals the full length, so "header" must be spelled out; "headert" and longer
    // forms are left for headertext below.
    if (abbrev(s, "header", 6)) return set_onoff(header);
    if (abbrev(s, "logo", 4)) return set_onoff(logo);
    if (abbrev(s, "headertext", 7)) return set_text(headertext);
    if (abbrev(s, "user", 4)) return set_text(user);
    if (abbrev(s, "projecttext", 7)) return set_text(projecttext);
    *done = false;
    return 0;
}

int invalid_option(const std::string& s) { return errtext("\"" + s + "\" invalid option\n", 198); }

int set_textrec(trtextdf& t, const std::string& s) {
    // The setter works on a copy, which is assigned back when the code is 0. An early return for
    // an unknown name drops the copy and leaves t as it was.
    trtextdf c = t;
    bool done = false;
    int rc = set_common(s, &c.cmdnumber, &c.header, &c.logo, c.headertext, c.user, c.projecttext, &done);
    if (!done) {
        if (abbrev(s, "lmargin", 2))
            rc = set_int(&c.lmargin);
        else if (abbrev(s, "linesize", 4))
            rc = set_int(&c.linesize);
        else if (abbrev(s, "pagelines", 4))
            rc = set_int(&c.pagelines);
        else
            return invalid_option(s);
    }
    if (rc == 0) t = c;
    return rc;
}

// Changes one setting of a PostScript record. When full is given, t must be the ps member of that
// same record, as the callers here pass it; the two are edited as separate copies and joined again
// at the end.
int set_psrec(trpsdf& t, trtmcl2psdf* full, const std::string& s) {
    trpsdf c = t;
    // Without a full record this is a blank placeholder: the branches that touch it test full
    // first, and it is not written back.
    trtmcl2psdf fc = full ? *full : trtmcl2psdf{};
    bool done = false;
    int rc = set_common(s, &c.cmdnumber, &c.header, &c.logo, c.headertext, c.user, c.projecttext, &done);
    if (!done) {
        if (abbrev(s, "fontsize", 4)) {
            rc = set_int(&c.fontsize);
        } else if (abbrev(s, "lmargin", 2)) {
            rc = set_dnum("lmargin", &c.lmargin, 0, 20);
        } else if (abbrev(s, "rmargin", 2)) {
            rc = set_dnum("rmargin", &c.rmargin, 0, 20);
        } else if (abbrev(s, "tmargin", 2)) {
            rc = set_dnum("tmargin", &c.tmargin, 0, 20);
        } else if (abbrev(s, "bmargin", 2)) {
            rc = set_dnum("bmargin", &c.bmargin, 0, 20);
        } else if (abbrev(s, "pagesize", 8)) {
            const std::string w = lowercase(next_word());
            // The && chain keeps the first nonzero code in rc and skips the lookup, so a missing
            // word or trailing text is reported before the size name is judged.
            if ((rc = missing_or(w)) == 0 && (rc = vereol(1)) == 0) {
                const int code = pagesize_code(w);
                if (code < 0) return bad_word("pagesize", w);
                c.pagesize = code;
                // A named size also stores its dimensions. Choosing custom leaves the two fields
                // alone, so a custom page starts from the dimensions of the size set before it.
                if (code != kPageCustom) pagesize_dims(code, &c.pagewidth, &c.pageheight);
            }
        } else if (abbrev(s, "pagewidth", 5) || abbrev(s, "pageheight", 5)) {
            const bool width = abbrev(s, "pagewidth", 5);
            // With a named size the query shows the dimensions of that name, not the stored
            // fields, and the next named size overwrites them. Width and height are therefore
            // accepted for a custom page alone.
            if (c.pagesize != kPageCustom) return errtext("please set pagesize to custom first\n", 198);
            rc = width ? set_dnum("pagewidth", &c.pagewidth, 1, 20) : set_dnum("pageheight", &c.pageheight, 1, 20);
        } else if (full && abbrev(s, "scheme", 5)) {
            const std::string w = lowercase(next_word());
            if ((rc = missing_or(w)) == 0 && (rc = vereol(1)) == 0) {
                const int code = scheme_code(w);
                if (code < 0) return bad_word("scheme", w);
                fc.scheme = code;
            }
        } else {
            // The custom pens are edited in fc, not in the live record. Without full the && stops
            // here, so cust1_ and cust2_ names end as invalid options.
            const bool found = full && translator_set_custom(fc.schemes[2], fc.schemes[3], s, &rc);
            if (!found) return invalid_option(s);
        }
    }
    if (rc == 0) {
        t = c;
        if (full) {
            // fc was copied before the edit and still holds the old page settings. Since t lies
            // inside *full, assigning fc without this line would undo the assignment to t just
            // above.
            fc.ps = c;
            *full = fc;
        }
    }
    return rc;
}

// A word setting read through code_of: 0 (*out set) or 198.
int set_word(const char* name, int (*code_of)(const std::string&), std::int32_t* out) {
    // Lowercasing first lets the lookup tables hold lowercase names and still accept "Landscape".
    // A negative code means no match, so 0 is a valid result.
    const std::string w = lowercase(next_word());
    if (const int rc = missing_or(w); rc != 0) return rc;
    if (const int rc = vereol(1); rc != 0) return rc;
    const int code = code_of(w);
    if (code < 0) return bad_word(name, w);
    *out = code;
    return 0;
}

// Returns the index in kGraphSchemes or -1. The minimums are 5 letters for the first two, 4 for
// monochrome and 7 for the custom ones: "black" gives 0 and "mono" gives 2, while "custom2" must
// be complete because its last digit is what tells it apart.
int graph_scheme_of(const std::string& w) {
    for (int k = 0; k < 6; ++k)
        if (abbrev(w, kGraphSchemes[k], k < 2 ? 5 : k == 2 ? 4 : 7)) return k;
    return -1;
}
// One letter is enough: "p" gives 0 and "l" gives 1, the values query_graph turns back into words.
int orientation_of(const std::string& w) {
    if (!w.empty() && abbrev(w, "portrait", 1)) return 0;
    if (!w.empty() && abbrev(w, "landscape", 1)) return 1;
    return -1;
}

// One setting of the PostScript (eps false) or EPS graph preferences.
int set_graphrec(bool eps, const std::string& s) {
    // Both records are copied, and p points into the copy that eps selects. A failed setting
    // returns without touching gschprefs.
    gpsprefsdf ps = gschprefs.gsch_ps;
    gepsprefsdf ep = gschprefs.gsch_eps;
    gprnprefsdf& p = eps ? ep.prn : ps.prn;
    int rc = 0;
    if (abbrev(s, "scheme", 5)) {
        rc = set_word("scheme", graph_scheme_of, &p.scheme);
    } else if (abbrev(s, "fontface", 8)) {
        rc = set_text(p.fontface);
    } else if (abbrev(s, "usegphsize", 7)) {
        rc = set_onoff(&p.usegphsize);
    } else if (abbrev(s, "logo", 4)) {
        rc = set_onoff(&p.prlogo);
    } else if (abbrev(s, "talvofonts", 6)) {
        rc = set_onoff(&p.talvofonts);
    } else if (abbrev(s, "cmyk", 4)) {
        rc = set_onoff(eps ? &ep.prcmyk : &ps.prcmyk);
    } else if (!eps && (abbrev(s, "lmargin", 2) || abbrev(s, "tmargin", 2))) {
        // The first letter is enough to choose, because the test above let through nothing but
        // forms of lmargin and tmargin. These names are refused for EPS.
        rc = s[0] == 'l' ? set_dnum("lmargin", &p.lmargin, 0, 20) : set_dnum("tmargin", &p.tmargin, 0, 20);
    } else if (abbrev(s, "xsize", 2) || abbrev(s, "ysize", 2)) {
        rc = s[0] == 'x' ? set_dnum("xsize", &p.xsize, 0.5, 20) : set_dnum("ysize", &p.ysize, 0.5, 20);
    } else if (abbrev(s, "mag", 3)) {
        rc = set_int(&p.mag);
    } else if (abbrev(s, "xmag", 4)) {
        rc = set_int(&p.xmag);
    } else if (abbrev(s, "ymag", 4)) {
        rc = set_int(&p.ymag);
    } else if (abbrev(s, "orientation", 3)) {
        rc = set_word("orientation", orientation_of, eps ? &ep.orientation : &ps.orientation);
    } else if (!eps && abbrev(s, "pagesize", 8)) {
        rc = set_word("pagesize", pagesize_code, &ps.pagesize);
        // As with the text translators, a named size fills in the dimensions and custom keeps
        // those already stored.
        if (rc == 0 && ps.pagesize != kPageCustom) pagesize_dims(ps.pagesize, &ps.pagewidth, &ps.pageheight);
    } else if (!eps && (abbrev(s, "pagewidth", 5) || abbrev(s, "pageheight", 5))) {
        if (ps.pagesize != kPageCustom) return errtext("please set pagesize to custom first\n", 198);
        rc = abbrev(s, "pagewidth", 5) ? set_dnum("pagewidth", &ps.pagewidth, 1, 20)
                                       : set_dnum("pageheight", &ps.pageheight, 1, 20);
    } else {
        return invalid_option(s);
    }
    if (rc == 0) {
        // Both copies go back, though at most one differs. The other is assigned the value it
        // already had.
        gschprefs.gsch_ps = ps;
        gschprefs.gsch_eps = ep;
    }
    return rc;
}

int tr_query() {
    // With nothing after the subcommand the list of translators is shown; otherwise one name is
    // expected and named() refuses further words.
    if (*peektok_chr() == '\0') return query_all();
    std::string name;
    int rc = 0;
    const int code = named(name, &rc, true);
    if (rc != 0) return rc;
    // A name known to the table goes to the table's own query function when there is one. A null
    // pointer falls through to the switch, so both parts of the test are needed.
    if (trtable_code(name) != 0 && trtable().query) return trtable().query(code);
    switch (code) {
    case tr_tmcl2txt: return query_text(trsettings.trtmcl2txt);
    case tr_tmcl2log: return query_text(trsettings.trtmcl2log);
    case tr_tmcl2ps: return query_ps(trsettings.trtmcl2ps.ps, &trsettings.trtmcl2ps);
    case tr_log2ps: return query_ps(trsettings.trlog2ps, nullptr);
    case tr_txt2ps: return query_ps(trsettings.trtxt2ps, nullptr);
    // Codes without a case of their own end at the graph preferences. The gph and Graph forms
    // share them: gph2eps and Graph2eps both show the EPS record.
    default: return query_graph(code == tr_gph2eps || code == tr_Graph2eps);
    }
}

int tr_set() {
    std::string name;
    int rc = 0;
    const int code = named(name, &rc);
    if (rc != 0) return rc;
    const std::string s = gettok(prsestd);
    if (s.empty()) return error(198);
    // The value words are still unread at this point, so a table function receives the setting
    // name and takes the value from the tokenizer itself, as the setters below do.
    if (trtable_code(name) != 0 && trtable().set) return trtable().set(code, s);
    switch (code) {
    case tr_tmcl2txt: return set_textrec(trsettings.trtmcl2txt, s);
    case tr_tmcl2log: return set_textrec(trsettings.trtmcl2log, s);
    // Passes the page settings and the record that contains them, which is the pairing set_psrec
    // relies on when it writes both back.
    case tr_tmcl2ps: return set_psrec(trsettings.trtmcl2ps.ps, &trsettings.trtmcl2ps, s);
    case tr_log2ps: return set_psrec(trsettings.trlog2ps, nullptr, s);
    case tr_txt2ps: return set_psrec(trsettings.trtxt2ps, nullptr, s);
    default: return set_graphrec(code == tr_gph2eps || code == tr_Graph2eps, s);
    }
}

int tr_reset() {
    std::string name;
    int rc = 0;
    const int code = named(name, &rc, true);
    if (rc != 0) return rc;
    if (trtable_code(name) != 0 && trtable().reset) return trtable().reset(code);
    switch (code) {
    case tr_tmcl2txt: translator_reset_tmcl2txt(&trsettings.trtmcl2txt); return 0;
    case tr_tmcl2log: translator_reset_tmcl2log(&trsettings.trtmcl2log); return 0;
    case tr_tmcl2ps: translator_reset_tmcl2ps(&trsettings.trtmcl2ps); return 0;
    case tr_log2ps: translator_reset_log2ps(&trsettings.trlog2ps); return 0;
    case tr_txt2ps: translator_reset_txt2ps(&trsettings.trtxt2ps); return 0;
    default:
        // Resetting through either EPS name resets the one EPS record, and the remaining codes
        // reset the PostScript one. A change made under gph2ps is thus also cleared by a reset of
        // Graph2ps.
        if (code == tr_gph2eps || code == tr_Graph2eps)
            gsch_init_eps_prefs();
        else
            gsch_init_ps_prefs();
        return 0;
    }
}

}  // namespace

// Shows two pen sets side by side, s1 on the left and s2 on the right, in three passes: colours,
// bold, then underline. Both pointers must reach pens up to index 7, the highest in kClassPen.
int translator_query_custom(const winschemedf* s1, const winschemedf* s2) {
    for (int c = 0; c < 6; ++c) {
        const std::string k = kClasses[c];
        if (query_out("cust1_" + k + "_color", rgb(s1[kClassPen[c]]), "cust2_" + k + "_color", rgb(s2[kClassPen[c]])))
            return 1;
    }
    for (int c = 0; c < 6; ++c) {
        const std::string k = kClasses[c];
        if (query_out("cust1_" + k + "_bold", onoff(s1[kClassPen[c]].bold), "cust2_" + k + "_bold",
                      onoff(s2[kClassPen[c]].bold)))
            return 1;
    }
    // Underline rows exist for link and hilite alone, matching the k == 4 and k == 5 test in
    // translator_set_custom.
    for (const char* k : {"link", "hilite"}) {
        const int pen = std::strcmp(k, "link") == 0 ? 6 : 7;
        if (query_out(std::string("cust1_") + k + "_underline", onoff(s1[pen].ul), std::string("cust2_") + k + "_underline",
                      onoff(s2[pen].ul)))
            return 1;
    }
    return 0;
}

// Returns whether s names a custom pen setting, with the outcome of setting it in *rc. On false
// *rc is not written, so the caller keeps its own code. The pens are changed in place; a caller
// that wants to discard them must pass a copy.
bool translator_set_custom(winschemedf* cust1, winschemedf* cust2, const std::string& s, int* rc) {
    if (s.rfind("cust1_", 0) != 0 && s.rfind("cust2_", 0) != 0) return false;
    // Position 4 is the digit in "cust1_", and the prefix test above has made sure it is 1 or 2.
    winschemedf* pens = s[4] == '1' ? cust1 : cust2;
    // Each minimum reaches the first letter after the class name's underscore, where color, bold
    // and underline part. For result that is 6 for "cust1_", 6 for the name and 2 for "_c", or 14;
    // for link it is 12.
    static constexpr int mins[6] = {14, 16, 13, 13, 12, 14};
    for (int k = 0; k < 6; ++k) {
        const std::string base = std::string(s.substr(0, 6)) + kClasses[k];
        winschemedf& pen = pens[kClassPen[k]];
        if (abbrev(s, (base + "_color").c_str(), static_cast<std::size_t>(mins[k]))) {
            *rc = set_rgb(&pen);
            return true;
        }
        if (abbrev(s, (base + "_bold").c_str(), static_cast<std::size_t>(mins[k]))) {
            *rc = set_onoff(&pen.bold);
            return true;
        }
        if ((k == 4 || k == 5) && abbrev(s, (base + "_underline").c_str(), static_cast<std::size_t>(mins[k]))) {
            *rc = set_onoff(&pen.ul);
            return true;
        }
    }
    return false;
}

int translator_query_tmcl2ps(const trtmcl2psdf& t) { return query_ps(t.ps, &t); }
// Works on the record the caller passes instead of the one in trsettings, with the same checks and
// write-back as the command.
int translator_set_tmcl2ps(trtmcl2psdf& t, const std::string& setting) { return set_psrec(t.ps, &t, setting); }
int translator_query_text(const trtextdf& t) { return query_text(t); }
int translator_set_text(trtextdf& t, const std::string& setting) { return set_textrec(t, setting); }

// Reads the last word of the line as a number and stores it once dchkrange accepts it for lo to
// hi. Margins are called with 0 to 20 and page dimensions with 1 to 20; name is handed to the
// range check.
int set_dnum(const char* name, double* field, double lo, double hi) {
    const std::string w = next_word();
    if (const int rc = missing_or(w); rc != 0) return rc;
    if (const int rc = vereol(1); rc != 0) return rc;
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // strtod must reach the end of the word, so "1.5in" is refused at the i.
    if (*end != '\0') return errtext(w + " found where number expected\n", 198);
    if (const int rc = dchkrange(name, v, lo, hi); rc != 0) return rc;
    *field = v;
    return 0;
}

// `translator` query [name] | set name setting value | reset name
int translator_cmd() {
    const std::string sub = gettok(prsestd);
    if (sub.empty()) return error(198);
    // "q" is enough for query, while set and reset must be spelled in full: "res" ends at notalow.
    if (abbrev(sub, "query", 1)) return tr_query();
    if (sub == "set") return tr_set();
    if (sub == "reset") return tr_reset();
    return notalow(sub.c_str());
}

void register_builtins_translator(builtin_binder& b) { b.bind("translator_cmd", translator_cmd); }

}  // namespace talvo
