// The Preferences window: its four panes as models filled once per opening
// from the settings, the controls of the pane shown made from the model and
// read back into it when another pane is shown, and OK storing each pane
// that was shown (Cancel storing nothing). The font lists come from
// fontconfig once per process.
#include "gui/shell/prefswin.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/base/memory.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/settings.h"
#include "engine/graph/gsch.h"
#include "engine/graph/stypop.h"
#include "engine/lang/class/cls_store.h"
#include "engine/net/proxy.h"
#include "engine/output/logs.h"
#include "gui/base/appdelegate.h"
#include "gui/base/extensions.h"
#include "gui/base/menu_delegates.h"
#include "gui/graphwin/gexport.h"
#include "gui/graphwin/graphrec.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_text.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/shell/guiset.h"
#include "gui/shell/prefstore.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/schemes.h"
#include "gui/textwin/viewer.h"
#include "gui/textwin/viewerwin.h"
#include "gui/textwin/wininfo.h"

namespace talvo::gui {

namespace {

// Answers the installed font families, one string per family, without repeats and in the order the
// pop-ups show them. With mono set the list is limited to fixed-pitch families. An empty list
// comes back when fontconfig cannot be started. The lists are cached by fixed_font_names and
// font_names, so this scan runs at most once for each value of mono.
std::vector<std::string> fc_families(bool mono) {
    std::set<std::string> seen;
    if (!FcInit()) return {};
    // The family of "monospace" is fixed-pitch whether or not its fonts
    // say so (a variable font may carry no spacing).
    if (mono)
        if (const std::string m = tvkit::matched_font_family("monospace"); !m.empty()) seen.insert(m);
    // The pattern is the filter of the listing. An empty pattern matches every font, while the
    // parsed one keeps those that declare mono spacing. The object set asks for the family alone,
    // so the fonts that come back carry nothing else to read.
    FcPattern* pat = mono ? FcNameParse(reinterpret_cast<const FcChar8*>(":spacing=mono")) : FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* fs = FcFontList(nullptr, pat, os)) {
        for (int i = 0; i < fs->nfont; ++i) {
            // A font may carry several family names, which are joined with commas into one row.
            // Names "Foo Mono" and "Foo Mono Light" give the row "Foo Mono,Foo Mono Light".
            // font_index relies on this form when it cuts a row at its first comma.
            std::string joined;
            FcChar8* s = nullptr;
            for (int k = 0; FcPatternGetString(fs->fonts[i], FC_FAMILY, k, &s) == FcResultMatch; ++k)
                joined += (k ? "," : "") + std::string(reinterpret_cast<const char*>(s));
            // The set drops repeats, since the styles of one family can be listed as separate
            // fonts with the same family string.
            if (!joined.empty()) seen.insert(joined);
        }
        // The strings read above point into the font set, so it is destroyed after they have been
        // copied into seen.
        FcFontSetDestroy(fs);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    // The set is ordered by bytes, which puts "Zapf" before "arial". The vector is therefore
    // sorted again without regard to case.
    std::vector<std::string> v(seen.begin(), seen.end());
    auto lower = [](std::string s) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which the bytes of a UTF-8 name can be where char is signed.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::stable_sort(v.begin(), v.end(), [&](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        // Names that differ just in case fall back to the byte order, so the comparison stays a
        // strict order and the rows come out the same on each run.
        return la != lb ? la < lb : a < b;
    });
    return v;
}

int index_of(const std::vector<std::string>& v, const std::string& s) {
    const auto it = std::find(v.begin(), v.end(), s);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// The row of a font pop-up showing a stored font name: the name's own row,
// else the row of the family the font system draws the name in (a stored
// "Monaco" shows as the fixed-pitch family found for it); -1 for none.
int font_index(const std::vector<std::string>& v, const std::string& name) {
    // An exact match wins, and an empty name ends here too with -1, so the font system is not
    // asked to find a match for nothing.
    if (const int k = index_of(v, name); k >= 0 || name.empty()) return k;
    const std::string family = tvkit::matched_font_family(tvkit::font_family_for(name));
    // A row is compared by its part before the first comma. The family "Foo Mono" thus finds the
    // row "Foo Mono,Foo Mono Light". Without a comma, find gives npos and substr takes the whole
    // row.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].substr(0, v[i].find(',')) == family) return static_cast<int>(i);
    return -1;
}

// The position of a label is the pane's index throughout: the cases of show(), the tags of the
// toolbar and menu items, and the number given to runWithPreferenceIndex. The labels also serve as
// toolbar identifiers, so a change of order or text has to be carried through those places.
const char* const kPaneLabels[4] = {"General", "Graph", "Window", "Internet"};
// The window's title names it and its pane ("Preferences - General").
std::string title_of(int pane) { return std::string("Preferences - ") + kPaneLabels[pane]; }
// The position is the tab number used by setup_tab and build_tab. The first two positions also
// index window_pane::tabs and textwins.wins, so Results and Viewer have to stay at 0 and 1.
const char* const kTabLabels[4] = {"Results", "Viewer", "Data Editor", "Do-file Editor"};
// The position is the scheme number stored in schemetype. Rows 0 to 2 are fixed and rows 3 to 5
// can be edited, which is what the tests "> 2" elsewhere rely on.
const char* const kSchemeNames[6] = {"Black background", "White background", "Blue background",
                                     "Custom 1",         "Custom 2",         "Custom 3"};

// Kept outside the controller because runWithPreferenceIndex replaces the whole impl at each
// opening. The tab last shown survives here and is where the Window pane starts the next time.
struct prefswinstatedf {
    int lastWindowIndex = 0;
};
prefswinstatedf prefswinstate;

// --- the panes' models ------------------------------------------------------------------

struct general_pane {
    // Set by fill() and tested by accept(). show() fills a pane on its first showing and not
    // again, so edits survive a change of pane, and accept() leaves the settings of a pane that
    // was not shown untouched. The other panes follow the same rule.
    bool inited = false;
    bool autoOverwrite = false, bringToFront = false, notifyuser = false, multiBounce = false, playsnd = false;
    int eolrow = 1;
    std::string memory;
    void fill() {
        autoOverwrite = fileprefs.autoOverwrite;
        bringToFront = gPrefs.bringToFront;
        notifyuser = appstate.notifyuser;
        multiBounce = gPrefs.multiBounce;
        playsnd = appstate.playsound;
        // Row 1 is the line feed and row 0 stands for any other line end. The rows match the
        // titles given to radios() in show(), and accept() turns row 1 back into true for set_eol.
        eolrow = std::strcmp(talvo::eolchar, "\n") == 0 ? 1 : 0;
        // The field shows totalmemory divided by 1024: a value of 52428800 is shown as "51200".
        // accept() multiplies by 1024 before it compares.
        memory = std::to_string(talvo::memlimits.totalmemory / 1024);
        inited = true;
    }
    void accept() {
        if (!inited) return;
        // Settings that live both in a running copy (fileprefs, appstate) and in gPrefs are
        // written to both together, so the two agree after OK. fill() reads the running copy.
        fileprefs.autoOverwrite = gPrefs.autoOverwrite = autoOverwrite;
        gPrefs.bringToFront = bringToFront;
        appstate.notifyuser = gPrefs.notifyuser = notifyuser;
        gPrefs.multiBounce = multiBounce;
        appstate.playsound = gPrefs.playsnd = playsnd;
        set_eol(eolrow == 1);
        const long kb = std::atol(memory.c_str());
        // Memory is changed through a command rather than by writing memlimits here. With 52428800
        // in force, a field left at "51200" gives the same number and submits nothing, while
        // "102400" submits "set memory 102400, permanently". Nothing is submitted when there is no
        // Command view.
        if (kb * 1024 != talvo::memlimits.totalmemory) {
            if (auto* c = textwin::TVCommandView::sharedInstance())
                c->submitCommand("set memory " + std::to_string(kb) + ", permanently");
        }
    }
};

// The Graph pane edits four sets of settings: the scheme, the screen font, the printing values and
// those for copies and PDF files. Numbers are held as text because the fields edit text, and they
// are parsed in accept(). Pop-up choices are held as rows of the lists shown.
struct graph_pane {
    bool inited = false;
    std::vector<std::string> schemes;
    int scheme = 0, printcolor = 0, copycolor = 0;
    // The fonts' rows, and the rows shown first (a font is stored only when
    // its row changed).
    int windowFont = -1, printerFont = -1, clipboardFont = -1;
    // A stored name that is not installed is shown as the row of the family drawn in its place.
    // Comparing rows rather than names keeps an untouched pop-up from replacing the stored name
    // with that substitute.
    int windowFontWas = -1, printerFontWas = -1, clipboardFontWas = -1;
    std::string prnMag, prnXmag, prnYmag, prnLeft, prnTop, clipMag, clipXmag, clipYmag;
    bool printerPrintLogo = false;
    void fill() {
        schemes.clear();
        // The search may load class files, which would pump events and so
        // run the window's own actions while its pane is half built: it runs
        // without the pump.
        struct pump_held {
            // This initializer runs before the constructor's body, so the pump is saved before it
            // is set to null. The destructor puts it back on leaving fill(), also when an
            // exception is thrown.
            void (*pump)() = talvo::polling.pump;
            pump_held() { talvo::polling.pump = nullptr; }
            ~pump_held() { talvo::polling.pump = pump; }
            pump_held(const pump_held&) = delete;
            pump_held& operator=(const pump_held&) = delete;
        } held;
        // The list is read from the class array __STYLES.scheme once stypopext has filled it. If
        // one of the steps fails, schemes stays empty, the pop-up has no rows and accept() leaves
        // the stored scheme as it is.
        if (talvo::stypopext("__STYLES", "scheme", ".scheme") == 0) {
            talvo::clskey arr{};
            std::size_t len = 0;
            if (talvo::cls_ref_to_key("__STYLES.scheme", &arr, &len) == 0) {
                // cls_drill is given a copy, so arr keeps the key that cls_ref_to_key answered. k,
                // as cls_drill leaves it, is the key used to read the elements. maxdex is the last
                // index, hence the inclusive loop.
                talvo::clskey k = arr;
                if (const talvo::clsnode* n = talvo::cls_drill(&k))
                    for (std::int64_t i = 0; i <= n->maxdex; ++i) schemes.push_back(talvo::cls_array_str(k, i));
            }
        }
        // A stored scheme that is not in the list gives -1, which is raised to row 0 so that the
        // pop-up has a valid row.
        scheme = std::max(0, index_of(schemes, talvo::graphset.talvo_grscheme));
        printcolor = talvo::graphset.talvo_printcolor;
        copycolor = guiset.copycolor;
        const talvo::gprnprefsdf& prn = talvo::gschprefs.gsch_prn;
        windowFontWas = windowFont = font_index(font_names(), talvo::gschprefs.gsch_scr.fontface);
        printerFontWas = printerFont = font_index(font_names(), prn.fontface);
        prnMag = std::to_string(prn.mag);
        prnXmag = std::to_string(prn.xmag);
        prnYmag = std::to_string(prn.ymag);
        prnLeft = number(prn.lmargin);
        prnTop = number(prn.tmargin);
        printerPrintLogo = prn.prlogo != 0;
        const graphwin::gwmfprefsdf& wmf = graphwin::gsch_wmf();
        clipboardFontWas = clipboardFont = font_index(font_names(), wmf.fontface);
        clipMag = std::to_string(wmf.mag);
        clipXmag = std::to_string(wmf.xmag);
        clipYmag = std::to_string(wmf.ymag);
        inited = true;
    }
    // Formats with the stream's six significant digits and no trailing zeros: 0.5 is shown as
    // "0.5" and 1.0 as "1", where std::to_string would give "0.500000" and "1.000000".
    static std::string number(double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    }
    // A chosen font into a face field; true when it changed.
    static bool copy_font(int index, int was, char* face, std::size_t size) {
        const auto& fonts = font_names();
        // Nothing is copied when the row is the one shown first, lies outside the list (-1 for no
        // selection) or names the font already stored. The row test has to stay beside the name
        // test, because a substitute's row has a name different from the stored one.
        if (index == was || index < 0 || index >= static_cast<int>(fonts.size()) || fonts[index] == face) return false;
        // snprintf cuts a long name at size - 1 characters and ends it with a null. The caller
        // must therefore pass the size of the array itself, not that of a pointer.
        std::snprintf(face, size, "%s", fonts[index].c_str());
        return true;
    }
    void accept() {
        if (!inited) return;
        // The range test covers both an empty list and a pop-up with nothing selected. An empty
        // array element is passed over too, so the stored scheme name is not blanked.
        if (scheme >= 0 && scheme < static_cast<int>(schemes.size()) && !schemes[scheme].empty()) {
            std::snprintf(talvo::graphset.talvo_grscheme, sizeof talvo::graphset.talvo_grscheme, "%s",
                          schemes[scheme].c_str());
            // The scheme in memory changes in either case. It is written to the preference file
            // here as well, provided that file is open.
            if (talvo::preffiles.prefH)
                talvo::prefsave(talvo::preffiles.prefH, "set_w", "scheme", talvo::graphset.talvo_grscheme);
        }
        talvo::gscrprefsdf& scr = talvo::gschprefs.gsch_scr;
        // The graph windows are gone through just when the screen font really changed, which is
        // what the answer of copy_font is for. The printer and clipboard fonts are stored without
        // this step.
        if (copy_font(windowFont, windowFontWas, scr.fontface, sizeof scr.fontface))
            graphwin::loopgi(graphwin::gi_inval_win_proc, nullptr);
        talvo::graphset.talvo_printcolor = printcolor;
        talvo::gprnprefsdf& prn = talvo::gschprefs.gsch_prn;
        copy_font(printerFont, printerFontWas, prn.fontface, sizeof prn.fontface);
        prn.mag = std::atoi(prnMag.c_str());
        prn.xmag = std::atoi(prnXmag.c_str());
        prn.ymag = std::atoi(prnYmag.c_str());
        prn.lmargin = std::atof(prnLeft.c_str());
        prn.tmargin = std::atof(prnTop.c_str());
        prn.prlogo = printerPrintLogo ? 1 : 0;
        guiset.copycolor = copycolor;
        graphwin::gwmfprefsdf& wmf = graphwin::gsch_wmf();
        copy_font(clipboardFont, clipboardFontWas, wmf.fontface, sizeof wmf.fontface);
        wmf.mag = std::atoi(clipMag.c_str());
        wmf.xmag = std::atoi(clipXmag.c_str());
        wmf.ymag = std::atoi(clipYmag.c_str());
    }
};

// One text window's tab (Results or Viewer).
// The pens a scheme shows: background, results, standard text, errors,
// input, links and highlighted text (pen 3 is not shown).
struct penwelldf {
    // The three names are the identifiers of the row's controls and serve as keys into wellbound
    // and bound. A null bold or underline means the row has no such box, so code walking kPenWells
    // tests them before use.
    const char* color;
    const char* bold;
    const char* underline;
    // The index into penedit pens[] and into a stored scheme's pens, not the row's position in the
    // table. The table skips a pen, so the two differ: "Errors:" is row 3 but pen 4.
    int pen;
    const char* title;
};
const penwelldf kPenWells[] = {{"backgroundColor", nullptr, nullptr, 0, "Background:"},
                               {"resultsColor", "resultsBold", nullptr, 1, "Results:"},
                               {"standardColor", "standardBold", nullptr, 2, "Standard text:"},
                               {"errorColor", "errorBold", nullptr, 4, "Errors:"},
                               {"inputColor", "inputBold", nullptr, 5, "Input:"},
                               {"linkColor", "linkBold", "linkUnderline", 6, "Links:"},
                               {"hiliteColor", "hiliteBold", "hiliteUnderline", 7, "Highlighted text:"}};

// The edited copy of one pen. Wells and boxes are bound to it, and the stored scheme changes in
// wininfo_tab::accept.
struct penedit {
    tvkit::rgb colour;
    bool bold = false, underline = false;
};

// The model shared by the Results tab (which = 0) and the Viewer tab (which = 1). The number picks
// both the record in textwins.wins and the controller asked for font and transparency. pens holds
// the colours of one scheme at a time, the one selected in the pop-up.
struct wininfo_tab {
    bool inited = false;
    int font = -1, font_was = -1, scheme = 0;
    std::string size, linegap, opacity;
    penedit pens[textwin::kWinPens];
    static double transparency(int which) {
        return which == 0 ? textwin::TVResultsWindowController::transparency()
                          : textwin::TVViewerWindowController::transparency();
    }
    // The wells and boxes from the pens of the scheme selected.
    void setupSchemeControls(int which) {
        const textwin::wininfodf& wi = textwin::textwins.wins[which];
        // A scheme number out of range falls back to scheme 0 rather than reading past the schemes
        // array.
        const int s = scheme >= 0 && scheme < textwin::kWinSchemes ? scheme : 0;
        for (int k = 0; k < textwin::kWinPens; ++k) {
            const talvo::winschemedf& p = wi.schemes[s][k];
            // Just the low eight bits of each component are taken, so the well gets values from 0
            // to 255.
            pens[k].colour = {static_cast<int>(p.pred & 255), static_cast<int>(p.pgreen & 255),
                              static_cast<int>(p.pblue & 255)};
            pens[k].bold = p.bold != 0;
            pens[k].underline = p.ul != 0;
        }
    }
    void fill(int which) {
        const textwin::wininfodf& wi = textwin::textwins.wins[which];
        const textwin::textfontdf f = which == 0 ? textwin::TVResultsWindowController::fontInstance()
                                                 : textwin::TVViewerWindowController::fontInstance();
        // Both take the same row, so accept() can tell a choice made by the user from a row that
        // merely stands for a font not installed.
        font_was = font = font_index(fixed_font_names(), f.name);
        size = std::to_string(static_cast<int>(f.size));
        scheme = wi.schemetype;
        linegap = std::to_string(wi.linegap);
        // The stored transparency is a fraction and the field is in percent. Rounding matters,
        // since 0.29 * 100 is slightly below 29 in floating point and a plain cast would show 28.
        opacity = std::to_string(static_cast<int>(std::lround(transparency(which) * 100)));
        // Comes after scheme has been set, because it loads the pens of the scheme selected.
        setupSchemeControls(which);
        inited = true;
    }
    void accept(int which) {
        if (!inited) return;
        textwin::wininfodf& wi = textwin::textwins.wins[which];
        bool changed = false;
        // The new scheme number is stored before the colours are looked at, so the edited pens go
        // into the scheme just chosen and not into the one in use before.
        if (scheme != wi.schemetype) {
            wi.schemetype = scheme;
            changed = true;
        }
        // Only the custom schemes take the wells' colours.
        if (wi.schemetype > 2 && wi.schemetype < textwin::kWinSchemes) {
            for (const penwelldf& w : kPenWells) {
                talvo::winschemedf& p = wi.schemes[wi.schemetype][w.pen];
                const penedit& e = pens[w.pen];
                // The colours are compared before they are written so that changed stays false for
                // an untouched pen. The flag decides below whether the scheme is saved and the
                // open windows are refreshed.
                const tvkit::rgb now{static_cast<int>(p.pred), static_cast<int>(p.pgreen), static_cast<int>(p.pblue)};
                if (now.r != e.colour.r || now.g != e.colour.g || now.b != e.colour.b) {
                    p.pred = static_cast<std::uint32_t>(e.colour.r);
                    p.pgreen = static_cast<std::uint32_t>(e.colour.g);
                    p.pblue = static_cast<std::uint32_t>(e.colour.b);
                    changed = true;
                }
                // The null test skips a pen without that box, so its stored flag is left alone.
                // The background, for one, has neither box.
                if (w.bold && (p.bold != 0) != e.bold) {
                    p.bold = e.bold;
                    changed = true;
                }
                if (w.underline && (p.ul != 0) != e.underline) {
                    p.ul = e.underline;
                    changed = true;
                }
            }
        }
        // Compared in the field's whole percent, so an untouched field
        // changes nothing.
        const int percent = std::atoi(opacity.c_str());
        const double opaque = percent / 100.0;
        // A stored 0.333 is shown as "33" and rounds to 33 again here, so nothing is set and the
        // finer value is kept. Typing "50" sets 0.5.
        if (percent != static_cast<int>(std::lround(transparency(which) * 100))) {
            if (which == 0) textwin::TVResultsWindowController::setTransparency(opaque);
            else textwin::TVViewerWindowController::setTransparency(opaque);
            changed = true;
        }
        const int gap = std::atoi(linegap.c_str());
        if (gap != wi.linegap) {
            wi.linegap = gap;
            changed = true;
        }
        textwin::textfontdf f = which == 0 ? textwin::TVResultsWindowController::fontInstance()
                                           : textwin::TVViewerWindowController::fontInstance();
        const auto& fonts = fixed_font_names();
        textwin::textfontdf g = f;
        // g starts as a copy of the font in force and takes on what the user changed. The name is
        // replaced if the row moved, the size if the field holds a number above zero. An empty
        // size field parses as 0 and keeps the old size.
        if (font != font_was && font >= 0 && font < static_cast<int>(fonts.size())) g.name = fonts[font];
        if (std::atof(size.c_str()) > 0) g.size = std::atof(size.c_str());
        if (!(g == f)) {
            if (which == 0) textwin::TVResultsWindowController::setFontInstance(g);
            else textwin::TVViewerWindowController::setFontInstance(g);
            changed = true;
        }
        // Everything above has been written into wi by now, which is the record these calls work
        // from. They run once however many values changed, and not at all when none did.
        if (changed) {
            textwin::wi_copyscheme(wi);
            textwin::wi_save_colors(wi);
            textwin::wi_resetfont(&wi);
            if (which == 1) {
                // Every open Viewer takes the template's colours and font.
                for (textwin::wininfodf* v : textwin::viewer_records()) {
                    textwin::wi_memcpyscheme(*v, wi);
                    textwin::wi_resetfont(v);
                }
                textwin::TVViewerWindowController::savePreferences();
            }
        }
    }
};

// The Window pane has a part of its own (the Command window's font and the keyboard flags) and
// four tabs. The tabs are filled separately, each on its first showing, with their own flags:
// tabs[].inited, de_inited and te_inited. accept() tests these one by one, so a tab that was not
// opened stores nothing.
struct window_pane {
    bool inited = false;
    bool varkeyboard = false, revkeyboard = false;
    // The Command window's font: an index of the fixed-pitch list and a size.
    int commandFontName = -1, commandFontIndexWas = -1;
    std::string commandFontSize;
    // The font's name as stored at opening. accept() starts from it and takes a name from the list
    // when the row changed, so a font that is not installed keeps its stored name.
    std::string commandFontWas;
    int tab = 0;
    wininfo_tab tabs[2];
    bool autoPreserve = false, includeVarName = false, copyValueLabels = false, always_show_varprop = false;
    bool de_inited = false, te_inited = false;
    std::string teTabsize;
    bool teAutoIndent = false, teAutosave = false;
    // The editors' fonts (an index of the fixed-pitch list, -1 for none) and
    // the Data Editor's colours, when the editors answer.
    int deFont = -1, teFont = -1, deFontWas = -1, teFontWas = -1;
    std::string deFontSize, teFontSize;
    tvkit::rgb stringColor, labelColor;
    // A font from the pop-up's index and the size field; the old one when
    // neither was given.
    static prefseditfontdf chosen(const prefseditfontdf& old, int index, int was, const std::string& size) {
        prefseditfontdf f = old;
        const auto& fonts = fixed_font_names();
        if (index != was && index >= 0 && index < static_cast<int>(fonts.size())) f.name = fonts[index];
        if (std::atof(size.c_str()) > 0) f.size = std::atof(size.c_str());
        return f;
    }
    void fill() {
        varkeyboard = gPrefs.varkeyboard;
        revkeyboard = gPrefs.revkeyboard;
        commandFontWas = textwin::commandFontName();
        commandFontIndexWas = commandFontName = font_index(fixed_font_names(), commandFontWas);
        commandFontSize = std::to_string(static_cast<int>(textwin::commandFontSize()));
        tab = prefswinstate.lastWindowIndex;
        // Set before setup_tab, which fills just the tab remembered from the last time. The
        // remaining tabs wait until they are selected.
        inited = true;
        setup_tab(tab);
    }
    // Makes t the current tab and fills its model if this is its first showing. It has to run
    // before build_tab, which binds controls to that model. The tab is remembered at once, so
    // Cancel does not undo it and the next opening starts there.
    void setup_tab(int t) {
        tab = t;
        prefswinstate.lastWindowIndex = t;
        if (t < 2 && !tabs[t].inited) tabs[t].fill(t);
        if (t == 2 && !de_inited) {
            // The values of gPrefs come first and stand when no Data Editor hook is installed.
            // When there is one, its answers replace them, and the font and the two colours are
            // known as well.
            autoPreserve = gPrefs.autoPreserve;
            includeVarName = gPrefs.includeVarName;
            copyValueLabels = gPrefs.copyValueLabels;
            always_show_varprop = gPrefs.always_show_varprop;
            if (prefswinhooks.dataeditor_get) {
                const prefsdataeditordf e = prefswinhooks.dataeditor_get();
                autoPreserve = e.autoPreserve;
                includeVarName = e.includeVarName;
                copyValueLabels = e.copyValueLabels;
                always_show_varprop = e.always_show_varprop;
                deFontWas = deFont = font_index(fixed_font_names(), e.font.name);
                deFontSize = std::to_string(static_cast<int>(e.font.size));
                stringColor = {e.stringColor[0], e.stringColor[1], e.stringColor[2]};
                labelColor = {e.labelColor[0], e.labelColor[1], e.labelColor[2]};
            }
            de_inited = true;
        }
        if (t == 3 && !te_inited) {
            if (prefswinhooks.doeditor_font) {
                const prefseditfontdf f = prefswinhooks.doeditor_font();
                teFontWas = teFont = font_index(fixed_font_names(), f.name);
                teFontSize = std::to_string(static_cast<int>(f.size));
            }
            teTabsize = std::to_string(gPrefs.te_tabsize);
            teAutoIndent = gPrefs.te_auto_indent;
            teAutosave = gPrefs.te_autosave;
            te_inited = true;
        }
    }
    void accept() {
        // Both may be called whether or not they were shown, since wininfo_tab::accept returns at
        // once for a tab that was not filled.
        for (int t = 0; t < 2; ++t) tabs[t].accept(t);
        if (de_inited) {
            gPrefs.autoPreserve = autoPreserve;
            gPrefs.includeVarName = includeVarName;
            gPrefs.copyValueLabels = copyValueLabels;
            gPrefs.always_show_varprop = always_show_varprop;
            if (prefswinhooks.dataeditor_get && prefswinhooks.dataeditor_set) {
                // The record is fetched anew, changed and handed back whole, so a field this pane
                // does not edit keeps its current value.
                prefsdataeditordf e = prefswinhooks.dataeditor_get();
                e.font = chosen(e.font, deFont, deFontWas, deFontSize);
                e.autoPreserve = autoPreserve;
                e.includeVarName = includeVarName;
                e.copyValueLabels = copyValueLabels;
                e.always_show_varprop = always_show_varprop;
                const int sc[3] = {stringColor.r, stringColor.g, stringColor.b};
                const int lc[3] = {labelColor.r, labelColor.g, labelColor.b};
                std::copy(sc, sc + 3, e.stringColor);
                std::copy(lc, lc + 3, e.labelColor);
                prefswinhooks.dataeditor_set(e);
            }
        }
        if (te_inited) {
            if (prefswinhooks.doeditor_font && prefswinhooks.doeditor_set_font) {
                const prefseditfontdf old = prefswinhooks.doeditor_font();
                const prefseditfontdf f = chosen(old, teFont, teFontWas, teFontSize);
                // The editor's font is set just when the name or the size differs, so pressing OK
                // with neither changed does not reach the hook.
                if (f.name != old.name || f.size != old.size) prefswinhooks.doeditor_set_font(f);
            }
            const int tabsize = std::atoi(teTabsize.c_str());
            if (tabsize != gPrefs.te_tabsize) {
                // The new width is in gPrefs before the hook is called, and the hook is called
                // just for a real change.
                gPrefs.te_tabsize = tabsize;
                if (prefswinhooks.doeditor_reset_tab_width) prefswinhooks.doeditor_reset_tab_width();
            }
            gPrefs.te_auto_indent = teAutoIndent;
            gPrefs.te_autosave = teAutosave;
        }
        if (!inited) return;
        {
            const auto& fonts = fixed_font_names();
            std::string name = commandFontWas;
            if (commandFontName != commandFontIndexWas && commandFontName >= 0 &&
                commandFontName < static_cast<int>(fonts.size()))
                name = fonts[commandFontName];
            const double size = std::atof(commandFontSize.c_str());
            const double was = textwin::commandFontSize();
            // A size below 5 counts as not given: "abc" parses as 0 and "3" as 3, and both keep
            // the old size. A new name is applied even then, together with that old size.
            if (name != commandFontWas || (size >= 5 && size != was))
                textwin::setCommandFont(name, size >= 5 ? size : was);
        }
        // The keyboard flags are written at once.
        if (varkeyboard != (gPrefs.varkeyboard != 0)) {
            gPrefs.varkeyboard = varkeyboard;
            talvo::prefsavenint("set_w", "varkeyboard", varkeyboard);
        }
        if (revkeyboard != (gPrefs.revkeyboard != 0)) {
            gPrefs.revkeyboard = revkeyboard;
            talvo::prefsavenint("set_w", "revkeyboard", revkeyboard);
        }
    }
};

// The Internet pane covers the proxy and the update checks. The proxy values go through the
// sethttpproxy functions when they changed. The flags that switch the proxy and its authentication
// on are worked out here from the values then in force.
struct internet_pane {
    bool inited = false;
    bool useproxy = false, auth = false, update_query = false, update_prompt = false;
    std::string host, port, user, pw, interval;
    void fill() {
        const talvo::netsetdf& n = talvo::netset;
        // The proxy box is shown ticked just when there is also a host, which is the same
        // condition accept() applies when it stores the flag.
        useproxy = n.usehttpproxy && !n.httpproxyhost.empty();
        host = n.httpproxyhost;
        port = std::to_string(n.httpproxyport);
        auth = n.usehttpproxyauth;
        user = n.httpproxyuser;
        pw = n.httpproxypw;
        update_query = storeprefs.update_query;
        update_prompt = storeprefs.update_prompt;
        interval = std::to_string(storeprefs.update_interval);
        inited = true;
    }
    void accept() {
        if (!inited) return;
        talvo::netsetdf& n = talvo::netset;
        // The host is cut to 499 characters. It is passed on before the next line because
        // usehttpproxy is worked out from the host then held in n. Ticking the box with an empty
        // host leaves the proxy off.
        if (host != n.httpproxyhost) talvo::sethttpproxyhost(host.substr(0, 499).c_str());
        n.usehttpproxy = useproxy && !n.httpproxyhost.empty();
        const int p = std::atoi(port.c_str());
        // A port below 1, which includes text that is no number, is stored as 0.
        if (p != n.httpproxyport) talvo::sethttpproxyport(p < 1 ? 0 : p);
        if (user != n.httpproxyuser) talvo::sethttpproxyuser(user.c_str());
        if (pw != n.httpproxypw) talvo::sethttpproxypw(pw.c_str());
        // Comes after user and password have been passed on, since it tests the values held in n.
        // Authentication stays off unless both are present.
        n.usehttpproxyauth = auth && !n.httpproxyuser.empty() && !n.httpproxypw.empty();
        storeprefs.update_query = update_query;
        storeprefs.update_prompt = update_prompt;
        storeprefs.update_interval = std::atoi(interval.c_str());
    }
};

}  // namespace

// --- the controller ---------------------------------------------------------------------------

struct TVPrefsWindowController::impl {
    // Declared first so that it is destroyed last. Members go in reverse order, and the toolbar,
    // tab view, controls and wells below are made on this window.
    std::unique_ptr<tvkit::window> win;
    std::unique_ptr<tvkit::toolbar> toolbar;
    std::unique_ptr<tvkit::menu> actions;
    std::unique_ptr<tvkit::tab_view> tabs;
    // Held by pointer so that a control keeps its address when the vector grows. bound, the radio
    // groups and the references the builders return depend on that.
    std::vector<std::unique_ptr<tvkit::control>> controls;
    // Each control of the shown pane bound to its model value.
    struct binding {
        tvkit::control* c;
        // One of flag, index and text is set in a binding, and it tells read() and the script step
        // what kind of value the control holds. The pointers lead into the pane models of this
        // same impl, so they stay valid when the controls are rebuilt.
        bool* flag = nullptr;
        int* index = nullptr;
        std::string* text = nullptr;
        std::vector<tvkit::control*> radios;  // a radio group: its row in *index
    };
    std::map<std::string, binding> bound;
    // The colour wells of the shown pane, each bound to its model colour.
    struct wellbinding {
        tvkit::colour_well* w;
        tvkit::rgb* colour;
        // False for the wells of a fixed scheme. read() then passes the well over and leaves the
        // model colour alone.
        bool enabled = true;
    };
    std::vector<std::unique_ptr<tvkit::colour_well>> wells;
    std::map<std::string, wellbinding> wellbound;
    // wellbound is sorted by identifier, so the order in which the wells were made is kept here
    // for the script's dump.
    std::vector<std::string> wellorder;
    int pane = -1;
    std::size_t tab_start = 0;  // the Window pane's first control of its tab
    double tab_y = 0;
    bool placed = false;  // the window has been put in its opening place
    general_pane general;
    graph_pane graph;
    window_pane window;
    internet_pane internet;
    // The top of the next row, growing downwards from 14. add() moves it on by kRow after placing
    // a control. Helpers that put something into the row just made therefore use y - kRow.
    double y = 0;

    // The rows of a pane: a label in the left column names the control at
    // its right (check boxes and radio buttons carry their own titles);
    // headings stand at the left.
    static constexpr double kLeft = 20, kLabelW = 200, kControlX = 228, kRow = 28, kWidth = 560;
    // Makes one row and answers its main control, which has no binding yet. A label given goes
    // into controls first, as a control of its own named id + "Label". One call can thus add two
    // entries, which matters to code that counts positions in controls, such as tab_start.
    tvkit::control& add(tvkit::control_kind k, const std::string& id, const std::string& title, double w = 280,
                        const std::string& label = "") {
        double x = kLeft;
        if (!label.empty()) {
            controls.push_back(std::make_unique<tvkit::control>(*win, tvkit::control_kind::label,
                                                                tvkit::rect{kLeft, y + 3, kLabelW, 20}, label));
            controls.back()->identifier = id + "Label";
            x = kControlX;
        }
        controls.push_back(std::make_unique<tvkit::control>(*win, k, tvkit::rect{x, y, w, 24}, title));
        y += kRow;
        tvkit::control& c = *controls.back();
        c.identifier = id;
        return c;
    }
    void heading(const std::string& id, const std::string& text) {
        y += 6;
        add(tvkit::control_kind::label, id, text, kWidth - 2 * kLeft);
    }
    void box(const std::string& id, const std::string& title, bool* v) {
        tvkit::control& c = add(tvkit::control_kind::checkbox, id, title, kWidth - 2 * kLeft);
        c.set_state(*v);
        bound[id] = {&c, v, nullptr, nullptr, {}};
    }
    // A check box in the row above (beside a colour well) at x.
    void box_beside(const std::string& id, const std::string& title, bool* v, double x) {
        controls.push_back(std::make_unique<tvkit::control>(*win, tvkit::control_kind::checkbox,
                                                            tvkit::rect{x, y - kRow, 96, 24}, title));
        tvkit::control& c = *controls.back();
        c.identifier = id;
        c.set_state(*v);
        bound[id] = {&c, v, nullptr, nullptr, {}};
    }
    void field(const std::string& id, const std::string& label, std::string* v, bool secure = false, double w = 120) {
        tvkit::control& c =
            add(secure ? tvkit::control_kind::secure_field : tvkit::control_kind::text_field, id, "", w, label);
        c.set_text(*v);
        bound[id] = {&c, nullptr, nullptr, v, {}};
    }
    tvkit::control& popup(const std::string& id, const std::string& label, const std::vector<std::string>& items,
                          int* v) {
        tvkit::control& c = add(tvkit::control_kind::popup, id, "", 280, label);
        c.set_items(items);
        c.select(*v);
        bound[id] = {&c, nullptr, v, nullptr, {}};
        return c;
    }
    // A group of radio buttons, one per title, under a label; *v is the row
    // selected.
    void radios(const std::string& id, const std::string& label, const std::vector<std::string>& titles, int* v) {
        add(tvkit::control_kind::label, id + "Label", label, kWidth - 2 * kLeft);
        std::vector<tvkit::control*> group;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            tvkit::control& c = add(tvkit::control_kind::radio, id + "." + std::to_string(i), titles[i], 300);
            // add() places the button at the left edge and moves y on. It is then shifted to the
            // control column in that same row.
            tvkit::set_control_frame(c, {kControlX, y - kRow, 300, 24});
            c.set_state(static_cast<int>(i) == *v);
            group.push_back(&c);
        }
        tvkit::group_radios(group);
        binding b{group.front(), nullptr, v, nullptr, {}};
        b.radios = group;
        bound[id] = b;
    }
    void well(const std::string& id, tvkit::rgb* v, bool enabled = true) {
        wells.push_back(std::make_unique<tvkit::colour_well>(*win, tvkit::rect{kControlX, y - kRow, 44, 24}));
        tvkit::colour_well& w = *wells.back();
        w.set_colour(*v);
        w.set_enabled(enabled);
        wellbound[id] = {&w, v, enabled};
        wellorder.push_back(id);
    }
    // A colour well in a row of its own, its label at the left.
    void well_row(const std::string& id, const std::string& label, tvkit::rgb* v, bool enabled) {
        add(tvkit::control_kind::label, id + "Label", label, kLabelW).set_enabled(enabled);
        well(id, v, enabled);
    }
    // The controls' values back into the model.
    void read() {
        for (auto& [id, b] : bound) {
            if (b.flag) *b.flag = b.c->state();
            if (b.index && !b.radios.empty()) {
                // If no button of the group is on, the row in the model stays as it was.
                for (std::size_t i = 0; i < b.radios.size(); ++i)
                    if (b.radios[i]->state()) *b.index = static_cast<int>(i);
            } else if (b.index) {
                *b.index = b.c->selected_index();
            }
            if (b.text) *b.text = b.c->text();
        }
        for (auto& [id, w] : wellbound)
            if (w.enabled) *w.colour = w.w->colour();
    }
    // Lets go of the bindings before the wells they point to. The colours are lost unless read()
    // has run before.
    void drop_wells() {
        wellbound.clear();
        wellorder.clear();
        wells.clear();
    }
    // Empties the window for another pane. The values are read back first, then the bindings go
    // before the controls they point to. The Cancel and OK buttons are not in controls and so
    // remain.
    void clear() {
        read();
        bound.clear();
        drop_wells();
        controls.clear();
        tabs.reset();
        y = 14;
    }
    // Adds the controls of the current tab below what is already in the window. setup_tab must
    // have filled that tab's model, because the controls take their first values from it and are
    // bound to it.
    void build_tab() {
        window_pane& w = window;
        const int t = w.tab;
        if (t < 2) {
            wininfo_tab& tab = w.tabs[t];
            popup(t == 0 ? "resultsFont" : "viewerFont", "Font:", fixed_font_names(), &tab.font);
            field(t == 0 ? "resultsFontSize" : "viewerFontSize", "Size (pixels):", &tab.size);
            tvkit::control& scheme =
                popup("schemePopUp", "Color scheme:", {kSchemeNames, kSchemeNames + 6}, &tab.scheme);
            field("lineGap", "Line gap (pixels):", &tab.linegap);
            field("opacity", "Opacity (percent):", &tab.opacity);
            // The colour group: only the custom schemes can be edited.
            const bool custom = tab.scheme > 2;
            y += 6;
            tvkit::control& group = add(tvkit::control_kind::label, "groupBox", "Colors", kWidth - 2 * kLeft);
            group.set_enabled(custom);
            // The position after the "Colors" heading, where the labels and boxes of the pens
            // begin. The loop below and schemeAction both use it to enable or disable the group,
            // and the wells are handled apart because they are not in controls.
            const std::size_t first = controls.size();
            for (const penwelldf& pw : kPenWells) {
                well_row(pw.color, pw.title, &tab.pens[pw.pen].colour, custom);
                if (pw.bold) box_beside(pw.bold, "Bold", &tab.pens[pw.pen].bold, kControlX + 60);
                if (pw.underline) box_beside(pw.underline, "Underline", &tab.pens[pw.pen].underline, kControlX + 150);
            }
            for (std::size_t i = first; i < controls.size(); ++i) controls[i]->set_enabled(custom);
            // Set at the end, when the pen controls exist and first is known. The action holds
            // positions in controls, so it fits just this build of the tab. The pop-up is
            // destroyed along with it when the tab is rebuilt.
            scheme.action = [this, t, first](tvkit::control& c) { schemeAction(t, first, c.selected_index()); };
        } else if (t == 2) {
            // Without the Data Editor's hook there is no font and no colours to show, so the tab
            // is built from the four boxes alone.
            if (prefswinhooks.dataeditor_get) {
                popup("dataEditorFont", "Font:", fixed_font_names(), &w.deFont);
                field("dataEditorFontSize", "Size (pixels):", &w.deFontSize);
            }
            box("autoPreserve", "Auto-preserve", &w.autoPreserve);
            box("includeVarName", "Include variable names on copy", &w.includeVarName);
            box("copyValueLabels", "Copy value labels", &w.copyValueLabels);
            box("always_show_varprop", "Always show the variable properties", &w.always_show_varprop);
            if (prefswinhooks.dataeditor_get) {
                well_row("stringColor", "Strings:", &w.stringColor, true);
                well_row("labelColor", "Value labels:", &w.labelColor, true);
            }
        } else {
            if (prefswinhooks.doeditor_font) {
                popup("dofileEditorFont", "Font:", fixed_font_names(), &w.teFont);
                field("dofileEditorFontSize", "Size (pixels):", &w.teFontSize);
            }
            field("teTabsize", "Tab width (columns):", &w.teTabsize);
            box("teAutoIndent", "Auto-indent", &w.teAutoIndent);
            box("teAutosave", "Auto-save", &w.teAutosave);
        }
    }
    // Another scheme chosen: the wells and boxes show its pens, and they can
    // be edited only for a custom scheme.
    void schemeAction(int t, std::size_t first, int selected) {
        wininfo_tab& tab = window.tabs[t];
        tab.scheme = selected;
        tab.setupSchemeControls(t);
        const bool custom = selected > 2;
        for (const penwelldf& pw : kPenWells) {
            wellbinding& wb = wellbound[pw.color];
            wb.w->set_colour(tab.pens[pw.pen].colour);
            wb.w->set_enabled(custom);
            // Kept in step with the well itself. It decides whether the next read() takes the
            // well's colour into the model.
            wb.enabled = custom;
            if (pw.bold) bound[pw.bold].c->set_state(tab.pens[pw.pen].bold);
            if (pw.underline) bound[pw.underline].c->set_state(tab.pens[pw.pen].underline);
        }
        // Starts one before first to take in the "Colors" heading, which build_tab added just
        // ahead of that position.
        for (std::size_t i = first - 1; i < controls.size(); ++i) controls[i]->set_enabled(custom);
    }
    // Switches to a pane: the old one is read back and taken down, the new model filled if this is
    // its first showing, and its rows built. fit() comes last because the height follows from the
    // rows. An index outside 0 to 3 changes nothing, and showing the current pane again keeps its
    // edits.
    void show(int index) {
        if (index < 0 || index > 3) return;
        clear();
        pane = index;
        win->set_title(title_of(index));
        switch (index) {
        case 0:
            if (!general.inited) general.fill();
            box("autoOverwrite", "Replace files without asking", &general.autoOverwrite);
            box("bringToFront", "Bring all windows to the front", &general.bringToFront);
            box("notifyuser", "Notify when a command finishes in the background", &general.notifyuser);
            box("multiBounce", "Keep asking for attention", &general.multiBounce);
            box("playsnd", "Play a sound", &general.playsnd);
            radios("eolcharRadio", "Line ends of the text files written:", {"Carriage return (CR)", "Line feed (LF)"},
                   &general.eolrow);
            field("memory", "Memory for data (kilobytes):", &general.memory);
            restore_warnings();
            break;
        case 1:
            if (!graph.inited) graph.fill();
            heading("screenHeading", "Graph windows");
            popup("windowScheme", "Scheme:", graph.schemes, &graph.scheme);
            popup("windowFont", "Font:", font_names(), &graph.windowFont);
            heading("printerHeading", "Printing");
            popup("printerColor", "Colors:", {"automatic", "asis", "gs1", "gs2", "gs3"}, &graph.printcolor);
            popup("printerFont", "Font:", font_names(), &graph.printerFont);
            field("printerOverallMag", "Magnification (percent):", &graph.prnMag);
            field("printerHorizontalMag", "Width (percent):", &graph.prnXmag);
            field("printerVerticalMag", "Height (percent):", &graph.prnYmag);
            field("printerLeftMargin", "Left margin (inches):", &graph.prnLeft);
            field("printerTopMargin", "Top margin (inches):", &graph.prnTop);
            box("printerPrintLogo", "Print the logo", &graph.printerPrintLogo);
            heading("clipboardHeading", "Copies and PDF files");
            popup("clipboardColor", "Colors:", {"automatic", "asis", "gs1", "gs2", "gs3"}, &graph.copycolor);
            popup("clipboardFont", "Font:", font_names(), &graph.clipboardFont);
            field("clipboardOverallMag", "Magnification (percent):", &graph.clipMag);
            field("clipboardHorizontalMag", "Width (percent):", &graph.clipXmag);
            field("clipboardVerticalMag", "Height (percent):", &graph.clipYmag);
            break;
        case 2: {
            if (!window.inited) window.fill();
            popup("commandFontName", "Command window font:", fixed_font_names(), &window.commandFontName);
            field("commandFontSize", "Size (pixels):", &window.commandFontSize);
            box("varkeyboard", "Variables window keeps its keys", &window.varkeyboard);
            box("revkeyboard", "Review window keeps its keys", &window.revkeyboard);
            y += 6;
            tabs = std::make_unique<tvkit::tab_view>(*win, tvkit::rect{kLeft, y, kWidth - 2 * kLeft, 24});
            y += 34;
            for (const char* l : kTabLabels) tabs->add_tab(l);
            // The tab is selected before will_select is installed, so the handler that swaps tabs
            // does not run while the pane is being built.
            tabs->select(window.tab);
            // These two mark where the tab's own part begins. Two labelled rows and two boxes make
            // 6 controls, and y has gone from 14 to 126, then by 6 and 34 to 166. A tab change
            // cuts controls back to 6 and starts again at 166.
            tab_start = controls.size();
            tab_y = y;
            build_tab();
            tabs->will_select = [this](int t) {
                // The tab's controls go, read back first; the new tab's come.
                read();
                // The bindings go before resize destroys the controls they point to. Identifiers
                // without a binding, such as those of labels, are simply not found. The wells can
                // be dropped altogether, since this part of the pane is the one that has any.
                for (std::size_t i = tab_start; i < controls.size(); ++i) bound.erase(controls[i]->identifier);
                drop_wells();
                controls.resize(tab_start);
                y = tab_y;
                window.setup_tab(t);
                build_tab();
                fit();
            };
            break;
        }
        default:
            if (!internet.inited) internet.fill();
            heading("proxyHeading", "HTTP proxy");
            box("usehttpproxy", "Use a proxy server", &internet.useproxy);
            field("httpproxyhost", "Host:", &internet.host, false, 280);
            field("httpproxyport", "Port:", &internet.port);
            box("usehttpproxyauth", "Authenticate", &internet.auth);
            field("httpproxyuser", "User:", &internet.user, false, 280);
            field("httpproxypw", "Password:", &internet.pw, true, 280);
            heading("updateHeading", "Updates");
            box("update_queryCheckbox", "Check for updates automatically", &internet.update_query);
            box("update_promptCheckbox", "Ask before checking", &internet.update_prompt);
            field("update_intervalEntry", "Days between checks:", &internet.interval);
            break;
        }
        if (toolbar) toolbar->set_state(kPaneLabels[index], true);
        fit();
    }
    // The General pane's button that makes the don't-ask-again questions
    // ask again: the overwrite question and the missing help file's.
    void restore_warnings() {
        y += 6;
        tvkit::control& b = add(tvkit::control_kind::button, "restoreWarnings", "Restore Warnings", 160);
        b.action = [this](tvkit::control&) {
            // The flag is cleared in the model, in the settings and in the check box. If the model
            // or the box kept its old value, the next read() or accept() would bring it back into
            // the settings.
            general.autoOverwrite = false;
            fileprefs.autoOverwrite = gPrefs.autoOverwrite = 0;
            gPrefs.nohelpwarn = 0;
            if (auto it = bound.find("autoOverwrite"); it != bound.end()) it->second.c->set_state(false);
        };
    }
    // The window fits the pane shown, with Cancel and OK at its foot (OK
    // the default: Return, Cancel on Escape). It opens centred on the
    // screen; another pane keeps its top, the window kept on the screen.
    void fit() {
        // The rows plus 56 for the buttons. The General pane ends at y = 300, which gives a height
        // of 356 with the buttons at 316.
        const double h = y + 56;
        const tvkit::rect r = win->content_rect();
        // Window coordinates grow upwards, so the top edge is r.y + r.h and the new bottom is that
        // less h. With r.y = 200 and r.h = 356 the top is 556, and a pane 400 high moves the
        // bottom to 156.
        win->set_content_rect(contentOnScreen(*win, {r.x, r.y + r.h - h, kWidth, h}, !placed));
        placed = true;
        // Testing ok is enough for both buttons, because cancel is made before it.
        if (ok) {
            tvkit::set_control_frame(*cancel, {kWidth - 212, h - 40, 92, 28});
            tvkit::set_control_frame(*ok, {kWidth - 108, h - 40, 92, 28});
        }
    }
    // Held apart from controls so that a change of pane keeps them, and so that the button whose
    // action leads to close() is not destroyed by clear() while that action runs.
    std::unique_ptr<tvkit::control> ok, cancel;
    // Hides the window but keeps it, so win stays set and isOpen() has to ask whether it is
    // visible. clear() still reads the controls into the models, which changes no setting. The
    // pane of -1 makes the script's dump report "closed".
    void close() {
        clear();
        tvkit::close_colour_panel();
        pane = -1;
        if (win) win->order_out();
    }
};

namespace {
// The shared controller lives as long as the process: the program ends
// without running destructors of windows (see main), so it is never deleted.
TVPrefsWindowController*& shared_controller() {
    static TVPrefsWindowController* p = nullptr;
    return p;
}
}  // namespace

// An impl exists from the start, with no window in it. isOpen, okAction and the script steps can
// thus be called before the first opening.
TVPrefsWindowController::TVPrefsWindowController() : d(std::make_unique<impl>()) {}
// The next sharedInstance makes a new controller.
TVPrefsWindowController::~TVPrefsWindowController() {
    if (shared_controller() == this) shared_controller() = nullptr;
}

TVPrefsWindowController* TVPrefsWindowController::sharedInstance() {
    auto& p = shared_controller();
    if (!p) p = new TVPrefsWindowController();
    return p;
}

// Replaces the impl, so an opening while the window is up drops the edits not yet confirmed and
// reads the settings anew. References into the old impl dangle afterwards, and callers have to go
// through the controller again.
void TVPrefsWindowController::runWithPreferenceIndex(int index) {
    // Each opening builds the panes afresh.
    d = std::make_unique<impl>();
    d->win = std::make_unique<tvkit::window>(title_of(0), tvkit::rect{200, 200, 500, 420});
    d->win->set_name("Preferences");
    std::vector<tvkit::toolbar_item> items;
    for (int i = 0; i < 4; ++i) {
        tvkit::toolbar_item it;
        it.identifier = kPaneLabels[i];
        it.selector = "toggleActivePreferenceView:";
        // The tag carries the pane's index to toggleActivePreferenceView.
        it.tag = i;
        it.toggle = true;
        items.push_back(it);
    }
    d->toolbar = std::make_unique<tvkit::toolbar>(*d->win, "TVPreferencesToolbar", items,
                                                  std::vector<std::string>{kPaneLabels, kPaneLabels + 4});
    d->toolbar->perform = [this](tvkit::toolbar_item& it) { toggleActivePreferenceView(it.tag); };
    // The window's actions, for the keys and the scripts.
    d->actions = std::make_unique<tvkit::menu>("Preferences");
    for (int i = 0; i < 4; ++i) d->actions->add({kPaneLabels[i], "toggleActivePreferenceView:", i, ""});
    for (int i = 0; i < 4; ++i) d->actions->add({kTabLabels[i], "selectTab:", i, ""});
    d->actions->add({"OK", "okAction:", 0, "\r"});
    d->actions->add({"Cancel", "cancelAction:", 0, ""});
    d->actions->perform = [this](tvkit::menu_item& it) {
        if (it.selector == "toggleActivePreferenceView:") toggleActivePreferenceView(it.tag);
        else if (it.selector == "selectTab:" && d->tabs) d->tabs->select(it.tag);
        else if (it.selector == "okAction:") okAction();
        else if (it.selector == "cancelAction:") cancelAction();
    };
    d->win->add_menu(*d->actions);
    // Closing the window this way runs no accept(), so the edits in it are not stored.
    d->win->on_close = [this] { d->clear(); };
    auto button = [this](const char* title, const char* id, void (TVPrefsWindowController::*act)()) {
        // Made at 0, 0 because fit() gives both buttons their place. They have to exist before
        // show() is called below, as fit() passes them over while ok is null.
        auto b = std::make_unique<tvkit::control>(*d->win, tvkit::control_kind::button, tvkit::rect{0, 0, 92, 28}, title);
        b->identifier = id;
        b->action = [this, act](tvkit::control&) { (this->*act)(); };
        return b;
    };
    d->cancel = button("Cancel", "cancel", &TVPrefsWindowController::cancelAction);
    d->ok = button("OK", "ok", &TVPrefsWindowController::okAction);
    // Return confirms, Escape cancels, wherever the keyboard is in it.
    d->win->on_key_down = [this](const tvkit::key_event& k) {
        if (k.code == 13 || k.code == 3) okAction();
        else if (k.code == 27) cancelAction();
        else return false;
        return true;
    };
    d->show(index);
    // The program goes on meanwhile: the window waits for OK or Cancel
    // without holding the other windows or the commands running.
    d->win->make_key_and_order_front();
}

void TVPrefsWindowController::runWindowPreferenceWithIndex(int tab) {
    // Must come first, since window_pane::fill takes its starting tab from there.
    setLastWindowIndex(tab);
    runWithPreferenceIndex(2);
}

void TVPrefsWindowController::toggleActivePreferenceView(int index) {
    if (d->win) d->show(index);
}

// read() takes in the pane on show, while the panes left earlier were read when they were taken
// down. The four accept() calls then store those that were filled. close() comes after them.
void TVPrefsWindowController::okAction() {
    if (!d->win) return;
    d->read();
    d->general.accept();
    d->graph.accept();
    d->window.accept();
    d->internet.accept();
    d->close();
}

void TVPrefsWindowController::cancelAction() { d->close(); }

bool TVPrefsWindowController::isOpen() const { return d->win && d->win->visible(); }

int lastWindowIndex() { return prefswinstate.lastWindowIndex; }
// An index outside 0 to 3 becomes 0: both -1 and 7 select the Results tab. setup_tab and build_tab
// can therefore use the stored value without a test.
void setLastWindowIndex(int index) { prefswinstate.lastWindowIndex = index < 0 || index > 3 ? 0 : index; }

// Built on the first call and kept for the life of the process, so a font installed meanwhile does
// not appear. The panes store fonts as rows of these lists and depend on the rows not moving.
const std::vector<std::string>& fixed_font_names() {
    static const std::vector<std::string> v = fc_families(true);
    return v;
}
const std::vector<std::string>& font_names() {
    static const std::vector<std::string> v = fc_families(false);
    return v;
}

// Handles one script step and answers false for steps it does not know, so that the caller can
// offer them to the next handler. A step naming a control that is not in the pane shown also gives
// false.
bool prefswin_script_step(const std::string& step) {
    std::istringstream in(step);
    std::string op, a, b;
    in >> op >> a >> b;
    // Handled before the reference d is taken below, because opening the window replaces the
    // object it would refer to. A missing number opens pane or tab 0.
    if (op == "@action" && a == "app" && (b == "runWithPreferenceIndex:" || b == "runWindowPreferenceWithIndex:")) {
        int n = 0;
        in >> n;
        if (b == "runWithPreferenceIndex:")
            TVPrefsWindowController::sharedInstance()->runWithPreferenceIndex(n);
        else
            TVPrefsWindowController::sharedInstance()->runWindowPreferenceWithIndex(n);
        return true;
    }
    auto* p = TVPrefsWindowController::sharedInstance();
    auto& d = *p->d;
    if (op == "@prefs" && a == "set" && d.win) {
        std::string value;
        std::getline(in, value);
        // One space separates the identifier from the value and is removed, while further spaces
        // belong to the value. "@prefs set memory 51200" leaves "51200".
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        // Wells come first because they are kept in wellbound and not in bound. The colour goes
        // through the shared colour panel with the well active, the way a user's choice does.
        // Fewer than three numbers give false before the well is touched.
        if (const auto w = d.wellbound.find(b); w != d.wellbound.end()) {
            // The user's choice in the colour panel, "R G B".
            std::istringstream rgb(value);
            tvkit::rgb c;
            if (!(rgb >> c.r >> c.g >> c.b)) return false;
            w->second.w->activate();
            tvkit::set_panel_colour(c);
            w->second.w->deactivate();
            return true;
        }
        const auto it = d.bound.find(b);
        if (it == d.bound.end()) return false;
        tvkit::control& c = *it->second.c;
        if (!it->second.radios.empty()) {
            const int row = std::atoi(value.c_str());
            if (row < 0 || row >= static_cast<int>(it->second.radios.size())) return false;
            it->second.radios[row]->perform_click();
        } else if (it->second.flag) {
            // A click toggles the box, so it is clicked just when its state differs from the one
            // asked for. Any value but "0" means on.
            if (c.state() != (value != "0")) c.perform_click();
        } else if (it->second.index) {
            c.select(std::atoi(value.c_str()));
            // The action is run after the new row is selected. For the scheme pop-up this is what
            // brings the wells and boxes to the pens of that scheme.
            if (c.action) c.action(c);
        } else {
            c.set_text(value);
        }
        return true;
    }
    if (op == "@dump" && a == "prefs" && !b.empty()) {
        std::ofstream f(tvkit::out_dir() + "/" + b);
        if (!d.win || d.pane < 0) {
            f << "closed\n";
            return true;
        }
        f << "pane\t" << kPaneLabels[d.pane] << '\n';
        if (d.tabs) f << "tab\t" << kTabLabels[d.tabs->selected()] << '\n';
        // A line holds identifier, value and "enabled" or "disabled", separated by tabs. Labels
        // are listed too, with their text as the value. The wells follow in a loop of their own
        // with "R G B" as the value.
        for (const auto& c : d.controls) {
            f << c->identifier << '\t';
            if (c->kind() == tvkit::control_kind::checkbox || c->kind() == tvkit::control_kind::radio)
                f << (c->state() ? 1 : 0);
            else if (c->kind() == tvkit::control_kind::popup) f << c->selected_index();
            else f << c->text();
            f << '\t' << (c->enabled() ? "enabled" : "disabled") << '\n';
        }
        for (const std::string& id : d.wellorder) {
            const auto& w = d.wellbound.at(id);
            const tvkit::rgb c = w.w->colour();
            f << id << '\t' << c.r << ' ' << c.g << ' ' << c.b << '\t' << (w.enabled ? "enabled" : "disabled") << '\n';
        }
        return true;
    }
    // "@bench prefs F": milliseconds of a cold and a warm opening.
    if (op == "@bench" && a == "prefs" && !b.empty()) {
        auto ms = [](auto t0) {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        // The first opening includes the font scan if nothing in the process has asked for the
        // lists yet, and the second finds them cached. The code here goes through p, since d
        // refers to the impl that the first opening replaced.
        auto t0 = std::chrono::steady_clock::now();
        p->runWithPreferenceIndex(2);
        const double cold = ms(t0);
        p->cancelAction();
        t0 = std::chrono::steady_clock::now();
        p->runWithPreferenceIndex(2);
        const double warm = ms(t0);
        p->cancelAction();
        std::ofstream(tvkit::out_dir() + "/" + b) << "cold " << cold << "\nwarm " << warm << '\n';
        return true;
    }
    if (op == "@dump" && a == "fonts" && !b.empty()) {
        std::ofstream f(tvkit::out_dir() + "/" + b);
        for (const std::string& s : fixed_font_names()) f << s << '\n';
        return true;
    }
    return false;
}

void install_preferences_window(tvkit::script_runner* script) {
    // The hooks let the Viewer and the text windows open this window at a fitting place without
    // calling it by name. They are set even when no script runs.
    textwin::viewerhooks.internet_prefs = [] { TVPrefsWindowController::sharedInstance()->runWithPreferenceIndex(3); };
    textwin::wilinkhooks.window_preferences = [](int tab) {
        TVPrefsWindowController::sharedInstance()->runWindowPreferenceWithIndex(tab);
    };
    if (!script) return;
    auto prev = script->extra;
    // The earlier handler is captured by value and gets the steps this one answers false to. It
    // may be empty, and calling an empty std::function throws, hence the test.
    script->extra = [prev](const std::string& s) { return prefswin_script_step(s) || (prev && prev(s)); };
}

}  // namespace talvo::gui
