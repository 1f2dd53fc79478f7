// drop/keep, list and _describe through the command loop: keep under by
// compacting once with one report; the estimation-sample marker kept by
// keep, removed with the last other variable and hidden by _describe;
// drop _all keeping value labels; the sort order after a key is dropped;
// the empty-dataset description; the eleven-column display formats; and
// the box layout of list (rows, shared room, tees and crosses, repeated
// names boxes).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/vallab.h"
#include "engine/core/base/version_state.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"
#include "engine/data/data_area.h"
#include "engine/data/drop_keep.h"
#include "engine/data/drop_keep_cmds.h"
#include "engine/data/generate.h"
#include "engine/data/listing/describe_cmd.h"
#include "engine/data/listing/describe_lines.h"
#include "engine/data/listing/list_cmd.h"
#include "engine/data/listing/list_layout.h"
#include "engine/data/sort.h"
#include "engine/est/est_sample.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class ListDm : public testsup::CommandLoopTest {
protected:
    ListDm() : CommandLoopTest(16 << 20, testsup::no_input_readcons) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        builtin_binder b;
        register_builtins_list(b);
        register_builtins_drop_keep(b);
        register_builtins_describe(b);
        register_builtins_settings(b);
        outpage.talvo_linewidth = 79;
    }
    static std::vector<std::string> split(const std::string& text) {
        std::vector<std::string> out;
        std::size_t a = 0;
        while (a < text.size()) {
            const std::size_t b = text.find('\n', a);
            out.push_back(text.substr(a, b - a));
            a = b == std::string::npos ? text.size() : b + 1;
        }
        return out;
    }
};

// The marks of every group are collected; the records move once, after the
// last group, and one report counts the deletions of all groups.
TEST_F(ListDm, KeepUnderByCompactsOnceWithOneReport) {
    ASSERT_EQ(line("set obs 8"), 0);
    ASSERT_EQ(line("generate g = 1 + (_n > 3) + (_n > 6)"), 0);
    ASSERT_EQ(line("generate x = _n"), 0);
    ASSERT_EQ(line("sort g"), 0);
    const std::int32_t vars = dataset.nvar;
    const std::int32_t changes = datastate.updata;
    printed();
    ASSERT_EQ(line("by g: keep if x > 5"), 0);
    EXPECT_EQ(printed(), "(5 observations deleted)\n");
    ASSERT_EQ(dataset.nobs, 3);
    for (std::int32_t j = 1; j <= 3; ++j) {
        EXPECT_EQ(at("x", j), 5 + j);
        EXPECT_EQ(at("g", j), j == 1 ? 2 : 3);
    }
    EXPECT_EQ(dataset.nvar, vars);  // the work variable is gone
    EXPECT_EQ(datastate.updata, changes + 1);
}

// keep never removes the marker; drop removes it with the last other variable.
TEST_F(ListDm, EstimationMarkerRules) {
    ASSERT_EQ(line("set obs 3"), 0);
    ASSERT_EQ(line("generate x = _n"), 0);
    ASSERT_EQ(line("generate y = 2*_n"), 0);
    ASSERT_EQ(dclestcmd(), 0);
    dataset.i_nvar = dataset.nvar;
    ASSERT_EQ(line("keep x"), 0);
    ASSERT_EQ(dataset.nvar, 2);
    EXPECT_GT(sysfindvar("x"), 0);
    EXPECT_GT(sysfindvar(esamplename), 0);
    EXPECT_EQ(at("x", 3), 3);

    ASSERT_EQ(line("generate y = 2*_n"), 0);
    outlevs.s_outlev = 3;
    ASSERT_EQ(line("_describe"), 0);
    double k = 0;
    ASSERT_TRUE(retval_get_scalar("k", &k));
    EXPECT_EQ(k, 2);
    ASSERT_EQ(line("_describe, all"), 0);
    ASSERT_TRUE(retval_get_scalar("k", &k));
    EXPECT_EQ(k, 3);
    outlevs.s_outlev = 0;
    printed();
    ASSERT_EQ(line("_describe, numbers"), 0);
    const std::string out = printed();
    EXPECT_EQ(out.find("(e)"), std::string::npos) << out;
    EXPECT_NE(out.find("    2. y"), std::string::npos) << out;

    ASSERT_EQ(line("drop x y"), 0);
    EXPECT_EQ(dataset.nvar, 0);
    EXPECT_EQ(dataset.nobs, 0);
}

TEST_F(ListDm, DropAllKeepsValueLabels) {
    ASSERT_EQ(line("set obs 2"), 0);
    ASSERT_EQ(line("generate x = _n"), 0);
    ASSERT_NE(vladdcode("yn", "yes"), 0);
    ASSERT_EQ(charsave("x", "note0", "1"), 0);
    ASSERT_EQ(macresave("S_FN", "f.dta"), 0);
    ASSERT_EQ(line("drop _all"), 0);
    EXPECT_EQ(dataset.nvar, 0);
    EXPECT_EQ(dataset.nobs, 0);
    EXPECT_NE(vlfind("yn"), nullptr);
    EXPECT_EQ(stcharptr("x", "note0"), nullptr);
    int len = 0;
    EXPECT_EQ(macfind("S_FN", &len), nullptr);
}

TEST_F(ListDm, SortOrderAfterDroppingAKey) {
    struct Case {
        const char* drop;
        std::vector<std::int16_t> order;  // names' positions after the drop
    } cases[] = {{"drop b", {1}}, {"drop a", {}}, {"drop c", {1, 2}}, {"keep a b", {1, 2}}};
    for (const Case& c : cases) {
        ASSERT_EQ(line("drop _all"), 0);
        ASSERT_EQ(line("set obs 3"), 0);
        ASSERT_EQ(line("generate a = -_n"), 0);
        ASSERT_EQ(line("generate b = _n"), 0);
        ASSERT_EQ(line("generate c = 1"), 0);
        ASSERT_EQ(line("sort a b"), 0);
        ASSERT_EQ(line(c.drop), 0) << c.drop;
        std::vector<std::int16_t> got;
        for (int k = 0; dataset.srtlist[k] != 0; ++k) got.push_back(dataset.srtlist[k]);
        EXPECT_EQ(got, c.order) << c.drop;
    }
}

TEST_F(ListDm, DropRefusals) {
    ASSERT_EQ(line("set obs 4"), 0);
    ASSERT_EQ(line("generate x = _n"), 0);
    ASSERT_EQ(line("generate g = _n > 2"), 0);
    ASSERT_EQ(line("sort g"), 0);
    for (const char* cmd : {"drop", "drop x in 1", "keep x if x > 1"}) EXPECT_EQ(line(cmd), 198) << cmd;
    EXPECT_EQ(line("by g: drop x"), 190);
    EXPECT_EQ(dataset.nvar, 2);
    EXPECT_EQ(dataset.nobs, 4);
}

TEST_F(ListDm, EmptyDatasetDescription) {
    datastate.updata = 0;  // unchanged: no note line
    printed();
    ASSERT_EQ(line("_describe"), 0);
    const std::vector<std::string> l = split(printed());
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], "Contains data");
    EXPECT_EQ(l[2], "  obs:             0");
    EXPECT_EQ(l[3], " vars:             0");
    EXPECT_EQ(l[4].rfind(" size:             0 (", 0), 0u) << l[4];
    EXPECT_EQ(l[5].rfind("Sorted by:", 0), 0u) << l[5];
}

// A data label too long for the obs line is broken at blanks into pieces of
// the line width less 48; the later pieces start in column 49.
TEST_F(ListDm, LongDataLabelWraps) {
    ASSERT_EQ(line("set obs 1"), 0);
    const char* lab = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu";
    std::snprintf(datastate.datalbl, sizeof datastate.datalbl, "%s", lab);
    printed();
    ASSERT_EQ(line("_describe"), 0);
    const std::vector<std::string> l = split(printed());
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[2], "  obs:             1" + std::string(26, ' ') + "alpha beta gamma delta epsilon");
    EXPECT_EQ(l[3], std::string(48, ' ') + "zeta eta theta iota kappa");
    EXPECT_EQ(l[4], std::string(48, ' ') + "lambda mu");
    EXPECT_EQ(l[5].rfind(" vars:", 0), 0u) << l[5];
}

// Labelled values show their labels whole (not cut to the display format's
// width) unless nolabel is given.
TEST_F(ListDm, ValueLabelsInCells) {
    ASSERT_EQ(line("set obs 2"), 0);
    ASSERT_EQ(line("generate x = _n"), 0);
    ASSERT_EQ(vladdcode("yn", "a rather long label text"), 1);
    std::strcpy(dataset.lbllist[sysfindvar("x") - 1], "yn");
    printed();
    ASSERT_EQ(line("list"), 0);
    std::string out = printed();
    EXPECT_NE(out.find("1. | a rather long label text |"), std::string::npos) << out;
    EXPECT_NE(out.find("2. |                        2 |"), std::string::npos) << out;
    ASSERT_EQ(line("list, nolabel"), 0);
    out = printed();
    EXPECT_EQ(out.find("label"), std::string::npos) << out;
    EXPECT_NE(out.find("1. | 1 |"), std::string::npos) << out;
}

TEST(ListDescribeFormat, ElevenColumns) {
    struct Case {
        const char* fmt;
        const char* shown;
    } cases[] = {
        {"%9.0g", "%9.0g      "},
        {"%-10.2fcxyz", "%-10.2fcxyz"},  // 11 characters: kept whole
        {"%-10.2fcxyzw", "%-10.2fcx.."},  // 12: the first nine and ".."
        {"%tcDD_mon_CCYY", "%tc..      "},
        {"%dD_m_Y_extra", "%d..       "},
        {"%-20.10fc_abcd", "%-20.10fc.."},
    };
    for (const Case& c : cases) EXPECT_EQ(display_format(c.fmt), c.shown) << c.fmt;
}

// --- the box layout ----------------------------------------------------------------

TEST(ListLayout, Rows) {
    int w = 0;
    auto rows = topci({20, 20, 20}, 4, 80, &w);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(w, 75);
    rows = topci(std::vector<int>(10, 10), 4, 60, &w);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].last - rows[0].first + 1, 4);
    EXPECT_EQ(rows[1].last - rows[1].first + 1, 4);
    EXPECT_EQ(rows[2].last - rows[2].first + 1, 2);
    EXPECT_EQ(rows[2].sum, 32);
    EXPECT_EQ(w, 58);
    // A column wider than the line still makes a row of its own.
    rows = topci({100, 5}, 4, 60, &w);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(w, 109);
}

TEST(ListLayout, SharedRoom) {
    const std::vector<int> widths(10, 10);
    int w = 0;
    const auto rows = topci(widths, 4, 60, &w);
    const listlinedf l = fill_line1_adj0(widths, rows[2], 4, w, 'V', false);
    // 26 places shared as 13 and 13: 6 blanks + 1 before each field, 1 + 7 after.
    EXPECT_EQ(l.s, "%%%%|_______B         ________|_______B         ________|");
    EXPECT_EQ(static_cast<int>(l.s.size()), w - 1);
    EXPECT_EQ(l.col[12], 8);
    EXPECT_EQ(l.kind[12], 'V');
}

TEST(ListLayout, TeesAndCrosses) {
    const std::vector<int> widths(10, 10);
    std::vector<unsigned char> code;
    ASSERT_EQ(list_compile(widths, 4, 60, false, list_default_area(10, false), false, code), 0);
    listfieldsdf f;
    f.name = [&](int k) { return std::string(10, static_cast<char>('a' + k)); };
    f.value = [&](int k) { return std::string(10, static_cast<char>('0' + k)); };
    f.obs = [] { return std::string("  1."); };
    std::vector<std::string> lines;
    ASSERT_EQ(list_run_text(code, f, 4, false, lines), 0);
    // top, 3 x (names, values), 2 dividers, bottom
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "{txt}    {c TLC}{hline 12}{c TT}{hline 12}{c TT}{hline 12}{c TT}{hline 12}{c TRC}");
    EXPECT_EQ(lines[1].substr(0, 15), "{txt}  1.{c |} ");
    // rows 1 and 2 share their bars: crosses
    EXPECT_EQ(lines[3], "{txt}    {c LT}{hline 12}{c +}{hline 12}{c +}{hline 12}{c +}{hline 12}{c RT}");
    // row 2 above row 3: bottom tees where only row 2 has a bar, a cross where both do
    EXPECT_EQ(lines[6], "{txt}    {c LT}{hline 12}{c BT}{hline 12}{c +}{hline 12}{c BT}{hline 12}{c RT}");
    EXPECT_EQ(lines[7], "{txt}    {c |}       iiiiiiiiii        {c |}       jjjjjjjjjj        {c |}");
    EXPECT_EQ(lines[9], "{txt}    {c BLC}{hline 25}{c BT}{hline 25}{c BRC}");
}

TEST(ListLayout, SmallAreaIsRefused) {
    std::vector<unsigned char> code;
    EXPECT_EQ(list_compile({10, 10}, 4, 60, false, 20, false, code), 1000);
    EXPECT_TRUE(code.empty());
}

TEST_F(ListDm, NamesBoxEveryThirdObservation) {
    ASSERT_EQ(line("set obs 7"), 0);
    ASSERT_EQ(line("generate x = _n"), 0);
    printed();
    ASSERT_EQ(line("list x, display header(3)"), 0);
    std::string order;
    for (const std::string& l : split(printed())) {
        if (l.find("| x |") != std::string::npos) order += 'H';
        else if (l.find(".|") != std::string::npos) order += l[l.find('.') - 1];
    }
    EXPECT_EQ(order, "H123H456H7");
}

}  // namespace
}  // namespace talvo
