// The Data Editor's window and grid: the grid's state record (layout,
// cursor, selection, subset index), the grid view that formats a cell only
// when it draws it, the cell entry and its keys, the scrollers, the seven
// buttons and their actions, copy and paste, and the window controller that
// runs the editor's own event loop while `edit` or `browse` waits.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/dataeditor/edit_ops.h"

namespace tvkit {
class window;
class control;
class scroller;
class timer;
class canvas_view;
class canvas;
class menu;
class script_runner;
}  // namespace tvkit

namespace talvo::gui::dataeditor {

struct propsdf;
inline constexpr int kMaxEdges = 102;  // the stub's edge and up to 101 columns

// The grid's state.
struct editviewdf {
    double lineh = 0, charw = 0, ascent = 0;
    int topmargin = 0, innermargin = 3, visrows = 0, headerh = 0, rowh = 0;
    int edges[kMaxEdges] = {};
    int tobs = 1, lvar = 1, ptobs = 1, plvar = 1;
    int viscols = 0, texttop = 0;
    int scroll_tobs = 0, scroll_rows = 0;
    int cx = 1, cy = 1, pcx = -1, pcy = -1;  // cursor (screen column, row), previous
    // selection (displayed rows and columns)
    int anchor_row = 0, anchor_col = 0, cur_row = 0, cur_col = 0;
    int sel_top = 0, sel_left = 0, sel_bottom = 0, sel_right = 0;
    bool autoscroll = false;
    std::vector<unsigned char> widths;  // per displayed column, characters
    bool editable = false, subset = false, restore_ok = false, changed = false, labels = true, allshown = true;
    vlholddf held;
    std::int32_t rowcount = 0;
    std::int32_t idxvar = 0, markvar = 0;
    std::string idxname, markname;
};

// Drawing and the entry field's preferences (the "Data Editor" section).
struct editprefsdf {
    std::string fontname = "Monaco";
    double fontsize = 12;
    bool autoPreserve = true, includeVarName = true, copyValueLabels = true, always_show_varprop = false;
    int colstr[3] = {255, 0, 0}, collab[3] = {0, 0, 255};
};
extern editprefsdf editprefs;

class TVEditView {
public:
    TVEditView();
    ~TVEditView();
    TVEditView(const TVEditView&) = delete;
    TVEditView& operator=(const TVEditView&) = delete;

    // The set-up of the grid; 0, or the code of the subset set-up (the
    // window is then not shown).
    int setProjEditable(bool editable, bool dolabel);
    tvkit::window& window() { return *win_; }
    editviewdf& pr() { return pr_; }

    // Layout and drawing.
    void resetFont();
    void upproj(int mode);
    void upwidths();
    int fmtlenWithVarnum(std::int32_t v) const;
    int lvarAofcolR(int col, int lvarA) const;
    std::string getvarnameR(int col) const;  // screen column
    std::int32_t obsof(std::int32_t row) const;   // displayed row
    std::int32_t obs_of_screen_row(int r) const { return pr_.subset ? obsof(pr_.tobs + r - 1) : pr_.tobs + r - 1; }
    int column_of_screen(int c) const { return pr_.lvar + c - 1; }
    void post_edit(int flags);
    void redraw();
    // The text of a cell as drawn (counted as fetched unless asked not to).
    std::string cell_text(int dispcol, std::int32_t obs, bool count = true);
    // The cell's contents for editing.
    std::string getvarcontentsR(int c, int r) const;

    // Cursor, selection, scrolling, entry.
    bool mapPoint(double x, double y);
    void mouse_down(double x, double y, int button, int clicks);
    void mouse_dragged(double x, double y);
    void mouse_up();
    void scroll_wheel(double dx, double dy);
    void fixup(int mode);
    void adjustScrollers();
    void key(int code, bool shift, bool control, const std::string& text);
    void loadec();
    void btnupdate();
    int selected() const { return edit_selected_; }
    void clear_selection();

    // Actions (buttons 1 to 7, the menu).
    void preserve();
    void restore();
    void sort();
    void left();
    void right();
    void hide();
    void del();
    void copy();
    bool paste_wrk();
    void properties();
    tvkit::menu* menu_for(double x, double y);
    // The variable-properties panel and the value labels.
    void showProperties(bool show);
    void placePanel();
    void populateProperties();
    void applyProperties();
    void labelNameSelected(const std::string& name);
    void defineProperties();
    void dropProperties();
    void popup_label_values();
    void popup_label_names();

    // Closing: true when the window may close now.
    bool should_close();
    void teardown();

    // The test hooks.
    bool script_cell(const std::vector<std::string>& w);
    bool dump_grid(const std::string& file);
    long fetched = 0;
    std::string entry_text() const;
    bool script_entry(const std::vector<std::string>& w);
    bool dump_entry(const std::string& file);
    bool set_up_done() const { return setup_done_; }

private:
    void build_window();
    void layout();
    void draw();
    int setindex();
    void remakectr();
    void extendctr();
    void refindctr();
    void killctr();
    void commit_entry();
    void move_right(bool wrap);
    void move_current(bool to_first);
    // The cursor kept on the screen, the scrollers, entry, buttons and grid
    // brought up to date.
    void relayout();
    void paint_screen();
    int rjpxl(int len, int field) const;

    editviewdf pr_;
    int edit_selected_ = 0;
    bool setup_done_ = false;
    std::unique_ptr<tvkit::window> win_;
    std::unique_ptr<tvkit::canvas_view> grid_;
    std::unique_ptr<tvkit::control> entry_, label_;
    std::vector<std::unique_ptr<tvkit::control>> buttons_;
    std::unique_ptr<tvkit::scroller> hscroll_, vscroll_;
    std::unique_ptr<tvkit::menu> context_, varmenu_, viewmenu_;
    std::unique_ptr<propsdf> props_;
    // The auto-scroll of a drag past the grid's edge: every 0.1 s while the
    // button is held, the drag is replayed at its last point.
    std::unique_ptr<tvkit::timer> autoScrollTimer_;
    bool held_ = false;
    double last_x_ = 0, last_y_ = 0;
    std::string typed_;  // the entry field's text being typed
    std::int32_t obs_count_at_open_ = 0;
    int top_ = 0;  // the grid's top in the window (below the controls)
    // The texts of the cells on the screen as last formatted, and what they
    // were formatted for (a redraw asked for, the size).
    std::vector<std::string> cache_;
    std::string cache_key_;
    unsigned long gen_ = 0;
    // The entry's caret and the other end of its selection (byte offsets
    // into typed_); a freshly loaded cell has all its text selected.
    std::size_t caret_ = 0, anchor_ = 0;
    void replace_selection(const std::string& s);
    void show_entry();
    void entry_mouse(int phase, int offset, int clicks);
    double menu_x_ = 0, menu_y_ = 0;  // the context menu's point (grid)
    std::unique_ptr<tvkit::timer> popup_timer_;
    bool pasting_ = false;         // a paste runs: cells are followed cheaply
    std::int32_t indexed_ = 0;     // observations the subset index has looked at  // the entry holds the cell's contents: typing replaces them
};

// The editor's window controller: one at a time.
class TVEditWindowController {
public:
    static TVEditWindowController* sharedInstance();
    TVEditWindowController(bool editable, bool dolabel, int* rc);
    ~TVEditWindowController();
    void run();
    void close_now() { endRunLoop_ = true; }
    TVEditView& view() { return *view_; }

private:
    std::unique_ptr<TVEditView> view_;
    bool endRunLoop_ = false;
};

// A cell's contents for editing: a string as stored, a number under
// %15.0g (double, long) or %9.0g; empty past the data.
std::string getvarcontents(std::int32_t v, std::int32_t obs);

// Closes the delete sheet, if one is up.
void close_delete_sheet();

int stedit(int editable);
int stedit_u(int editable, int dolabel);
void show_edit();
// Binds edit and browse and adds the editor's script steps.
void install_data_editor(tvkit::script_runner* script);

}  // namespace talvo::gui::dataeditor
