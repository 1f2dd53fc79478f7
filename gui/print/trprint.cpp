// The translators of the program with windows (see trprint.h): their table,
// the printer records of the printing translators with their options,
// query, set and reset, the graph print and export translators, the PDF
// export settings and the EPS preview.
#include "gui/print/trprint.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/core/base/pref_fields.h"
#include "engine/core/base/results.h"
#include "engine/core/settings/set_values.h"
#include "engine/core/settings/translator_prefs.h"
#include "engine/data/file_open.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/gdl.h"
#include "engine/graph/gio.h"
#include "engine/graph/gps_render.h"
#include "engine/graph/gsch.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/query_out.h"
#include "engine/output/translation.h"
#include "engine/output/trsettings.h"
#include "gui/graphwin/gexport.h"
#include "gui/textwin/printset.h"
#include "gui/textwin/textview.h"
#include "gui/textwin/viewer.h"
#include "gui/textwin/wininfo.h"

namespace talvo::gui::print {

namespace {

// These codes tie the names in kNames to the switches in translate, query, set and reset. A new
// translator needs a code here, a row in kNames and a case in each of the four switches, or it
// ends in their not_available default.
enum : int {
    c_tmcl2prn = 7, c_log2prn = 8, c_txt2prn = 9, c_gph2prn = 10, c_Viewer2txt = 11, c_Results2txt = 12,
    c_Viewer2ps = 13, c_Results2ps = 14, c_Viewer2prn = 15, c_Results2prn = 16, c_Graph2prn = 17,
    c_Graph2gif = 18, c_gph2pdf = 27, c_Graph2pdf = 29, c_Graph2png = 30, c_Graph2tif = 31, c_Graph2jpg = 32
};

// Several names may share one code. tmcl2pdf and tmcl2prn both give c_tmcl2prn, so they use one
// settings record and setting one changes the other. The graph names ending in pdf have codes of
// their own, because they use the export settings and not the printer preferences.
const trtabledf::entry kNames[] = {
    {"tmcl2prn", c_tmcl2prn},     {"tmcl2pdf", c_tmcl2prn},       {"log2prn", c_log2prn},
    {"log2pdf", c_log2prn},       {"txt2prn", c_txt2prn},         {"txt2pdf", c_txt2prn},
    {"gph2prn", c_gph2prn},       {"Viewer2txt", c_Viewer2txt},   {"Results2txt", c_Results2txt},
    {"Viewer2ps", c_Viewer2ps},   {"Results2ps", c_Results2ps},   {"Viewer2prn", c_Viewer2prn},
    {"Viewer2pdf", c_Viewer2prn}, {"Results2prn", c_Results2prn}, {"Results2pdf", c_Results2prn},
    {"Graph2prn", c_Graph2prn},   {"gph2pdf", c_gph2pdf},         {"Graph2pdf", c_Graph2pdf},
    {"Graph2gif", c_Graph2gif},   {"Graph2jpg", c_Graph2jpg},     {"Graph2png", c_Graph2png},
    {"Graph2tif", c_Graph2tif},
};

// The index is the schemetype of a printer record. Entries 2 and 3 go with schemes[2] and
// schemes[3], the two that the user can edit.
constexpr const char* kPrnSchemeNames[4] = {"monochrome", "color", "custom1", "custom2"};
// set_graph_scheme stores the index of the matched name, and prefs_save writes that number out.
// Reordering the list would therefore change what already saved settings select.
constexpr const char* kGraphSchemeNames[6] = {"blackbg", "whitebg", "monochrome", "custom1", "custom2", "custom3"};

// A fresh temporary file (made empty, mode 0600): its name, "" on failure.
std::string temp_name() {
    // A TMPDIR that is set but empty counts as unset and gives /tmp.
    const char* dir = std::getenv("TMPDIR");
    std::string t = std::string(dir && *dir ? dir : "/tmp") + "/tvprevXXXXXX";
    // mkstemp writes the final name into t itself, which is why it gets the writable data(). The
    // file exists from here on, and the callers reopen it by name and have to remove it.
    const int fd = mkstemp(t.data());
    if (fd < 0) return "";
    ::close(fd);
    return t;
}

// --- the printer records ----------------------------------------------------------------------

std::unique_ptr<textwin::wiprinterdf>& viewer_record() {
    // Being a function static, the Viewer's record is made empty at the first call and lives as
    // long as the program. The other four printing records sit in textprint().translators.
    static std::unique_ptr<textwin::wiprinterdf> rec;
    return rec;
}

// The record of a printing translator, reset at its first use; none when
// it could not be made.
textwin::wiprinterdf* prn_record(int code) {
    // rec is a reference to the owning pointer, so a record made below stays in its shared slot
    // for later calls. Codes other than the four tested get the Viewer's record. The caller
    // receives a plain pointer and must not delete it.
    std::unique_ptr<textwin::wiprinterdf>& rec = code == c_tmcl2prn      ? textwin::textprint().translators[0]
                                                 : code == c_txt2prn     ? textwin::textprint().translators[1]
                                                 : code == c_log2prn     ? textwin::textprint().translators[2]
                                                 : code == c_Results2prn ? textwin::textprint().translators[3]
                                                                         : viewer_record();
    if (!rec) {
        rec.reset(new (std::nothrow) textwin::wiprinterdf);
        // The log translator is reset with its own flag. The reset and prefs_init functions pass
        // the same test, so a record gets the same defaults whichever of them runs.
        if (rec) textwin::translator_reset_prn(rec.get(), code == c_log2prn);
    }
    return rec.get();
}

// Only blanks are cut, not tabs. For "  on " the first nonblank is at 2 and the last at 3, so
// substr(2, 2) gives "on". A text of blanks alone gives "", which the number readers below refuse.
std::string trim(const char* s) {
    std::string t = s;
    const auto b = t.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// When the option is absent, optl.lastio is 0 and *flag keeps what the caller put there, normally
// the stored setting. The comparison is exact, so "ON" is refused. The other option readers below
// treat an absent option in the same way.
int opt_onoff(const char* name, int min, std::uint8_t* flag) {
    char a[64];
    findargasis(name, min, a, sizeof a);
    if (!optl.lastio) return 0;
    const std::string w = trim(a);
    if (w != "on" && w != "off") return required("on or off");
    *flag = w == "on" ? 1 : 0;
    return 0;
}

// The whole word has to be a number within lo and hi. *value is written last, so a refused option
// leaves it unchanged.
int opt_number(const char* name, int min, double* value, double lo, double hi) {
    char a[200];
    findargasis(name, min, a, sizeof a);
    if (!optl.lastio) return 0;
    const std::string w = trim(a);
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // The empty word needs its own test: strtod would stop at once on the closing zero and yield
    // 0, which would look like a complete number. A word such as 1.5in stops at the i and is
    // refused.
    if (w.empty() || *end != '\0') return errtext(w + " found where number expected\n", 198);
    if (const int rc = dchkrange(name, v, lo, hi); rc != 0) return rc;
    *value = v;
    return 0;
}

// Works like opt_number for whole numbers in base 10, so 1.5 is refused at the point.
int opt_int(const char* name, int min, std::int32_t* value, int lo, int hi) {
    char a[200];
    findargasis(name, min, a, sizeof a);
    if (!optl.lastio) return 0;
    const std::string w = trim(a);
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    // The limits are tested on the long before it is narrowed to int. Where long has 64 bits,
    // 4294967297 would otherwise narrow to 1 and pass the range check.
    if (w.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return invalidint(w.c_str());
    if (const int rc = chkrange(name, static_cast<int>(v), lo, hi); rc != 0) return rc;
    *value = static_cast<std::int32_t>(v);
    return 0;
}

// The size of a graph on the page (either of xsize and ysize turns
// usegphsize off) and its magnifications: mag, xmag and ymag.
int opt_size_mag(std::uint8_t* usegphsize, double* xsize, double* ysize, std::int32_t* mag, std::int32_t* xmag,
                 std::int32_t* ymag) {
    // Both callers read usegphsize before they come here, so a size wins over usegphsize(on) in
    // the same command. For example, xsize(4) stores 4 inches and clears the flag.
    for (const auto& [name, field] : {std::pair{"xsize", xsize}, std::pair{"ysize", ysize}}) {
        if (const int rc = opt_number(name, 2, field, 0.5, 20); rc != 0) return rc;
        // optl.lastio still speaks of the option just read, so it must be tested before the next
        // lookup replaces it.
        if (optl.lastio) *usegphsize = 0;
    }
    // The magnifications are whole percents, with 100 meaning unchanged. The overall mag applies
    // on top of xmag and ymag.
    if (const int rc = opt_int("mag", 3, mag, 1, 10000); rc != 0) return rc;
    if (const int rc = opt_int("xmag", 3, xmag, 1, 10000); rc != 0) return rc;
    return opt_int("ymag", 3, ymag, 1, 10000);
}

void opt_text(const char* name, int min, char* field) {
    char a[600];
    findargn(name, min, a, sizeof a, 1);
    if (optl.lastio) settext(field, a);
}

// Geometry a page must leave room for: a whole column and a whole line
// inside the margins.
int check_page(const textwin::wiprinterdf& w) {
    // The page is 8.5 by 11 inches at 72 points to the inch. A character is taken as 0.6 of the
    // font size wide and a line as one font size high. With a 10 point font and margins of 1 inch
    // this gives (612 - 144) / 6 = 78 columns and (792 - 144) / 10 = 64.8 lines.
    const double f = w.fontsize;
    const double cols = (8.5 * 72 - (w.lmargin + w.rmargin) * 72) / (0.6 * f);
    const double lines = (11.0 * 72 - (w.tmargin + w.bmargin) * 72) / f;
    // Each margin may pass its own range of 0 to 20 and still fail here together with the others.
    // Left and right margins of 5 inches take 720 of the 612 points, so cols is negative.
    if (cols < 1 || lines < 1) return errtext("page too small for margins and font\n", 198);
    return 0;
}

// Changes c directly, so callers pass a copy of the record and an option lasts for one printing.
// On failure c may be partly changed and should be dropped.
int tr_2prn_getopt(textwin::wiprinterdf& c) {
    prinhdrdf& h = c.pinfo.hdr;
    if (const int rc = opt_onoff("cmdnumber", 4, &c.dolines); rc != 0) return rc;
    if (const int rc = opt_onoff("header", 6, &c.doheader); rc != 0) return rc;
    if (const int rc = opt_onoff("logo", 4, &c.dologo); rc != 0) return rc;
    opt_text("headertext", 7, h.header);
    opt_text("projecttext", 7, h.project);
    opt_text("user", 4, h.user);
    if (const int rc = opt_int("fontsize", 4, &c.fontsize, 1, 200); rc != 0) return rc;
    if (const int rc = opt_number("lmargin", 2, &c.lmargin, 0, 20); rc != 0) return rc;
    if (const int rc = opt_number("rmargin", 2, &c.rmargin, 0, 20); rc != 0) return rc;
    if (const int rc = opt_number("tmargin", 2, &c.tmargin, 0, 20); rc != 0) return rc;
    if (const int rc = opt_number("bmargin", 2, &c.bmargin, 0, 20); rc != 0) return rc;
    {
        char a[200];
        findargasis("scheme", 5, a, sizeof a);
        if (optl.lastio) {
            const std::string w = lowercase(trim(a));
            const int code = scheme_code(w);
            if (code < 0) return errtext("scheme \"" + w + "\" invalid \n", 198);
            c.schemetype = code;
            // Changing schemetype alone is not enough; the copy brings the colours of the chosen
            // scheme into use.
            wip_copyscheme(&c);
        }
    }
    // This follows the last option lookup. The page is checked only afterwards, since font size
    // and margins have their final values only then.
    if (const int rc = chkopt(); rc != 0) return rc;
    return check_page(c);
}

void report_written(const std::string& path, const char* format) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21(("(file " + path + " written in " + format + " format)\n").c_str());
}

// An output file is opened with translate's flags (so an existing file is
// refused without replace), closed and erased: 0 or the open's code.
int claim_output(const char* out, unsigned flags) {
    // The printing, bitmap and PDF writers are given just a name, without flags, so the replace
    // rule has to be applied here before they run. tv_open reports failure as a negated code,
    // hence -fd. After success nothing is left at out, and with replace the earlier file is
    // already gone.
    const int fd = tv_open(out, flags);
    if (fd < 0) return -fd;
    tv_close(fd);
    std::remove(out);
    return 0;
}

// Printing goes to a PDF file at path while one of these is alive.
class print_to_file {
public:
    // The destination travels through the environment variable TALVO_GUI_PRINT. An empty path
    // leaves the variable as it was, so printing goes wherever the environment already sends it.
    explicit print_to_file(const char* path) {
        if (const char* p = std::getenv("TALVO_GUI_PRINT")) {
            had_ = true;
            // The text is copied, because the pointer from getenv may no longer be valid after the
            // setenv below.
            old_ = p;
        }
        if (path && *path) setenv("TALVO_GUI_PRINT", path, 1);
    }
    // Running as a destructor, this puts the variable back on each way out of the caller's scope,
    // including early returns on failure.
    ~print_to_file() {
        if (had_) setenv("TALVO_GUI_PRINT", old_.c_str(), 1);
        else unsetenv("TALVO_GUI_PRINT");
    }
    // A copy would restore the variable a second time, possibly while the first object still needs
    // its own value in place.
    print_to_file(const print_to_file&) = delete;
    print_to_file& operator=(const print_to_file&) = delete;

private:
    // Tells a variable that was unset from one that was set to an empty text; old_ is empty in
    // both cases.
    bool had_ = false;
    std::string old_;
};

// The caller has already claimed out. The stored record is copied, the options are applied to the
// copy, and the print runs from the copy, so the record itself stays as the user set it.
int tr_2prn(int code, int infd, const char* out) {
    textwin::wiprinterdf* rec = prn_record(code);
    if (rec == nullptr) return error(909);
    // The Results record is the default window. The file translators pass it along too, although
    // their lines come from infd. Viewer printing replaces it with the front window, which has to
    // be open.
    textwin::wininfodf* wi = &textwin::results_record();
    if (code == c_Viewer2prn) {
        wi = textwin::topwi();
        if (wi == nullptr || wi->controller == nullptr) return errtext("Viewer not open\n", 601);
    }
    auto copy = std::make_unique<textwin::wiprinterdf>(*rec);
    copy->view = nullptr;
    if (const int rc = tr_2prn_getopt(*copy); rc != 0) return rc;
    // Made after the options are accepted, so a refused option leaves the environment alone. It
    // has to stay in scope until the print call has returned.
    print_to_file guard(out);
    int rc = 0;
    // The two window translators print the lines their window holds, and the other three read
    // theirs from infd.
    if (code == c_Viewer2prn || code == c_Results2prn) rc = textwin::wip_print_work(copy.get(), wi, 1);
    else rc = textwin::wip_print_work2(infd, copy.get(), wi, code == c_tmcl2prn ? 0 : 1);
    // The note needs an output name and appears for the three file translators; printing a window
    // ends without one here.
    if (rc == 0 && *out && (code == c_tmcl2prn || code == c_log2prn || code == c_txt2prn))
        report_written(out, ".prn");
    return rc;
}

// The held lines of a window (without the prompt line) in a fresh
// temporary file, as plain text or as markup of plain text: its name, ""
// after the message.
std::string window_file(textwin::wininfodf* wi, bool markup) {
    std::string text;
    // The first line taken is the one after wi_base, and the last is nlines - 1.
    for (int n = wi_base(wi) + 1; n < wi->nlines; ++n) {
        int len = 0;
        const unsigned char* tpl = wi_findline(wi, n, &len);
        // A line that is not found becomes an empty one, so the output keeps the window's line
        // count.
        const std::string line = tpl ? textwin::wi_linetext(tpl) : "";
        if (!markup) {
            text += line;
        } else {
            // With markup, the text must come through the markup translator unchanged. Each line
            // is put in text mode, and braces, which would start or end a directive, are spelled
            // out. The line a{b} becomes {txt}a{c -(}b{c )-}.
            text += "{txt}";
            for (const char c : line) text += c == '{' ? "{c -(}" : c == '}' ? "{c )-}" : std::string(1, c);
        }
        text += '\n';
    }
    const std::string tmp = temp_name();
    if (tmp.empty()) {
        errtext("could not make a temporary file\n", 693);
        return "";
    }
    FILE* f = std::fopen(tmp.c_str(), "wb");
    const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose is tested before ok, so the file is closed even after a short write. Its result
    // counts as well, because buffered bytes may fail to reach the disk only at the close.
    if (f == nullptr || std::fclose(f) != 0 || !ok) {
        std::remove(tmp.c_str());
        errtext("could not write a temporary file\n", 693);
        return "";
    }
    return tmp;
}

// Returns null after giving the message, and the callers then return 601 themselves. The pointer
// comes from the window code and is not owned by the caller.
textwin::wininfodf* window_of(int code) {
    textwin::wininfodf* wi =
        code == c_Results2ps || code == c_Results2txt ? &textwin::results_record() : textwin::topwi();
    // The Results record is accepted without a controller. Any other window needs one, which is
    // what shows that a Viewer is open.
    if (wi == nullptr || (wi != &textwin::results_record() && wi->controller == nullptr)) {
        errtext("Viewer not open\n", 601);
        return nullptr;
    }
    return wi;
}

// Runs a translation of a window's lines from their temporary file.
template <class F>
int from_window(textwin::wininfodf* wi, bool markup, F translate) {
    // The lines take a detour through a file because the translators read from a descriptor.
    // translate gets that descriptor open and must not close it; closing and removal happen here
    // whatever code it returns.
    const std::string tmp = window_file(wi, markup);
    // window_file has already given the message, so only the code is returned.
    if (tmp.empty()) return 693;
    const int infd = tv_open(tmp.c_str(), 0);
    if (infd < 0) {
        std::remove(tmp.c_str());
        return -infd;
    }
    const int rc = translate(infd);
    tv_close(infd);
    std::remove(tmp.c_str());
    return rc;
}

// The settings of the window-to-PostScript and window-to-text translators:
// records of their own with the layouts and defaults of the markup
// translators (sections trViewer2ps, trResults2ps, trViewer2txt and
// trResults2txt).
struct trwinrecsdf {
    trtmcl2psdf viewer2ps, results2ps;
    trtextdf viewer2txt, results2txt;
};
trwinrecsdf& trwinrecs() {
    // The lambda runs once, at the first use, so the records hold their defaults before
    // preferences are loaded over them. The static keeps later changes by set for the rest of the
    // session.
    static trwinrecsdf r = [] {
        trwinrecsdf x;
        translator_reset_tmcl2ps(&x.viewer2ps);
        translator_reset_tmcl2ps(&x.results2ps);
        translator_reset_tmcl2txt(&x.viewer2txt);
        translator_reset_tmcl2txt(&x.results2txt);
        return x;
    }();
    return r;
}
// A reference to the shared record is returned, so set, reset and loading change the settings
// directly while translations take a copy. Any code but c_Viewer2ps gives the Results record, so
// pass only the two PostScript codes. txt_record works alike for text.
trtmcl2psdf& ps_record(int code) { return code == c_Viewer2ps ? trwinrecs().viewer2ps : trwinrecs().results2ps; }
trtextdf& txt_record(int code) { return code == c_Viewer2txt ? trwinrecs().viewer2txt : trwinrecs().results2txt; }

// The Results window or the front Viewer as PostScript, with its
// translator's settings and options.
int tr_win2ps(int code, const char* out, unsigned flags) {
    textwin::wininfodf* wi = window_of(code);
    if (wi == nullptr) return 601;
    const trtmcl2psdf& rec = ps_record(code);
    trpsdf copy = rec.ps;
    // Starts from the stored scheme, so without a scheme option the record's choice stands.
    std::int32_t scheme = rec.scheme;
    if (const int rc = tr_2ps_getopt(copy, tr_tmcl2ps, &scheme); rc != 0) return rc;
    // The pens are copied after the options are read, because an option may have picked another
    // scheme. A number outside 0 to 3 leaves the pens that came with the record.
    if (scheme >= 0 && scheme < 4)
        for (int i = 0; i < kPens; ++i) copy.pens[i] = rec.schemes[scheme][i];
    {
        trpsdf g = copy;
        int left = 0, top = 0;
        // Worked out on a second copy, so the settings given to tr_2ps stay as the options left
        // them. Testing here also refuses an impossible page before a temporary file is made.
        tr_ps_geometry(g, &left, &top);
        if (g.columns < 1 || g.lines < 1) return errtext("page too small for margins and font\n", 198);
    }
    // The options were read as those of the markup translator, but the lines go through as plain
    // text. window_file is therefore called without markup and braces need no escaping.
    return from_window(wi, false, [&](int infd) { return tr_2ps(infd, out, flags, copy, tr_txt2ps, printsel{}); });
}

// The Results window or the front Viewer as text, with its translator's
// settings and options.
int tr_win2txt(int code, const char* out, unsigned flags) {
    textwin::wininfodf* wi = window_of(code);
    if (wi == nullptr) return 601;
    trtextdf copy = txt_record(code);
    if (const int rc = tr_2text_getopt(copy); rc != 0) return rc;
    // The text route uses the markup translator, so window_file has to write markup here. Changing
    // one of the two without the other would garble lines that contain braces.
    return from_window(wi, true, [&](int infd) { return tr_2text(infd, out, flags, copy, tr_tmcl2txt, printsel{}); });
}

// --- graphs ---------------------------------------------------------------------------------

ginfodf* graph_of(const char* gname) { return gname && *gname ? gifromname(gname) : topgi(); }

// Width and height are chosen separately: the size in greg when it is positive, otherwise the one
// in reg. Both may still be zero, so callers test before they divide.
void graph_inches(const ginfodf* gi, double* w, double* h) {
    *w = gi->greg.xsize > 0 ? gi->greg.xsize : gi->reg.xsize;
    *h = gi->greg.ysize > 0 ? gi->greg.ysize : gi->reg.ysize;
}

int tr_bitmap(const char* gname, const char* out, unsigned flags, int code) {
    ginfodf* gi = graph_of(gname);
    if (gi == nullptr) return errtext("could not find Graph window\n", 693);
    if (gi->controller == nullptr || !gi->drawn) return errtext("no Graph window open\n", 601);
    // The default of -1 marks a side that was not given. If both are missing, both go to
    // savetobitmap as -1.
    int width = findopta("width", 3, -1);
    int height = findopta("height", 3, -1);
    if (const int rc = chkopt(); rc != 0) return rc;
    double w = 0, h = 0;
    graph_inches(gi, &w, &h);
    // The sizes are held in hundredths of an inch so that the ratio is made of whole numbers. A
    // graph of 5.5 by 4 inches gives 550 and 400, and width(1100) then leads to a height of 1100 *
    // 400 / 550 = 800.
    const long w100 = static_cast<long>(w * 100), h100 = static_cast<long>(h * 100);
    // Only the missing side is derived, so giving both may change the graph's proportions. The
    // tests on w100 and h100 keep a zero size from becoming the divisor.
    if (width > 0 && height < 0 && w100 > 0) height = static_cast<int>(axboc(width, h100, w100));
    else if (height > 0 && width < 0 && h100 > 0) width = static_cast<int>(axboc(height, w100, h100));
    // Comes after the option checks, so a mistyped option does not cost the user an existing file.
    if (const int rc = claim_output(out, flags); rc != 0) return rc;
    const int type = code == c_Graph2gif   ? graphwin::kBitmapGIF
                     : code == c_Graph2jpg ? graphwin::kBitmapJPEG
                     : code == c_Graph2tif ? graphwin::kBitmapTIFF
                                           : graphwin::kBitmapPNG;
    // This chain has to follow the one for type above. PNG is the last choice in both, and a new
    // format must be added to each.
    const char* tname = code == c_Graph2gif ? "GIF" : code == c_Graph2jpg ? "JPG" : code == c_Graph2tif ? "TIFF" : "PNG";
    if (graphwin::savetobitmap(gi, out, width, height, type) != 0)
        return errtext(std::string("could not write ") + out + " in " + tname + " format\n", 693);
    report_written(out, tname);
    return 0;
}

// The graph printing options into a graph's output preferences (set up from
// the printer graph preferences): logo, orientation, size, margins and
// magnifications, then the scheme, symbol sizes and pens.
int tr_gph2prn_getopt(gipendf& p) {
    if (const int rc = opt_onoff("logo", 4, &p.prlogo); rc != 0) return rc;
    {
        char a[200];
        findargasis("orientation", 3, a, sizeof a);
        if (optl.lastio) {
            // With the reversed words first, "rp" gives 3 and "rl" gives 4, while "p" gives 1 and
            // "l" gives 2. A lone "r" is too short for the reversed words and fits neither of the
            // others, so it stays 0 and is refused, as an empty orientation() is.
            const std::string w = lowercase(trim(a));
            // The reversed words first: "r" alone is not an abbreviation.
            const int o = w.empty()                   ? 0
                          : abbrev(w, "rportrait", 2)  ? 3
                          : abbrev(w, "rlandscape", 2) ? 4
                          : abbrev(w, "portrait", 1)   ? 1
                          : abbrev(w, "landscape", 1)  ? 2
                                                       : 0;
            if (o != 0) p.orientation = o;
            else
                return errtext("orientation \"" + w + "\" invalid \n", 198);
        }
    }
    // Has to come before opt_size_mag, which clears the flag again when a size is given.
    if (const int rc = opt_onoff("usegphsize", 6, &p.usegphsize); rc != 0) return rc;
    if (const int rc = opt_number("lmargin", 2, &p.lmargin, 0, 20); rc != 0) return rc;
    if (const int rc = opt_number("tmargin", 2, &p.tmargin, 0, 20); rc != 0) return rc;
    if (const int rc = opt_size_mag(&p.usegphsize, &p.xsize, &p.ysize, &p.scale, &p.xscale, &p.yscale); rc != 0)
        return rc;
    if (const int rc = tr_graph_pens_getopt(p.rpen, &p.ptmag, &p.usepens, p.dithick != 0); rc != 0) return rc;
    return chkopt();
}

// Prints a graph stream through the graph window's printing, with the
// printer graph preferences and the options: 0 or the failure's code.
int print_graph_stream(ginfodf* gi, giodf* gio, const char* out, unsigned flags) {
    // An empty out means the printer, and there is no file to claim.
    if (*out) {
        if (const int rc = claim_output(out, flags); rc != 0) return rc;
    }
    // The flag is set before gi_copyscheme because the copy picks printer or screen settings by
    // it. The options are read after the copy, which would otherwise overwrite them in gi->pens.
    gi->printing = 1;
    gi_copyscheme(gi);
    if (const int rc = tr_gph2prn_getopt(gi->pens); rc != 0) {
        // The instance goes on drawing with its screen settings.
        gi->printing = 0;
        gi_copyscheme(gi);
        return rc;
    }
    // Lives to the end of the function, so gi_print_init and gi_print_end both run with the
    // destination set.
    print_to_file guard(out);
    if (graphwin::gi_print_init(gi, gio, 1) != 0) {
        gi->printing = 0;
        return errtext("could not initialize printer\n", 693);
    }
    if (graphwin::gi_print_end(gi) != 0) return errtext("error sending to printer\n", 693);
    return 0;
}

int tr_Graph2prn(const char* out, unsigned flags) {
    ginfodf* gi = topgi();
    if (gi == nullptr || gi->controller == nullptr || !gi->drawn) return errtext("no Graph window open\n", 601);
    // The window's stream is read again from its start, so that the whole graph is printed.
    if (rewind_gio(&gi->gio) != 0) return errtext("could not read from Graph window\n", 692);
    return print_graph_stream(gi, &gi->gio, out, flags);
}

// The options of the PDF translators into a copy of the export settings,
// and the pens and symbol sizes of the export (those of the settings'
// scheme, then the options') into pens.
int tr_2wmf_getopt(graphwin::gwmfprefsdf& c, gipendf& pens) {
    {
        char a[246];
        findargn("fontface", 8, a, sizeof a, 1);
        // An empty fontface() is ignored and the stored font stays. The copy is bounded by the
        // size of the field.
        if (optl.lastio && a[0]) stccpy(c.fontface, a, sizeof c.fontface);
    }
    if (const int rc = opt_onoff("usegphsize", 6, &c.usegphsize); rc != 0) return rc;
    if (const int rc = opt_int("resx", 4, &c.resx, 1, 9600); rc != 0) return rc;
    if (const int rc = opt_int("resy", 4, &c.resy, 1, 9600); rc != 0) return rc;
    if (const int rc = opt_size_mag(&c.usegphsize, &c.xsize, &c.ysize, &c.mag, &c.xmag, &c.ymag); rc != 0) return rc;
    // The dithick setting is taken from the screen preferences, and the same value serves the
    // scheme's pens and the options.
    const bool dithick = gschprefs.gsch_scr.dithick != 0;
    // A scheme number outside the table falls back to entry 2, so the index below stays within
    // bounds.
    const int k = c.scheme >= 0 && c.scheme < kSchemes ? c.scheme : 2;
    // Fills pens from the scheme first; the option reader after it then changes just what the user
    // named.
    gsch_pens_of(gschprefs.gsch[k], dithick, pens.rpen, &pens.ptmag, &pens.usepens);
    if (const int rc = tr_graph_pens_getopt(pens.rpen, &pens.ptmag, &pens.usepens, dithick); rc != 0) return rc;
    return chkopt();
}

// A graph file's stream (read only, on a copy of the descriptor); none
// after the message (603).
std::unique_ptr<giodf> file_gio(int infd) {
    auto g = std::make_unique<giodf>();
    // The stream gets a descriptor of its own, so closing the stream leaves infd open for the
    // caller, who still owns it.
    g->fd = ::dup(infd);
    g->readonly = 1;
    // When dup succeeded but the stream could not be opened, the copy is closed here, since the
    // giodf is about to be dropped.
    if (g->fd < 0 || open_gio(g.get(), nullptr) != 0) {
        if (g->fd >= 0) ::close(g->fd);
        errtext("could not initialize input file\n", 603);
        return nullptr;
    }
    return g;
}

// Declared ahead because tr_gph2pdf uses it before its definition.
int export_pdf(ginfodf* gi, giodf* gio, const char* out, unsigned flags);

// Draws a graph file's stream with draw on the front graph's record (or
// the base record), whose registers and operands are kept: draw's code, or
// 603 when the file cannot be read.
template <class Draw>
int on_graph_file(int infd, Draw&& draw) {
    ginfodf* gi = topgi_or_base();
    auto g = file_gio(infd);
    if (!g) return 603;
    // The drawing borrows a live graph's record and works in its registers and operands. Without
    // these copies the graph in the window would be left with the values of the file just drawn.
    const regdf reg = gi->reg;
    const goptdf opt = gi->opt;
    const int rc = draw(gi, g.get());
    // Restored whatever draw returned, so draw should hand back a code and not leave in another
    // way.
    gi->reg = reg;
    gi->opt = opt;
    close_gio(g.get());
    return rc;
}

// A graph file as PDF.
int tr_gph2pdf(int infd, const char* out, unsigned flags) {
    // Tested before the input file is opened. export_pdf tests again because tr_Graph2pdf reaches
    // it directly.
    if (*out == '\0') return errtext("must specify output file\n", 198);
    return on_graph_file(infd, [&](ginfodf* gi, giodf* g) { return export_pdf(gi, g, out, flags); });
}

// A graph file printed.
int tr_gph2prn(int infd, const char* out, unsigned flags) {
    return on_graph_file(infd, [&](ginfodf* gi, giodf* g) { return print_graph_stream(gi, g, out, flags); });
}

int tr_Graph2pdf(const char* gname, const char* out, unsigned flags) {
    ginfodf* gi = graph_of(gname);
    if (gi == nullptr || gi->controller == nullptr || !gi->drawn) return errtext("no Graph window open\n", 601);
    if (rewind_gio(&gi->gio) != 0) return errtext("could not read from Graph window\n", 692);
    return export_pdf(gi, &gi->gio, out, flags);
}

int export_pdf(ginfodf* gi, giodf* gio, const char* out, unsigned flags) {
    if (*out == '\0') return errtext("must specify output file\n", 198);
    // c takes the options while the shared record stays untouched, so a refused option returns
    // with nothing to undo.
    graphwin::gwmfprefsdf c = graphwin::gsch_wmf();
    gipendf pens;
    if (const int rc = tr_2wmf_getopt(c, pens); rc != 0) return rc;
    if (const int rc = claim_output(out, flags); rc != 0) return rc;
    // The settings of this one translation; the record comes back after it.
    const graphwin::gwmfprefsdf saved = graphwin::gsch_wmf();
    // savetopdf is not passed the settings, so they are put into the shared record while it runs.
    // Between here and the restore below there must be no return, or the options of one export
    // would become the user's stored settings.
    graphwin::gsch_wmf() = c;
    // A size of its own scales the graph to it; the page is that size
    // exactly (the whole-percent magnification of the drawing is not).
    graphwin::pdf_page page;
    // A graph 5.5 inches wide with xsize 11 and xmag 100 gets 100 * 11 / 5.5 = 200 percent, and
    // the page is 11 * 72 = 792 points wide. With mag 50 the page shrinks to 396 points. If the
    // graph's size is used instead, page keeps its default value.
    if (!c.usegphsize) {
        double w = 0, h = 0;
        graph_inches(gi, &w, &h);
        // The 0.5 rounds to the nearest percent, as the cast cuts off the fraction. A graph
        // without a known width keeps the plain xmag.
        if (w > 0) graphwin::gsch_wmf().xmag = static_cast<std::int32_t>(c.xmag * c.xsize / w + 0.5);
        if (h > 0) graphwin::gsch_wmf().ymag = static_cast<std::int32_t>(c.ymag * c.ysize / h + 0.5);
        const double mag = c.mag / 100.0;
        page = {c.xsize * 72 * mag * (c.xmag / 100.0), c.ysize * 72 * mag * (c.ymag / 100.0)};
    }
    const int wrc = graphwin::savetopdf(
        gi, gio, out,
        [&pens](gipendf& p) {
            // Only the pens, symbol size and pen use are replaced. The other fields of p stay as
            // savetopdf prepared them.
            std::copy(std::begin(pens.rpen), std::end(pens.rpen), p.rpen);
            p.ptmag = pens.ptmag;
            p.usepens = pens.usepens;
        },
        page);
    // Done before the result is tested, so a failed write restores the settings too.
    graphwin::gsch_wmf() = saved;
    if (wrc != 0) return errtext(std::string("could not write ") + out + " in PDF format\n", 693);
    report_written(out, "PDF");
    return 0;
}

// Translators of open windows ignore infd, and only the bitmap and Graph2pdf cases use gname. The
// result is 0 or an error code.
int translate(int code, int infd, const char* out, unsigned flags, const char* gname) {
    switch (code) {
    case c_tmcl2prn:
    case c_log2prn:
    case c_txt2prn:
    case c_Viewer2prn:
    case c_Results2prn:
        // The claim is made here once for the five text printing translators. tr_2prn then works
        // by name and does not see the flags.
        if (*out) {
            if (const int rc = claim_output(out, flags); rc != 0) return rc;
        }
        return tr_2prn(code, infd, out);
    case c_Graph2prn: return tr_Graph2prn(out, flags);
    case c_Graph2gif:
    case c_Graph2jpg:
    case c_Graph2png:
    case c_Graph2tif: return tr_bitmap(gname, out, flags, code);
    case c_Graph2pdf: return tr_Graph2pdf(gname, out, flags);
    case c_gph2pdf: return tr_gph2pdf(infd, out, flags);
    case c_gph2prn: return tr_gph2prn(infd, out, flags);
    case c_Results2ps:
    case c_Viewer2ps: return tr_win2ps(code, out, flags);
    case c_Results2txt:
    case c_Viewer2txt: return tr_win2txt(code, out, flags);
    default: return not_available("translation of this input");
    }
}

// --- translator query, set and reset -------------------------------------------------------

const char* onoff(unsigned c) { return c ? "on" : "off"; }
std::string fmt(const char* f, double x) {
    char b[64];
    std::snprintf(b, sizeof b, f, x);
    return b;
}

// A nonzero result from a row or rule stops the table at once and is returned as 1. The rules have
// to agree in width: 23 + 1 + 49 in the first and 23 + 1 + 35 + 1 + 13 in the others both make 73.
int query_2prn(const textwin::wiprinterdf& w) {
    retval_clear();
    const prinhdrdf& h = w.pinfo.hdr;
    if (query_rule("{hline 23}{c TT}{hline 49}")) return 1;
    if (query_out("header", onoff(w.doheader)) || query_out("headertext", h.header) ||
        query_out("logo", onoff(w.dologo)) || query_out("user", h.user) || query_out("projecttext", h.project) ||
        query_out("cmdnumber", onoff(w.dolines)))
        return 1;
    if (query_rule("{hline 23}{c +}{hline 35}{c TT}{hline 13}")) return 1;
    // The blank name and value fill the right half of the row, which has no setting to show.
    if (query_out("fontsize", std::to_string(w.fontsize), " ", " ")) return 1;
    if (query_out("lmargin", fmt("%.2f", w.lmargin), "rmargin", fmt("%.2f", w.rmargin)) ||
        query_out("tmargin", fmt("%.2f", w.tmargin), "bmargin", fmt("%.2f", w.bmargin)))
        return 1;
    if (query_rule("{hline 23}{c +}{hline 35}{c BT}{hline 13}")) return 1;
    // A number outside the name table is shown as an empty text and is not used as an index.
    if (query_out("scheme", w.schemetype >= 0 && w.schemetype < 4 ? kPrnSchemeNames[w.schemetype] : "")) return 1;
    if (query_rule("{hline 23}{c +}{hline 35}{c TT}{hline 13}")) return 1;
    // The record's two custom schemes.
    if (translator_query_custom(w.schemes[2], w.schemes[3])) return 1;
    return query_rule("{hline 23}{c BT}{hline 35}{c BT}{hline 13}");
}

// The rows of a graph setting's size on the page and magnifications.
int query_size_mag(std::uint8_t usegphsize, double xsize, double ysize, std::int32_t mag, std::int32_t xmag,
                   std::int32_t ymag) {
    // The rows are joined with ||, so the first one that fails stops those after it. The result is
    // 0 or 1.
    return query_out("usegphsize", onoff(usegphsize), "mag", std::to_string(mag)) ||
           query_out("xsize", fmt("%.2f", xsize), "xmag", std::to_string(xmag)) ||
           query_out("ysize", fmt("%.2f", ysize), "ymag", std::to_string(ymag));
}

// Shows the shared export record, so gph2pdf and Graph2pdf give the same table.
int query_2wmf(const graphwin::gwmfprefsdf& w) {
    retval_clear();
    const char* mid = "{hline 23}{c +}{hline 35}{c +}{hline 13}";
    if (query_rule("{hline 23}{c TT}{hline 35}{c TT}{hline 13}")) return 1;
    if (query_out("scheme", w.scheme >= 0 && w.scheme < 6 ? kGraphSchemeNames[w.scheme] : "", " ", " ") ||
        query_out("fontface", w.fontface, " ", " ") || query_rule(mid))
        return 1;
    if (query_size_mag(w.usegphsize, w.xsize, w.ysize, w.mag, w.xmag, w.ymag) || query_rule(mid)) return 1;
    if (query_out("resx", std::to_string(w.resx), "resy", std::to_string(w.resy))) return 1;
    return query_rule("{hline 23}{c BT}{hline 35}{c BT}{hline 13}");
}

// The printer graph preferences of the graph printing translators.
int query_gprn(const gprnprefsdf& p) {
    // Laid out like query_2wmf, with logo and margins in place of the resolution.
    retval_clear();
    const char* mid = "{hline 23}{c +}{hline 35}{c +}{hline 13}";
    if (query_rule("{hline 23}{c TT}{hline 35}{c TT}{hline 13}")) return 1;
    if (query_out("scheme", p.scheme >= 0 && p.scheme < 6 ? kGraphSchemeNames[p.scheme] : "", " ", " ") ||
        query_out("fontface", p.fontface, "logo", onoff(p.prlogo)) || query_rule(mid))
        return 1;
    if (query_size_mag(p.usegphsize, p.xsize, p.ysize, p.mag, p.xmag, p.ymag) || query_rule(mid)) return 1;
    if (query_out("lmargin", fmt("%.2f", p.lmargin), "tmargin", fmt("%.2f", p.tmargin))) return 1;
    return query_rule("{hline 23}{c BT}{hline 35}{c BT}{hline 13}");
}

int query(int code) {
    switch (code) {
    case c_Viewer2ps:
    case c_Results2ps: return translator_query_tmcl2ps(ps_record(code));
    case c_Viewer2txt:
    case c_Results2txt: return translator_query_text(txt_record(code));
    case c_gph2prn:
    // Both graph printing codes read the one printer preference record, so a setting made under
    // either name shows under both.
    case c_Graph2prn: return query_gprn(gschprefs.gsch_prn);
    case c_tmcl2prn:
    case c_log2prn:
    case c_txt2prn:
    case c_Viewer2prn:
    case c_Results2prn: {
        const textwin::wiprinterdf* w = prn_record(code);
        return w ? query_2prn(*w) : error(909);
    }
    case c_gph2pdf:
    case c_Graph2pdf: return query_2wmf(graphwin::gsch_wmf());
    case c_Graph2gif:
    case c_Graph2jpg:
    case c_Graph2png:
    // The bitmap translators keep no settings. Asking for them is an error here, while set and
    // reset accept the same codes and do nothing.
    case c_Graph2tif: return error(198);
    default: return not_available("translator query of this translator");
    }
}

// The next blank-delimited word of the line; "" at its end.
std::string next_word() {
    // Reads the command line from the tokenizer's current place and takes the raw word, so
    // punctuation stays part of it.
    char* p = wheretok();
    while (*p == ' ' || *p == '\t') ++p;
    char* b = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    std::string w(b, p);
    // Moves the tokenizer past the word. Without it, the end of line check that follows in the
    // callers would still find the word there.
    settok(p);
    return w;
}

int set_int(std::int32_t* field, int lo, int hi, const char* name) {
    const std::string w = next_word();
    if (w.empty()) return error(198);
    // Checked before the number is read, so text after the value refuses the command with the
    // field unchanged.
    if (const int rc = vereol(1); rc != 0) return rc;
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    if (*end != '\0') return invalidint(w.c_str());
    if (const int rc = chkrange(name, static_cast<int>(v), lo, hi); rc != 0) return rc;
    *field = static_cast<std::int32_t>(v);
    return 0;
}

int set_text(char* field, std::size_t keep) {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    // The token still carries its opening quote, which tells quoted text from a bare word. The
    // substr below then starts at 1.
    if (w[0] != '"') return errtext("\"\" required\n", 198);
    if (const int rc = vereol(1); rc != 0) return rc;
    const std::string t = w.substr(1, keep);
    std::strncpy(field, t.c_str(), keep);
    // strncpy adds no closing zero when the text fills keep characters, so it is set here. The
    // field needs room for keep + 1 bytes, which is 48 when the callers pass 47.
    field[std::min(t.size(), keep)] = '\0';
    return 0;
}

int set_onoff(std::uint8_t* field) {
    // onoffwrk works on a local value, so a refused word leaves the field alone.
    unsigned char v = 0;
    if (const int rc = onoffwrk(&v, 1); rc != 0) return rc;
    *field = v;
    return 0;
}

// The graph colour scheme named next on the line (blackbg ... custom3).
int set_graph_scheme(std::int32_t* field) {
    const std::string w = lowercase(next_word());
    if (w.empty()) return error(198);
    if (const int rc = vereol(1); rc != 0) return rc;
    int k = -1;
    // The shortest accepted forms are five letters for blackbg and whitebg, four for monochrome
    // and all seven for the custom names, since "custom" alone would fit three of them. So "white"
    // gives 1 and "mono" gives 2.
    for (int i = 0; i < 6 && k < 0; ++i)
        if (abbrev(w, kGraphSchemeNames[i], i < 2 ? 5 : i == 2 ? 4 : 7)) k = i;
    if (k < 0) return errtext("scheme \"" + w + "\" invalid \n", 198);
    *field = k;
    return 0;
}

int set_2prn(textwin::wiprinterdf& rec, int code, const std::string& s) {
    // Changes go into a copy, which replaces the record only when the whole command succeeded. The
    // early returns below therefore need no undoing.
    auto c = std::make_unique<textwin::wiprinterdf>(rec);
    prinhdrdf& h = c->pinfo.hdr;
    int rc = 0;
    // The abbreviations keep like names apart: "header" is the on/off switch, while "headert" and
    // longer forms go on to headertext.
    if (abbrev(s, "cmdnumber", 4)) rc = set_onoff(&c->dolines);
    else if (abbrev(s, "header", 6)) rc = set_onoff(&c->doheader);
    else if (abbrev(s, "logo", 4)) rc = set_onoff(&c->dologo);
    else if (abbrev(s, "headertext", 7)) rc = set_text(h.header, 47);
    else if (abbrev(s, "user", 4)) rc = set_text(h.user, 47);
    else if (abbrev(s, "projecttext", 7)) rc = set_text(h.project, 47);
    else if (abbrev(s, "fontsize", 4)) rc = set_int(&c->fontsize, 1, 200, "fontsize");
    else if (abbrev(s, "lmargin", 2)) rc = set_dnum("lmargin", &c->lmargin, 0, 20);
    else if (abbrev(s, "rmargin", 2)) rc = set_dnum("rmargin", &c->rmargin, 0, 20);
    else if (abbrev(s, "tmargin", 2)) rc = set_dnum("tmargin", &c->tmargin, 0, 20);
    else if (abbrev(s, "bmargin", 2)) rc = set_dnum("bmargin", &c->bmargin, 0, 20);
    else if (code != c_log2prn && code != c_txt2prn && abbrev(s, "scheme", 5)) {
        // This branch is closed to the log and txt translators, for which scheme ends as an
        // invalid option, as the custom colours do.
        const std::string w = lowercase(next_word());
        if (w.empty()) return error(198);
        if ((rc = vereol(1)) != 0) return rc;
        const int k = scheme_code(w);
        if (k < 0) return errtext("scheme \"" + w + "\" invalid \n", 198);
        c->schemetype = k;
        // Has to follow the new schemetype, whose colours it brings into use.
        textwin::wip_copyscheme(c.get());
    } else if (code != c_log2prn && code != c_txt2prn && translator_set_custom(c->schemes[2], c->schemes[3], s, &rc)) {
        // A custom scheme in use prints with its new colours.
        if (rc == 0) textwin::wip_copyscheme(c.get());
    } else
        return errtext("\"" + s + "\" invalid option\n", 198);
    // This is the one place where the stored record changes.
    if (rc == 0) rec = *c;
    return rc;
}

// The options the graph export and graph printer settings share (each
// names its own fields alike): true when the option is one of them, its
// return code in *rc.
template <class Prefs>
bool set_graph_common(Prefs& c, const std::string& s, int* rc) {
    // The fields are reached by name, so a settings type used here must have all of them under
    // these names. When nothing matches, *rc is not touched and the caller goes on to its own
    // options.
    if (abbrev(s, "scheme", 5)) *rc = set_graph_scheme(&c.scheme);
    else if (abbrev(s, "fontface", 8)) *rc = set_text(c.fontface, 47);
    else if (abbrev(s, "usegphsize", 7)) *rc = set_onoff(&c.usegphsize);
    else if (abbrev(s, "talvofonts", 6)) *rc = set_onoff(&c.talvofonts);
    else if (abbrev(s, "mag", 3)) *rc = set_int(&c.mag, 1, 10000, "mag");
    else if (abbrev(s, "xmag", 4)) *rc = set_int(&c.xmag, 1, 10000, "xmag");
    else if (abbrev(s, "ymag", 4)) *rc = set_int(&c.ymag, 1, 10000, "ymag");
    else if (abbrev(s, "xsize", 2)) *rc = set_dnum("xsize", &c.xsize, 0.5, 20);
    else if (abbrev(s, "ysize", 2)) *rc = set_dnum("ysize", &c.ysize, 0.5, 20);
    else return false;
    return true;
}

int set_2wmf(graphwin::gwmfprefsdf& rec, const std::string& s) {
    graphwin::gwmfprefsdf c = rec;
    int rc = 0;
    // The empty branch is intended: the condition has already done the work and left its code in
    // rc.
    if (set_graph_common(c, s, &rc)) {
    } else if (abbrev(s, "resx", 4)) rc = set_int(&c.resx, 1, 9600, "resx");
    else if (abbrev(s, "resy", 4)) rc = set_int(&c.resy, 1, 9600, "resy");
    else return errtext("\"" + s + "\" invalid option\n", 198);
    if (rc == 0) rec = c;
    return rc;
}

int set_gprn(gprnprefsdf& rec, const std::string& s) {
    // Follows the pattern of set_2wmf, with the copy stored back only when rc is 0.
    gprnprefsdf c = rec;
    int rc = 0;
    if (set_graph_common(c, s, &rc)) {
    } else if (abbrev(s, "logo", 4)) rc = set_onoff(&c.prlogo);
    else if (abbrev(s, "lmargin", 2)) rc = set_dnum("lmargin", &c.lmargin, 0, 20);
    else if (abbrev(s, "tmargin", 2)) rc = set_dnum("tmargin", &c.tmargin, 0, 20);
    else return errtext("\"" + s + "\" invalid option\n", 198);
    if (rc == 0) rec = c;
    return rc;
}

int set(int code, const std::string& s) {
    switch (code) {
    case c_Viewer2ps:
    case c_Results2ps: return translator_set_tmcl2ps(ps_record(code), s);
    case c_Viewer2txt:
    case c_Results2txt: return translator_set_text(txt_record(code), s);
    case c_gph2prn:
    case c_Graph2prn: return set_gprn(gschprefs.gsch_prn, s);
    case c_tmcl2prn:
    case c_log2prn:
    case c_txt2prn:
    case c_Viewer2prn:
    case c_Results2prn: {
        textwin::wiprinterdf* w = prn_record(code);
        return w ? set_2prn(*w, code, s) : error(909);
    }
    case c_gph2pdf:
    case c_Graph2pdf: return set_2wmf(graphwin::gsch_wmf(), s);
    case c_Graph2gif:
    case c_Graph2jpg:
    case c_Graph2png:
    // Accepted without effect, because a bitmap translator has no settings to change.
    case c_Graph2tif: return 0;
    default: return not_available("translator set of this translator");
    }
}

// Puts back the defaults in memory only; nothing is written to the preferences here.
int reset(int code) {
    switch (code) {
    case c_Viewer2ps:
    case c_Results2ps: translator_reset_tmcl2ps(&ps_record(code)); return 0;
    case c_Viewer2txt:
    case c_Results2txt: translator_reset_tmcl2txt(&txt_record(code)); return 0;
    case c_gph2prn:
    case c_Graph2prn: gsch_init_printer_prefs(&gschprefs.gsch_prn, 0); return 0;
    case c_tmcl2prn:
    case c_log2prn:
    case c_txt2prn:
    case c_Viewer2prn:
    case c_Results2prn: {
        textwin::wiprinterdf* w = prn_record(code);
        if (w == nullptr) return error(909);
        textwin::translator_reset_prn(w, code == c_log2prn);
        return 0;
    }
    case c_gph2pdf:
    case c_Graph2pdf: gsch_init_wmf_prefs(&graphwin::gsch_wmf()); return 0;
    case c_Graph2gif:
    case c_Graph2jpg:
    case c_Graph2png:
    case c_Graph2tif: return 0;
    default: return not_available("translator reset of this translator");
    }
}

// --- the EPS preview ------------------------------------------------------------------------

int preview(const char* gname, const char* path, const gpsdf& st) {
    ginfodf* gi = graph_of(gname);
    // Without an open graph window the preview is left out with a note. The result is 0, so the
    // request for a preview does not turn the export into a failure.
    if (gi == nullptr || gi->controller == nullptr) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21("(note: preview() option ignored because Graph window not open)\n");
        return 0;
    }
    return gpscreatepreview(gi, st, path);
}

void put32(unsigned char* b, std::uint32_t v) {
    // Stores the lowest byte first, whatever the byte order of the machine. The value 1032 is
    // 0x408 and becomes 08 04 00 00.
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

bool read_all(const std::string& path, std::string* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[1024];
    out->clear();
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out->append(buf, n);
    // fread returns 0 both at the end of the file and after an error, and ferror tells them apart.
    // An empty file counts as read. On a read error *out may hold a first part, so callers use it
    // only when the result is true.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}


// --- preference sections ---------------------------------------------------------------------

constexpr struct {
    // prefs_load and prefs_save both walk this table, so each record is read from the section it
    // was written to. Renaming a section would leave its saved values unread.
    int code;
    const char* section;
} kPrnSections[] = {{c_tmcl2prn, "trtmcl2prn"}, {c_log2prn, "trlog2prn"}, {c_txt2prn, "trtxt2prn"},
                    {c_Results2prn, "trResults2prn"}, {c_Viewer2prn, "trViewer2prn"}};

// Holds both record types. The loops tell the PostScript codes from the text ones and pick the
// matching load or save function.
constexpr struct {
    int code;
    const char* section;
} kWinSections[] = {{c_Viewer2ps, "trViewer2ps"}, {c_Results2ps, "trResults2ps"}, {c_Viewer2txt, "trViewer2txt"},
                    {c_Results2txt, "trResults2txt"}};

void prefs_init() {
    // prn_record already resets a record it has just made; the explicit reset is for records that
    // exist and have been changed.
    for (const auto& p : kPrnSections)
        if (textwin::wiprinterdf* w = prn_record(p.code)) textwin::translator_reset_prn(w, p.code == c_log2prn);
    for (const int code : {c_Viewer2ps, c_Results2ps}) translator_reset_tmcl2ps(&ps_record(code));
    for (const int code : {c_Viewer2txt, c_Results2txt}) translator_reset_tmcl2txt(&txt_record(code));
    gsch_init_wmf_prefs(&graphwin::gsch_wmf());
}

void load_text(const char* sec, const char* key, char* field) {
    char b[80];
    // A missing key gives null, and the field keeps its current text.
    if (const char* v = pref_value(sec, key, b, sizeof b)) settext(field, v);
}

void load_int_in(const char* sec, const char* key, std::int32_t* field, int lo, int hi) {
    std::int32_t v = *field;
    pref_load_int(sec, key, &v);
    // A saved value outside the range is dropped in silence and the current one stays. A fontsize
    // of 500, for example, does not pass the limits of 1 and 200.
    if (v >= lo && v <= hi) *field = v;
}

void load_double_in(const char* sec, const char* key, double* field, double lo, double hi) {
    double v = *field;
    pref_load_double(sec, key, &v);
    // A value that is not a number fails both comparisons and so is never stored.
    if (v >= lo && v <= hi) *field = v;
}

// Lays the saved values over what the records hold, so keys that are missing or out of range leave
// the defaults in place. The limits repeat those of the set functions and need changing together
// with them.
void prefs_load() {
    for (const auto& p : kWinSections) {
        if (p.code == c_Viewer2ps || p.code == c_Results2ps) translator_load_tmcl2ps(&ps_record(p.code), p.section);
        else translator_load_tmcl2txt(&txt_record(p.code), p.section);
    }
    for (const auto& p : kPrnSections) {
        textwin::wiprinterdf* w = prn_record(p.code);
        if (w == nullptr) continue;
        const char* sec = p.section;
        for (const auto& [key, field] : {std::pair{"lmargin", &w->lmargin}, std::pair{"rmargin", &w->rmargin},
                                         std::pair{"tmargin", &w->tmargin}, std::pair{"bmargin", &w->bmargin}})
            load_double_in(sec, key, field, 0, 20);
        // The lower limit matters to check_page, which divides by the font size.
        load_int_in(sec, "fontsize", &w->fontsize, 1, 200);
        pref_load_flag(sec, "header", &w->doheader);
        pref_load_flag(sec, "cmdnumber", &w->dolines);
        pref_load_flag(sec, "logo", &w->dologo);
        load_text(sec, "headertext", w->pinfo.hdr.header);
        load_text(sec, "user", w->pinfo.hdr.user);
        load_text(sec, "projecttext", w->pinfo.hdr.project);
        load_int_in(sec, "scheme", &w->schemetype, 0, 3);
        trps_load_ascheme(sec, "cust1_", w->schemes[2]);
        trps_load_ascheme(sec, "cust2_", w->schemes[3]);
        // Must come after the scheme number and both custom schemes are loaded, since it copies
        // the colours that are in use from them.
        textwin::wip_copyscheme(w);
    }
    graphwin::gwmfprefsdf& g = graphwin::gsch_wmf();
    const char* sec = "gpct";
    load_int_in(sec, "scheme", &g.scheme, 0, 5);
    load_double_in(sec, "xsize", &g.xsize, 0.5, 20);
    load_double_in(sec, "ysize", &g.ysize, 0.5, 20);
    load_int_in(sec, "resx", &g.resx, 1, 9600);
    load_int_in(sec, "resy", &g.resy, 1, 9600);
    pref_load_flag(sec, "usegphsize", &g.usegphsize);
    load_int_in(sec, "mag", &g.mag, 1, 10000);
    load_int_in(sec, "xmag", &g.xmag, 1, 10000);
    load_int_in(sec, "ymag", &g.ymag, 1, 10000);
    pref_load_flag(sec, "talvofonts", &g.talvofonts);
    char b[80];
    // An empty saved name is skipped, so the font already in the record stays.
    if (const char* v = pref_value(sec, "fontface", b, sizeof b); v && *v) stccpy(g.fontface, v, sizeof g.fontface);
}

// Writes the keys that prefs_load reads, and the names in the two functions must stay the same.
// prn_record makes a record that does not exist yet, so translators that were never used are saved
// with their defaults.
void prefs_save() {
    for (const auto& p : kWinSections) {
        if (p.code == c_Viewer2ps || p.code == c_Results2ps) translator_save_tmcl2ps(&ps_record(p.code), p.section);
        else translator_save_tmcl2txt(&txt_record(p.code), p.section);
    }
    for (const auto& p : kPrnSections) {
        const textwin::wiprinterdf* w = prn_record(p.code);
        if (w == nullptr) continue;
        const char* sec = p.section;
        pref_save_int(sec, "scheme", w->schemetype);
        pref_save_double(sec, "lmargin", w->lmargin);
        pref_save_double(sec, "rmargin", w->rmargin);
        pref_save_double(sec, "tmargin", w->tmargin);
        pref_save_double(sec, "bmargin", w->bmargin);
        pref_save_int(sec, "fontsize", w->fontsize);
        pref_save_int(sec, "header", w->doheader);
        pref_save_int(sec, "cmdnumber", w->dolines);
        pref_save_int(sec, "logo", w->dologo);
        pref_save_text(sec, "headertext", w->pinfo.hdr.header);
        pref_save_text(sec, "user", w->pinfo.hdr.user);
        pref_save_text(sec, "projecttext", w->pinfo.hdr.project);
        // Only entries 2 and 3 are saved, because these are the schemes a user can edit.
        trps_save_ascheme(sec, "cust1_", w->schemes[2]);
        trps_save_ascheme(sec, "cust2_", w->schemes[3]);
    }
    const graphwin::gwmfprefsdf& g = graphwin::gsch_wmf();
    const char* sec = "gpct";
    pref_save_int(sec, "scheme", g.scheme);
    pref_save_double(sec, "xsize", g.xsize);
    pref_save_double(sec, "ysize", g.ysize);
    pref_save_int(sec, "resx", g.resx);
    pref_save_int(sec, "resy", g.resy);
    pref_save_int(sec, "usegphsize", g.usegphsize);
    pref_save_int(sec, "mag", g.mag);
    pref_save_int(sec, "xmag", g.xmag);
    pref_save_int(sec, "ymag", g.ymag);
    pref_save_int(sec, "talvofonts", g.talvofonts);
    pref_save_text(sec, "fontface", g.fontface);
}

}  // namespace

// Assigns a freshly built object, so the defaults are the ones the type gives its own members.
void gsch_init_wmf_prefs(graphwin::gwmfprefsdf* w) { *w = graphwin::gwmfprefsdf{}; }

// One pixel is made for each point, at 72 to the inch, and both scales are percents. A width of
// 5.5 inches gives 396 pixels at 100 and 100, and 198 when scale is 50. Fractions are cut off.
void eps_preview_size(const gpsdf& st, int* w, int* h) {
    *w = static_cast<int>(st.prefxsize * 72 * st.scale / 100.0 * st.xscale / 100.0);
    *h = static_cast<int>(st.prefysize * 72 * st.scale / 100.0 * st.yscale / 100.0);
}

int gpscreatepreview(ginfodf* gi, const gpsdf& st, const char* path) {
    std::string eps;
    // The EPS is held in memory from here on, so the finished file can later be renamed over the
    // path it was read from.
    if (!read_all(path, &eps)) return error(603);
    int w = 0, h = 0;
    eps_preview_size(st, &w, &h);
    const std::string tiffpath = temp_name();
    if (tiffpath.empty()) return error(693);
    std::string tiff;
    const bool drawn =
        graphwin::savetobitmap(gi, tiffpath.c_str(), w, h, graphwin::kBitmapTIFF) == 0 && read_all(tiffpath, &tiff);
    // Removed whether the drawing worked or not, as its bytes are in memory by now.
    std::remove(tiffpath.c_str());
    if (!drawn) return 691;
    unsigned char head[32] = {0xC5, 0xD0, 0xD3, 0xC6};
    // The header gives the start and length of the two parts that follow it. With an EPS of 1000
    // bytes and a TIFF of 5000 bytes it holds 32 and 1000 for the EPS, then 1032 and 5000 for the
    // TIFF. A change of the header's size must be carried into both starts.
    put32(head + 4, 32);
    put32(head + 8, static_cast<std::uint32_t>(eps.size()));
    put32(head + 20, static_cast<std::uint32_t>(32 + eps.size()));
    put32(head + 24, static_cast<std::uint32_t>(tiff.size()));
    head[28] = head[29] = 0xFF;
    // The length is passed explicitly because the header contains zero bytes, which would
    // otherwise end the string early.
    std::string all(reinterpret_cast<const char*>(head), sizeof head);
    all += eps;
    all += tiff;
    // Written beside the EPS file and renamed over it, so a failure leaves
    // the EPS as written.
    const std::string tmp = std::string(path) + ".tvprev";
    // The file goes beside the EPS and not into the temporary directory, since rename does not
    // work across file systems.
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return errtext(std::string("could not write ") + path + "\n", 693);
    const bool ok = std::fwrite(all.data(), 1, all.size(), f) == all.size();
    // The file is closed before anything else is tested, so the rename happens only when all bytes
    // were written and flushed.
    if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), path) != 0) {
        std::remove(tmp.c_str());
        return errtext(std::string("could not write ") + path + "\n", 693);
    }
    return 0;
}

void install_print_translators() {
    trtabledf& t = trtable();
    // assign replaces the names already in the table, so a second call does not double them.
    t.names.assign(std::begin(kNames), std::end(kNames));
    t.translate = translate;
    t.query = query;
    t.set = set;
    t.reset = reset;
    t.preview = preview;
    t.prefs_init = prefs_init;
    t.prefs_load = prefs_load;
    t.prefs_save = prefs_save;
    // The preferences are read at once, without prefs_init, because each of these records fills
    // itself with defaults when first used.
    prefs_load();
}

}  // namespace talvo::gui::print
