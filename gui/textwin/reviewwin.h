// The Review window: the list of the commands typed, each with its running
// number and, when it failed, its return code (shown in red). Its rows are
// typed back into the Command window, run again, copied, deleted or saved
// as a do-file. The engine feeds it through the front-end hooks
// rollin_review (each line that enters the history) and record_rc_value
// (the console input asks for the next command), and set_maxreview.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::textwin {

// The row count at which old rows are dropped (set reventries). The Review
// keyboard setting (set revkeyboard) is the preference store's
// gPrefs.revkeyboard.
struct reviewsetdf {
    std::int32_t maxreventries = 5000;
    // Send to Do-file Editor: a new editor document given the text (set by
    // the Do-file Editor's install; null: "not available").
    void (*new_dofile_with_text)(const std::string& text) = nullptr;
};
extern reviewsetdf reviewset;

class TVReviewView {
public:
    explicit TVReviewView(tvkit::window& w);
    ~TVReviewView();
    TVReviewView(const TVReviewView&) = delete;
    TVReviewView& operator=(const TVReviewView&) = delete;
    static TVReviewView* sharedInstance();

    // Running number of the last command recorded (0 after initialize), the
    // command waiting for its return code, and the flags.
    std::int64_t index = 0;
    std::string command;
    bool expectRC = false;
    bool dragAndDrop = false;

    void initialize();
    void appendRowWithCString(const char* text, bool expect);
    void recordRCValue(int rc);
    void setMaxEntries(int n);
    static bool isComment(const std::string& text);
    void addRow(tvkit::row_dictionary row);
    void scrollEnd();
    // A click on a column's header: the rows sorted by that column (the
    // running number as a number), ascending, or the other way round when
    // it is the column they are sorted by already.
    void sortDescriptorsDidChange(const std::string& identifier);
    const std::string& sortKey() const { return sortKey_; }
    bool sortAscending() const { return ascending_; }

    long count() const { return long(items_.size()); }
    const std::vector<tvkit::row_dictionary>& items() const { return items_; }
    std::string commandOf(long row) const;
    bool isRed(long row) const;  // has a return code and is not selected

    // The contextual menu's actions.
    void cut();
    void copy();
    void deleteSelected();
    void selectAll();
    void clearAll();
    void doSelected();
    void sendToDofileEditor();
    // Writes the commands of every row or of the selected ones, each with a
    // line end; a failure is shown in an alert naming the file. False when
    // cancelled or failed.
    bool saveReview(bool all);
    tvkit::menu& contextMenu();
    bool validateMenuItem(const tvkit::menu_item& it) const;

    // The selection typed into the Command window (submitted with enter;
    // with focus and one row the Command window comes forward); false when
    // nothing is selected.
    bool typeSelectionThenReleaseFocus(bool focus, bool enter);
    // The commands of the rows in ascending order joined by "\n", with a
    // final "\n" when asked.
    std::string getStringsFromSet(std::vector<long> rows, bool addLastEOL) const;
    // A click the table has handled (clicks 1 or 2), and a key.
    void mouseDown(int clicks, bool command);
    bool keyDown(const tvkit::key_event& k);

    tvkit::table& table() { return *table_; }

private:
    void removeRowsInRange(long first, long n);
    // The rows in the order of the sort key, the selection kept.
    void sortRows();
    // Back to the running numbers' order (the index column ascending).
    void sortByIndexPrototype();
    std::string sortKey_ = "index";
    bool ascending_ = true;
    tvkit::window& win_;
    std::unique_ptr<tvkit::table> table_;
    std::unique_ptr<tvkit::menu> menu_;
    std::vector<tvkit::row_dictionary> items_;
};

// The C entry points (nothing without the window).
void rollin_review(const char* text, int expectrc);
void record_rc_value();
void set_maxreview(int n);
void set_revkeyboard(bool on);

// The test steps of the table windows: "@select W N..." (rows from 1, as
// Ctrl-clicks; a last word "double" double-clicks the one row) and
// "@dump table W F" (a line per row, cells by tab, "*" before a selected
// row, a last cell "red" for a row shown red), "@dump shown W F" (the
// first and last rows in view and the row count) and "@header W COLUMN" (a
// click on the header of the column with that identifier), W being
// "Review" or "Variables". False for any other step.
bool review_script_step(const std::string& step);
// The table of a list window by its title (null for none).
tvkit::table* list_table(const std::string& title);
bool dump_table(tvkit::table& t, const std::string& file);
// What the list windows share: the menu of a right click on a row (the row
// selected first unless it already is), and the "@select W N... [double]"
// step over a table (the rows selected, then click(1) and, for a double
// click, click(2)); false for bad rows.
tvkit::menu* menu_for_clicked_row(tvkit::table& t, long row, tvkit::menu& m);
bool select_rows_step(tvkit::table& t, const std::vector<std::string>& words, const std::function<void(int)>& click);

// Makes the Review window when the windows are set up, hooks the engine's
// calls to it, and joins its steps to the script runner's.
void install_review_window(tvkit::script_runner* script = nullptr);

}  // namespace talvo::gui::textwin
