// compress, order and _move: demotions and their was/now lines, values and
// missing codes read back identical, string shortening and formats, the
// storage-type change in place against a reference rewrite, moves keeping
// every cell, label and format under its name, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/cmdloop.h"
#include "engine/data/compress.h"
#include "engine/data/compress_cmd.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/order_cmds.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/output_recorder.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Builds small datasets in memory, runs the compress, order and _move handlers on them, and
// compares the cells before and after. Values are read back by variable name, so a check still
// holds when a variable has changed its type or its position. Variable numbers and observation
// numbers count from 1, while the dataset's lists are indexed from 0. The fixture opens a dataset
// for each test, and messages gathers the printed text since it was last asked.
const double dot = misval_code(0);
const double dota = misval_code(1);

class Compress : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        saved_macrolen_ = curcmd.macrolen;
        curcmd.macrolen = 33 * 5000 + 200;
        // A failed open ends the set-up here, before any test touches the data area.
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(10485760));
        datastate.talvo_varabbrev = 1;
        bystate.byvar = 0;
    }
    void TearDown() override {
        curcmd.macrolen = saved_macrolen_;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }

    std::int32_t num(const char* name, unsigned char type, const std::vector<double>& xs) {
        // The first variable sets the number of observations; later ones in the same test must
        // bring as many values.
        if (dataset.nobs == 0) dataset.nobs = static_cast<std::int32_t>(xs.size());
        EXPECT_EQ(addvar(name, type), 0);
        // Relies on addvar placing the new variable last, so dataset.nvar is its number.
        for (std::size_t j = 0; j < xs.size(); ++j) store(dataset.nvar, static_cast<std::int32_t>(j + 1), xs[j]);
        return dataset.nvar;
    }
    std::int32_t str(const char* name, unsigned char width, const std::vector<std::string>& xs) {
        // A string type is stored as its width, so width is passed to addvar directly as the type.
        if (dataset.nobs == 0) dataset.nobs = static_cast<std::int32_t>(xs.size());
        EXPECT_EQ(addvar(name, width), 0);
        for (std::size_t j = 0; j < xs.size(); ++j) sstore(dataset.nvar, static_cast<std::int32_t>(j + 1), xs[j].c_str());
        return dataset.nvar;
    }
    // Every cell of a variable as bytes of its double or its text.
    std::vector<std::string> cells(const char* name) const {
        const int v = sysfindvar(name);
        std::vector<std::string> out;
        char buf[kStrMax + 1];
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            if (isstrtype(dataset.typlist[v - 1])) {
                out.emplace_back(stalvo_data(v, j, buf));
            } else {
                const double x = talvo_data(v, j);
                // Comparing bytes and not numbers tells one missing code from another and works
                // across storage types, since the cell is always read back as a double.
                out.emplace_back(reinterpret_cast<const char*>(&x), sizeof x);
            }
        }
        return out;
    }
    std::string names() const {
        std::string out;
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) out += std::string(v > 1 ? " " : "") + dataset.varlist[v - 1];
        return out;
    }
    int run(int (*handler)(), const char* args) { return testsup::run_handler(line_, handler, args); }
    std::string messages() { return printed(); }

    std::string line_;
    int saved_macrolen_ = 0;
};

TEST_F(Compress, DemotesAndShortens) {
    num("f", kTypeFloat, {1, 2, dota, dot});
    num("d", kTypeDouble, {1.5, 1, 1, 1});
    str("s", 20, {"abcde", "", "a", "abc"});
    // 100000 is above the int limit of 32740, so the double goes to long.
    num("big", kTypeDouble, {100000, -5, dot, 0});
    num("i", kTypeInt, {200, 1, 1, 1});       // needs an int already
    // The int range starts at -32767, so this value is one too low for it.
    num("l", kTypeLong, {-32768, 1, 1, 1});   // needs a long already
    num("g", kTypeFloat, {2147483621.0, 0, 0, 0});  // beyond the long range: kept
    str("full", 3, {"abc", "a", "", ""});     // as long as its width: kept
    // Index 2 is s, the third variable; its left-justified format must keep the minus sign when
    // the width changes.
    strcpy(dataset.fmtlist[2], "%-20s");
    const auto f0 = cells("f"), s0 = cells("s"), big0 = cells("big");
    ASSERT_EQ(run(compress, ""), 0);
    // numbers first (int, long, float), then doubles, then strings
    EXPECT_EQ(messages(), "f was float now byte\nbig was double now long\ns was str20 now str5\n");
    EXPECT_EQ(dataset.typlist[sysfindvar("f") - 1], kTypeByte);
    EXPECT_EQ(dataset.typlist[sysfindvar("d") - 1], kTypeDouble);
    EXPECT_EQ(dataset.typlist[sysfindvar("s") - 1], 5);
    EXPECT_EQ(dataset.typlist[sysfindvar("big") - 1], kTypeLong);
    EXPECT_EQ(dataset.typlist[sysfindvar("i") - 1], kTypeInt);
    EXPECT_EQ(dataset.typlist[sysfindvar("l") - 1], kTypeLong);
    EXPECT_EQ(dataset.typlist[sysfindvar("g") - 1], kTypeFloat);
    EXPECT_EQ(dataset.typlist[sysfindvar("full") - 1], 3);
    EXPECT_EQ(cells("f"), f0);  // .a stays .a, . stays .
    EXPECT_EQ(cells("s"), s0);
    EXPECT_EQ(cells("big"), big0);
    EXPECT_STREQ(dataset.fmtlist[2], "%-9s");
    EXPECT_EQ(names(), "f d s big i l g full");
    // Nothing left to do the second time.
    ASSERT_EQ(run(compress, "f-full"), 0);
    EXPECT_EQ(messages(), "");
}

TEST_F(Compress, EdgesOfTheRanges) {
    // The cases sit on both sides of each limit: byte holds -127 to 100, int -32767 to 32740 and
    // long -2147483647 to 2147483620. Missing codes do not count against a range, so a variable of
    // nothing but missing values becomes a byte.
    struct Case {
        unsigned char type;
        std::vector<double> xs;
        unsigned char want;
    } cases[] = {
        {kTypeFloat, {100, -127}, kTypeByte},
        {kTypeFloat, {101}, kTypeInt},
        {kTypeFloat, {-128}, kTypeInt},
        {kTypeDouble, {32740, -32767}, kTypeInt},
        {kTypeDouble, {32741}, kTypeLong},
        {kTypeDouble, {2147483620, -2147483647}, kTypeLong},
        {kTypeDouble, {2147483621}, kTypeDouble},
        {kTypeDouble, {0.5}, kTypeDouble},  // never to float
        {kTypeDouble, {dot, dota}, kTypeByte},
        {kTypeLong, {32741}, kTypeLong},
        {kTypeInt, {-1, misval_code(25)}, kTypeByte},
    };
    for (const Case& c : cases) {
        // Both counts are cleared so that num starts again at variable 1 and takes the number of
        // observations from this case.
        dataset.nvar = 0;
        dataset.nobs = 0;
        num("x", c.type, c.xs);
        const auto before = cells("x");
        ASSERT_EQ(run(compress, "x"), 0);
        EXPECT_EQ(dataset.typlist[0], c.want) << c.xs[0];
        EXPECT_EQ(cells("x"), before) << c.xs[0];
        messages();
    }
}

TEST_F(Compress, KeepsSortOrderAndRefusesWithoutData) {
    EXPECT_EQ(run(compress, ""), 3);
    EXPECT_EQ(messages(), "no dataset in use\n");
    num("a", kTypeDouble, {1, 2});
    num("b", kTypeDouble, {3, 4});
    // The sort list holds variable numbers ended by 0: sorted by b, then a.
    dataset.srtlist[0] = 2;
    dataset.srtlist[1] = 1;
    dataset.srtlist[2] = 0;
    ASSERT_EQ(run(compress, ""), 0);
    EXPECT_EQ(dataset.srtlist[0], 2);
    EXPECT_EQ(dataset.srtlist[1], 1);
    EXPECT_EQ(dataset.srtlist[2], 0);
    dataset.nobs = 0;
    EXPECT_EQ(run(compress, ""), 0);  // no observations: nothing to do
    // Both lines come from the first run, whose output was not yet read; the run without
    // observations added none.
    EXPECT_EQ(messages(), "a was double now byte\nb was double now byte\n");
}

// change_vartype against a reference: the record of every observation equals
// the record built field by field in the new layout.
TEST_F(Compress, TypeChangeRewritesEachRecordOnce) {
    num("a", kTypeInt, {1, -300, misval_code(4)});
    str("s", 6, {"abcdef", "xy", ""});
    num("c", kTypeDouble, {0.25, dot, -1e300});
    str("t", 2, {"q", "rs", ""});
    strcpy(dataset.fmtlist[1], "%~6s");
    // Lays out what each record should become if variable v had type t. It reads the cells through
    // the current layout, so it has to run before the change.
    auto reference = [&](int v, unsigned char t) {
        std::vector<std::vector<unsigned char>> recs;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            std::vector<unsigned char> rec;
            for (int k = 1; k <= dataset.nvar; ++k) {
                const unsigned char type = k == v ? t : dataset.typlist[k - 1];
                // The field starts as zeros, so a text shorter than its width must be zero-padded
                // in the real record too; leftover bytes of an older value would fail the
                // comparison.
                std::vector<unsigned char> field(static_cast<std::size_t>(bytlenc(type)), 0);
                if (isstrtype(type)) {
                    char buf[kStrMax + 1];
                    stalvo_data(k, j, buf);
                    // Copies at most the new width, so "abcdef" becomes "abc" at width 3, and a
                    // text that fills its field has no terminator.
                    std::memcpy(field.data(), buf, strnlen(buf, type));
                } else {
                    encode_cell(type, field.data(), talvo_data(k, j));
                }
                rec.insert(rec.end(), field.begin(), field.end());
            }
            recs.push_back(rec);
        }
        return recs;
    };
    auto records = [&] {
        std::vector<std::vector<unsigned char>> recs;
        // Takes the raw bytes of the record, so padding and field positions are compared along
        // with the values.
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) recs.emplace_back(obsptr(j), obsptr(j) + usedwidth());
        return recs;
    };
    // Each case starts from the layout the previous one left. Variable 2 shrinks from 6 to 3 and
    // then grows to 40, so its first text stays "abc"; the others both widen and narrow, which
    // shifts the fields behind them in either direction.
    struct Case {
        int v;
        unsigned char t;
    } cases[] = {{1, kTypeDouble}, {2, 3}, {2, 40}, {3, kTypeFloat}, {1, kTypeByte}, {4, 1}};
    for (const Case& c : cases) {
        const auto want = reference(c.v, c.t);
        ASSERT_EQ(change_vartype(c.v, c.t, dataset.nobs), 0);
        EXPECT_EQ(dataset.typlist[c.v - 1], c.t);
        EXPECT_EQ(records(), want) << c.v << " " << int(c.t);
    }
    EXPECT_STREQ(dataset.fmtlist[1], "%~40s");
    // Type 5 is a string of width 5, and a numeric variable cannot be turned into it.
    EXPECT_EQ(change_vartype(1, 5, dataset.nobs), 109);
    EXPECT_EQ(messages(), "type mismatch\n");
    EXPECT_EQ(names(), "a s c t");
}

TEST_F(Compress, OrderAndMoveKeepEverythingUnderItsName) {
    num("a", kTypeByte, {1, 2, 3});
    str("b", 7, {"one", "two", "three"});
    num("c", kTypeDouble, {0.5, dot, dota});
    strcpy(dataset.fmtlist[0], "%4.0f");
    strcpy(dataset.lbllist[2], "clab");
    // The length 8 covers the seven characters of the label and its terminator.
    dmsave("b", kDmVarLabel, 8, "b label", 8);
    // Sorted by c, then a. The list stores numbers, so every move has to renumber it: after "order
    // c a" the entries 3, 1 must read 1, 2.
    dataset.srtlist[0] = 3;
    dataset.srtlist[1] = 1;
    dataset.srtlist[2] = 0;
    const auto a0 = cells("a"), b0 = cells("b"), c0 = cells("c");
    // Looks each item up by name at its present position, so a format, value label or type left
    // behind at the old position shows up.
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(cells("a"), a0) << what;
        EXPECT_EQ(cells("b"), b0) << what;
        EXPECT_EQ(cells("c"), c0) << what;
        EXPECT_STREQ(dataset.fmtlist[sysfindvar("a") - 1], "%4.0f") << what;
        EXPECT_STREQ(dataset.lbllist[sysfindvar("c") - 1], "clab") << what;
        EXPECT_STREQ(dataset.fmtlist[sysfindvar("b") - 1], "%9s") << what;
        EXPECT_EQ(dataset.typlist[sysfindvar("b") - 1], 7) << what;
        EXPECT_STREQ(static_cast<const char*>(dmfind0("b", kDmVarLabel)), "b label") << what;
        EXPECT_EQ(dataset.srtlist[0], sysfindvar("c")) << what;
        EXPECT_EQ(dataset.srtlist[1], sysfindvar("a")) << what;
    };
    ASSERT_EQ(run(storder, "c a"), 0);
    EXPECT_EQ(names(), "c a b");
    unchanged("order c a");
    ASSERT_EQ(run(storder, "b b c"), 0);  // listed twice, moved once
    EXPECT_EQ(names(), "b c a");
    unchanged("order b b c");
    // The first variable goes to the place of the second: from b c a, b moves to position 3 and
    // the two between shift left, giving c a b.
    ASSERT_EQ(run(stmove, "b a"), 0);
    EXPECT_EQ(names(), "c a b");
    unchanged("_move b a");
    ASSERT_EQ(run(stmove, "c b"), 0);
    EXPECT_EQ(names(), "a b c");
    unchanged("_move c b");

    EXPECT_EQ(run(stmove, "a"), 102);
    EXPECT_EQ(messages(), "too few variables specified\n");
    EXPECT_EQ(run(stmove, "a b c"), 103);
    EXPECT_EQ(messages(), "too many variables specified\n");
    // The refused calls must leave the order as it was.
    EXPECT_EQ(names(), "a b c");

    // The flag is raised just while the variable with the parenthesised name is added.
    datastate.sysflag = 1;
    ASSERT_EQ(addvar("(e)", kTypeByte), 0);
    datastate.sysflag = 0;
    // Takes "(e)" out of last place first, so that mvesvartoend has something to move; it then
    // returns 3, with a, b and c in front.
    ASSERT_EQ(mvvar(4, 2, 0), 0);
    EXPECT_EQ(mvesvartoend(), 3);
    EXPECT_EQ(names(), "a b c (e)");
    unchanged("(e)");
}

}  // namespace
}  // namespace talvo
