// The records the windows share with the application, defined below both:
// the GUI preferences and their parts, the File and Window menus' records,
// the window settings of `set`, the Preferences window's panes, the
// routines the base reaches above itself (basehooks), and the toolbar's
// command buttons, which have nothing to set.
#include "gui/base/records.h"
#include "gui/base/basehooks.h"
#include "gui/base/menu_delegates.h"

namespace talvo::gui {

basehooksdf basehooks;
guiprefsdf gPrefs;
storeprefsdf storeprefs;
fileprefsdf fileprefs;
printmenudf printmenu;
windowmenudf windowmenu;
guisetdf guiset;
prefswinhooksdf prefswinhooks;

namespace {

std::vector<prefclientdf>& clients() {
    static std::vector<prefclientdf> c;
    return c;
}

}  // namespace

void add_preference_client(prefclientdf client) { clients().push_back(std::move(client)); }
const std::vector<prefclientdf>& preference_clients() { return clients(); }

// Called around a command's run; empty on purpose: the toolbar's buttons
// follow the engine's busy state through their own validation each time
// they are drawn, so there is nothing to switch here.
void disablecmdbtns() {}
void enablecmdbtns() {}

}  // namespace talvo::gui
