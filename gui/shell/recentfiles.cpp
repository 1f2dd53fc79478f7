// The recent datasets of File > Open Recent and the Results window's title:
// the engine's hooks for the file name, the title and the recent files, the
// menu with its preference section, and the `window menu add_recentfiles`
// subcommand.
#include "gui/shell/recentfiles.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/base/fileexists.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/timers.h"
#include "engine/core/startup.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/pathlayer.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/resultswin.h"

namespace talvo::gui {

// The engine's hook update_datafile_name only records a new name here; update_title_bar later
// moves it into the window title and offers it to the Open Recent menu. The wait between the two
// means several quick changes cost one update. The menu itself is the list of recent files:
// loading, adding and saving all work on its items, whose titles are the paths.
titlestatedf titlestate;

namespace {

constexpr std::size_t kMaxName = 498;
constexpr const char* kOpenRecent = "openRecentFilesAction:";
constexpr const char* kClearRecent = "clearRecentFilesMenuAction:";

double now_seconds() { return tvkit::clock_ms() / 1000.0; }

bool is_entry(const tvkit::menu_item& it) { return it.selector == kOpenRecent; }

// Entries are all items but the separator and the clear item.
std::size_t entry_count(const tvkit::menu& m) { return m.items.size() > 2 ? m.items.size() - 2 : 0; }

// Expects the clear item to be in place. On an empty menu the separator goes in first and the path
// above it, giving path, separator, clear item; entry_count relies on those two trailing items.
void insert_at_top(tvkit::menu& m, const std::string& path) {
    if (m.items.size() == 1) m.items.insert(m.items.begin(), tvkit::menu_item{"-", "", 0, "", true, false});
    m.items.insert(m.items.begin(), tvkit::menu_item{path, kOpenRecent, 0, "", true, false});
}

// Takes at most one quote from each end. A string that is a single quote is empty after the first
// step, which is why emptiness is tested again before front().
std::string unquote(std::string s) {
    if (!s.empty() && s.back() == '"') s.pop_back();
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    return s;
}

// Keeps just the last item, so the clear item must stay last; the separator goes with the entries.
void clear_menu(tvkit::menu& m) {
    if (m.items.size() > 1) m.items.erase(m.items.begin(), m.items.end() - 1);
}

}  // namespace

// --- the menu ---------------------------------------------------------------------------------
tvkit::menu& hMenuOpenRecent() {
    // Built on the first call and kept for the process, so the two handlers below can use m
    // without capturing it.
    static std::unique_ptr<tvkit::menu> m;
    if (m) return *m;
    m = std::make_unique<tvkit::menu>("Open Recent");
    m->add({"Clear Menu", kClearRecent, 0, "", true, false});
    m->validate = [](const tvkit::menu_item& it) {
        if (it.selector == kClearRecent) return entry_count(*m) > 0;
        return !is_talvo_modal();
    };
    m->perform = [](tvkit::menu_item& it) {
        if (it.selector == kClearRecent) clear_menu(*m);
        else if (it.selector == kOpenRecent) open_recentfiles(it.title);
    };
    return *m;
}

std::vector<std::string> recent_entries(const tvkit::menu& m) {
    std::vector<std::string> out;
    for (const tvkit::menu_item& it : m.items)
        if (is_entry(it)) out.push_back(it.title);
    return out;
}

// --- paths ---------------------------------------------------------------------------------------
bool local_isurl(const std::string& s) { return s.rfind("http://", 0) == 0; }

bool local_realfileexists(const std::string& path) {
    return local_isurl(path) || talvo::realfileexists(path.c_str()) != 0;
}

// URLs and names starting with a separator are kept as they are apart from their quotes. Other
// names are made full, and the unquoted name is used when no full path comes back.
std::string cleanup_path(const std::string& in) {
    std::string out = unquote(in);
    if (out.empty() || local_isurl(out) || ismacsep(out[0])) return out;
    const std::string full = talvo2fullpath(out.c_str());
    return full.empty() ? out : full;
}

// Ignores case and looks at the first 498 characters only. The cast to unsigned char is needed
// because tolower is undefined for negative char values, which bytes above 127 can be.
bool compare_paths(const std::string& a, const std::string& b) {
    auto low = [](const std::string& s) {
        std::string r = s.substr(0, kMaxName);
        for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return r;
    };
    return low(a) == low(b);
}

// --- adding, loading, saving -----------------------------------------------------------------------
void add_recentfiles(tvkit::menu& m, const char* path, int rlevel) {
    if (talvo::startup.nokbrd || path == nullptr) return;
    // A negative rlevel skips this test. Otherwise nothing is added while a do-file runs or when
    // rlevel is below the current level: at level 1, rlevel 0 is ignored and rlevel 1 is accepted.
    if (rlevel >= 0 && (talvo::pgmrun.dofilep != nullptr || rlevel < talvo::pgmrun.talvo_level)) return;
    const std::string p = cleanup_path(path);
    if (p.empty()) return;
    const std::size_t n = entry_count(m);
    for (std::size_t i = 0; i < n; ++i) {
        if (!compare_paths(m.items[i].title, p)) continue;
        // A path already on top stays untouched, with its old spelling; one found further down is
        // moved up and takes the new spelling.
        if (i == 0) return;
        m.items.erase(m.items.begin() + static_cast<std::ptrdiff_t>(i));
        insert_at_top(m, p);
        return;
    }
    // Reached only when the path is new, so reopening a listed file pushes nothing out. With 20
    // entries, index 19, the oldest, goes before the insertion and the count stays 20.
    if (n >= static_cast<std::size_t>(kMaxRecentFiles))
        m.items.erase(m.items.begin() + (kMaxRecentFiles - 1));
    insert_at_top(m, p);
}

void load_recentfiles(tvkit::menu& m, const char* section) {
    // Runs from key 19 down to 0 because insertion is at the top: key 0, read last, ends up as the
    // newest entry.
    for (int k = kMaxRecentFiles - 1; k >= 0; --k) {
        // Room for 498 characters, two quotes and the terminating null: 501.
        char v[501] = {};
        talvo::prefget(talvo::preffiles.prefH, section, std::to_string(k).c_str(), "", v, sizeof v);
        const std::string p = unquote(v);
        if (p.empty() || !local_realfileexists(p)) continue;
        // An entry the file names twice is kept once, at its newer place.
        for (std::size_t i = 0; i < entry_count(m); ++i)
            if (compare_paths(m.items[i].title, p)) {
                // If this was the only entry, the separator and the clear item remain. That is two
                // items, not one, so insert_at_top adds no second separator.
                m.items.erase(m.items.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        insert_at_top(m, p);
    }
}

void save_recentfiles(tvkit::menu* m, const char* section) {
    if (m == nullptr) return;
    int key = 0;
    const std::size_t n = std::min<std::size_t>(entry_count(*m), kMaxRecentFiles);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& p = m->items[i].title;
        // Skipped entries use up no key, so the numbering has no gaps: of three entries whose
        // second file is gone, the first and third are saved as 0 and 1. URLs count as existing
        // without a lookup.
        if (p.empty() || !local_realfileexists(p)) continue;
        const std::string q = "\"" + p + "\"";
        talvo::prefsave(talvo::preffiles.prefH, section, std::to_string(key++).c_str(), q.c_str());
    }
    // Overwrites the keys left over, so that paths from a longer list saved earlier do not come
    // back at the next load.
    for (; key < kMaxRecentFiles; ++key)
        talvo::prefsave(talvo::preffiles.prefH, section, std::to_string(key).c_str(), "");
}

// --- the title -------------------------------------------------------------------------------------
void update_datafile_name(const char* name) {
    titlestate.curNameToBe = std::string(name ? name : "").substr(0, kMaxName);
    titlestate.bTitleChanged = 1;
    // Starts the clock at the first name, so that the first title also waits unless forced. Later
    // names leave the clock alone: the wait counts from the last title update, not from the
    // change.
    if (titlestate.bFirstTime) {
        titlestate.lastTime = now_seconds();
        titlestate.bFirstTime = 0;
    }
}

void append_to_titlebar(const char* name) {
    if (talvo::startup.nokbrd) return;
    if (name == nullptr || *name == '\0') {
        textwin::append_dta_to_resultstitle(nullptr);
        return;
    }
    const std::string full = local_isurl(name) ? std::string(name) : talvo2fullpath(name);
    textwin::append_dta_to_resultstitle(full.empty() ? name : full.c_str());
}

void update_title_bar(int force) {
    titlestatedf& t = titlestate;
    if (!t.bTitleChanged) return;
    // The name went back to the one shown before the title was updated, for example from A to B
    // and back to A, so there is nothing to do.
    if (t.curNameToBe == t.lastTitle) {
        t.bTitleChanged = 0;
        return;
    }
    // With the last update at second 100, a change at 103 is held until a call at 105 or later.
    // The flag stays set, so the change is not lost.
    if (force == 0 && now_seconds() - t.lastTime < 5.0) return;
    if (t.curNameToBe.empty()) {
        append_to_titlebar(nullptr);
        t.lastTitle.clear();
    } else {
        append_to_titlebar(t.curNameToBe.c_str());
        // Level 0 is passed, so a dataset opened by a do-file or at a deeper level changes the
        // title but does not enter the menu.
        add_recentfiles(hMenuOpenRecent(), t.curNameToBe.c_str(), 0);
        t.lastTitle = t.curNameToBe;
    }
    t.bTitleChanged = 0;
    t.lastTime = now_seconds();
}

// --- commands and actions ---------------------------------------------------------------------------
int add_recentfiles_cmd() {
    char fn[500] = {};
    if (const int rc = talvo::gettokfn(fn); rc != 0) return rc;
    if (fn[0] == '\0') return talvo::error(198);
    int rlevel = 0;
    if (const char* p = talvo::peektok_chr(); p != nullptr && *p != '\0') {
        // After the file name only a comma may follow; anything else is reported as not allowed.
        if (*p != ',') return talvo::notalow(talvo::gettok(talvo::prsestd));
        talvo::gettok(talvo::prsestd);  // the comma
        talvo::prsperm.opable = talvo::perm_allowed;
        talvo::optl.noptn = 0;
        if (const int rc = talvo::proption(); rc != 0) return rc;
        rlevel = talvo::findopta("rlevel", 4, 0);
        if (const int rc = talvo::chkopt(); rc != 0) return rc;
    }
    // Reached only when parsing succeeded, so a syntax error leaves the menu unchanged. The result
    // is 0 even when add_recentfiles ignores the path because of its level.
    add_recentfiles(hMenuOpenRecent(), fn, rlevel);
    return 0;
}

void open_recentfiles(const std::string& path) {
    std::string why;
    const std::string arg = textwin::path_argument(path, &why);
    // An empty argument means the path was refused, and why then holds the text for the alert.
    if (arg.empty()) {
        TVAlertPanels::sharedInstance().bigalert(kAlertStop, "Unable to open file!", why);
        return;
    }
    // The argument already carries its quotes, so a path with blanks stays one argument: /d/a
    // b.dta is sent as use "/d/a b.dta".
    textwin::pkline("use " + arg);
}

// --- script steps and installation -------------------------------------------------------------------
bool recentfiles_script_step(const std::string& step) {
    static const std::string dump = "@dump menu recent ", choose = "@menuitem recent ";
    if (step.rfind(dump, 0) == 0) return tvkit::dump_menu(hMenuOpenRecent(), step.substr(dump.size()));
    if (step.rfind(choose, 0) != 0) return false;
    const std::string title = step.substr(choose.size());
    tvkit::menu& m = hMenuOpenRecent();
    for (const tvkit::menu_item& it : m.items)
        if (it.title == title) {
            // A disabled item is logged but still counts as handled. The return right after
            // activate matters, since choosing the clear item erases items this loop is walking
            // over.
            if (!m.activate(title)) tvkit::log_line("script.log", "menu recent " + title + ": disabled");
            return true;
        }
    return false;
}

void install_recent_files() {
    auto& fe = talvo::frontend();
    fe.update_datafile_name = update_datafile_name;
    fe.update_title_bar = update_title_bar;
    fe.add_recentfiles = [](const char* path, int rlevel) { add_recentfiles(hMenuOpenRecent(), path, rlevel); };
    // The --more-- wait brings the title up to date when 5 seconds passed.
    textwin::wiservices.update_title_bar = [](int) { update_title_bar(0); };
    // Loading is deferred to the window set-up list, while the hooks above are in place as soon as
    // this function returns.
    appstate.window_setups.push_back([] { load_recentfiles(hMenuOpenRecent(), "Recent_Files"); });
}

}  // namespace talvo::gui
