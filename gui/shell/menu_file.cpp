// The File menu (open, do-file, file name, working directory, save and
// save as, typed as their commands; the Open Recent and Preferences
// submenus) and the Print menu, rebuilt with one
// item per Viewer and graph window; the menus' script steps.

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/poll.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/basehooks.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/pathlayer.h"
#include "gui/base/usermenus.h"
#include "gui/graphwin/gexport.h"
#include "gui/graphwin/graphrec.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/shell/maintoolbar.h"
#include "gui/shell/menu_tools.h"
#include "gui/shell/prefstore.h"
#include "gui/shell/recentfiles.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/printset.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui {

namespace {

textwin::TVCommandView* cmdview() { return textwin::TVCommandView::sharedInstance(); }

std::string global_macro(const char* name) {
    int len = 0;
    void* payload = talvo::macfind(name, &len);
    if (!payload || len <= 0) return {};
    std::string out(static_cast<std::size_t>(len), '\0');
    talvo::macload(payload, len, out.data());
    out.resize(std::strlen(out.c_str()));
    return out;
}

bool is_save(const std::string& selector) { return selector == "saveDocument:" || selector == "saveDocumentAs:"; }

// Save or Save As for the key window when a part above claims it (true);
// else the dataset's.
bool key_window_validate(bool saveAs, bool* enabled) {
    for (const keysavedf& h : basehooks.key_save)
        if (h.validate && h.validate(saveAs, enabled)) return true;
    return false;
}
bool key_window_perform(bool saveAs) {
    for (const keysavedf& h : basehooks.key_save)
        if (h.perform && h.perform(saveAs)) return true;
    return false;
}

}  // namespace

// --- File ---------------------------------------------------------------------------------------
bool TVFileMenuDelegate::openAndOutputFilename(const std::string& title, const std::string& prompt,
                                               const std::vector<std::string>& types, const char* prefix) {
    tvkit::open_panel p;
    p.title = title;
    p.prompt = prompt;
    p.types = types;
    p.multiple = true;
    if (!tvkit::run_open_panel(p)) return false;
    auto* v = cmdview();
    if (!v) return false;
    for (const std::string& path : p.paths)
        if (!v->outputFilename(path, prefix, nullptr)) return false;
    return true;
}

bool TVFileMenuDelegate::openDocument() {
    return openAndOutputFilename("", "", {"dta", "gph", "log", "tmcl", "do"}, nullptr);
}

void TVFileMenuDelegate::doFile() { openAndOutputFilename("Choose a do-file", "Do", {"do"}, "do"); }

void TVFileMenuDelegate::filename() {
    tvkit::open_panel p;
    if (!tvkit::run_open_panel(p) || p.paths.empty()) return;
    auto* v = cmdview();
    std::string why;
    const std::string arg = textwin::path_argument(p.paths[0], &why);
    if (!v) return;
    if (arg.empty()) {
        TVAlertPanels::sharedInstance().bigalert(kAlertStop, "Unable to open file!", why);
        return;
    }
    v->smartInsertString(arg);
}

void TVFileMenuDelegate::changeWorkingDirectory() {
    tvkit::open_panel p;
    p.title = "Choose a directory";
    p.prompt = "Choose";
    p.files = false;
    p.folders = true;
    if (!tvkit::run_open_panel(p) || p.paths.empty()) return;
    if (auto* v = cmdview()) v->outputFilename(p.paths[0], "cd", nullptr);
}

bool TVFileMenuDelegate::saveAndOutputFilename(bool saveAs) {
    if (talvo::dataset.nvar <= 0 && talvo::polling.sstate != 1) return false;
    auto* v = cmdview();
    if (!v) return false;
    const std::string fn = global_macro("S_FN");
    if (!fn.empty() && !saveAs) {
        const std::string q = "Overwrite existing file \"" + fn + "\"?";
        if (!TVAlertPanels::sharedInstance().dontAskAgainWithMessage(q, "", &fileprefs.autoOverwrite))
            return false;
        return v->outputFilename(fn, "save", ", replace");
    }
    tvkit::save_panel p;
    p.title = "Save Data";
    p.name = "Untitled.dta";
    if (!fn.empty()) {
        const std::string full = talvo2fullpath(fn.c_str());
        p.name = full.substr(full.rfind('/') + 1);
    }
    p.types = {{"Talvo Data", "*.dta"}, {"Talvo 9 Data", "*.dta"}};
    if (!tvkit::run_save_panel(p)) return false;
    return v->outputFilename(p.path, p.chosen == 1 ? "saveold" : "save", path_exists(p.path) ? ", replace" : "");
}

tvkit::menu& file_menu() {
    static std::unique_ptr<tvkit::menu> m;
    if (m) return *m;
    m = std::make_unique<tvkit::menu>("File");
    m->add({"Open...", "openDocument:", 0, "o", true, false});
    tvkit::menu_item recent{"Open Recent", "", 0, "", true, false};
    recent.submenu = &hMenuOpenRecent();
    m->add(recent);
    m->add({"Do...", "doFile:", 0, "", true, false});
    m->add({"Filename...", "filename:", 0, "", true, false});
    m->add({"Change Working Directory...", "changeWorkingDirectory:", 0, "", true, false});
    m->add_separator();
    // The Log menu and the Import and Export menus of the menu files.
    auto submenu = [](const char* title, tvkit::menu& sub) {
        tvkit::menu_item it{title, "", 0, "", true, false};
        it.submenu = &sub;
        m->add(it);
    };
    submenu("Log", log_menu());
    submenu("Import", TVUserMenuController::sharedInstance().hMenuImport()->kit());
    submenu("Export", TVUserMenuController::sharedInstance().hMenuExport()->kit());
    m->add_separator();
    m->add({"Save", "saveDocument:", 0, "s", true, false});
    m->add({"Save As...", "saveDocumentAs:", 0, "", true, false});
    m->add_separator();
    submenu("Print", print_menu());
    m->add_separator();
    tvkit::menu_item prefs{"Preferences", "", 0, "", true, false};
    prefs.submenu = &TVPreferencesObject::sharedInstance()->preferencesMenu();
    m->add(prefs);
    m->add({"Copy Table Options...", "copyTableOptions:", 0, "", true, false});
    m->add_separator();
    m->add({"Quit", "quitTalvo:", 0, "q", true, false});
    m->validate = [](const tvkit::menu_item& it) {
        const std::string& s = it.selector;
        if (s == "quitTalvo:" || s == "copyTableOptions:") return true;
        // A key window that saves itself answers for Save and Save As.
        if (bool enabled = false; is_save(s) && key_window_validate(s == "saveDocumentAs:", &enabled)) return enabled;
        if (is_talvo_modal()) return false;
        if (s == "saveDocument:") return talvo::datastate.updata != 0 && talvo::dataset.nvar > 0;
        if (s == "saveDocumentAs:") return talvo::dataset.nvar > 0;
        return true;
    };
    m->perform = [](tvkit::menu_item& it) {
        const std::string& s = it.selector;
        if (s == "openDocument:") TVFileMenuDelegate::openDocument();
        else if (s == "doFile:") TVFileMenuDelegate::doFile();
        else if (s == "filename:") TVFileMenuDelegate::filename();
        else if (s == "changeWorkingDirectory:") TVFileMenuDelegate::changeWorkingDirectory();
        else if (is_save(s) && key_window_perform(s == "saveDocumentAs:")) return;
        else if (s == "saveDocument:") TVFileMenuDelegate::saveAndOutputFilename(false);
        else if (s == "saveDocumentAs:") TVFileMenuDelegate::saveAndOutputFilename(true);
        else if (s == "copyTableOptions:") copyTableOptions();
        else if (s == "quitTalvo:") quitTalvo();
    };
    return *m;
}

// --- Print -----------------------------------------------------------------------------------------
namespace {
constexpr std::size_t kFixedPrintItems = 3;
}

void print_menu_needs_update() {
    tvkit::menu& m = print_menu();
    std::vector<tvkit::menu_item> tail;
    auto list = [&tail](const std::vector<std::string>& titles, int tag) {
        if (!titles.empty()) tail.push_back({"-", "", 0, "", true, false});
        for (const std::string& t : titles) tail.push_back({t, "printDocument:", tag, "", true, false});
    };
    if (printmenu.viewer_window_titles) list(printmenu.viewer_window_titles(), 1);
    std::vector<std::string> graphs;
    for (const tvkit::menu_item& it : graphwin::graphWindowMenu().items)
        if (it.selector == "windowAction:") graphs.push_back(it.title);
    list(graphs, 2);
    if (printmenu.document_titles) list(printmenu.document_titles(), 3);
    // Unchanged lists leave the menu alone (an idle pass stays idle).
    const bool same = m.items.size() == kFixedPrintItems + tail.size() &&
                      std::equal(tail.begin(), tail.end(), m.items.begin() + kFixedPrintItems,
                                 [](const tvkit::menu_item& a, const tvkit::menu_item& b) {
                                     return a.title == b.title && a.tag == b.tag;
                                 });
    if (same) return;
    m.items.resize(kFixedPrintItems);
    for (tvkit::menu_item& it : tail) {
        if (it.title == "-") m.add_separator();
        else m.add(it);
    }
}

namespace {

// The Print menu's actions: the Results window (all of it, or its
// selection), page set-up, and the Viewer (tag 1) or graph window (tag 2)
// of the item's title, or the Do-file Editor's document (tag 3) of that name.
void printMenuAction(const tvkit::menu_item& it) {
    const std::string& s = it.selector;
    textwin::wininfodf* results = &textwin::results_record();
    if (s == "printResults:") {
        textwin::wip_print_work(nullptr, results, 0);
    } else if (s == "printSelection:") {
        if (results->hasselection) textwin::wip_print_work(nullptr, results, 0);
        else tvkit::application::shared().beep();
    } else if (s == "runPageLayout:") {
        tvkit::run_page_setup(tvkit::shared_print_info());
    } else if (s == "printDocument:" && it.tag == 1) {
        for (textwin::wininfodf* wi : textwin::viewer_records())
            if (wi->controller && wi->controller->window().title() == it.title) {
                textwin::wip_print_work(nullptr, wi, 0);
                return;
            }
    } else if (s == "printDocument:" && it.tag == 2) {
        std::string title = it.title;
        talvo::ginfodf* gi = graphwin::loopgi(
            [](talvo::ginfodf* g, void* user) {
                return graphwin::gi_create_winname(g->gname) == *static_cast<std::string*>(user) ? g : nullptr;
            },
            &title);
        if (gi != nullptr && gi->controller != nullptr) graphwin::printDocumentShowDialog(gi, true);
    } else if (s == "printDocument:" && it.tag == 3) {
        if (printmenu.print_document) printmenu.print_document(it.title);
    }
}

}  // namespace

tvkit::menu& print_menu() {
    static std::unique_ptr<tvkit::menu> m;
    if (m) return *m;
    m = std::make_unique<tvkit::menu>("Print");
    m->add({"Results...", "printResults:", 0, "p", true, false});
    m->add({"Selection...", "printSelection:", 0, "", true, false});
    m->add({"Page Setup...", "runPageLayout:", 0, "", true, false});
    m->validate = [](const tvkit::menu_item& it) { return it.selector == "runPageLayout:" || !is_talvo_modal(); };
    m->perform = [](tvkit::menu_item& it) { printMenuAction(it); };
    tvkit::add_idle_hook(print_menu_needs_update);
    return *m;
}

// --- the menus' script steps ------------------------------------------------------------------------
bool menu_script_step(const std::string& step) {
    std::istringstream in(step);
    std::string op, target, selector;
    in >> op >> target >> selector;
    if (op != "@action" || target.rfind("menu:", 0) != 0 || selector.empty()) return false;
    const std::string name = target.substr(5);
    tvkit::menu* m = name == "File"     ? &file_menu()
                     : name == "Window" ? &window_menu()
                     : name == "Log"    ? &log_menu()
                     : name == "Print"  ? &print_menu()
                     : name == "Tools"  ? &tools_menu()
                                        : nullptr;
    if (!m) return false;
    if (m == &print_menu()) print_menu_needs_update();
    // The action as sent by its selector (a toolbar button, a key): the
    // action itself refuses what the engine's state does not allow.
    for (const tvkit::menu_item& it : m->items)
        if (it.selector == selector) {
            tvkit::menu_item copy = it;
            m->perform(copy);
            return true;
        }
    return false;
}

}  // namespace talvo::gui
