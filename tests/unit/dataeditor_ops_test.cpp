// The Data Editor's changes without a window: each case changes a small
// dataset through the editor's operations, compares the echoed commands
// with the expected ones, and runs those commands on the original data
// through the command loop, which must give the same dataset (names,
// types, formats, labels, values, sort order). Refusals alert and leave
// the data as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/settings.h"
#include "engine/data/insheet_cmd.h"
#include "engine/data/drop_keep.h"
#include "engine/data/drop_keep_cmds.h"
#include "engine/data/labels/label_cmd.h"
#include "engine/core/base/vallab.h"
#include "engine/output/display_cmd.h"
#include "gui/dataeditor/edit_ops.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

namespace de = talvo::gui::dataeditor;

// Fixture for the editor's operations run without a window. The alert and review hooks of the
// global editstate are pointed at two vectors, so a test can compare what the user would be told
// and which commands would be logged. A test builds data with make, shows it with open, edits, and
// closes with edit_close; replay then rebuilds the data from the echoed lines.
class EditOps : public testsup::CommandLoopTest {
protected:
    EditOps() : CommandLoopTest(16 << 20, testsup::no_input_readcons) {}
    void SetUp() override {
        // The wrapper is needed because a fatal assertion inside the base SetUp returns only from
        // that function; without it the set-up below would carry on.
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        builtin_binder b;
        register_builtins_drop_keep(b);
        register_builtins_settings(b);
        register_builtins_label(b);
        register_builtins_display(b);
        // Both hooks capture this, so they must not outlive the test object; TearDown replaces
        // them.
        de::editstate.alert = [this](const std::vector<std::string>& p) { alerts.push_back(p); };
        de::editstate.review = [this](const std::string& l) { echoed.push_back(l); };
    }
    void TearDown() override {
        // Assigning a fresh state drops the two lambdas that point at this fixture and any editor
        // state left by a test that stopped before edit_close.
        de::editstate = de::editstatedf{};
        CommandLoopTest::TearDown();
    }
    // The data "xyz" and any further set-up lines.
    void make(const std::vector<std::string>& extra) {
        // The variables go first and nobs is zeroed by hand, so that "set obs 3" starts from an
        // empty dataset however many observations the last case left.
        drop_all(1);
        dataset.nobs = 0;
        // The base data is x = 1, 2, 3, y = 2 in each row and z = "a" in each row. Since x starts
        // as the row number, it shows where a row went after a sort. A failed assertion returns
        // only from make, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        for (const char* l : {"set obs 3", "gen byte x = _n", "gen byte y = 2", "gen str3 z = \"a\""})
            ASSERT_EQ(line(l), 0) << l;
        for (const std::string& l : extra) ASSERT_EQ(line(l), 0) << l;
    }
    // The editor open on every variable.
    void open(int esw) {
        // Variable numbers count from 1, so column k shows variable k when the editor opens. The
        // columns are set before edit_init is called.
        std::vector<std::int32_t> all;
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) all.push_back(v);
        de::set_columns(all);
        de::edit_init(esw);
    }
    // Everything a replay must reproduce.
    static std::string snapshot() {
        std::string s = "nobs " + std::to_string(dataset.nobs) + "\nsort";
        // srtlist ends at a zero and holds variable numbers from 1, hence the - 1 when the name is
        // looked up in varlist.
        for (int k = 0; dataset.srtlist[k] != 0; ++k) s += std::string(" ") + dataset.varlist[dataset.srtlist[k] - 1];
        s += "\n";
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
            char lab[100];
            getvarlab(v, lab);
            // varlist, typlist and fmtlist are indexed from 0, while getvarlab, talvo_data and
            // stalvo_data take the variable number from 1.
            s += std::string(dataset.varlist[v - 1]) + " " + exvtype(dataset.typlist[v - 1]) + " " + dataset.fmtlist[v - 1] +
                 " [" + lab + "]:";
            for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
                char b[300];
                if (isstrtype(dataset.typlist[v - 1])) {
                    s += std::string(" \"") + stalvo_data(v, j, b) + "\"";
                } else {
                    // %a writes the double in hexadecimal without rounding, so a replayed value
                    // that differs only in its last bit still makes the snapshots differ.
                    std::snprintf(b, sizeof b, " %a", talvo_data(v, j));
                    s += b;
                }
            }
            s += "\n";
        }
        return s;
    }
    // The echoed lines run on the original data give the edited data.
    void replay(const std::vector<std::string>& setup) {
        // Taken first, because make wipes the edited data that the replay is compared with.
        const std::string after = snapshot();
        ASSERT_NO_FATAL_FAILURE(make(setup));
        // Each line is copied, not referenced, because the prefix added below must not alter the
        // echoed list.
        for (std::string l : echoed) {
            // the commands under the ado-files
            if (l.rfind("move ", 0) == 0 || l.rfind("label ", 0) == 0) l = "_" + l;
            ASSERT_EQ(line(l), 0) << l;
        }
        EXPECT_EQ(snapshot(), after);
    }
    std::vector<std::vector<std::string>> alerts;
    std::vector<std::string> echoed;
};

using strs = std::vector<std::string>;

// One row of the echo table. The setup lines run twice, once before the edit and once before the
// replay, so they must give the same data each time.
struct edit_case {
    const char* what;
    strs setup;
    std::function<void()> edit;
    strs echo;
};

// Types text over the old text in a cell. edit_field takes the text by reference and may rewrite
// it, so a local copy is passed and handed back for the caller to inspect.
std::string typed(int col, int obs, const char* old, const char* text) {
    std::string t = text;
    de::edit_field(col, obs, old, t);
    return t;
}

TEST_F(EditOps, EchoedCommandsRemakeTheChange) {
    const std::string label100(100, 'L');
    // The base data has three variables, so column 4 is the first free one and a set-up line that
    // generates a variable moves that to 5. Typing in column 6 must also create variables 4 and 5,
    // all missing, before the sixth. The edits are lambdas because they may run only once the data
    // is made and the editor is open.
    const edit_case cases[] = {
        {"first free column", {}, [] { typed(4, 1, "", "5"); }, {"gen byte var4 = 5 in 1"}},
        {"name taken: next number",
         {"gen byte var5 = 0"},
         [] { typed(5, 1, "", "5"); },
         {"gen byte var6 = 5 in 1"}},
        {"row past the end", {}, [] { typed(1, 7, "", "9"); }, {"set obs 7", "replace x = 9 in 7"}},
        {"third column past the last",
         {},
         [] { typed(6, 1, "", "1"); },
         {"gen byte var4 = .", "gen byte var5 = .", "gen byte var6 = 1 in 1"}},
        {"byte takes 3.5 as float", {}, [] { typed(1, 1, "1", "3.5"); }, {"replace x = 3.5 in 1"}},
        {"byte takes 300 as int", {}, [] { typed(1, 1, "1", "300"); }, {"replace x = 300 in 1"}},
        {"empty numeric cell", {}, [] { typed(1, 1, "1", ""); }, {"replace x = . in 1"}},
        {"extended missing", {}, [] { typed(1, 2, "2", ".b"); }, {"replace x = .b in 2"}},
        {"a number as the value it stores", {"gen double d = 0"}, [] { typed(4, 1, "0", "1e-1"); },
         {"replace d = 0.1 in 1"}},
        {"quotes dropped from a string", {}, [] { typed(3, 1, "a", "\"a b\""); }, {"replace z = \"a b\" in 1"}},
        {"a longer string widens", {}, [] { typed(3, 2, "a", "abcdefgh"); }, {"replace z = \"abcdefgh\" in 2"}},
        {"dollar and backquote escaped", {}, [] { typed(3, 1, "a", "p$q`r"); }, {"replace z = \"p\\$q\\`r\" in 1"}},
        {"all-missing numeric becomes a string in place",
         {"gen byte w = .", "_move w y"},
         [] { typed(2, 1, ".", "abc"); },
         {"drop w", "gen str3 w = \"abc\" in 1", "move w y"}},
        {"new string column", {}, [] { typed(4, 2, "", "hello"); }, {"gen str5 var4 = \"hello\" in 2"}},
        {"sort keeps ties in order",
         {"replace y = 1 in 3", "replace z = \"b\" in 2"},
         [] { de::edit_sort(2); },
         {"sort y, stable"}},
        {"drop a variable", {}, [] { de::edit_dropvar(2); }, {"drop y"}},
        {"drop an observation", {}, [] { de::edit_dropobs(2); }, {"drop in 2"}},
        {"drop all with a value", {"replace y = 5 in 2"}, [] { de::edit_dropall(2, 1, "2"); }, {"drop if y == 2"}},
        {"drop all with a float value",
         {"gen float f = .3", "replace f = 1 in 3"},
         [] { de::edit_dropall(4, 1, ".3"); },
         {"drop if f == float(0.3)"}},
        {"drop all with a string value", {"replace z = \"b\" in 3"}, [] { de::edit_dropall(3, 1, "a"); },
         {"drop if z == \"a\""}},
        {"rename", {}, [] { de::edit_rename(1, " xx "); }, {"rename x xx"}},
        {"format", {}, [] { de::edit_format(1, "%9.2f"); }, {"format x %9.2f"}},
        {"label cut to 80",
         {},
         [&] { de::edit_vlabel(1, label100.c_str()); },
         {"label var x \"" + std::string(80, 'L') + "\""}},
    };
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(make(c.setup));
        // Cleared before open, so anything echoed or alerted while opening would also fail the
        // comparison below.
        echoed.clear();
        alerts.clear();
        open(31);
        const std::int32_t updata = datastate.updata;
        c.edit();
        EXPECT_EQ(echoed, c.echo);
        EXPECT_TRUE(alerts.empty());
        EXPECT_NE(datastate.updata, updata);
        // Read before the replay, so output from the replayed commands cannot supply the match.
        const std::string shown = printed();
        // The label case is the one left out: 12 characters, two quotes and 80 letters make 94.
        // Its echo is still compared in full above.
        for (const std::string& l : c.echo)  // (a long line wraps)
            if (l.size() < 70) { EXPECT_NE(shown.find("- " + l + "\n"), std::string::npos) << l; }
        ASSERT_NO_FATAL_FAILURE(replay(c.setup));
        de::edit_close();
    }
}

TEST_F(EditOps, TypesAndOrderAfterCellEdits) {
    ASSERT_NO_FATAL_FAILURE(make({"replace x = 2 in 1", "replace z = \"b\" in 2"}));
    open(31);
    // x is a byte holding 2, 2, 3; 3.5 is not whole, so the variable must become float. In the
    // next edit 300 is whole but too large for a byte, so y becomes int.
    typed(1, 1, "2", "3.5");
    EXPECT_EQ(dataset.typlist[0], kTypeFloat);
    typed(2, 1, "2", "300");
    EXPECT_EQ(dataset.typlist[1], kTypeInt);
    ASSERT_NO_FATAL_FAILURE(make({"gen byte w = .", "_move w y"}));
    open(31);
    typed(2, 1, ".", "abc");
    EXPECT_STREQ(dataset.varlist[1], "w");
    // A string type is stored as its width, so 3 means str3, just wide enough for "abc". The new w
    // must also take over position 2 and column 2, although the old one was dropped and the new
    // one generated.
    EXPECT_EQ(dataset.typlist[1], 3);
    EXPECT_EQ(de::column_var(2), 2);
    // Ties keep their order under the sort.
    ASSERT_NO_FATAL_FAILURE(make({"replace y = 1 in 3"}));
    open(31);
    de::edit_sort(2);
    // Before the sort y is 2, 2, 1. The third row comes first, and rows 1 and 2 follow in their
    // old order, so x reads 3, 1, 2; an unstable sort could give 3, 2, 1.
    EXPECT_EQ(talvo_data(1, 1), 3);
    EXPECT_EQ(talvo_data(1, 2), 1);
    EXPECT_EQ(talvo_data(1, 3), 2);
    // y is now 1, 2, 2, so two observations share the value 2.
    EXPECT_EQ(de::edit_count_to_del(2, 2), 2);
    de::edit_close();
}

TEST_F(EditOps, RefusalsAlertAndChangeNothing) {
    const std::string long_name(40, 'n');
    // Each expected alert is a list of lines, and the whole list must arrive in a single call of
    // the alert hook.
    const struct {
        const char* what;
        std::function<void()> edit;
        strs alert;
    } cases[] = {
        {"string into a numeric variable with values", [] { typed(1, 1, "1", "abc"); }, {"No; x is a numeric variable"}},
        {"name with a blank",
         [] { de::edit_rename(1, "a b"); },
         {"a b is not a valid name", "Names are 1-32 characters long and start with", "a letter or underscore"}},
        {"name in use", [] { de::edit_rename(1, "y"); }, {"Another variable is already named y"}},
        {"name too long",
         [&] { de::edit_rename(1, long_name.c_str()); },
         {"The new name is too long.", "Names are 1-32 characters long and start with", "a letter or underscore"}},
        {"bad format", [] { de::edit_format(1, "%9.2q"); }, {"%9.2q is not a valid display format."}},
        {"string format on a number", [] { de::edit_format(1, "%9s"); }, {"%9s is not a valid display format."}},
        {"rename an empty column",
         [] { de::edit_rename(5, "q"); },
         {"Variable does not exist yet.", "Put some data in the column first."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(make({}));
        open(31);
        const std::string before = snapshot();
        echoed.clear();
        alerts.clear();
        c.edit();
        // Fatal, because the next line reads the first alert.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], c.alert);
        EXPECT_TRUE(echoed.empty());
        EXPECT_EQ(snapshot(), before);
        // The column count is checked separately from the snapshot: a refused edit, such as the
        // rename of empty column 5, must not add a column either.
        EXPECT_EQ(vlist.lnvar, 3);
        de::edit_close();
    }
}

TEST_F(EditOps, SwitchWordAndUnchangedCells) {
    ASSERT_NO_FATAL_FAILURE(make({}));
    // Browsing: no cells, names or drops, but sorting, echoed.
    open(17);
    const std::string before = snapshot();
    EXPECT_EQ(typed(1, 1, "1", "5"), "5");
    EXPECT_EQ(de::edit_rename(1, "q"), 0);
    EXPECT_EQ(de::edit_dropvar(1), 0);
    EXPECT_EQ(de::edit_dropobs(1), 0);
    // Compared before the sort below, which may change the sort line of the snapshot.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(de::edit_sort(2), 7);
    EXPECT_EQ(echoed, strs{"sort y, stable"});
    de::edit_close();
    // Editing an empty dataset: changes made but not echoed.
    echoed.clear();
    drop_all(1);
    dataset.nobs = 0;
    open(30);
    // The first value typed into an empty dataset has to create both the variable and observation
    // 1.
    typed(1, 1, "", "4");
    EXPECT_EQ(dataset.nobs, 1);
    EXPECT_TRUE(echoed.empty());
    de::edit_close();
    // The shown text typed again changes nothing.
    ASSERT_NO_FATAL_FAILURE(make({}));
    open(31);
    const std::int32_t updata = datastate.updata;
    // edit_field needs a modifiable string. Dereferencing the temporary pointer gives one that
    // lives until the end of the statement.
    EXPECT_EQ(de::edit_field(1, 1, "1", *std::make_unique<std::string>("1")), 0);
    EXPECT_EQ(datastate.updata, updata);
    EXPECT_TRUE(echoed.empty());
    de::edit_close();
}

TEST_F(EditOps, PreserveAndRestoreGiveTheDataBack) {
    ASSERT_NO_FATAL_FAILURE(make({}));
    // The preserve depth before the editor opens; closing must bring it back here even though a
    // preserve is still held.
    const std::int32_t outer = levelstate.psvfctr;
    open(31);
    const std::string before = snapshot();
    // Must stay alive across both restores, since the second one reads the same holder again.
    de::vlholddf held;
    ASSERT_EQ(de::edit_preserve(held, 1, 2, 1, 1), 0);
    typed(1, 1, "1", "9");
    de::edit_dropvar(3);
    EXPECT_EQ(vlist.lnvar, 2);
    int cx = 0, cy = 0, left = 0, top = 0;
    EXPECT_EQ(de::edit_restore(held, &cx, &cy, &left, &top), 3);
    EXPECT_EQ(snapshot(), before);
    // The cursor position given to edit_preserve comes back through the output arguments; cy was
    // 2.
    EXPECT_EQ(cy, 2);
    EXPECT_EQ(vlist.lnvar, 3);
    // Kept for a second restore.
    typed(1, 1, "1", "8");
    EXPECT_EQ(de::edit_restore(held, &cx, &cy, &left, &top), 3);
    EXPECT_EQ(snapshot(), before);
    // The list is not cleared in this test, so the first entry also shows that neither make nor
    // open echoed anything.
    EXPECT_EQ((strs{echoed.front(), echoed.back()}), (strs{"preserve", "restore"}));
    de::edit_close();
    EXPECT_EQ(levelstate.psvfctr, outer);
    EXPECT_FALSE(de::editstate.edit_preserved);
}

// The grid's hooks for a paste at a start cell, the grid being the whole
// dataset; after_cell runs after each pasted cell.
clippastedf grid_hooks(int col, std::int32_t row, std::function<void()> after_cell = {}) {
    // The hooks are stored in the returned struct, so after_cell is captured by value; a reference
    // to the parameter would dangle once this function returns.
    clippastedf c;
    c.startcol = col;
    c.startrow = row;
    c.obs_of_row = [](std::int32_t r) { return r; };
    // column_var gives 0 for a column without a variable, which this hook reports as -1.
    c.var_of_col = [](int k) { return de::column_var(k) ? de::column_var(k) : -1; };
    c.contents = [](std::int32_t, std::int32_t) { return std::string(); };
    c.paste_field = [](int k, std::int32_t obs, int* kind, const char* old, std::string& t) {
        return de::paste_edit_field(k, obs, kind, old, t);
    };
    c.post_edit = [after_cell](int) {
        // The default argument is an empty std::function, and calling one throws, hence the test.
        if (after_cell) after_cell();
    };
    return c;
}

TEST_F(EditOps, PasteFillsCellsThroughTheReader) {
    ASSERT_NO_FATAL_FAILURE(make({}));
    open(31);
    clippastedf c = grid_hooks(2, 3);
    // The 2 by 2 block starts at column 2, row 3, so it covers y and z in rows 3 and 4. Row 4 does
    // not exist yet and the paste must add it.
    ASSERT_EQ(de::paste_text("7\tq\n8\tr\n", c), 0);
    EXPECT_EQ(c.nvars, 2);
    EXPECT_EQ(c.nobs, 2);
    EXPECT_EQ(dataset.nobs, 4);  // row 4 made
    EXPECT_EQ(talvo_data(2, 3), 7);
    EXPECT_EQ(talvo_data(2, 4), 8);
    char b[8];
    EXPECT_STREQ(stalvo_data(3, 4, b), "r");
    EXPECT_TRUE(echoed.empty());  // cells pasted are not echoed
    EXPECT_NE(printed().find("(2 vars, 2 obs pasted into editor)"), std::string::npos);
    // Words into a numeric column with values: refused, the paste goes on
    // (two lines of words: the first is no names line).
    clippastedf w = grid_hooks(1, 1);
    // "one" is aimed at x and "two" at y, both numeric with values. The call still returns 0; the
    // refusal shows only in str_to_num and in the cells keeping 1 and 2.
    ASSERT_EQ(de::paste_text("one\ttwo\nthree\tfour\n", w), 0);
    EXPECT_TRUE(w.str_to_num);
    EXPECT_EQ(talvo_data(1, 1), 1);
    EXPECT_EQ(talvo_data(2, 2), 2);
    de::edit_close();
}

// A paste that breaks takes back only what it added: variables without
// observations (with their labels) stay; an empty dataset stays empty.
TEST_F(EditOps, BrokenPasteUndoesOnlyItsOwnAdditions) {
    drop_all(1);
    dataset.nobs = 0;
    ASSERT_EQ(line("gen byte x = ."), 0);
    ASSERT_EQ(line("_label var x \"kept\""), 0);
    open(30);
    // Raises the global stop flag after the first pasted cell, so the break arrives with the 2 by
    // 2 paste unfinished. Each test of a broken paste clears the flag by hand afterwards, so that
    // it does not stop later work.
    auto brk = [] { breakflags.stopflag.store(1); };
    clippastedf c = grid_hooks(1, 1, brk);
    EXPECT_EQ(de::paste_text("1\t2\n3\t4\n", c), 1);
    breakflags.stopflag.store(0);
    EXPECT_EQ(dataset.nobs, 0);
    ASSERT_EQ(dataset.nvar, 1);
    char lab[100];
    getvarlab(1, lab);
    EXPECT_STREQ(lab, "kept");
    EXPECT_EQ(vlist.lnvar, 1);
    de::edit_close();
    // Into an empty dataset: cleared again.
    drop_all(1);
    dataset.nobs = 0;
    open(30);
    clippastedf e = grid_hooks(1, 1, brk);
    EXPECT_EQ(de::paste_text("1\t2\n3\t4\n", e), 1);
    breakflags.stopflag.store(0);
    EXPECT_EQ(dataset.nobs, 0);
    EXPECT_EQ(dataset.nvar, 0);
    de::edit_close();
}

TEST_F(EditOps, NewVariableNames) {
    ASSERT_NO_FATAL_FAILURE(make({"gen byte var5 = 1"}));
    // There are four variables, so the next would be var5; that name is taken and the number moves
    // on to 6. With var4 as the fourth variable, var5 is free, and asking for the second new name
    // gives var6.
    EXPECT_EQ(de::newvarname(1), "var6");
    ASSERT_NO_FATAL_FAILURE(make({"gen byte var4 = 1"}));
    EXPECT_EQ(de::newvarname(1), "var5");
    EXPECT_EQ(de::newvarname(2), "var6");
    EXPECT_EQ(de::number_text(0.1, kTypeDouble), "0.1");
    // 0.1 has no exact binary form, so its float value differs from the double 0.1 and a command
    // comparing the two would match nothing without float(). 3.5 is exact in both and needs no
    // wrapper.
    EXPECT_EQ(de::number_text(static_cast<float>(0.1), kTypeFloat), "float(0.1)");
    EXPECT_EQ(de::number_text(3.5, kTypeFloat), "3.5");
    EXPECT_EQ(de::number_text(misval_code(26), kTypeByte), ".z");
}

}  // namespace
}  // namespace talvo
