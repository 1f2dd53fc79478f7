// The Help menu: help pages, the search and command dialogs, the news and
// the update page in the front Viewer (or a new one), the maker's web pages
// in the browser and the About panel, always enabled.
#include <memory>

#include "gui/base/appdelegate.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui {

tvkit::menu& help_menu() {
    static std::unique_ptr<tvkit::menu> m;
    if (m) return *m;
    m = std::make_unique<tvkit::menu>("Help");
    m->add({"Contents", "handleHelpMenu:", 1002, "", true, false});
    m->add({"Advice", "handleHelpMenu:", 1001, "", true, false});
    m->add({"Search...", "handleHelpMenu:", 1003, "", true, false});
    m->add({"Talvo Command...", "handleHelpMenu:", 1004, "", true, false});
    m->add({"Graph Editor", "handleHelpMenu:", 1005, "", true, false});
    m->add_separator();
    m->add({"What's New?", "handleHelpMenu:", 1006, "", true, false});
    m->add({"News", "handleHelpMenu:", 1007, "", true, false});
    m->add({"Official Updates", "handleHelpMenu:", 1008, "", true, false});
    m->add({"User-written Programs", "handleHelpMenu:", 1009, "", true, false});
    m->add_separator();
    m->add({"Example Datasets", "handleHelpMenu:", 1000, "", true, false});
    m->add({"New Viewer", "handleHelpMenu:", 5, "", true, false});
    m->add({"View File...", "handleViewerItem:", 0, "", true, false});
    m->add_separator();
    m->add({"Talvo Website", "handleURL:", 1, "", true, false});
    m->add({"Talvo Support", "handleURL:", 2, "", true, false});
    m->add({"Frequently Asked Questions", "handleURL:", 3, "", true, false});
    m->add_separator();
    m->add({"About Talvo", "aboutTalvo:", 0, "", true, false});
    m->validate = [](const tvkit::menu_item&) { return true; };
    m->perform = [](tvkit::menu_item& it) {
        if (it.selector == "handleHelpMenu:") textwin::HandleHelpMenu(it.tag);
        else if (it.selector == "handleViewerItem:") textwin::HandleViewerItem();
        else if (it.selector == "handleURL:") handleURL(it.tag);
        else if (it.selector == "aboutTalvo:") aboutTalvo();
    };
    return *m;
}

}  // namespace talvo::gui
