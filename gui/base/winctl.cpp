// The window controller base, the list view base and the toolbar pictures
// (winctl.h).
#include "gui/base/winctl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/autoload.h"
#include "engine/core/base/prefs.h"
#include "gui/base/basehooks.h"
#include "gui/base/extensions.h"
#include "gui/kit/tvkit_frame.h"

namespace talvo::gui {

namespace {

// One buffer is shared by all controllers: the last initialize() to run decides what
// defaultCFixedFontName() returns.
char cFixedFontName[256] = "Monaco";

int trunc_int(double v) { return static_cast<int>(std::trunc(v)); }

bool intersects(const tvkit::rect& a, const tvkit::rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

}  // namespace

TVWindowController::TVWindowController(tvkit::window& w) : win_(w) {}

const char* TVWindowController::defaultCFixedFontName() { return cFixedFontName; }

// Asks the virtual defaultFixedFontName(), so a call made from this base's constructor would copy
// "Monaco" even when a subclass names another font.
void TVWindowController::initialize() const {
    std::strncpy(cFixedFontName, defaultFixedFontName(), sizeof cFixedFontName - 1);
    // strncpy writes no terminator when the name fills the 255 bytes it may copy, so the last byte
    // is set by hand.
    cFixedFontName[sizeof cFixedFontName - 1] = '\0';
}

void TVWindowController::erasePreferencesForWindowName(const char* name) {
    for (const char* key : {"x", "y", "width", "height", "visible"})
        talvo::prefsave(talvo::preffiles.prefH, name, key, nullptr);
}

tvkit::rect TVWindowController::windowWillUseStandardFrame(const tvkit::rect& D, const tvkit::rect* toolbar) {
    tvkit::rect r = D;
    if (toolbar == nullptr) return r;
    const tvkit::rect& T = *toolbar;
    const tvkit::rect S{D.x, D.y + D.h - 16, 64, 16};
    // y grows upward, so cutting h lowers the top edge and leaves the bottom in place. With D =
    // {0, 0, 1000, 800} and T = {0, 740, 600, 60} the strip starts at y 784 and meets T; h loses
    // max(800, 800) - min(740, 784) = 60, and the zoomed window ends at 740, just under the
    // toolbar.
    if (intersects(T, S)) r.h -= std::max(T.y + T.h, D.y + D.h) - std::min(T.y, D.y + D.h - 16);
    return r;
}

tvkit::rect TVWindowController::standardFrameClearOfToolbar(const tvkit::window& w, const tvkit::rect& screen) {
    tvkit::window* bar = basehooks.toolbar_window ? basehooks.toolbar_window() : nullptr;
    if (bar == nullptr || bar == &w || !bar->visible())
        return windowWillUseStandardFrame(screen, nullptr);
    const tvkit::rect T = bar->frame();
    return windowWillUseStandardFrame(screen, &T);
}

void keepZoomClearOfToolbar(tvkit::window& w) {
    // The closure keeps a plain pointer to the window that stores it, so the window must stay at
    // one address. The toolbar's frame is looked up at each zoom, not here.
    tvkit::window* self = &w;
    w.standard_frame = [self](const tvkit::rect& screen) {
        return TVWindowController::standardFrameClearOfToolbar(*self, screen);
    };
}

void TVWindowController::showWindow(bool show) {
    if (show) win_.make_key_and_order_front();
    else win_.order_out();
}

void TVWindowController::windowDidMove() { location_ = win_.frame(); }
void TVWindowController::windowDidResize() { location_ = win_.frame(); }

// The title becomes the preference section, so it must be set before this call and is copied
// before readPreferences() looks anything up. visibility_ is zeroed before that too, which leaves
// setupDefaults() free to make it -1.
void TVWindowController::setupWindow() {
    std::strncpy(win_name_, win_.title().c_str(), sizeof win_name_ - 1);
    win_name_[sizeof win_name_ - 1] = '\0';
    visibility_ = 0;
    readPreferences();
    // The controller follows the window's size (the layer reports moves
    // with its resizes).
    win_.on_resize = [this] { windowDidResize(); };
    keepZoomClearOfToolbar(win_);
    applyWindowSettings();
}

void TVWindowController::readPreferences() {
    setupDefaults();
    // A width of -1 after setupDefaults() means that this controller keeps no frame: nothing is
    // read, and hasPrefs_ at 0 makes savePreferences() write nothing.
    if (location_.w == -1) {
        hasPrefs_ = 0;
        return;
    }
    // This says that the section is in use, not that its keys were found: each default is passed
    // as the fallback for its key.
    hasPrefs_ = 1;
    location_.x = talvo::prefgetnint(win_name_, "x", trunc_int(location_.x));
    location_.y = talvo::prefgetnint(win_name_, "y", trunc_int(location_.y));
    location_.w = talvo::prefgetnint(win_name_, "width", trunc_int(location_.w));
    location_.h = talvo::prefgetnint(win_name_, "height", trunc_int(location_.h));
    if (visibility_ != -1) visibility_ = talvo::prefgetnint(win_name_, "visible", visibility_);
}

void TVWindowController::savePreferences() {
    if (!hasPrefs_) return;
    talvo::prefsavenint(win_name_, "x", trunc_int(location_.x));
    talvo::prefsavenint(win_name_, "y", trunc_int(location_.y));
    talvo::prefsavenint(win_name_, "width", trunc_int(location_.w));
    talvo::prefsavenint(win_name_, "height", trunc_int(location_.h));
    // The window's state at this moment is written; visibility_ itself keeps the value read at
    // set-up.
    if (visibility_ != -1) talvo::prefsavenint(win_name_, "visible", win_.visible() ? 1 : 0);
}

void TVWindowController::applyWindowSettings() {
    const bool was_visible = win_.visible();
    win_.order_out();
    // A frame read back from the preferences may lie off a smaller screen.
    if (location_.w != -1) setFrame(win_, tvkit::frame_on_screen(win_, location_));
    if (was_visible) win_.make_key_and_order_front();
}

void TVWindowController::setupDefaults() { location_ = {0, 0, -1, -1}; }

// --- the list view ------------------------------------------------------------------------
bool TVListView::selectedRowItemforColumnIdentifier(const std::string& identifier, std::string* value) const {
    const std::vector<long> sel = table_.selected_rows();
    // Only the first selected row counts. The range test catches a selection that does not fit
    // items_, and *value is left alone whenever the result is false.
    if (sel.empty() || sel.front() < 0 || sel.front() >= count()) return false;
    for (const auto& [k, v] : items_[static_cast<std::size_t>(sel.front())])
        if (k == identifier) {
            *value = v;
            return true;
        }
    return false;
}

void TVListView::reload() { table_.set_rows(items_); }

void TVListView::setItems(std::vector<tvkit::row_dictionary> items) {
    items_ = std::move(items);
    reload();
}

void TVListView::addRow(tvkit::row_dictionary row) {
    items_.push_back(std::move(row));
    reload();
}

void TVListView::removeRow(long index) {
    if (index < 0 || index >= count()) return;
    items_.erase(items_.begin() + index);
    reload();
}

void TVListView::removeRowsInRange(long location, long length) {
    if (location < 0 || length <= 0 || location >= count()) return;
    // With 5 rows, location 3 and length 10, end is min(5, 13) = 5, so rows 3 and 4 go.
    const long end = std::min(count(), location + length);
    items_.erase(items_.begin() + location, items_.begin() + end);
    reload();
}

// --- toolbar pictures -------------------------------------------------------------------------
std::string getImageFromName(const std::string& name) {
    char path[talvo::kAdoPathBuf];
    for (const char* ext : {"pngb", "png"})
        if (talvo::srchado(name.c_str(), ext, 1, path, sizeof path)) return path;
    return {};
}

}  // namespace talvo::gui
