// The list windows' shared controller and keys.
#include "gui/textwin/listwin.h"

#include <utility>

#include "engine/core/base/prefs.h"

namespace talvo::gui::textwin {

// Keeps a list window's frame, visibility, keyboard setting and column widths between the
// preferences and the live window, and sorts the keys such a window receives. The spec supplies
// the titles, keys and table, so one controller serves several windows.
TVListWindowController::TVListWindowController(tvkit::window& w, list_window_spec spec)
    : TVWindowController(w), spec_(std::move(spec)) {}

void TVListWindowController::setupDefaults() {
    const tvkit::rect screen = gui::menubarScreen();
    // Review and Variables where a first start lays them out.
    if (!gui::first_start_frame(spec_.title, &location_)) location_ = gui::flipRect(spec_.frame, &screen);
    visibility_ = 1;
    *spec_.keyboard = 1;
}

void TVListWindowController::readPreferences() {
    TVWindowController::readPreferences();
    *spec_.keyboard = prefgetnint(win_name_, spec_.keyboard_key.c_str(), *spec_.keyboard) != 0;
    // Does nothing while the table is not made; make_list_window calls it again once the view
    // exists.
    setupColumnWidths();
}

void TVListWindowController::savePreferences() {
    TVWindowController::savePreferences();
    prefsavenint(win_name_, spec_.keyboard_key.c_str(), *spec_.keyboard ? 1 : 0);
    if (tvkit::table* t = spec_.table())
        for (const tvkit::table_column& c : t->columns())
            for (const list_column_width& w : spec_.widths)
                if (c.identifier == w.identifier) prefsavenint(win_name_, w.key.c_str(), int(c.width));
}

void TVListWindowController::setupColumnWidths() {
    if (tvkit::table* t = spec_.table())
        for (const list_column_width& w : spec_.widths)
            t->set_column_width(w.identifier, prefgetnint(win_name_, w.key.c_str(), w.width));
}

// A pending 1 is reported once and turned to 0, so a second call gives false; -1 is left as it is.
bool TVListWindowController::takeVisibility() {
    const bool shown = visibility_ == 1;
    if (visibility_ != -1) visibility_ = 0;
    return shown;
}

list_key list_window_key(const tvkit::key_event& k, bool selected, const std::function<void(bool enter)>& type) {
    switch (k.code) {
    // Left to the table whether or not rows are selected.
    case 30: case 31: case 1: case 4: case 11: case 12: return list_key::table;
    default: break;
    }
    if (selected && (k.code == 13 || k.code == 3)) {
        type(true);
        return list_key::typed;
    }
    // Code 0 means the space is recognised by its text alone, and it types the rows without
    // submitting them.
    if (selected && k.code == 0 && k.text == " ") {
        type(false);
        return list_key::typed;
    }
    return list_key::other;
}

}  // namespace talvo::gui::textwin
