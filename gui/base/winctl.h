// The base of every long-lived window's controller: the window's title
// names its section of the preference file, its frame and visibility are
// read from there at set-up and written back when preferences are saved,
// and its zoom frame never slides under the main toolbar window. Also the
// base list view of the one-table lists and the search for toolbar images
// along the ado path.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

class TVWindowController {
public:
    // The controller of a window (owned elsewhere) whose principal view may
    // be given. Call setupWindow once the object is complete.
    explicit TVWindowController(tvkit::window& w);
    virtual ~TVWindowController() = default;
    TVWindowController(const TVWindowController&) = delete;
    TVWindowController& operator=(const TVWindowController&) = delete;

    // The default fixed-pitch font of the text windows; a subclass may
    // replace either.
    virtual const char* defaultFixedFontName() const { return "Monaco"; }
    virtual float defaultFontSize() const { return 12; }
    // The fixed font's name (copied by initialize).
    static const char* defaultCFixedFontName();
    // Copies the controller's defaultFixedFontName into that buffer.
    void initialize() const;
    // Empties "x", "y", "width", "height" and "visible" of a section.
    static void erasePreferencesForWindowName(const char* name);
    // The zoom frame: the default frame D less what of it the toolbar
    // window's frame takes when that meets the 64 x 16 strip at D's top-left
    // corner (toolbar null: no toolbar window).
    static tvkit::rect windowWillUseStandardFrame(const tvkit::rect& D, const tvkit::rect* toolbar);
    // That frame for window w on a screen, the main toolbar window as it is
    // now (none when hidden, or when w is the toolbar window).
    static tvkit::rect standardFrameClearOfToolbar(const tvkit::window& w, const tvkit::rect& screen);

    int visibility() const { return visibility_; }
    void showWindow(bool show);
    void windowDidMove();
    void windowDidResize();
    void setupWindow();
    virtual void savePreferences();
    virtual void readPreferences();
    void applyWindowSettings();
    // The base keeps no frame: location (0, 0, -1, -1).
    virtual void setupDefaults();

    tvkit::window& window() { return win_; }
    bool hasPrefs() const { return hasPrefs_ != 0; }
    const tvkit::rect& location() const { return location_; }
    const char* win_name() const { return win_name_; }

protected:
    tvkit::window& win_;
    unsigned char hasPrefs_ = 0;
    tvkit::rect location_{0, 0, -1, -1};
    int visibility_ = 0;  // -1: not saved
    char win_name_[256] = {};
};

// The zoom of the window (performZoom:, a maximise) keeps clear of the
// main toolbar window as windowWillUseStandardFrame does; every window
// controller base sets it up.
void keepZoomClearOfToolbar(tvkit::window& w);

// The table of a one-table list: rows are dictionaries keyed by column
// identifier.

class TVListView {
public:
    explicit TVListView(tvkit::table& t) : table_(t) {}
    long count() const { return static_cast<long>(items_.size()); }
    // The value of a column in the selected row; false when no row is
    // selected or the row lacks the key.
    bool selectedRowItemforColumnIdentifier(const std::string& identifier, std::string* value) const;
    void setItems(std::vector<tvkit::row_dictionary> items);
    void addRow(tvkit::row_dictionary row);
    void removeRow(long index);
    void removeRowsInRange(long location, long length);
    const std::vector<tvkit::row_dictionary>& items() const { return items_; }

private:
    void reload();
    tvkit::table& table_;
    std::vector<tvkit::row_dictionary> items_;
};

// The path of a toolbar picture along the ado path: the first "<name>.pngb",
// else the first "<name>.png"; empty when neither exists.
std::string getImageFromName(const std::string& name);

}  // namespace talvo::gui
