// The Data Editor's grid under the user's hand: points to cells, clicks and
// drags that move the cursor and select, the scroll wheel, the cell entry's
// keys (Tab and Return commit, arrows abandon), its caret and selection
// (clicks and drags in the entry, Control-B/F/E, Backspace and Delete), and
// the buttons' states.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/base/dataset_rec.h"
#include "engine/lang/parser.h"
#include "engine/lang/varlist.h"
#include "gui/dataeditor/editview.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dataeditor {

namespace {
// Codes as key() receives them. Enter and the copy chord share the number 3, so key() tests for
// copy, with control held, before its switch can take a 3 as Enter.
constexpr int kKeyHome = 1, kKeyEnter = 3, kKeyEnd = 4, kKeyBackspace = 8, kKeyTab = 9, kKeyPageUp = 11,
              kKeyPageDown = 12, kKeyReturn = 13, kKeyBacktab = 25, kKeyEscape = 27, kKeyLeft = 28, kKeyRight = 29,
              kKeyUp = 30, kKeyDown = 31, kKeyDelete = 127, kKeyCtrlB = 2, kKeyCtrlE = 5,
              kKeyCtrlF = 6;
}  // namespace

// --- points and clicks ------------------------------------------------------------------

bool TVEditView::mapPoint(double x, double y) {
    // Here y counts from the grid's top, below the controls' strip, since mouse_down takes top_
    // off first; a click on the strip arrives negative and is refused.
    if (x < 0 || y < 0 || !grid_) return false;
    const double gw = grid_->bounds().w - 16;
    int c = 0;
    // The edges are the columns' right sides. With edges 80, 161 and 242, x = 170 fails 160 and
    // passes 241, giving column 2; a point in the stub gives column 1.
    for (int i = 1; i <= 100; ++i)
        if (pr_.edges[i] - 1 >= x) {
            c = i;
            break;
        }
    if (c == 0 || pr_.edges[c - 1] > gw) return false;
    // Row 0 is the header, which is as high as a data row: with rowh 22, y = 10 gives 0 and y = 50
    // gives 2.
    int r = static_cast<int>((y - pr_.topmargin) / pr_.rowh);
    const bool header = r < 1;
    if (header) r = 1;
    if (r > pr_.visrows) return false;
    pr_.cx = c;
    pr_.cy = r;
    const int col = column_of_screen(c), row = pr_.tobs + r - 1;
    // edit_selected_ is 0 for no selection, 1 for a block of cells, 2 for whole columns and 3 for
    // whole rows. The sel_ bounds count columns and rows of the display, not observations, so they
    // hold under an if/in too. The header is tested first, so the corner above the stub selects a
    // column.
    if (header) {
        edit_selected_ = 2;
        pr_.sel_top = 1;
        pr_.sel_bottom = pr_.rowcount;
        pr_.sel_left = pr_.sel_right = col;
    } else if (x < pr_.edges[0] + 1) {
        edit_selected_ = 3;
        pr_.sel_left = 1;
        pr_.sel_right = vlist.lnvar;
        pr_.sel_top = pr_.sel_bottom = row;
    }
    pr_.anchor_col = pr_.cur_col = col;
    pr_.anchor_row = pr_.cur_row = row;
    fixup(1);
    upproj(2);
    return true;
}

void TVEditView::clear_selection() {
    if (edit_selected_ == 0) return;
    edit_selected_ = 0;
    redraw();
}

void TVEditView::mouse_down(double x, double y, int button, int clicks) {
    clear_selection();
    held_ = button == 0;
    last_x_ = x;
    last_y_ = y;
    // The timer repeats the last drag, so a pointer held still beyond the grid keeps scrolling.
    // The callback only invalidates it; mouse_up destroys it, not the timer's own call.
    if (held_ && !autoScrollTimer_)
        autoScrollTimer_ = std::make_unique<tvkit::timer>(100, true, [this] {
            if (!held_) {
                autoScrollTimer_->invalidate();
                return;
            }
            pr_.autoscroll = true;
            mouse_dragged(last_x_, last_y_);
            pr_.autoscroll = false;
        });
    if (!mapPoint(x, y)) return;
    // loadec reads cx and cy, so it must follow mapPoint. It overwrites typed_: a click on another
    // cell drops what was typed without storing it.
    loadec();
    btnupdate();
    redraw();
    if (button == 0 && clicks == 2) properties();
    if (grid_) grid_->focus();
}

void TVEditView::mouse_dragged(double x, double y) {
    if (!grid_) return;
    last_x_ = x;
    last_y_ = y;
    const tvkit::rect b = grid_->bounds();
    const double gw = b.w - 16, gh = b.h - top_ - 16;
    bool moved = false;
    if (edit_selected_ != 3) {
        if (x > gw) {
            ++pr_.lvar;
            moved = true;
        } else if (x < pr_.edges[0] + 1 && pr_.lvar > 1) {
            --pr_.lvar;
            moved = true;
        }
    }
    if (edit_selected_ != 2) {
        // The farther out the pointer, the faster the scroll: 50 past the bottom moves 2 rows a
        // call, 90 moves 8. The header counts as above, being less than rowh from the top.
        const double below = y - gh, above = pr_.rowh - y;
        if (below > 0) {
            pr_.tobs += below < 40 ? 1 : below < 80 ? 2 : 8;
            moved = true;
        } else if (above > 0 && pr_.tobs > 1) {
            pr_.tobs -= above < 40 ? 1 : above < 80 ? 2 : 8;
            moved = true;
        }
        pr_.tobs = std::clamp<std::int32_t>(pr_.tobs, 1, std::max<std::int32_t>(pr_.rowcount, 1));
    }
    if (moved) {
        // The edges must be rebuilt for the new lvar before the search below, or x would be
        // matched with the columns shown before the scroll.
        fixup(2);
        upproj(2);
    }
    // The cursor follows the point, clamped to the grid while whole rows
    // or columns are dragged.
    int c = 0, r = static_cast<int>((y - pr_.topmargin) / pr_.rowh);
    for (int i = 1; i <= pr_.viscols; ++i)
        if (pr_.edges[i] - 1 >= x) {
            c = i;
            break;
        }
    const bool clamp = moved || edit_selected_ >= 2;
    if (clamp) {
        if (x < pr_.edges[0] + 1) c = 1;
        if (c == 0) c = pr_.viscols;
        r = std::clamp(r, 1, pr_.visrows);
    } else if (c == 0 || r < 1 || r > pr_.visrows || x < pr_.edges[0] + 1) {
        return;
    }
    pr_.cx = c;
    pr_.cy = r;
    const int col = column_of_screen(c), row = pr_.tobs + r - 1;
    if (edit_selected_ == 2) {
        if (col == pr_.cur_col) return;
        pr_.sel_top = 1;
        pr_.sel_bottom = pr_.rowcount;
        pr_.sel_left = std::min(pr_.anchor_col, col);
        pr_.sel_right = std::max(pr_.anchor_col, col);
    } else if (edit_selected_ == 3) {
        if (row == pr_.cur_row) return;
        pr_.sel_left = 1;
        pr_.sel_right = vlist.lnvar;
        pr_.sel_top = std::min(pr_.anchor_row, row);
        pr_.sel_bottom = std::max(pr_.anchor_row, row);
    } else {
        if (col == pr_.anchor_col && row == pr_.anchor_row) return;
        edit_selected_ = 1;
        pr_.sel_top = std::min(pr_.anchor_row, row);
        pr_.sel_bottom = std::max(pr_.anchor_row, row);
        pr_.sel_left = std::min(pr_.anchor_col, col);
        pr_.sel_right = std::max(pr_.anchor_col, col);
    }
    pr_.cur_col = col;
    pr_.cur_row = row;
    loadec();
    adjustScrollers();
    redraw();
}

void TVEditView::mouse_up() {
    pr_.autoscroll = false;
    held_ = false;
    autoScrollTimer_.reset();
}

void TVEditView::scroll_wheel(double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    // Rounding away from zero lets the slightest motion count: dy = 0.3 moves one row back and
    // -0.3 one row on.
    auto away = [](double d) { return static_cast<int>(d > 0 ? std::ceil(d) : std::floor(d)); };
    pr_.tobs -= away(dy);
    pr_.lvar -= away(dx);
    pr_.tobs = std::clamp<std::int32_t>(pr_.tobs, 1, std::max<std::int32_t>(pr_.rowcount, 1));
    fixup(2);
    upproj(2);
    adjustScrollers();
    redraw();
}

// --- the entry and the buttons ---------------------------------------------------------------

void TVEditView::loadec() {
    if (!entry_) return;
    const int col = column_of_screen(pr_.cx);
    const std::int32_t obs = obs_of_screen_row(pr_.cy);
    char name[80];
    std::snprintf(name, sizeof name, "%s[%d] = ", abvar(getvarnameR(pr_.cx).c_str(), 12), static_cast<int>(obs));
    // The entry gets the stored value, not the cell's displayed text, so a value label shows as
    // its number. Anchor 0 with the caret at the end selects it whole: the first character typed
    // replaces it.
    typed_ = getvarcontents(column_var(col), obs);
    anchor_ = 0;
    caret_ = typed_.size();
    show_entry();
    if (label_->text() != name) {
        label_->set_text(name);
        layout();
    }
    populateProperties();
}

// typed_, anchor_ and caret_ are the state and the control only displays them, so code that
// changes one of them calls this afterwards.
void TVEditView::show_entry() {
    if (!entry_) return;
    entry_->set_text(typed_);
    entry_->set_caret(static_cast<int>(anchor_), static_cast<int>(caret_));
}

void TVEditView::replace_selection(const std::string& s) {
    // An empty selection makes this an insertion. In "12345" with anchor 1 and caret 3, putting in
    // "9" gives "1945" and leaves the caret at 2.
    const std::size_t lo = std::min(caret_, anchor_), hi = std::max(caret_, anchor_);
    typed_.replace(lo, hi - lo, s);
    caret_ = anchor_ = lo + s.size();
    show_entry();
}

// A click in the entry puts the caret there, a drag (or a Shift click)
// selects from the click to the pointer, a double click selects the word
// under it. The keys keep
// coming through the grid.
void TVEditView::entry_mouse(int phase, int offset, int clicks) {
    if (pr_.cx < 1 || pr_.cy < 1) return;
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(offset, 0)), typed_.size());
    if (phase == 0 && clicks == 2) {
        anchor_ = caret_ = at;
        while (anchor_ > 0 && typed_[anchor_ - 1] != ' ') --anchor_;
        while (caret_ < typed_.size() && typed_[caret_] != ' ') ++caret_;
    } else {
        caret_ = at;
        if (phase == 0) anchor_ = at;
    }
    show_entry();
    if (grid_) grid_->focus();
}

void TVEditView::btnupdate() {
    if (buttons_.size() != 7) return;
    const int col = column_of_screen(pr_.cx);
    const std::int32_t obs = obs_of_screen_row(pr_.cy);
    const bool var = column_var(col) != 0, exists = obs >= 1 && obs <= dataset.nobs;
    // Sort is off for a subset, whose index holds observation numbers that a reordering would turn
    // wrong. The two move buttons stop at the first and last column.
    const bool on[7] = {pr_.editable,
                        pr_.restore_ok,
                        !pr_.subset && exists && var,
                        var && col > 1,
                        var && col < vlist.lnvar,
                        var,
                        pr_.editable && var && exists};
    for (int k = 0; k < 7; ++k) buttons_[static_cast<std::size_t>(k)]->set_enabled(on[k]);
}

void TVEditView::commit_entry() {
    clear_selection();
    std::string text = typed_.substr(0, 243);
    const std::string old = getvarcontentsR(pr_.cx, pr_.cy);
    const int flags = edit_field(column_of_screen(pr_.cx), obs_of_screen_row(pr_.cy), old.c_str(), text);
    if (flags != 0) upproj(2);
    post_edit(flags);
}

void TVEditView::move_right(bool wrap) {
    ++pr_.cx;
    const int col = column_of_screen(pr_.cx);
    // lvarAofcolR finds a leftmost column that brings col into view, and cx is then recounted from
    // it: with col 6 and lvar moving from 1 to 2, cx becomes 5. Setting plvar too stops upproj
    // from taking the scroll off cx a second time.
    pr_.lvar = lvarAofcolR(col, pr_.lvar);
    pr_.plvar = pr_.lvar;
    pr_.cx = col - pr_.lvar + 1;
    // Past the last variable Tab goes to the next row's first column. With one observation or none
    // it goes on into the empty column instead, where a further variable can be typed.
    if (wrap && dataset.nobs > 1 && column_var(col) == 0) {
        pr_.cx = 1;
        pr_.lvar = pr_.plvar = 1;
        ++pr_.cy;
    }
}

void TVEditView::key(int code, bool shift, bool control, const std::string& text) {
    if (pr_.cx < 1 || pr_.cy < 1) {
        pr_.cx = pr_.cy = 1;
        return;
    }
    // Copy and paste (Command-C, Command-V), and typing into the entry.
    if (control && code == 3) {
        if (edit_selected_) copy();
        return;
    }
    if (control && code == 22) {
        const bool refused = edit_selected_ != 0;
        if (!paste_wrk() && !refused) {
            std::string s;
            if (pr_.editable && tvkit::pasteboard_read(tvkit::board::general, "text/plain", &s)) replace_selection(s);
        }
        return;
    }
    if (code == 0 && !text.empty()) {
        if (pr_.editable) replace_selection(text);  // browsing: nothing is typed
        return;
    }
    // Editing inside the entry: Backspace and Delete take the selection or
    // the character before or after the caret; Control-B and Control-F move
    // the caret back and forward, Control-E to the end (the arrow keys move
    // the cell cursor).
    auto back = [this](std::size_t i) {
        // Offsets are bytes, so the step skips UTF-8 continuation bytes: in "aé", three bytes
        // long, back(3) passes 2 and stops at 1.
        if (i == 0) return i;
        --i;
        while (i > 0 && (static_cast<unsigned char>(typed_[i]) & 0xC0) == 0x80) --i;
        return i;
    };
    auto forward = [this](std::size_t i) {
        if (i >= typed_.size()) return typed_.size();
        ++i;
        while (i < typed_.size() && (static_cast<unsigned char>(typed_[i]) & 0xC0) == 0x80) ++i;
        return i;
    };
    if (code == kKeyBackspace || code == kKeyDelete) {
        if (!pr_.editable) return;
        // With nothing selected, the anchor is moved over one neighbour first, so a single
        // deletion path serves both cases. At the start of the text back(0) stays 0 and nothing
        // goes.
        if (caret_ == anchor_) anchor_ = code == kKeyBackspace ? back(caret_) : forward(caret_);
        replace_selection("");
        return;
    }
    if (control && (code == kKeyCtrlB || code == kKeyCtrlF || code == kKeyCtrlE)) {
        const std::size_t lo = std::min(caret_, anchor_), hi = std::max(caret_, anchor_);
        if (code == kKeyCtrlE) caret_ = typed_.size();
        else if (lo != hi) caret_ = code == kKeyCtrlB ? lo : hi;
        else caret_ = code == kKeyCtrlB ? back(caret_) : forward(caret_);
        anchor_ = caret_;
        show_entry();
        return;
    }
    switch (code) {
    case kKeyTab:
    case kKeyBacktab:
        commit_entry();
        if (shift || code == kKeyBacktab) {
            if (--pr_.cx < 1) {
                pr_.cx = 1;
                if (pr_.lvar > 1) --pr_.lvar;
            }
        } else {
            move_right(true);
        }
        break;
    case kKeyReturn:
    case kKeyEnter:
        commit_entry();
        if (shift) {
            if (--pr_.cy < 1) {
                pr_.cy = 1;
                if (pr_.tobs > 1) --pr_.tobs;
            }
        } else {
            ++pr_.cy;
        }
        break;
    case kKeyEscape: loadec(); return;
    case kKeyHome:
    case kKeyEnd:
    case kKeyPageUp:
    case kKeyPageDown:
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown:
        clear_selection();  // the typed text is abandoned
        if (code == kKeyHome) {
            if (control) pr_.tobs = pr_.cy = 1;
            pr_.lvar = pr_.cx = 1;
        } else if (code == kKeyEnd) {
            if (control) {
                pr_.tobs = std::max<std::int32_t>(pr_.rowcount, 1);
                pr_.cy = 1;
            }
            pr_.lvar = std::max(vlist.lnvar, 1);
            pr_.cx = 1;
        } else if (code == kKeyPageUp || code == kKeyPageDown) {
            // Two rows of the old page stay in view: with 20 visible, Page Down from 1 goes to 19.
            // fixup comes before the tests, so they compare a tobs already held in range.
            pr_.tobs += (code == kKeyPageUp ? -1 : 1) * std::max(pr_.visrows - 2, 1);
            fixup(0);
            if (pr_.tobs == 1) pr_.cy = 1;
            if (pr_.tobs == std::max<std::int32_t>(pr_.rowcount, 1)) pr_.cy = pr_.visrows;
        } else if (code == kKeyUp) {
            if (--pr_.cy < 1) {
                pr_.cy = 1;
                if (pr_.tobs > 1) --pr_.tobs;
            }
        } else if (code == kKeyDown) {
            ++pr_.cy;
        } else if (code == kKeyLeft) {
            if (--pr_.cx < 1) {
                pr_.cx = 1;
                if (pr_.lvar > 1) --pr_.lvar;
            }
        } else {
            move_right(false);
        }
        // These keys set cx and cy as places on the screen. Without this upproj would take the
        // scroll off them: after Page Down by 18, cy 5 would fall to 1.
        pr_.ptobs = pr_.tobs;
        pr_.plvar = pr_.lvar;
        break;
    default: return;
    }
    relayout();
}

// The order matters: fixup settles tobs and lvar, upproj places the cursor from them, and loadec
// and btnupdate read the cell it lands on.
void TVEditView::relayout() {
    fixup(1);
    upproj(2);
    adjustScrollers();
    loadec();
    btnupdate();
    redraw();
}

}  // namespace talvo::gui::dataeditor
