// The Tools menu's Break and More items in their least forms, and the
// Graph Editor's tool items.
#include "gui/shell/menu_tools.h"

#include "engine/core/base/breakflags.h"
#include "engine/core/startup.h"
#include "gui/base/appdelegate.h"
#include "gui/graphwin/getools.h"
#include "gui/kit/tvkit_menus.h"

namespace talvo::gui {

moredf morestate;

// In a batch run the cancel mark is set before the engine's flags. The values raised come from the
// companion _val fields, not from constants here. Relaxed order makes each store atomic but
// promises no order between the two flags or with other data.
void handleBreak() {
    if (talvo::startup.batchmode != 0) appstate.batchmodecanceled = 1;
    auto& f = talvo::breakflags;
    f.altstopflag.store(f.altstopflag_val.load(std::memory_order_relaxed), std::memory_order_relaxed);
    f.stopflag.store(static_cast<std::uint32_t>(f.stopflag_val.load(std::memory_order_relaxed)),
                     std::memory_order_relaxed);
}

// The tests run left to right, so a null at_more is never called and outside --more-- nothing
// happens.
void handleMore() {
    if (morestate.at_more && morestate.at_more() && morestate.more_action) morestate.more_action();
}

tvkit::menu& tools_menu() {
    // The menu lives in morestate, not in a static of this function, so that it can be dropped
    // before the application ends. A call after that would build it again.
    if (morestate.menu) return *morestate.menu;
    morestate.menu = std::make_unique<tvkit::menu>("Tools");
    tvkit::menu* m = morestate.menu.get();
    m->add({"Break", "handleBreak:", 0, ".", true, false});
    m->add({"More", "handleMore:", 0, "", true, false});
    // The Graph Editor's tools; the tag is the editor mode.
    m->add_separator();
    m->add({"Pointer", "geMenuItemAction:", 1, "", true, false});
    m->add({"Add Text", "geMenuItemAction:", 4, "", true, false});
    m->add({"Add Line", "geMenuItemAction:", 3, "", true, false});
    m->add({"Add Marker", "geMenuItemAction:", 5, "", true, false});
    m->add({"Grid Edit", "geMenuItemAction:", 2, "", true, false});
    m->validate = [](const tvkit::menu_item& it) {
        if (it.selector == "handleMore:") return morestate.at_more != nullptr && morestate.at_more();
        if (it.selector == "geMenuItemAction:") return graphwin::ge_tool_item_valid(it.tag);
        return true;
    };
    // For the tool items the tag decides what is done, not the place in the menu, so they can be
    // reordered freely.
    m->perform = [](tvkit::menu_item& it) {
        if (it.selector == "handleBreak:") handleBreak();
        else if (it.selector == "handleMore:") handleMore();
        else if (it.selector == "geMenuItemAction:") graphwin::ge_tool_item_action(it.tag);
    };
    // setSelectedGEMenuItemWithTag: the mark of the tool in use (tag 0: none).
    graphwin::getoolhooks().setSelectedGEMenuItemWithTag = [m](int tag) {
        // Tag 3 checks Add Line and clears the other four tools. Break and More have another
        // selector and keep their marks. The hook holds a plain pointer, good only while morestate
        // owns the menu.
        for (tvkit::menu_item& it : m->items)
            if (it.selector == "geMenuItemAction:") it.checked = it.tag == tag;
    };
    return *m;
}

}  // namespace talvo::gui
