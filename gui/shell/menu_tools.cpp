// The Tools menu's Break and More items in their least forms.
#include "gui/shell/menu_tools.h"

#include "engine/core/base/breakflags.h"
#include "engine/core/startup.h"
#include "gui/kit/tvkit.h"
#include "gui/shell/appdelegate.h"

namespace talvo_gui {

moredf morestate;

void handleBreak() {
    if (talvo::startup.batchmode != 0) appstate.batchmodecanceled = 1;
    auto& f = talvo::breakflags;
    f.altstopflag.store(f.altstopflag_val.load(std::memory_order_relaxed), std::memory_order_relaxed);
    f.stopflag.store(static_cast<std::uint32_t>(f.stopflag_val.load(std::memory_order_relaxed)),
                     std::memory_order_relaxed);
}

void handleMore() {
    if (morestate.at_more && morestate.at_more() && morestate.more_action) morestate.more_action();
}

tvkit::menu& tools_menu() {
    if (morestate.menu) return *morestate.menu;
    morestate.menu = std::make_unique<tvkit::menu>("Tools");
    tvkit::menu* m = morestate.menu.get();
    m->add({"Break", "handleBreak:", 0, ".", true, false});
    m->add({"More", "handleMore:", 0, "", true, false});
    m->validate = [](const tvkit::menu_item& it) {
        if (it.selector == "handleMore:") return morestate.at_more != nullptr && morestate.at_more();
        return true;
    };
    m->perform = [](tvkit::menu_item& it) {
        if (it.selector == "handleBreak:") handleBreak();
        else if (it.selector == "handleMore:") handleMore();
    };
    return *m;
}

}  // namespace talvo_gui
