// Unit tables of the list windows and the copies: the Review list's limit
// and return codes, the Variables list's rows and click target, the table
// form of copied lines and its HTML form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/runstate.h"
#include "gui/textwin/copytable.h"
#include "gui/textwin/reviewwin.h"
#include "gui/textwin/tests/results_fixture.h"
#include "gui/textwin/varwin.h"

using namespace talvo;
using namespace talvo::gui::textwin;

namespace {

std::string cell(const tvkit::row_dictionary& row, const std::string& key) {
    for (const auto& [k, v] : row)
        if (k == key) return v;
    return "-";
}

struct review_fixture {
    tvkit::window win{"Review test", {0, 0, 250, 240}};
    TVReviewView view{win};
    std::int32_t saved = reviewset.maxreventries;
    ~review_fixture() { reviewset.maxreventries = saved; }
    void rows(int n) {
        for (int i = 0; i < n; ++i) view.appendRowWithCString(("display " + std::to_string(i)).c_str(), false);
    }
};

// The limit drops a tenth of the rows (the oldest) at once: before the next
// row when the list is full, and when it is lowered below the row count.
TEST(review_list, limit_drops_the_oldest_tenth) {
    textwin_test::app();
    const struct {
        int limit, rows, lowered, append;
        long count;
        const char* first;
    } cases[] = {
        {100, 100, 0, 1, 91, "11"},   // full: 10 go before the next row
        {100, 99, 0, 1, 100, "1"},    // one short of the limit: nothing goes
        {5000, 100, 50, 0, 90, "11"}, // lowered to 50: only a tenth goes
        {5000, 9, 5, 0, 9, "1"},      // a tenth of 9 rows is none
    };
    for (const auto& c : cases) {
        review_fixture f;
        reviewset.maxreventries = c.limit;
        f.rows(c.rows);
        if (c.lowered) f.view.setMaxEntries(c.lowered);
        f.rows(c.append);
        EXPECT_EQ(f.view.count(), c.count) << c.limit << " " << c.rows;
        EXPECT_EQ(f.view.table().row_count(), c.count);
        EXPECT_EQ(cell(f.view.items().front(), "index"), c.first);
    }
}

// A typed command waits for its return code; a comment never shows one; a
// line pushed while a typed one waits replaces it (its number is skipped)
// and takes the code the last command left.
TEST(review_list, return_codes_and_pushed_lines) {
    textwin_test::app();
    review_fixture f;
    const std::uint32_t saved = cmdloop.globalrc;
    f.view.appendRowWithCString("frobnicate", true);
    EXPECT_EQ(f.view.count(), 0);
    f.view.recordRCValue(199);
    f.view.appendRowWithCString("* note", true);
    f.view.recordRCValue(198);
    f.view.recordRCValue(0);  // nothing waits: nothing added
    f.view.appendRowWithCString("window push", true);
    cmdloop.globalrc = 111;
    f.view.appendRowWithCString("pushed line", false);
    f.view.recordRCValue(0);
    cmdloop.globalrc = saved;
    ASSERT_EQ(f.view.count(), 3);
    const auto& r = f.view.items();
    EXPECT_EQ(cell(r[0], "index") + cell(r[0], "command") + cell(r[0], "_rc"), "1frobnicate199");
    EXPECT_EQ(cell(r[1], "index") + cell(r[1], "command") + cell(r[1], "_rc"), "2* note-");
    EXPECT_EQ(cell(r[2], "index") + cell(r[2], "command") + cell(r[2], "_rc"), "4pushed line111");
    EXPECT_TRUE(f.view.isRed(0));
    f.view.table().select_rows({0, 2});
    EXPECT_FALSE(f.view.isRed(0));  // a selected row shows the normal colour
    EXPECT_EQ(f.view.getStringsFromSet({2, 0}, true), "frobnicate\npushed line\n");
    f.view.clearAll();
    f.view.appendRowWithCString("display 2", false);
    EXPECT_EQ(cell(f.view.items().front(), "index"), "1");
}

// A click on a variable while a dialog's field holds the click target types
// the name there; rows skip the hidden sample marker.
TEST(variables_list, click_goes_to_the_target_and_rows_skip_the_marker) {
    textwin_test::app();
    char names[3][kVarNameSize] = {"a", "(e)", "b"};
    const auto saved_list = dataset.varlist;
    const auto saved_nvar = dataset.nvar;
    dataset.varlist = names;
    dataset.nvar = 3;
    static std::string typed;
    typed.clear();
    vwintargetdf field;
    vwin_init_target(&field);
    std::snprintf(field.name, sizeof field.name, "%s", "varlist field");
    field.callback = [](const char* text, void* control) {
        typed = std::string(text) + (control == &typed ? " (control)" : "");
    };
    field.control = &typed;
    vwin_set_target(&field);
    {
        tvkit::window win{"Variables test", {0, 0, 250, 240}};
        TVVariablesView view{win};
        view.reload();
        EXPECT_EQ(TVVariablesView::numberOfVariables(), 2);
        EXPECT_EQ(view.table().row_count(), 2);
        EXPECT_EQ(TVVariablesView::varnameFromIndex(1, false), "b");
        EXPECT_EQ(TVVariablesView::varnameFromIndex(2, true), "(e)");
        view.table().select_rows({1});
        EXPECT_TRUE(view.typeSelectionThenReleaseFocus(true, false));
        EXPECT_EQ(typed, "b (control)");
        view.table().select_rows({1, 0});
        view.typeSelectionThenReleaseFocus(false, false);
        EXPECT_EQ(typed, "a b (control)");
        view.table().select_rows({});
        EXPECT_FALSE(view.typeSelectionThenReleaseFocus(false, false));
    }
    vwintargetdf back;
    vwin_set_target(nullptr);  // the field went away: the Command window again
    vwin_get_target(&back);
    EXPECT_STREQ(back.name, "Command Window");
    dataset.varlist = saved_list;
    dataset.nvar = saved_nvar;
}

// The table form: rule lines become tabs only, right-aligned cells lose
// their leading blanks, and the bar option decides what "|" becomes.
TEST(copy_table, cells_of_a_small_table) {
    copyselection sel;
    sel.lines = {"--------------------", "    y |  Coef.  Err.", "------+-------------", "_cons |     -7   2.3",
                 "--------------------"};
    const struct {
        int option;
        const char* want;
    } cases[] = {
        {1, "\t\t\n" "y\tCoef.\tErr.\n" "\t\t\n" "_cons\t-7\t2.3\n" "\t\t\n"},
        {3, "\t\t\n" "y\tCoef.\tErr.\n" "\t\t\n" "_cons\t-7\t2.3\n" "\t\t\n"},
        {2, "\t\t\t\n" "y\t|\tCoef.\tErr.\n" "\t\t\t\n" "_cons\t|\t-7\t2.3\n" "\t\t\t\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(copy_text(sel, 1, c.option, "\n"), c.want) << "option " << c.option;
}

// Plain text: a selection inside one line is cut to its columns without a
// line end; whole lines each get the line end.
TEST(copy_table, plain_text_of_a_selection) {
    copyselection one{{"abcdefgh"}, 2, 4};
    EXPECT_EQ(copy_text(one, 0, 1, "\n"), "cde");
    copyselection two{{"ab", "cd"}, 0, -1};
    EXPECT_EQ(copy_text(two, 0, 1, "\r\n"), "ab\r\ncd\r\n");
    copyselection part{{"first line", "second line"}, 6, 5};
    EXPECT_EQ(copy_text(part, 0, 1, "\n"), "line\nsecond\n");
}

// The HTML form: escaped text, a row per line whatever its end, a cell per
// tab-separated field, and the offsets of the header.
TEST(copy_table, html_rows_cells_and_offsets) {
    auto count = [](const std::string& s, const std::string& what) {
        long n = 0;
        for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
        return n;
    };
    const struct {
        const char* text;
        long rows, cells;
        const char* holds;
    } cases[] = {
        {"a<b&c\t\"q\">", 1, 2, "<td>a&lt;b&amp;c</td><td>&quot;q&quot;&gt;</td>"},
        {"x\ty\nz\tw\n", 2, 4, "<td>z</td><td>w</td></tr></TABLE>"},
        {"x\ty\r\nz\tw\r\n", 2, 4, "<tr><td>z</td>"},
        {"x\ty\rz\tw", 2, 4, "<tr><td>z</td>"},
        {"a\t\tb\n\t\t\n", 2, 6, "<td>a</td><td></td><td>b</td>"},
    };
    for (const auto& c : cases) {
        const std::string h = texttohtml(c.text);
        EXPECT_EQ(count(h, "<tr>"), c.rows) << c.text;
        EXPECT_EQ(count(h, "<td>"), c.cells) << c.text;
        EXPECT_NE(h.find(c.holds), std::string::npos) << h;
        ASSERT_EQ(h.rfind("Version:0.9\r\nStartHTML:0000000105\r\n", 0), 0u);
        auto at = [&h](const char* key) { return std::stol(h.substr(h.find(key) + std::strlen(key), 10)); };
        EXPECT_EQ(h.compare(std::size_t(at("StartHTML:")), 6, "<HTML>"), 0);
        EXPECT_EQ(h.compare(std::size_t(at("StartFragment:")), 6, "<TABLE"), 0);
        EXPECT_EQ(h.compare(std::size_t(at("EndFragment:")), 18, "<!--EndFragment-->"), 0);
        EXPECT_EQ(at("EndHTML:"), long(h.size()));
    }
}

}  // namespace
