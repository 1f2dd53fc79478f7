// The Graph Editor's contextual toolbar: the strip of controls for the
// selected object above the graph (colours, sizes, patterns, symbols, plot
// type, entries for scale, title and the like). Each rebuild places the
// controls of the object's kind, fills them from the object's styles in the
// class system and connects them to callbacks that type _gm_dlg_edits
// commands for the editor's programs; nothing here changes the graph.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/gdl.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::graphwin {

// What a control does when it changes.
enum class tbtcb { none, style_combo, text_entry, plot_type, orientation, sort, rotate, axis_text, axis_rule,
                   dot_type, dot_color, show_grid, cell_menu };

struct tbtcontroldf {
    int tag = 0;
    bool combo = false, entry = false, button = false, checkbox = false;
    tbtcb cb = tbtcb::none;
    bool connected = false;  // filled and connected
    bool enabled = true;
    // The property store of the control (its "%d.%s" keys).
    std::string objname, list, format, keyformat, objnameformat, axistype, title, path, rest;
    int arguments = 0, value = -1, depth = 0, min = 0, max = 0, typedex = 0;
    bool numonly = false, hasminmax = false, direct = false;
    std::vector<std::string> items;  // combos and cell menus
    int selected = -1;
    std::string text;  // entries: the text in the field; checkboxes: "0"/"1"
    std::string tip;
    std::unique_ptr<tvkit::control> view;
};

class TVGraphTBTToolbar {
public:
    TVGraphTBTToolbar(tvkit::window& w, ginfodf* gi);
    ~TVGraphTBTToolbar();
    TVGraphTBTToolbar(const TVGraphTBTToolbar&) = delete;
    TVGraphTBTToolbar& operator=(const TVGraphTBTToolbar&) = delete;
    // Rebuilds the strip for the record's toolbar object (populate_cst).
    void populate();
    const std::string& viewName() const { return view_; }
    std::vector<tbtcontroldf>& controls() { return controls_; }
    tbtcontroldf* control(int tag);
    // The user's acts: an item chosen in a combo (by index), a text typed
    // into an entry and Return, Escape in an entry, a button or check box
    // clicked, a cell-menu item chosen (by title).
    void choose(int tag, int index);
    void enter(int tag, const std::string& text);
    void cancel(int tag);
    void click(int tag);
    bool chooseCell(int tag, const std::string& title);
    // "tag TAB value TAB items" lines (items joined by "|").
    std::string dump() const;
    static double toolbarHeight() { return 28; }

private:
    tbtcontroldf& add(int tag);
    void place();
    ginfodf* gi_;
    tvkit::window& window_;
    std::string view_ = "tbtNone";
    std::vector<tbtcontroldf> controls_;
};

// The command a combo sends, the properties dialog of the toolbar object,
// and the text of the object's current style index (tests).
void gr_properties_cb(ginfodf* gi);
// The path of a style format: after " style(", up to the first "%", the
// parentheses turned into dots ("area.shadestyle.color"); the rest of the
// format from the next " style(" in *rest. "" when there is none.
std::string parse_styleformat(const std::string& format, std::string* rest);
// The class key of the object's style index on a path.
std::string get_style_key(const ginfodf* gi, const std::string& object, const std::string& path, bool direct);

// The rebuild hook of the bridge.
void handle_geditoolbar(ginfodf* gi);

}  // namespace talvo::gui::graphwin
