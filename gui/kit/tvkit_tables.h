// The kit's tables: tables over row dictionaries or a data source, and
// outlines over numbered items.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/kit/tvkit_windows.h"

namespace tvkit {

// --- tables -------------------------------------------------------------------------------
// A table over rows of a window's content. Rows are either dictionaries keyed
// by column identifier (a missing key shows an empty cell) or, in data-source
// mode, cells fetched only when shown: no column is ever materialised. Rows
// count from 0 here (scripts count from 1).
struct table_column {
    std::string identifier, title;
    double width = 100;
};
using row_dictionary = std::vector<std::pair<std::string, std::string>>;

class table {
public:
    table(window& w, std::vector<table_column> columns);
    ~table();
    table(const table&) = delete;
    table& operator=(const table&) = delete;

    const std::vector<table_column>& columns() const;
    void set_column_width(const std::string& identifier, double width);
    void remove_column(const std::string& identifier);
    void size_to_fit();  // the columns share the view's width
    // The last column takes the width the others leave, as the view's
    // width changes.
    void set_last_column_fills(bool on);
    // The column of that identifier takes the width the others leave
    // instead (the others keep theirs).
    void set_column_fills(const std::string& identifier);
    // What shows (tests): each column's drawn width, the width the rows are
    // drawn in, the right edge of the table with its scroller,
    // the width of the window's content it stands in, and whether the
    // horizontal and the vertical scroll bars show.
    struct shown_layout {
        std::vector<int> widths;
        int row_width = 0, right = 0, content = 0;
        bool horizontal_bar = false, vertical_bar = false;
    };
    shown_layout layout() const;

    // Dictionary mode. Adding and removing rows announce just those rows to
    // the view (no reload of the others).
    void set_rows(std::vector<row_dictionary> rows);
    void add_row(row_dictionary row);
    void remove_rows(long first, long count);
    // Data-source mode: cell(row, column index) is asked for the cells shown.
    void set_source(long rows, std::function<std::string(long, int)> cell);
    long row_count() const;
    // Cells asked of the data source so far.
    long cells_asked() const;
    // The shown text of a cell (asks the source in data-source mode); false
    // when the row has no value under that identifier.
    bool value(long row, const std::string& identifier, std::string* bytes) const;
    void reload();
    // Scripts name a table by its identifier ("@press W ID/row/N"); the
    // frame in the window's flipped content coordinates (the whole content
    // until set).
    std::string identifier;
    void set_frame(rect r);
    // One row at most selected, or several (the default).
    void set_multiple_selection(bool on);
    bool multiple_selection() const;

    // Colour of a cell, asked before it shows (false: the default colour).
    std::function<bool(long row, const std::string& identifier, rgb* c)> cell_colour;
    // Multiple selection: the changing notice comes before the did-change one.
    std::function<void()> selection_changing, selection_changed;
    std::function<void(long row)> double_action;
    // A single click that the view has handled (its selection made), with the
    // keys held; a key typed in the table, asked before the table handles it
    // (true: taken); the menu of a right click on a row (-1: none under it).
    std::function<void(long row, const key_event& held)> clicked;
    std::function<bool(const key_event& k)> on_key;
    std::function<menu*(long row)> menu_for_row;
    // A press on a selected row moved past the drag distance drags the
    // selected rows with the text this answers as text/plain (null: rows
    // are not dragged this way).
    std::function<std::string(const std::vector<long>& rows)> drag_text;
    void select_rows(const std::vector<long>& rows);
    std::vector<long> selected_rows() const;
    // Row at a point of the table (flipped: y from the top); -1 for none.
    long row_at_point(double x, double y) const;
    void scroll_to_row(long row);
    void scroll_to_end();
    // First and last rows shown (-1, -1 for none).
    std::pair<long, long> visible_rows() const;
    // A row drag: the rows as text/plain on the drag pasteboard, a line
    // each: the value under the identifier, or with none every cell by tab.
    void drag_rows(const std::vector<long>& rows, const std::string& identifier = "");
    // A click on a column's header (its identifier; null: headers are not
    // clickable), the header's sort mark (an empty identifier: none), and a
    // click on a header as the user's (tests).
    std::function<void(const std::string& identifier)> header_clicked;
    void set_sort_indicator(const std::string& identifier, bool ascending);
    bool click_header(const std::string& identifier);

    struct impl;
    std::unique_ptr<impl> d;
};

// --- outlines ----------------------------------------------------------------------
// An outline over items the caller names by number (0 is the root, never
// shown): `children` answers the items under one, `row` an item's cells as a
// row dictionary keyed by column identifier (as tables). Both are asked when
// an item is first shown or reloaded. The image column shows the image file
// its cell names; the editable column can be edited, `edited` receiving the
// new bytes. Rows count from 0 and run over the shown items.
class outline {
public:
    outline(window& w, std::vector<table_column> columns);
    ~outline();
    outline(const outline&) = delete;
    outline& operator=(const outline&) = delete;
    std::function<std::vector<long>(long item)> children;
    std::function<row_dictionary(long item)> row;
    std::string image_column, editable_column;
    std::function<void(long item, const std::string& column, const std::string& bytes)> edited;
    std::function<void()> selection_changing, selection_changed;
    std::function<void(long item)> double_action;
    void reload();                                    // everything anew
    void reload_item(long item, bool with_children);  // its cells, and its children asked again
    void expand(long item, bool with_children = false);
    void collapse(long item);
    bool expanded(long item) const;
    bool expandable(long item) const;
    long row_for_item(long item) const;  // -1 when not shown
    long item_at_row(long row) const;    // -1 for none
    long level_of_row(long row) const;   // 0 for the root's children
    long row_count() const;              // rows shown
    bool value(long row, const std::string& column, std::string* bytes) const;
    // An edit as by the user; false when the column is not editable.
    bool edit(long row, const std::string& column, const std::string& bytes);
    void select_rows(const std::vector<long>& rows);
    std::vector<long> selected_rows() const;
    struct impl;
    std::unique_ptr<impl> d;
};

}  // namespace tvkit
