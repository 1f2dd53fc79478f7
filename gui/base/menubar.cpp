// The application's menu bar in the document windows and its key
// equivalents in every window; the application's Edit menu over the text
// field with the keyboard.
#include "gui/base/menubar.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/base/appdelegate.h"
#include "gui/base/basehooks.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/usermenus.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

namespace {

// The window's own menu of a title, or none.
tvkit::menu* own_menu(tvkit::window& w, const std::string& title) {
    for (tvkit::menu* m : w.menus())
        if (m->title == title) return m;
    return nullptr;
}

// A bar entry: the window's own menu of the title (asked when it opens, so
// that menus the window takes later are there too), then the application's.
tvkit::menu_bar_entry entry(tvkit::window& w, const char* title, tvkit::menu* (*app)()) {
    tvkit::window* win = &w;
    const std::string t = title;
    return {t, [win, t, app] {
                std::vector<tvkit::menu*> parts;
                if (tvkit::menu* own = own_menu(*win, t)) parts.push_back(own);
                if (tvkit::menu* a = app ? app() : nullptr; a && parts.empty()) parts.push_back(a);
                else if (a && a != parts.front()) parts.push_back(a);
                return parts;
            }};
}

// One of the application's menus (none in a program without it).
tvkit::menu* app_menu(const std::function<tvkit::menu&()>& made) { return made ? &made() : nullptr; }

tvkit::menu* file() { return app_menu(basehooks.menus.file); }
tvkit::menu* edit() { return &edit_menu(); }
tvkit::menu* data() { return &TVUserMenuController::sharedInstance().hMenuData()->kit(); }
tvkit::menu* graphics() { return &TVUserMenuController::sharedInstance().hMenuGraphics()->kit(); }
tvkit::menu* statistics() { return &TVUserMenuController::sharedInstance().hMenuStats()->kit(); }
tvkit::menu* user() { return &TVUserMenuController::sharedInstance().hMenuUser()->kit(); }
tvkit::menu* tools() { return app_menu(basehooks.menus.tools); }
tvkit::menu* windows() { return app_menu(basehooks.menus.window); }
tvkit::menu* help() { return app_menu(basehooks.menus.help); }
tvkit::menu* log() { return app_menu(basehooks.menus.log); }
tvkit::menu* print() { return app_menu(basehooks.menus.print); }

// The window's own menus that stand in the bar by themselves.
constexpr const char* kOwnTitles[] = {"View", "Graph", "Object", "Play"};

}  // namespace

void add_edit_items(tvkit::menu& m) {
    m.add({"Undo", "undo:", 0, "z", true, false});
    m.add({"Redo", "redo:", 0, "shift+z", true, false});
    m.add_separator();
    m.add({"Cut", "cut:", 0, "x", true, false});
    m.add({"Copy", "copy:", 0, "c", true, false});
    m.add({"Paste", "paste:", 0, "v", true, false});
    m.add({"Clear", "delete:", 0, "", true, false});
    m.add_separator();
    m.add({"Select All", "selectAll:", 0, "a", true, false});
}

tvkit::menu& edit_menu() {
    static std::unique_ptr<tvkit::menu> m;
    if (m) return *m;
    m = std::make_unique<tvkit::menu>("Edit");
    add_edit_items(*m);
    m->validate = [](const tvkit::menu_item& it) { return tvkit::field_can_edit(it.selector); };
    m->perform = [](tvkit::menu_item& it) { tvkit::field_edit(it.selector); };
    return *m;
}

void add_menu_keys(tvkit::window& w) {
    std::vector<tvkit::menu*> menus;
    for (tvkit::menu* (*app)() : {file, edit, tools, windows, help, log, print})
        if (tvkit::menu* m = app()) menus.push_back(m);
    w.add_key_menus(menus);
}

void add_menu_bar(tvkit::window& w) {
    std::vector<tvkit::menu_bar_entry> bar = {entry(w, "File", file),         entry(w, "Edit", edit),
                                              entry(w, "Data", data),         entry(w, "Graphics", graphics),
                                              entry(w, "Statistics", statistics), entry(w, "User", user)};
    // The window's own menus of other titles, in the order it holds them.
    std::vector<tvkit::menu_bar_entry> own;
    for (tvkit::menu* m : w.menus())
        if (std::find(std::begin(kOwnTitles), std::end(kOwnTitles), m->title) != std::end(kOwnTitles))
            own.push_back(entry(w, m->title.c_str(), nullptr));
    // View follows Edit; the graph menus come after User.
    std::vector<tvkit::menu_bar_entry> after_user;
    for (tvkit::menu_bar_entry& e : own) {
        if (e.title == "View") bar.insert(bar.begin() + 2, std::move(e));
        else after_user.push_back(std::move(e));
    }
    for (tvkit::menu_bar_entry& e : after_user) bar.push_back(std::move(e));
    bar.push_back(entry(w, "Tools", tools));
    bar.push_back(entry(w, "Window", windows));
    bar.push_back(entry(w, "Help", help));
    w.set_menu_bar(std::move(bar));
    add_menu_keys(w);
}

}  // namespace talvo::gui
