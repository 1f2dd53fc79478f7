// The Viewer-window menu (the Window menu's Viewer submenu): New Viewer and
// View File..., one item per open Viewer titled as its window, in the order
// they were made, then a separator and Close All Viewers.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_menus.h"
#include "gui/textwin/viewer.h"
#include "gui/textwin/viewerwin.h"

namespace talvo::gui::textwin {

namespace {

constexpr std::size_t kFixedItems = 3;

// The menu and the tag of each Viewer's item (the record keeps a pointer
// to its entry in `menuitem`).
struct viewermenudf {
    std::unique_ptr<tvkit::menu> menu;
    std::map<wininfodf*, int> tags;
    int next_tag = 1;
};
viewermenudf& vmenu() {
    static viewermenudf m;
    return m;
}

wininfodf* viewer_of_tag(int tag) {
    for (const auto& [wi, t] : vmenu().tags)
        if (t == tag) return wi;
    return nullptr;
}

tvkit::menu_item* item_of(wininfodf* wi) {
    const auto it = vmenu().tags.find(wi);
    if (it == vmenu().tags.end()) return nullptr;
    for (tvkit::menu_item& m : vmenu().menu->items)
        if (m.selector == "windowAction:" && m.tag == it->second) return &m;
    return nullptr;
}

}  // namespace

tvkit::menu& viewerWindowMenu() {
    viewermenudf& v = vmenu();
    if (v.menu) return *v.menu;
    v.menu = std::make_unique<tvkit::menu>("Viewer");
    tvkit::menu& m = *v.menu;
    m.add({"New Viewer", "handleHelpMenu:", 5, "6", true, false});
    m.add({"View File...", "handleViewerItem:", 0, "", true, false});
    m.add({"Close All Viewers", "closeAllViewersAction:", 0, "", true, false});
    m.validate = [](const tvkit::menu_item& it) { return it.selector != "closeAllViewersAction:" || topwi() != nullptr; };
    m.perform = [](tvkit::menu_item& it) {
        if (it.selector == "handleHelpMenu:") {
            HandleHelpMenu(it.tag);
        } else if (it.selector == "handleViewerItem:") {
            HandleViewerItem();
        } else if (it.selector == "closeAllViewersAction:") {
            wi_closeviewer("");
        } else if (it.selector == "windowAction:") {
            if (wininfodf* wi = viewer_of_tag(it.tag); wi && wi->controller) wi->controller->window().make_key_and_order_front();
        }
    };
    return m;
}

void view_addmenu(wininfodf* wi, const std::string& title) {
    if (!wi) return;
    tvkit::menu& m = viewerWindowMenu();
    if (tvkit::menu_item* it = item_of(wi)) {
        it->title = title;
        return;
    }
    if (m.items.size() == kFixedItems) m.items.insert(m.items.begin() + 2, tvkit::menu_item{"-", "", 0, "", false, false});
    const int tag = vmenu().next_tag++;
    m.items.insert(m.items.end() - 2, tvkit::menu_item{title, "windowAction:", tag, "", true, false});
    wi->menuitem = &vmenu().tags.emplace(wi, tag).first->second;
}

void view_delmenu(wininfodf* wi) {
    if (!wi || !wi->menuitem) return;
    tvkit::menu& m = viewerWindowMenu();
    const int tag = vmenu().tags[wi];
    std::erase_if(m.items, [tag](const tvkit::menu_item& it) { return it.selector == "windowAction:" && it.tag == tag; });
    vmenu().tags.erase(wi);
    wi->menuitem = nullptr;
    if (m.items.size() == kFixedItems + 1) m.items.erase(m.items.begin() + 2);
}

std::vector<std::string> viewer_menu_titles() {
    std::vector<std::string> titles;
    for (const tvkit::menu_item& it : viewerWindowMenu().items)
        if (it.selector == "windowAction:") titles.push_back(it.title);
    return titles;
}

}  // namespace talvo::gui::textwin
