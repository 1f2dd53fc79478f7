// The Data Editor's grid: its layout (font metrics, column widths, visible
// rows and columns), the subset index of an if/in, the drawing that formats
// a cell only when it shows it, the cursor, selection and scrolling, and
// the cell entry's keys.
#include "gui/dataeditor/editview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/base/vallab.h"
#include "engine/data/compress.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "gui/base/menubar.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_text.h"
#include "gui/kit/tvkit_views.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dataeditor {

// One object for the program, not one for each window: a font size changed from one editor's menu
// is the size another editor measures with next.
editprefsdf editprefs;

namespace {

constexpr int kScrollerW = 16;
// build_window copies this to top_, the height by which the mouse handlers shift y to reach the
// grid's own coordinates.
constexpr int kControlsH = 62;  // the buttons' row and the entry's row
constexpr tvkit::rgb kWhite{255, 255, 255};
constexpr tvkit::rgb kText{0, 0, 0};
constexpr tvkit::rgb kSelected{181, 213, 255};

tvkit::rgb grey(double level) {
    const int v = static_cast<int>(std::lround(level * 255));
    return {v, v, v};
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// A string under a string format of width w: cut to n characters, the last
// three full stops, when it is longer than w; padded by the justification.
std::string string_cell(const std::string& s, const char* fmt) {
    fmtdescdf d{};
    // If chkfmt refuses the format, these stand: width 9, right-justified.
    int w = 9, just = 1;
    if (chkfmt(fmt, 2, &d) == 0) {
        w = d.width;
        just = d.just;
    }
    if (static_cast<int>(s.size()) > w) {
        // The cut text may be wider than w so that some of it stays readable: width 10 keeps 7
        // characters and three stops, width 6 keeps 5, and width 2 keeps 2.
        const int n = w >= 8 ? w : w >= 5 ? 8 : w + 3;
        return s.substr(0, static_cast<std::size_t>(n - 3)) + "...";
    }
    // s is no longer than w here, so the unsigned subtraction can't wrap round. When centring, an
    // odd blank goes to the right: 3 blanks split into 1 and 2.
    const std::string pad(static_cast<std::size_t>(w) - s.size(), ' ');
    return just < 0 ? s + pad : just == 0 ? pad.substr(0, pad.size() / 2) + s + pad.substr(pad.size() / 2) : pad + s;
}

}  // namespace

// --- set-up ------------------------------------------------------------------------


void TVEditView::build_window() {
    const tvkit::rect screen = tvkit::application::shared().screen_frame();
    const tvkit::rect r{screen.x + (screen.w - 600) / 2, screen.y + (screen.h - 400) / 2, 600, 400};
    win_ = std::make_unique<tvkit::window>("Data Editor", r);
    win_->set_name("editor");
    tvkit::window& w = *win_;
    // The grid first: the controls lie above it.
    grid_ = std::make_unique<tvkit::canvas_view>(w);
    grid_->on_paint = [this](tvkit::rect) { paint_screen(); };
    grid_->on_resize = [this] {
        upproj(2);
        adjustScrollers();
    };
    grid_->on_key = [this](const tvkit::key_event& k) { key(k.code, k.shift, k.command, k.text); };
    static const char* const titles[] = {"Preserve", "Restore", "Sort", "<<", ">>", "Hide", "Delete"};
    for (int t = 1; t <= 7; ++t) {
        auto b = std::make_unique<tvkit::control>(w, tvkit::control_kind::button,
                                                  tvkit::rect{4.0 + (t - 1) * 78, 4, 74, 24}, titles[t - 1]);
        b->tag = t;
        // t is captured by value because the button outlives the loop. The focus goes back to the
        // grid, since keys are handled there and not by the buttons.
        b->action = [this, t](tvkit::control&) {
            switch (t) {
            case 1: preserve(); break;
            case 2: restore(); break;
            case 3: sort(); break;
            case 4: left(); break;
            case 5: right(); break;
            case 6: hide(); break;
            default: del(); break;
            }
            grid_->focus();
        };
        buttons_.push_back(std::move(b));
    }
    label_ = std::make_unique<tvkit::control>(w, tvkit::control_kind::label, tvkit::rect{4, 34, 160, 24}, "");
    label_->identifier = "label";
    // The entry shows what is typed; the keys come through the grid.
    entry_ = std::make_unique<tvkit::control>(w, tvkit::control_kind::label, tvkit::rect{168, 34, 420, 24}, "");
    entry_->identifier = "entry";
    entry_->on_text_mouse = [this](int phase, int offset, int clicks) { entry_mouse(phase, offset, clicks); };
    entry_->set_caret(-1, -1);  // drawn as the field it stands for
    tvkit::keys_through(*entry_, *grid_);
    top_ = kControlsH;
    hscroll_ = std::make_unique<tvkit::scroller>(w, tvkit::rect{0, 400.0 - kScrollerW, 600.0 - kScrollerW, kScrollerW}, false);
    vscroll_ = std::make_unique<tvkit::scroller>(w, tvkit::rect{600.0 - kScrollerW, double(top_), kScrollerW, 400.0 - top_ - kScrollerW}, true);
    hscroll_->action = [this](tvkit::scroller& s) {
        const int lnvar = vlist.lnvar;
        switch (s.hit_part()) {
        // Steps left while the present leftmost column would still fit whole at the right:
        // lvarAofcolR returns its own start when nothing has to scroll. The min makes the page
        // move at least one column, even past one too wide to share the window; fixup then keeps
        // it at 1 or above.
        case tvkit::scroller_part::decrement_page: {
            const int target = pr_.lvar;
            int l = pr_.lvar;
            while (l > 1 && lvarAofcolR(target, l - 1) == l - 1) --l;
            pr_.lvar = std::min(l, pr_.lvar - 1);
            break;
        }
        case tvkit::scroller_part::knob: {
            // The inverse of the knob's place set in adjustScrollers: with 11 columns, position
            // 0.5 gives 10 * 0.5 + 1 = 6.
            const int l = static_cast<int>((lnvar - 1) * s.position()) + 1;
            if (l == pr_.lvar) return;
            pr_.lvar = l;
            break;
        }
        // Two columns of the old page stay in view, but a page of one or two columns moves by one.
        case tvkit::scroller_part::increment_page: pr_.lvar += pr_.viscols < 3 ? 1 : pr_.viscols - 2; break;
        case tvkit::scroller_part::decrement_line: --pr_.lvar; break;
        case tvkit::scroller_part::increment_line: ++pr_.lvar; break;
        default: return;
        }
        fixup(2);
        upproj(2);
        redraw();
        adjustScrollers();
    };
    vscroll_->action = [this](tvkit::scroller& s) {
        switch (s.hit_part()) {
        case tvkit::scroller_part::decrement_page: pr_.tobs = std::max(1, pr_.tobs - (pr_.visrows - 2)); break;
        case tvkit::scroller_part::knob: {
            const int t = static_cast<int>((pr_.rowcount - 1) * s.position()) + 1;
            if (t == pr_.tobs) return;
            pr_.tobs = t;
            break;
        }
        case tvkit::scroller_part::increment_page:
            pr_.tobs = std::min<int>(std::max<std::int32_t>(pr_.rowcount, 1), pr_.tobs + (pr_.visrows - 2));
            break;
        // A step may leave the range here; fixup(0) below pulls tobs back before anything is drawn
        // from it.
        case tvkit::scroller_part::decrement_line: --pr_.tobs; break;
        case tvkit::scroller_part::increment_line: ++pr_.tobs; break;
        default: return;
        }
        fixup(0);
        upproj(2);
        adjustScrollers();
        redraw();
    };
    // The View menu of the window: the text size.
    viewmenu_ = std::make_unique<tvkit::menu>("View");
    viewmenu_->add({"Make Text Bigger", "makeTextBiggerAction:", 0, "=", true, false});
    viewmenu_->add({"Make Text Smaller", "makeTextSmallerAction:", 0, "-", true, false});
    viewmenu_->perform = [this](tvkit::menu_item& it) {
        // The size stops at 5 on the way down; growing has no limit here.
        if (it.selector == "makeTextBiggerAction:") editprefs.fontsize += 1;
        else if (editprefs.fontsize - 1 >= 5) editprefs.fontsize -= 1;
        resetFont();
        adjustScrollers();
        loadec();
    };
    w.add_menu(*viewmenu_);
    gui::add_menu_bar(w);
    tvkit::view& content = w.content();
    content.flipped = true;
    content.on_mouse_down = [this](double x, double y, int b, int clicks) { mouse_down(x, y - top_, b, clicks); };
    content.on_mouse_dragged = [this](double x, double y, int) { mouse_dragged(x, y - top_); };
    content.on_mouse_up = [this](double, double, int) { mouse_up(); };
    content.on_scroll_wheel = [this](double dx, double dy) { scroll_wheel(dx, dy); };
    // Over the scrollers: the vertical one passes the motion on, the
    // horizontal one exchanged, so the wheel over it scrolls the columns.
    vscroll_->on_scroll_wheel = [this](double dx, double dy) { scroll_wheel(dx, dy); };
    hscroll_->on_scroll_wheel = [this](double dx, double dy) { scroll_wheel(dy, dx); };
    tvkit::set_menu_for_event(content, [this](double x, double y) { return menu_for(x, y - top_); });
    w.on_resize = [this] {
        layout();
        upproj(2);
        adjustScrollers();
        redraw();
    };
    layout();
}

// The entry strip and the scrollers follow the window's size: the label
// as wide as the cell's name, the entry over the rest of the strip, the
// scrollers along the grid's right and bottom edges.
void TVEditView::layout() {
    if (!win_ || !entry_ || !label_) return;
    const tvkit::rect c = win_->content_rect();
    // The 40 and the 20 are floors for a short name and a narrow window. With a label 100 wide in
    // a window of 600, the entry starts at 108 and is 488 wide.
    const double lw = std::max(40.0, std::ceil(label_->ideal_width()));
    tvkit::set_control_frame(*label_, {4, 34, lw, 24});
    const double ex = 4 + lw + 4;
    tvkit::set_control_frame(*entry_, {ex, 34, std::max(20.0, c.w - ex - 4), 24});
    if (hscroll_) hscroll_->set_frame({0, c.h - kScrollerW, std::max(0.0, c.w - kScrollerW), double(kScrollerW)});
    if (vscroll_) vscroll_->set_frame({c.w - kScrollerW, double(top_), double(kScrollerW), std::max(0.0, c.h - top_ - kScrollerW)});
}

int TVEditView::setProjEditable(bool editable, bool dolabel) {
    // Each variable once, in the order first listed.
    std::vector<std::int32_t> cols;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        if (v >= 1 && std::find(cols.begin(), cols.end(), v) == cols.end()) cols.push_back(v);
    }
    set_columns(cols);
    // Compared before setindex, which may add two working variables to nvar and so spoil the
    // count.
    pr_.allshown = vlist.lnvar == dataset.nvar;
    pr_.labels = dolabel;
    pr_.editable = editable;
    if (const int rc = setindex(); rc != 0) return rc;
    obs_count_at_open_ = dataset.nobs;
    // Browsing sorts, and its sorts are echoed.
    edit_init(!editable ? kEswSort | kEswEcho : (dataset.nobs == 0 || dataset.nvar == 0) ? 30 : 31);
    // The window comes before resetFont, whose upproj needs grid_ to measure.
    build_window();
    // Sized by the largest number of variables allowed, so columns added later have a slot.
    pr_.widths.assign(static_cast<std::size_t>(std::max<std::int32_t>(memlimits.maxmaxvar, 1)), 10);
    resetFont();
    upwidths();
    adjustScrollers();
    if (!editable) win_->set_title("Browse");
    setup_done_ = true;
    // The automatic copy makes Restore available and starts changed afresh, and its failure stops
    // nothing. A dataset without observations is not copied.
    if (editable && editprefs.autoPreserve && dataset.nobs > 0) {
        if (edit_preserve(pr_.held, pr_.cx, pr_.cy, pr_.lvar, pr_.tobs) == 0) {
            pr_.restore_ok = true;
            pr_.changed = false;
        }
    }
    if (editprefs.always_show_varprop) showProperties(true);
    loadec();
    btnupdate();
    return 0;
}

// --- the subset of an if/in ------------------------------------------------------------

int TVEditView::setindex() {
    // Start from the plain view, where row and observation are the same number; the early returns
    // below rely on it.
    pr_.subset = false;
    pr_.rowcount = dataset.nobs;
    if (!ifin.ifclause && !ifin.orange) return 0;
    if (dataset.nobs == 0) {
        error(2000);  // (which answers 0: the editor answers 2000 itself)
        return 2000;
    }
    char a[kTmpvnSize], b[kTmpvnSize];
    mktmpvn(a);
    mktmpvn(b);
    {
        // Output is held down while the working variables are made, and the old level is restored
        // before an error is reported, so that the message is not held down as well.
        const unsigned char olds = outlevs.s_outlev;
        outlevs.s_outlev = 5;
        const int ra = addvar(a, kTypeLong);
        // The second is tried only after the first succeeds, so a failure leaves one variable at
        // most to take off again.
        const int rb = ra == 0 ? addvar(b, kTypeByte) : 1;
        outlevs.s_outlev = olds;
        if (ra != 0 || rb != 0) {
            if (ra == 0) --dataset.nvar;
            return error(900);
        }
    }
    // Kept by name, since edits can move variables and refindctr must find these two again.
    pr_.idxname = a;
    pr_.markname = b;
    pr_.idxvar = dataset.nvar - 1;
    pr_.markvar = dataset.nvar;
    std::int32_t selected = 0;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        // The range is tested first, so the if is evaluated only for observations inside it.
        const bool in = j >= ifin.nobs1 && j <= ifin.nobs2 && (!ifin.ifclause || selobs(j));
        // Selected is marked by a missing value and not by 1; extendctr tests for that.
        store(pr_.markvar, j, in ? misval : 0.0);
        selected += in ? 1 : 0;
    }
    // No index is needed when nothing or everything is selected. The two variables were added
    // last, so lowering nvar by 2 removes just them; none selected is an error, all selected shows
    // the plain data.
    if (selected == 0 || (selected == dataset.nobs && ifin.nobs1 == 1 && ifin.nobs2 == dataset.nobs)) {
        dataset.nvar -= 2;
        dataset.i_nvar = std::min(dataset.i_nvar, dataset.nvar);
        pr_.idxvar = pr_.markvar = 0;
        if (selected == 0) {
            error(2000);
            return 2000;
        }
        return 0;
    }
    pr_.subset = true;
    dataset.i_nvar = dataset.nvar;
    remakectr();
    return 0;
}

// Rebuilds from the first observation, for changes that may have moved or removed rows; extendctr
// alone only adds.
void TVEditView::remakectr() {
    pr_.rowcount = 0;
    indexed_ = 0;
    extendctr();
}

// Row n of the index variable holds the observation shown on row n: with observations 3, 7 and 8
// selected, its first three values are 3, 7 and 8. indexed_ counts the observations already
// examined, so a call after a few were added looks only at those.
void TVEditView::extendctr() {
    if (!pr_.subset) {
        pr_.rowcount = dataset.nobs;
        return;
    }
    // Observations past those indexed, selected by their marker (new ones
    // are missing there, so they join).
    for (; indexed_ < dataset.nobs; ++indexed_)
        if (talvo_data(pr_.markvar, indexed_ + 1) >= misval) istore(pr_.idxvar, ++pr_.rowcount, indexed_ + 1);
}

void TVEditView::refindctr() {
    if (!pr_.subset) return;
    pr_.idxvar = sysfindvar(pr_.idxname.c_str());
    pr_.markvar = sysfindvar(pr_.markname.c_str());
}

void TVEditView::killctr() {
    if (!pr_.subset) return;
    refindctr();
    // The later one goes first, as moving it to the end leaves the earlier one's position
    // unchanged; lowering nvar then drops what stands last.
    const std::int32_t later = std::max(pr_.idxvar, pr_.markvar), earlier = std::min(pr_.idxvar, pr_.markvar);
    if (later > 0) {
        mvvar(later, dataset.nvar, 0);
        --dataset.nvar;
    }
    if (earlier > 0) {
        mvvar(earlier, dataset.nvar, 0);
        --dataset.nvar;
    }
    dataset.i_nvar = dataset.nvar;
    pr_.subset = false;
}

// Rows past the end stand for observations not yet made: with 10 observations and 3 selected, row
// 4 is observation 11.
std::int32_t TVEditView::obsof(std::int32_t row) const {
    if (!pr_.subset) return row;
    if (row >= 1 && row <= pr_.rowcount) return idata(pr_.idxvar, row);
    return dataset.nobs + row - pr_.rowcount;
}

// --- layout --------------------------------------------------------------------------

void TVEditView::resetFont() {
    const std::string family = tvkit::font_family_for(editprefs.fontname);
    // Two characters are measured and the width halved; the layout counts in this one character
    // width, which lines texts up in a fixed-pitch font.
    const tvkit::text_metrics m = tvkit::measure_text(family, editprefs.fontsize, "Wg");
    pr_.lineh = std::ceil(m.ascent + m.descent);
    pr_.charw = std::ceil(m.width / 2);
    pr_.ascent = m.ascent;
    upproj(2);
    redraw();
}

int TVEditView::fmtlenWithVarnum(std::int32_t v) const {
    // The widest of the format, the name cut to 12 and 8 for a value label, plus 2 of spacing: a
    // format width of 9 with a name of 7 letters gives 11.
    fmtdescdf d{};
    int w = 9;
    if (chkfmt(dataset.fmtlist[v - 1], 3, &d) == 0) w = d.width;
    w = std::max<int>(w, static_cast<int>(std::strlen(abvar(dataset.varlist[v - 1], 12))));
    if (dataset.lbllist[v - 1][0] != '\0') w = std::max(w, 8);
    return w + 2;
}

// Columns without a variable keep 10. A width is held in an unsigned char, hence the limit of 255.
void TVEditView::upwidths() {
    std::fill(pr_.widths.begin(), pr_.widths.end(), 10);
    for (std::int32_t k = 1; k <= vlist.lnvar && k <= static_cast<std::int32_t>(pr_.widths.size()); ++k)
        pr_.widths[static_cast<std::size_t>(k - 1)] =
            static_cast<unsigned char>(std::min(fmtlenWithVarnum(column_var(k)), 255));
}

namespace {
int width_of(const editviewdf& pr, int dispcol) {
    if (dispcol >= 1 && dispcol <= static_cast<int>(pr.widths.size())) return pr.widths[static_cast<std::size_t>(dispcol - 1)];
    return 10;
}
}  // namespace

// Derives the grid's measurements from the font, the window and lvar, so it is called after one of
// them changes. Mode 2 also moves the cursor with the scroll.
void TVEditView::upproj(int mode) {
    if (!grid_) return;
    const tvkit::rect b = grid_->bounds();
    const double gw = b.w - kScrollerW, gh = b.h - top_ - kScrollerW;
    pr_.innermargin = std::max(3, static_cast<int>(pr_.lineh / 5));
    pr_.topmargin = 0;
    pr_.rowh = static_cast<int>(2 * pr_.innermargin + 1 + pr_.lineh);
    pr_.headerh = static_cast<int>(2 * pr_.innermargin + pr_.topmargin + pr_.lineh);
    // One row is taken off for the header: with 322 high and rows of 22, 14 fit and 13 show data.
    pr_.visrows = std::max(1, static_cast<int>((gh - pr_.topmargin) / pr_.rowh) - 1);
    pr_.texttop = pr_.topmargin + pr_.innermargin;
    pr_.edges[0] = static_cast<int>(10 * pr_.charw);
    pr_.viscols = 0;
    for (int i = 1; i < kMaxEdges; ++i) {
        // Each column is its width in characters plus 1 for the separator: charw 8 and width 11
        // after a stub of 80 gives 169. A column counts as visible once its left side is, even if
        // cut off.
        pr_.edges[i] = static_cast<int>(pr_.edges[i - 1] + 1 + width_of(pr_, pr_.lvar + i - 1) * pr_.charw);
        if (i <= 100 && pr_.edges[i - 1] + 1 < gw) pr_.viscols = i;
    }
    if (mode == 2) {
        // The cursor stays on its cell while the grid scrolls: from cx 4, lvar going from 2 to 4
        // gives cx 2. When the cell leaves the window the cursor stops at the edge. -1 means no
        // place yet and becomes 1.
        pr_.cx = pr_.cx == -1 ? 1 : std::max(1, pr_.cx - (pr_.lvar - pr_.plvar));
        pr_.cx = std::min(pr_.cx, std::max(pr_.viscols, 1));
        pr_.cy = pr_.cy == -1 ? 1 : std::max(1, pr_.cy - (pr_.tobs - pr_.ptobs));
        pr_.cy = std::min(pr_.cy, pr_.visrows);
        pr_.plvar = pr_.lvar;
    }
    pr_.scroll_rows = pr_.rowcount;
    pr_.ptobs = pr_.tobs;
}

int TVEditView::lvarAofcolR(int col, int lvarA) const {
    if (!grid_) return lvarA;
    const double gw = grid_->bounds().w - kScrollerW;
    // Tries start columns from lvarA on until col's right side fits. A column too wide for the
    // window ends the search as the leftmost; one left of lvarA gives lvarA back.
    int l = std::max(1, lvarA);
    for (;;) {
        double right = pr_.edges[0];
        for (int k = l; k <= col; ++k) right += width_of(pr_, k) * pr_.charw + 1;
        if (right <= gw || l >= col) return l;
        ++l;
    }
}

// Leaves one character free at the right: in a field of 10, a number of 3 digits starts 6
// characters in.
int TVEditView::rjpxl(int len, int field) const { return static_cast<int>((field - len - 1) * pr_.charw); }

std::string TVEditView::getvarnameR(int c) const {
    const int col = column_of_screen(c);
    if (const std::int32_t v = column_var(col)) return dataset.varlist[v - 1];
    // Columns past the variables take their name from newvarname, counted from 1 for the first
    // empty column.
    return newvarname(col - vlist.lnvar);
}

void TVEditView::fixup(int mode) {
    // Mode 1 follows a cursor that has stepped below the window, one row a call; upproj(2) then
    // takes that row off cy, putting it back on the last visible row.
    if (mode == 1 && pr_.cy > pr_.visrows) ++pr_.tobs;
    pr_.lvar = std::clamp(pr_.lvar, 1, std::max(vlist.lnvar, 1));
    pr_.tobs = std::clamp<std::int32_t>(pr_.tobs, 1, std::max<std::int32_t>(pr_.rowcount, 1));
    pr_.scroll_tobs = pr_.tobs;
}

void TVEditView::adjustScrollers() {
    if (!hscroll_) return;
    const int lnvar = vlist.lnvar;
    // With fewer than two columns the division would be by zero and there is nothing to scroll.
    // The knob's share is 5/16 for 5 visible of 11, since the last column may stand leftmost.
    if (lnvar >= 2) {
        const double prop = double(pr_.viscols) / (lnvar + pr_.viscols);
        hscroll_->set_knob(double(pr_.lvar - 1) / (lnvar - 1), prop);
    } else {
        hscroll_->set_knob(0, 1);
    }
    if (pr_.rowcount >= 2) {
        const double prop = double(pr_.visrows) / (pr_.rowcount + pr_.visrows);
        vscroll_->set_knob(double(pr_.tobs - 1) / (pr_.rowcount - 1), prop);
    } else {
        vscroll_->set_knob(0, 1);
    }
}

void TVEditView::post_edit(int flags) {
    if (flags == 0) return;
    // An edit may have moved the working variables, so their positions are looked up before either
    // index routine uses them.
    refindctr();
    if (pasting_) {
        // Each pasted cell: the index follows the observations added; the
        // layout comes once, after the paste.
        extendctr();
        return;
    }
    remakectr();
    // After these changes the column widths are worked out again first, then the scroll that keeps
    // the cursor's column in view, then the edges, each step using the one before.
    if (flags & (2 | 4 | 8)) {
        upwidths();
        pr_.changed = true;
        pr_.lvar = lvarAofcolR(column_of_screen(pr_.cx), pr_.lvar);
        upproj(2);
    }
    if (flags & 1) pr_.changed = true;
    adjustScrollers();
    loadec();
    btnupdate();
    redraw();
}

void TVEditView::redraw() {
    // The counter is part of paint_screen's cache key. Asking for a repaint without raising it
    // would show the old cell texts again.
    ++gen_;
    if (grid_) grid_->set_needs_display();
}

// --- cells ---------------------------------------------------------------------------

std::string TVEditView::cell_text(int dispcol, std::int32_t obs, bool count) {
    const std::int32_t v = column_var(dispcol);
    if (v < 1 || v > dataset.nvar || obs < 1 || obs > dataset.nobs) return {};
    if (count) ++fetched;
    const char* fmt = dataset.fmtlist[v - 1];
    if (isstrtype(dataset.typlist[v - 1])) {
        char b[kStrMax + 1];
        return string_cell(stalvo_data(v, obs, b), fmt);
    }
    const vallabdf* tab = pr_.labels && dataset.lbllist[v - 1][0] ? vlfind(dataset.lbllist[v - 1]) : nullptr;
    char out[512];
    return safereforml(out, fmt, tab, talvo_data(v, obs));
}

// Gives the value in a plain format, without value label or display format, and with more digits
// for a double or long. Out of range, such as a new row, gives empty text.
std::string getvarcontents(std::int32_t v, std::int32_t obs) {
    if (v < 1 || v > dataset.nvar || obs < 1 || obs > dataset.nobs) return {};
    if (isstrtype(dataset.typlist[v - 1])) {
        char b[kStrMax + 1];
        return stalvo_data(v, obs, b);
    }
    const unsigned char t = dataset.typlist[v - 1];
    char out[512];
    safereforms(out, t == kTypeDouble || t == kTypeLong ? "%15.0g" : "%9.0g", talvo_data(v, obs));
    return trim(out);
}

std::string TVEditView::getvarcontentsR(int c, int r) const {
    return getvarcontents(column_var(column_of_screen(c)), obs_of_screen_row(r));
}

// --- drawing -------------------------------------------------------------------------

void TVEditView::paint_screen() {
    const tvkit::rect b = grid_->bounds();
    tvkit::canvas cv(static_cast<int>(b.w), static_cast<int>(b.h));
    const std::string family = tvkit::font_family_for(editprefs.fontname);
    const double fs = editprefs.fontsize;
    // Unlike in upproj, gh is measured from the view's top and not from the grid's, because the
    // drawing below adds t to its heights.
    const double gw = b.w - kScrollerW, gh = b.h - kScrollerW;
    const double t = top_;
    const int rh = pr_.rowh;
    // The strip of the buttons and the entry, behind its controls.
    cv.fill_rect({0, 0, b.w, t}, tvkit::window_background());
    auto text = [&](double x, double y, const std::string& s, tvkit::rgb c) {
        cv.text(x, t + y + pr_.ascent, 0, 0, 0, s, family, fs, c);
    };
    // Header and stub bands with their raised edges.
    cv.fill_rect({0, t, gw, double(rh)}, grey(0.92));
    cv.fill_rect({0, t, double(pr_.edges[0]), gh - t}, grey(0.92));
    cv.stroke_line(0, t + 0.5, gw, t + 0.5, grey(0.97), 1, tvkit::cap::butt);
    cv.stroke_line(0.5, t, 0.5, gh, grey(0.95), 1, tvkit::cap::butt);
    // Rows: stub edges, separators, grid lines, observation numbers.
    const std::string sel_none;
    // One row more than visrows, so the row cut off at the bottom is drawn too.
    for (int r = 1; r <= pr_.visrows + 1; ++r) {
        const double y0 = t + r * rh + pr_.topmargin;
        if (y0 >= gh) break;
        cv.stroke_line(1, y0 + 0.5, pr_.edges[0] - 1, y0 + 0.5, grey(0.97), 1, tvkit::cap::butt);
        cv.stroke_line(0, y0 + rh - 0.5, pr_.edges[0], y0 + rh - 0.5, grey(0.5), 1, tvkit::cap::butt);
        cv.stroke_line(pr_.edges[0], y0 + rh - 0.5, gw, y0 + rh - 0.5, grey(0.75), 1, tvkit::cap::butt);
        const std::int32_t obs = obs_of_screen_row(r);
        if (obs >= 1 && obs <= dataset.nobs) {
            const std::string n = std::to_string(obs);
            text(rjpxl(static_cast<int>(n.size()), 10), r * rh + pr_.texttop, n, kText);
        }
    }
    // Columns: separators, grid lines, header names.
    for (int c = 1; c <= pr_.viscols + 1 && c < kMaxEdges; ++c) {
        const double x = pr_.edges[c] + 0.5;
        cv.stroke_line(x, t, x, t + rh, grey(0.5), 1, tvkit::cap::butt);
        cv.stroke_line(x, t + rh, x, gh, grey(0.75), 1, tvkit::cap::butt);
        cv.stroke_line(pr_.edges[c - 1] + 1.5, t, pr_.edges[c - 1] + 1.5, t + rh, grey(0.97), 1, tvkit::cap::butt);
        const int col = column_of_screen(c);
        if (const std::int32_t v = column_var(col)) {
            const int w = width_of(pr_, col);
            const std::string n = abvar(dataset.varlist[v - 1], std::clamp(w - 2, 5, 32));
            const double mid = (pr_.edges[c - 1] + pr_.edges[c]) / 2.0;
            text(mid - n.size() * pr_.charw / 2, pr_.texttop, n, kText);
        }
    }
    cv.stroke_line(0, t + rh - 0.5, gw, t + rh - 0.5, grey(0.5), 1, tvkit::cap::butt);
    cv.stroke_line(pr_.edges[0] - 0.5, t, pr_.edges[0] - 0.5, gh, grey(0.5), 1, tvkit::cap::butt);
    // The data: only the cells on the screen are formatted, once for each
    // change of what is shown (the toolkit's own repaints reuse them).
    const int ncols = std::min(pr_.viscols + 1, kMaxEdges - 1), nrows = pr_.visrows + 1;
    const std::string key = std::to_string(gen_) + " " + std::to_string(b.w) + " " + std::to_string(b.h);
    if (key != cache_key_) {
        // Stored column by column: with nrows 14, row 3 of column 2 is at index 14 + 2 = 16. The
        // drawing loop uses the same sum.
        cache_.assign(static_cast<std::size_t>(ncols * nrows), std::string());
        for (int c = 1; c <= ncols; ++c)
            for (int r = 1; r <= nrows; ++r)
                if (t + r * rh + pr_.topmargin < gh)
                    cache_[static_cast<std::size_t>((c - 1) * nrows + r - 1)] = cell_text(column_of_screen(c), obs_of_screen_row(r));
        cache_key_ = key;
    }
    for (int c = 1; c <= ncols; ++c) {
        const int col = column_of_screen(c);
        const std::int32_t v = column_var(col);
        if (v == 0) continue;
        const tvkit::rgb colour = isstrtype(dataset.typlist[v - 1])          ? tvkit::rgb{editprefs.colstr[0], editprefs.colstr[1], editprefs.colstr[2]}
                                  : pr_.labels && dataset.lbllist[v - 1][0] ? tvkit::rgb{editprefs.collab[0], editprefs.collab[1], editprefs.collab[2]}
                                                                             : kText;
        for (int r = 1; r <= pr_.visrows + 1; ++r) {
            const double y0 = t + r * rh + pr_.topmargin;
            if (y0 >= gh) break;
            // The selection is kept in display rows, so the comparison uses tobs and not the
            // observation number.
            const int row = pr_.tobs + r - 1;
            const bool sel = edit_selected_ != 0 && row >= pr_.sel_top && row <= pr_.sel_bottom && col >= pr_.sel_left &&
                             col <= pr_.sel_right;
            const bool cursor = c == pr_.cx && r == pr_.cy;
            if (sel || cursor)
                cv.fill_rect({double(pr_.edges[c - 1] + 1), y0, double(pr_.edges[c] - pr_.edges[c - 1] - 1), double(rh - 1)}, kSelected);
            const std::string& s = cache_[static_cast<std::size_t>((c - 1) * nrows + r - 1)];
            if (s.empty()) continue;
            // Texts end one character before the right edge. A string's own justification still
            // shows, as string_cell has padded it to its width.
            text(pr_.edges[c] - 1 - (static_cast<double>(s.size()) + 1) * pr_.charw, r * rh + pr_.texttop, s, colour);
        }
    }
    // An empty cursor cell (an empty column or a new row) shows too.
    if (pr_.cx >= 1 && pr_.cy >= 1 && pr_.cx < kMaxEdges && column_var(column_of_screen(pr_.cx)) == 0) {
        // The loop above skips columns without a variable, so a cursor there is filled here.
        const double y0 = t + pr_.cy * rh + pr_.topmargin;
        cv.fill_rect({double(pr_.edges[pr_.cx - 1] + 1), y0, double(pr_.edges[pr_.cx] - pr_.edges[pr_.cx - 1] - 1), double(rh - 1)}, kSelected);
    }
    cv.fill_rect({gw, gh, double(kScrollerW), double(kScrollerW)}, grey(0.92));
    grid_->copy(cv, {0, 0, b.w, b.h});
}

// --- the test hooks ------------------------------------------------------------------

bool TVEditView::dump_grid(const std::string& file) {
    std::ofstream f(tvkit::out_dir() + "/" + file);
    f << "top " << pr_.tobs << " left " << pr_.lvar << " cursor " << pr_.cx << ' ' << pr_.cy << " rows " << pr_.visrows
      << " cols " << pr_.viscols << " count " << pr_.rowcount << '\n';
    for (int c = 1; c <= pr_.viscols; ++c) {
        const std::int32_t v = column_var(column_of_screen(c));
        f << (c > 1 ? "\t" : "") << (v ? dataset.varlist[v - 1] : "");
    }
    f << '\n';
    for (int r = 1; r <= pr_.visrows; ++r) {
        const std::int32_t obs = obs_of_screen_row(r);
        f << (obs >= 1 && obs <= dataset.nobs ? std::to_string(obs) : "");
        // false leaves the counter alone, so fetched tells how many cells the drawing formatted
        // since the last dump.
        for (int c = 1; c <= pr_.viscols; ++c) f << '\t' << trim(cell_text(column_of_screen(c), obs, false));
        f << '\n';
    }
    f << "fetched " << fetched << '\n';
    fetched = 0;
    return bool(f);
}

std::string TVEditView::entry_text() const { return typed_; }

bool TVEditView::dump_entry(const std::string& file) {
    std::ofstream f(tvkit::out_dir() + "/" + file);
    // Both are byte offsets into typed_.
    f << "caret " << caret_ << " anchor " << anchor_ << '\n' << typed_ << '\n';
    return bool(f);
}

}  // namespace talvo::gui::dataeditor
