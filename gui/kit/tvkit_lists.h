// tvkit: list widgets placed in a window's content (the parts of a dialog's
// list views): a list of rows with single or multiple selection, and a combo
// box (a field with a pop-up list, or a pop-up of fixed items) whose items
// may come from a source asked only for the rows shown; both are placed
// widgets (tvkit_controls.h). Frames are in the window's flipped content
// coordinates. Selections and texts set by the program are never reported;
// the user's clicks and choices are (and scripts make them as the user does).
// A parent deleted first takes the toolkit widget with it and then calls
// on_gone, as for tvkit::widget.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_windows.h"

namespace tvkit {

class list_widget : public placed_widget {
public:
    list_widget(window& parent, rect frame);
    ~list_widget();

    long count() const;
    std::string item(long row) const;
    // One row appended (only that row announced to the view), every row of
    // a text removed, all removed.
    void add(const std::string& bytes);
    void remove_row(long row);
    void clear();
    void set_multiple(bool on);
    bool multiple() const;
    std::vector<long> selected() const;
    void select(const std::vector<long>& rows);
    // A click on a row by the user: plain, "ctrl" (adds or takes out a row
    // of a multiple selection; the last selected row stays) or "shift"
    // (extends it), "double" (a plain click, then the double action).
    bool click(long row, const std::string& how);
    std::function<void()> on_selection_changed;  // the user's changes only
    std::function<void(long row)> on_double_click;
    // Rows asked for their text so far.
    long rows_asked() const;

    struct impl;
    std::unique_ptr<impl> d;
};

class combo_widget : public placed_widget {
public:
    // editable: a field with a pop-up list; else a pop-up of fixed items.
    combo_widget(window& parent, rect frame, bool editable);
    ~combo_widget();

    // Items of its own, or of a source asked for the count each time the
    // list opens and for the rows it shows.
    long count() const;
    std::string item(long index) const;
    void add(const std::string& bytes);
    void remove_index(long index);
    void clear();
    void set_source(std::function<long()> count, std::function<std::string(long)> item);
    // The chosen item (-1 none), chosen by the program.
    long chosen() const;
    void set_chosen(long index);
    // The field of an editable combo box.
    std::string text() const;
    void set_text(const std::string& bytes);
    void selection(std::size_t* start, std::size_t* length) const;
    void set_selection(std::size_t start, std::size_t length);
    void insert(const std::string& bytes, bool smart);
    bool editing() const;  // the field has the keyboard

    // The user: an item highlighted in the open list, then chosen (an
    // editable combo's field then holds the item); typing in the field.
    std::function<void(long index)> on_highlighted;
    std::function<void(long index)> on_chosen;
    std::function<void()> on_text_edited;
    std::function<void()> on_focus;
    // A choice as the user makes it: highlighted, then chosen.
    bool choose(long index);
    // The list opened and scrolled to its end, then closed (as a user's look).
    void open_list_to_end();
    // Items of a source asked for their text so far.
    long rows_asked() const;

    struct impl;
    std::unique_ptr<impl> d;
};

// The peer of the combo box's benchmark: a plain toolkit combo box over a
// list model holding the names, made in the window, its list opened and
// scrolled to its end and closed as open_list_to_end does; milliseconds.
double plain_combo_look_ms(window& parent, rect frame, const std::vector<std::string>& names);

}  // namespace tvkit
