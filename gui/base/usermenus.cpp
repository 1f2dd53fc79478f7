// The menus programs extend (User with its Data, Graphics and Statistics
// submenus; Data, Graphics, Statistics, Import and Export for the
// menu-definition files), their builders, what a chosen item does, the
// `window menu` / `wmenu` command and the `window fopen` / `window fsave`
// file-name commands.
#include "gui/base/usermenus.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/startup.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/basehooks.h"
#include "gui/base/menu_delegates.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

// Keeps a tree of menus and items as the master copy and mirrors it into toolkit menus that are
// made on first use. The builders and clearing routines edit the items and then call changed(),
// which writes the mirror again; a choice in the mirror finds its item through the index stored as
// its tag. handleUserMenu then sends the action text, by its prefix, to an application hook, a
// dialog, a macro toggle or the command line. The window commands read their arguments from the
// engine's token stream, so the order of their gettok calls is their syntax. The hooks are null
// until they are filled, so callers test them first.
usermenuhooksdf usermenuhooks;

namespace {

constexpr std::size_t kMaxAction = 503;
// Counts characters without the terminator, so a buffer for a name or title is declared with
// kMaxName + 1.
constexpr std::size_t kMaxName = 79;
constexpr std::size_t kMaxCheckName = 39;
constexpr const char* kSubmenu = "PoPoUt";

// Set while the Data Editor or the Graph Editor holds the application
// (disableMenus).
bool menus_disabled = false;

void not_built_alert(const std::string& what) {
    TVAlertPanels::sharedInstance().bigalert(kAlertStop, what + " not available", "");
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The token without its opening quote (the tokenizer keeps it).
std::string unquoted_token(const char* t) { return t[0] == '"' ? std::string(t + 1) : std::string(t); }

// Peeks at the next token without taking it, so a caller can still fetch that token to name it in
// its error; null and an empty string both mean the command has ended.
bool more_tokens() {
    const char* p = talvo::peektok_chr();
    return p != nullptr && *p != '\0';
}

// The buffer starts zeroed, so the result is an empty string when the lookup writes nothing into
// it.
std::string global_macro(const char* name) {
    char v[501] = {};
    talvo::macuseshort(name, v, sizeof v);
    return v;
}

}  // namespace

// --- menus ---------------------------------------------------------------------------------------
TVUserMenu::TVUserMenu(std::string t) : title(std::move(t)) {}
TVUserMenu::~TVUserMenu() = default;

// Makes the mirror on first use. Both callbacks capture this, so they hold good just as long as
// this menu stays at its address; submenus are held by unique_ptr and do not move when their
// parent's vector grows.
tvkit::menu& TVUserMenu::kit() {
    if (kit_) return *kit_;
    kit_ = std::make_unique<tvkit::menu>(title);
    kit_->validate = [this](const tvkit::menu_item& it) {
        // The tag is the item's index in items, so a change to items must be followed by changed()
        // or the tags point at the wrong items. The bounds test catches an index past the end, not
        // a shifted one.
        const std::size_t k = static_cast<std::size_t>(it.tag);
        return k < items.size() && items[k]->validateMenuItem();
    };
    kit_->perform = [this](tvkit::menu_item& it) {
        const std::size_t k = static_cast<std::size_t>(it.tag);
        if (k < items.size() && !items[k]->submenu) items[k]->handleUserMenu();
        // An action may have changed a check mark, so the mirror is made again. That clears the
        // mirror's items, and `it` may be one of them, so it must not be used after this call.
        changed();
    };
    // kit_ is set by now, so changed() fills the mirror; for submenus it calls their kit() in
    // turn, which builds the whole tree below this menu.
    changed();
    return *kit_;
}

// Does nothing before kit() has made the mirror, so menus can be filled freely before they are
// shown. Afterwards the mirror is cleared and written whole rather than patched.
void TVUserMenu::changed() {
    if (!kit_) return;
    kit_->items.clear();
    for (std::size_t k = 0; k < items.size(); ++k) {
        const TVUserMenuItem& it = *items[k];
        if (it.separator) {
            kit_->add_separator();
            continue;
        }
        // Separators use up an index too: for items A, separator, B the tags are 0 and 2, which
        // matches the lookup in kit().
        tvkit::menu_item mi{it.title, it.submenu ? "submenu:" : "handleUserMenu:", static_cast<int>(k), "", true,
                            it.checked};
        // A submenu item opens its menu's own items.
        if (it.submenu) mi.submenu = &it.submenu->kit();
        kit_->add(mi);
    }
}

// Read when the item is validated, so a change of either condition needs no rebuild of the mirror.
bool TVUserMenuItem::validateMenuItem() const { return !is_talvo_modal() && !menus_disabled; }

// The prefixes are tested with case, and "DB " needs its blank while XEQ and CHECK do not. Text
// that matches none of them is run as a command, so a new prefix takes away commands that begin
// with it.
void TVUserMenuItem::handleUserMenu() {
    if (action.rfind("XEQ", 0) == 0) return handleXEQ();
    if (action.rfind("DB ", 0) == 0) return handleDB();
    if (action.rfind("CHECK", 0) == 0) return handleCheck();
    // Run silently: no echo, no line in the review, then an empty line.
    if (basehooks.type_line) basehooks.type_line(action.substr(0, kMaxAction));
}

void TVUserMenuItem::handleXEQ() {
    // Skips "XEQ" and one character after it: "XEQ saveas" leaves "saveas", and a bare "XEQ"
    // leaves an empty word that matches nothing below.
    const std::string k = action.size() > 4 ? action.substr(4) : std::string();
    // Tests the start of the word, not the whole of it, so "save" also matches "saveas" and
    // "savegr"; the conditions below have to tell these apart. An unknown word does nothing.
    auto is = [&k](const char* word) { return k.rfind(word, 0) == 0; };
    if (is("about")) {
        aboutTalvo();
    } else if (is("saveas") || (is("save") && !is("savegr"))) {
        const bool as = is("saveas");
        // The first handler that answers true takes the save; the document is saved below when
        // none does.
        for (const keysavedf& h : basehooks.key_save)
            if (h.xeq && h.xeq(as)) return;
        if (basehooks.save_document) basehooks.save_document(as);
    } else if (is("savegr")) {
        if (basehooks.save_top_graph) basehooks.save_top_graph();
    } else if (is("printgr")) {
        if (basehooks.print_top_graph) basehooks.print_top_graph();
    } else if (is("use")) {
        if (basehooks.open_document) basehooks.open_document();
    } else if (is("exit")) {
        quitTalvo();
    } else if (is("conhelp")) {
        if (basehooks.help_item) basehooks.help_item(1002);
    }
}

// Splits "DB NAME, __MESSAGE(text) __NAME(id)" into the dialog's name, up to the first comma, and
// two optional clauses. "DB mydlg, __NAME(a)" gives dlg "mydlg", instance "a" and an empty
// message.
void TVUserMenuItem::handleDB() {
    const std::string a = action.substr(3);
    const auto comma = a.find(',');
    const std::string dlg = a.substr(0, comma);
    std::string message, instance;
    if (comma != std::string::npos) {
        // A clause "__WORD(" ... ")": false when it is written wrongly.
        auto clause = [&a](const char* word, std::size_t limit, std::string* out) {
            const auto at = a.find(word);
            // An absent clause is no error: the output string stays empty.
            if (at == std::string::npos) return true;
            const auto open = at + std::strlen(word);
            if (open >= a.size() || a[open] != '(') return false;
            // The value ends at the first closing parenthesis, so it cannot contain one itself.
            const auto close = a.find(')', open + 1);
            if (close == std::string::npos) return false;
            *out = a.substr(open + 1, std::min(close - open - 1, limit));
            return true;
        };
        // A badly written clause ends the action silently, before a dialog is tried.
        if (!clause("__MESSAGE", 502, &message) || !clause("__NAME", 31, &instance)) return;
    }
    if (!usermenuhooks.dialog_cr_and_run) {
        not_built_alert("dialog " + dlg);
        return;
    }
    // The pointers belong to local strings and are valid just for the length of this call.
    const int rc = usermenuhooks.dialog_cr_and_run(dlg.c_str(), instance.c_str(), 0, message.c_str(), nullptr, 0);
    if (rc != 0 && usermenuhooks.dberror) usermenuhooks.dberror(rc, dlg.c_str());
}

// Flips the global macro named after "CHECK " between "0" and "1" and sets the tick to match. Any
// value other than "1", an empty one included, counts as off and becomes "1". The tick is stored
// in the item, so the menu shows it after the owner calls changed().
void TVUserMenuItem::handleCheck() {
    const std::string name = trim(action.size() > 6 ? action.substr(6) : std::string()).substr(0, kMaxCheckName);
    if (name.empty()) return;
    if (global_macro(name.c_str()) == "1") {
        checked = false;
        talvo::macresave(name.c_str(), "0");
    } else {
        checked = true;
        talvo::macresave(name.c_str(), "1");
    }
}

// --- the controller ---------------------------------------------------------------------------------
TVUserMenuController::TVUserMenuController() {
    for (const char* t : {"Data", "Graphics", "Statistics"}) {
        auto it = std::make_unique<TVUserMenuItem>();
        it->title = it->name = t;
        it->action = kSubmenu;
        it->user = false;
        it->submenu = std::make_unique<TVUserMenu>(t);
        user_.items.push_back(std::move(it));
    }
}

TVUserMenuController& TVUserMenuController::sharedInstance() {
    static TVUserMenuController c;
    return c;
}

void TVUserMenuController::disableMenus(bool flag) { menus_disabled = flag; }

// Removing an item destroys its submenu along with that submenu's mirror, to which this menu's
// mirror still points until changed() runs; the two steps must stay together.
void TVUserMenuController::clearMenu(TVUserMenu* m) {
    if (!m) return;
    while (!m->items.empty()) m->items.pop_back();
    m->changed();
}

// Empties the three fixed submenus but keeps them, then drops what was appended after them, so the
// index-based accessors remain valid.
void TVUserMenuController::clearUserMenu() {
    TVUserMenuController& c = sharedInstance();
    clearMenu(c.hMenuUserData());
    clearMenu(c.hMenuUserGraphics());
    clearMenu(c.hMenuUserStats());
    TVUserMenu* u = c.hMenuUser();
    while (u->items.size() > 3) u->items.pop_back();
    u->changed();
}

// The four reserved names are compared with case and come before the search, so a submenu appended
// under one of them cannot be reached by its name. A null name finds nothing.
TVUserMenu* TVUserMenuController::searchUsermenuWithCString(const char* name) {
    TVUserMenuController& c = sharedInstance();
    const std::string n = name ? name : "";
    if (n == "tvUser") return c.hMenuUser();
    if (n == "tvUserData") return c.hMenuUserData();
    if (n == "tvUserGraphics") return c.hMenuUserGraphics();
    if (n == "tvUserStatistics") return c.hMenuUserStats();
    return menu_withCString(c.hMenuUser(), name);
}

// Searches depth first, going into a submenu before its next sibling, so the first of several
// submenus with the same name is the one found. The name passed in must already be free of quotes
// and ampersand marks, as append_cmd makes it.
TVUserMenu* TVUserMenuController::menu_withCString(TVUserMenu* m, const char* name) {
    if (!m || !name) return nullptr;
    for (const auto& it : m->items) {
        if (!it->submenu) continue;
        if (it->user) {
            char clean[kMaxName + 1];
            stripquote(it->name.c_str(), clean, true, static_cast<int>(kMaxName));
            if (std::strcmp(clean, name) == 0) return it->submenu.get();
        }
        if (TVUserMenu* found = menu_withCString(it->submenu.get(), name)) return found;
    }
    return nullptr;
}

// --- builders ----------------------------------------------------------------------------------------
void getmacmenuname(char* dst, const char* label) {
    std::size_t n = 0;
    for (const char* p = label ? label : ""; *p && n < kMaxName; ++p) {
        if (*p == '&') {
            if (p[1] != '&') continue;
            ++p;
        }
        dst[n++] = *p;
    }
    dst[n] = '\0';
}

// Removes double quotes and, when amp is set, handles ampersands as getmacmenuname does. limit
// leaves out the terminator, so dst needs limit + 1 characters.
char* stripquote(const char* src, char* dst, bool amp, int limit) {
    int n = 0;
    for (const char* p = src ? src : ""; *p && n < limit; ++p) {
        if (*p == '"') continue;
        if (amp && *p == '&') {
            if (p[1] != '&') continue;
            ++p;
        }
        dst[n++] = *p;
    }
    dst[n] = '\0';
    return dst;
}

// Appends a command item and returns it, or null without a menu. The menu owns the item, so the
// pointer is good until the item is removed. Overlong names and actions are cut, not refused.
TVUserMenuItem* macadditem(const char* label, const char* name, const char* action, TVUserMenu* menu) {
    if (!menu) return nullptr;
    char title[kMaxName + 1];
    getmacmenuname(title, label);
    auto it = std::make_unique<TVUserMenuItem>();
    it->title = title;
    it->name = std::string(name ? name : "").substr(0, kMaxName);
    it->action = std::string(action ? action : "").substr(0, kMaxAction);
    TVUserMenuItem* raw = it.get();
    menu->items.push_back(std::move(it));
    menu->changed();
    return raw;
}

// Answers 0 when something was added and 1 when not. A label makes a command item, no label and no
// action makes a separator, and an action without a label is refused.
int additem(const char* label, const char* action, TVUserMenu* menu) {
    if (!menu) return 1;
    if (label && *label) return macadditem(label, label, action ? action : "", menu) ? 0 : 1;
    if (action && *action) return 1;
    auto sep = std::make_unique<TVUserMenuItem>();
    sep->separator = true;
    menu->items.push_back(std::move(sep));
    menu->changed();
    return 0;
}

// Without a parent this makes nothing: it looks up one of the six top menus by name, ignores the
// label, and answers null for an unknown name. With a parent it appends a new submenu, even when
// one of that name exists, and the parent owns the result.
TVUserMenu* addmenu(const char* label, const char* name, TVUserMenu* parent) {
    TVUserMenuController& c = TVUserMenuController::sharedInstance();
    if (!parent) {
        const std::string n = name ? name : "";
        if (n == "tvData") return c.hMenuData();
        if (n == "tvGraphics") return c.hMenuGraphics();
        if (n == "tvStatistics") return c.hMenuStats();
        if (n == "tvUser") return c.hMenuUser();
        if (n == "tvImport") return c.hMenuImport();
        if (n == "tvExport") return c.hMenuExport();
        return nullptr;
    }
    char title[kMaxName + 1];
    getmacmenuname(title, label);
    auto it = std::make_unique<TVUserMenuItem>();
    it->title = title;
    it->name = std::string(name ? name : "").substr(0, kMaxName);
    it->action = kSubmenu;
    it->submenu = std::make_unique<TVUserMenu>(title);
    TVUserMenu* sub = it->submenu.get();
    parent->items.push_back(std::move(it));
    parent->changed();
    return sub;
}

// Without a menupop hook there is nothing to read, and the answer is 0, as for success.
int maketalvomenus() { return usermenuhooks.menupop ? usermenuhooks.menupop() : 0; }

// --- the window menu command ---------------------------------------------------------------------------
namespace {

// Reads the kind, then the parent menu's name, then for a submenu its label, or for an item its
// label and command. The parent must exist already, so nested menus are appended from the outside
// in.
int append_cmd() {
    const std::string kind = talvo::gettok(talvo::prsestd);
    const bool submenu = kind == "submenu", item = kind == "item";
    const bool separator = !submenu && !item && talvo::cmdcmp(kind.c_str(), "separator", 3);
    if (kind.empty()) return talvo::error(198);
    if (!submenu && !item && !separator) return talvo::notalow(kind.c_str());
    const std::string ptok = talvo::gettok(talvo::prsestd);
    char pname[kMaxName + 1];
    stripquote(ptok.c_str(), pname, true, static_cast<int>(kMaxName));
    TVUserMenu* parent = TVUserMenuController::searchUsermenuWithCString(pname);
    if (!parent) return talvo::error2(5, ptok[0] == '"' ? ptok.c_str() + 1 : ptok.c_str());
    if (separator) {
        if (more_tokens()) return talvo::notalow(talvo::gettok(talvo::prsestd));
        additem(nullptr, nullptr, parent);
        return 0;
    }
    if (submenu) {
        char label[kMaxName + 1];
        stripquote(talvo::gettok(talvo::prsestd), label, true, static_cast<int>(kMaxName));
        addmenu(label, label, parent);
    } else {
        char label[kMaxName + 1];
        // Ampersands stay in an item's label here because macadditem makes the title from it and
        // handles them there.
        stripquote(talvo::gettok(talvo::prsestd), label, false, static_cast<int>(kMaxName));
        const std::string command = unquoted_token(talvo::gettok(talvo::prsestd)).substr(0, 502);
        // A check mark's macro must be a macro name the check can hold.
        if (command.rfind("CHECK", 0) == 0) {
            const std::string macro = trim(command.size() > 6 ? command.substr(6) : std::string());
            // handleCheck would cut a longer name to 39 characters and so flip a different macro.
            // The refusal comes before macadditem, so the menu is left as it was.
            if (macro.size() > kMaxCheckName) return talvo::error2(1, macro.c_str());
        }
        TVUserMenuItem* it = macadditem(label, label, command.c_str(), parent);
        if (it && command.rfind("CHECK", 0) == 0) {
            it->handleCheck();
            // macadditem wrote the mirror before handleCheck set the tick, so the mirror has to be
            // made again to show it.
            parent->changed();
        }
    }
    if (more_tokens()) return talvo::notalow(talvo::gettok(talvo::prsestd));
    return 0;
}

}  // namespace

int stcreatemenu() {
    if (talvo::startup.nokbrd) return talvo::error(8002);
    const std::string w = talvo::gettok(talvo::prsestd);
    if (w.empty()) return talvo::error(198);
    if (talvo::cmdcmp(w.c_str(), "add_recentfiles", 15))
        return basehooks.add_recentfiles ? basehooks.add_recentfiles() : talvo::error(199);
    if (talvo::cmdcmp(w.c_str(), "clear", 5)) {
        if (more_tokens()) return talvo::notalow(talvo::gettok(talvo::prsestd));
        TVUserMenuController::clearUserMenu();
        return 0;
    }
    if (talvo::cmdcmp(w.c_str(), "append", 6)) return append_cmd();
    // Nothing is left to do: the builders and the clearing routines bring the mirror up to date
    // themselves.
    if (w == "refresh") return 0;
    return talvo::notalow(w.c_str());
}

// --- window fopen / fsave ---------------------------------------------------------------------------------
int wfopen(bool save) {
    const std::string macname = talvo::gettok(talvo::prsestd);
    if (macname.empty()) return talvo::error(198);
    if (const int rc = talvo::chkname(macname.c_str(), 1); rc != 0) return rc;
    const std::string current = global_macro(macname.c_str());
    const std::string title = unquoted_token(talvo::gettok(talvo::prsestd)).substr(0, 498);
    if (title.empty()) return talvo::error(198);
    std::vector<char> buf(static_cast<std::size_t>(std::max(talvo::curcmd.macrolen, 5400)) + 1, '\0');
    std::string filter = talvo::gettoklong(buf.data(), talvo::prsestd, 0);
    if (!filter.empty() && filter.front() == '"') filter.erase(0, 1);
    if (!filter.empty() && filter.back() == '"') filter.pop_back();
    filter = filter.substr(0, 5399);
    if (filter.empty()) return talvo::error(198);
    // Descriptions are lowered along with the patterns. The cast to unsigned char is needed
    // because tolower is undefined for negative values other than EOF.
    for (char& c : filter) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    talvo::gettok(talvo::prsestd);  // accepted, not used
    if (more_tokens()) return talvo::notalow(talvo::gettok(talvo::prsestd));

    std::vector<std::string> fields;
    // Splits at the bars and keeps empty fields, so there is at least one field. "text|*.txt"
    // gives two, while "text|*.txt|" gives three, and that odd count sets every below.
    for (std::size_t at = 0;;) {
        const auto bar = filter.find('|', at);
        fields.push_back(filter.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    // Pairs of a description and a pattern (or several, by ";"); a
    // description without a pattern, or a pattern that names no extension
    // ("*"), lets every file through the open panel.
    std::vector<tvkit::file_type> pairs;
    std::vector<std::string> extensions;
    bool every = fields.size() % 2 != 0;
    // With "data|*.csv;*.txt" the save panel's list gets one pair, and the open panel's list gets
    // the extensions "csv" and "txt".
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        pairs.push_back({fields[i], fields[i + 1]});
        for (const std::string& pat : tvkit::patterns_of(fields[i + 1])) {
            if (pat.size() < 3 || pat.rfind("*.", 0) != 0) every = true;
            else extensions.push_back(pat.substr(2));
        }
    }
    std::string chosen;
    bool ok = false;
    if (!save) {
        tvkit::open_panel p;
        p.title = title;
        if (!every) p.types = extensions;
        ok = tvkit::run_open_panel(p) && !p.paths.empty();
        if (ok) chosen = p.paths[0];
    } else {
        // The macro's old value suggests where to save: "/tmp/out/a.csv" gives the folder
        // "/tmp/out" and the name "a.csv"; without a slash the whole value is the name.
        const auto slash = current.rfind('/');
        const std::string dir = slash == std::string::npos ? std::string() : current.substr(0, slash);
        const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
        tvkit::save_panel p;
        p.title = title;
        p.folder = dir;
        p.name = name;
        p.types = pairs;
        ok = tvkit::run_save_panel(p);
        if (ok) chosen = p.path;
    }
    // A cancelled panel and a path over 498 characters end alike, with the macro emptied and 601
    // returned, so a caller cannot take an old value for a new choice.
    if (!ok || chosen.size() > 498) {
        talvo::macresave(macname.c_str(), "");
        return 601;
    }
    talvo::macresave(macname.c_str(), chosen.c_str());
    return 0;
}

// --- script steps and installation -------------------------------------------------------------------
namespace {

void dump_user_menu(TVUserMenu& m, std::ofstream& f, int depth) {
    for (const auto& it : m.items) {
        f << std::string(static_cast<std::size_t>(depth), '\t');
        if (it->separator) {
            f << "---\n";
            continue;
        }
        f << it->title << '\t' << (it->validateMenuItem() ? "enabled" : "disabled") << '\t'
          << (it->checked ? "checked" : "-") << '\t' << it->action << '\n';
        if (it->submenu) dump_user_menu(*it->submenu, f, depth + 1);
    }
}

}  // namespace

// Works on the item tree itself, not on its mirror. A dump whose file cannot be written answers
// false, as does a title that is not found.
bool usermenus_script_step(const std::string& step) {
    static const std::string dump = "@dump menu user ", choose = "@menuitem user ";
    TVUserMenu* m = TVUserMenuController::sharedInstance().hMenuUser();
    if (step.rfind(dump, 0) == 0) {
        std::ofstream f(tvkit::out_dir() + "/" + step.substr(dump.size()));
        dump_user_menu(*m, f, 0);
        return bool(f);
    }
    if (step.rfind(choose, 0) != 0) return false;
    std::string path = step.substr(choose.size());
    for (;;) {
        // Takes one title per round: "Data > Tools > Run" goes into Data, then Tools, and chooses
        // Run. Titles are compared as shown, without shortcut ampersands, and the first match
        // wins. The steps before the last must be submenus and the last must not be one.
        const auto sep = path.find(" > ");
        const std::string title = path.substr(0, sep);
        TVUserMenuItem* found = nullptr;
        for (const auto& it : m->items)
            if (!it->separator && it->title == title) {
                found = it.get();
                break;
            }
        if (!found) return false;
        if (sep != std::string::npos) {
            if (!found->submenu) return false;
            m = found->submenu.get();
            path = path.substr(sep + 3);
            continue;
        }
        if (found->submenu) return false;
        // A disabled item is logged and still counts as handled, so a script can check that state
        // without the step failing.
        if (!found->validateMenuItem()) tvkit::log_line("script.log", "menu user " + step.substr(choose.size()) + ": disabled");
        else found->handleUserMenu();
        m->changed();
        return true;
    }
}

// Binds the menu command by name and adds a hook that keeps menus_disabled equal to the modal
// state it is told; its second argument is ignored.
void install_user_menus() {
    talvo::builtin_binder b;
    b.bind("stcreatemenu", stcreatemenu);
    // An editor holding the program disables the menus below the user's.
    appstate.modal_hooks.push_back([](bool modal, bool) { TVUserMenuController::disableMenus(modal); });
}

}  // namespace talvo::gui
