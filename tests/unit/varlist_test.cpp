// Variable lists: existing-variable lists (default list, _all, ranges,
// wildcards, "~", groups, operated elements), new-variable lists (types,
// numbered ranges, value labels, _skip), option lists, lists of named
// objects, the by copy and display abbreviations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Variables price mpg weight (e) make turn, with (e) the hidden marker.
class Varlist : public testsup::RoutedStreamTest {
protected:
    // The variables get the numbers price 1, mpg 2, weight 3, (e) 4, make 5 and turn 6, which the
    // tests below compare against directly. The hidden marker takes up number 4.
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        // Switched on so that a name may be shortened, as "p" and "pri" are for price.
        datastate.talvo_varabbrev = 1;
        datastate.deftype = kTypeFloat;
        for (const char* n : {"price", "mpg", "weight", "(e)", "make", "turn"}) {
            datastate.sysflag = n[0] == '(';  // the marker can only be made as a system variable
            // make gets type 8, a string type, which the test of time-series operators relies on;
            // the others are float.
            ASSERT_EQ(addvar(n, std::strcmp(n, "make") == 0 ? 8 : kTypeFloat), 0) << n;
        }
        datastate.sysflag = 0;
    }
    void TearDown() override {
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }

    // Puts the parser at the start of text. The tests change prsperm after this call, not before
    // it, because cmdinit sets up the command state anew. The text lives in a member, so it stays
    // valid while tokens are read after begin returns.
    void begin(const char* text) {
        line_ = text;
        cmdinit();
        outlevs.c_outlev = 0;
        // Cleared here so that a 1 after reading shows that ssvlist found a typed list.
        vlist.vrange = 0;
        settok(line_.data());
    }
    // Reads line as the command's variable list.
    int read(const char* text) {
        begin(text);
        return ssvlist();
    }
    // Like read, but for a list of new variables.
    int readnew(const char* text) {
        begin(text);
        // With vexists at 0 the names are taken as variables to be created, and ssvlist adds them
        // to the dataset.
        prsperm.vexists = 0;
        return ssvlist();
    }
    std::vector<int> elements() const {
        // The first lnvar slots belong to the current list; slots after them are not part of it.
        return std::vector<int>(vlist.varlist_vr.begin(), vlist.varlist_vr.begin() + vlist.lnvar);
    }
    std::string names() const {
        std::string out;
        for (std::int32_t i = 0; i < vlist.lnvar; ++i) {
            if (!out.empty()) out += ' ';
            const int v = vlist.varlist_vr[static_cast<std::size_t>(i)];
            // Elements are variable numbers from 1, while dataset.varlist is indexed from 0. A
            // negative element is a skipped position and has no name to look up.
            out += v < 0 ? "_skip" : dataset.varlist[v - 1];
        }
        return out;
    }
    std::string messages() { return printed(); }

    std::string line_;
};

TEST_F(Varlist, ExistingVariables) {
    // Names come out in the order typed, and a variable that is named twice is listed twice: "p
    // pri m?g" gives price, price, mpg. Ranges and wildcards expand in dataset order.
    struct Case {
        const char* line;
        const char* names;
    } cases[] = {
        {"_all", "price mpg weight make turn"},
        {"*", "price mpg weight make turn"},
        {"mpg-make", "mpg weight make"},  // the marker is skipped
        {"mpg - mpg", "mpg"},
        {"p pri m?g", "price price mpg"},
        {"*e", "price make"},
        {"w~t", "weight"},
        {"p~", "price"},
        {"t*n make if 1", "turn make"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(read(c.line), 0) << c.line;
        EXPECT_EQ(names(), c.names) << c.line;
        // A typed list sets vrange even if it is _all; the default list for an empty line leaves
        // it at 0.
        EXPECT_EQ(vlist.vrange, 1) << c.line;
        EXPECT_EQ(vlist.nblist, 0);
        // Without groups, blist[0] counts all elements as standing before the first group.
        EXPECT_EQ(vlist.blist[0], vlist.lnvar);
    }
    // This looks at the last case, whose list ends at "if".
    EXPECT_STREQ(gettok(prsestd), "if");  // the keyword is left for the parser
    EXPECT_EQ(messages(), "");
}

TEST_F(Varlist, NoListTyped) {
    ASSERT_EQ(read(""), 0);
    EXPECT_EQ(names(), "price mpg weight make turn");
    EXPECT_EQ(vlist.vrange, 0);
    ASSERT_EQ(read("in 1"), 0);
    // The default list has five of the six variables, because the hidden marker is left out.
    EXPECT_EQ(vlist.lnvar, 5);
    EXPECT_STREQ(gettok(prsestd), "in");

    begin("");
    // Where no list is permitted, an empty line gives an empty list and not all variables.
    prsperm.vable = perm_notallowed;
    ASSERT_EQ(ssvlist(), 0);
    EXPECT_EQ(vlist.lnvar, 0);
    begin("[w=1]");
    // A list of new variables has no default either: the bracket ends it before any name, and the
    // result is empty without an error.
    prsperm.vexists = 0;
    ASSERT_EQ(ssvlist(), 0);
    EXPECT_EQ(vlist.lnvar, 0);
    begin("");
    prsperm.vable = perm_required;
    EXPECT_EQ(ssvlist(), 100);
    EXPECT_EQ(messages(), "varlist required\n");
}

TEST_F(Varlist, ExistingVariableErrors) {
    // Operators and parentheses are refused by return code 101, unknown or ambiguous names by 111
    // and bad syntax by 198. In "(e)" the parentheses open a group, so the name searched for is e.
    // A fifth group is an error.
    struct Case {
        const char* line;
        int rc;
        const char* message;
    } cases[] = {
        {"make-mpg", 111, "Variables out of order\n"},
        {"m~", 111, "m~ ambiguous abbreviation\n"},  // mpg and make
        {"m~*", 198, "m~*:  may not combine ~ and *-or-? notation\n"},
        {"p~x", 111, "variable p~x not found\n"},
        {"z*", 111, "variable z* not found\n"},
        {"(e)", 111, "variable e not found\n"},  // the marker cannot be named
        {"nosuch", 111, "variable nosuch not found\n"},
        {"int", 101, "int not allowed\n"},
        {"_skip", 101, "_skip not allowed\n"},
        {"price )", 101, ") not allowed\n"},
        {"(price (mpg))", 101, "( not allowed\n"},
        {"(price", 198, "invalid syntax\n"},
        {"(price) (mpg) (weight) (make) (turn)", 198, "invalid syntax\n"},
        {"L.price", 101, "time-series operators not allowed\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.line), c.rc) << c.line;
        // Reading the messages also empties them, so each case is compared with its own output
        // alone.
        EXPECT_EQ(messages(), c.message) << c.line;
    }
    begin("price");
    // The same line that is accepted elsewhere fails here, because the permission is checked and
    // not the name.
    prsperm.vable = perm_notallowed;
    EXPECT_EQ(ssvlist(), 101);
    EXPECT_EQ(messages(), "varlist not allowed\n");
}

TEST_F(Varlist, LongWordsAreCutTo32Characters) {
    const std::string name32(32, 'v');
    ASSERT_EQ(addvar(name32.c_str(), kTypeFloat), 0);
    // 40 characters are typed; the first 32 equal the name of the variable just added, which is
    // the last one in the dataset.
    const std::string typed = name32 + "xxxxxxxx";
    ASSERT_EQ(read(typed.c_str()), 0);
    ASSERT_EQ(vlist.lnvar, 1);
    EXPECT_EQ(vlist.varlist_vr[0], dataset.nvar);
}

TEST_F(Varlist, Groups) {
    ASSERT_EQ(read("(price mpg) (weight make)"), 0);
    EXPECT_EQ(vlist.nblist, 2);
    // blist[i] is the index of the first element of group i, and blist[nblist] is the end of the
    // last group. Here the groups are elements 0 to 1 and 2 to 3.
    EXPECT_EQ(vlist.blist[0], 0);
    EXPECT_EQ(vlist.blist[1], 2);
    EXPECT_EQ(vlist.blist[2], 4);

    // Elements before the first group; elements between groups belong to
    // the following one.
    ASSERT_EQ(read("turn (price) mpg (weight make)"), 0);
    EXPECT_EQ(vlist.nblist, 2);
    // The elements are turn, price, mpg, weight, make. turn lies before the first group, price is
    // the first group, and the second runs from mpg at index 2 up to the end at 5.
    EXPECT_EQ(vlist.blist[0], 1);
    EXPECT_EQ(vlist.blist[1], 2);
    EXPECT_EQ(vlist.blist[2], 5);

    // Four groups are the most that are accepted, and their ends need a fifth entry in blist.
    ASSERT_EQ(read("(price) (mpg) (weight) (make)"), 0);
    EXPECT_EQ(vlist.nblist, 4);
    EXPECT_EQ(vlist.blist[4], 4);
}

TEST_F(Varlist, NewVariables) {
    ASSERT_EQ(readnew("double (x y) z"), 0);
    EXPECT_EQ(names(), "x y z");
    // New variables are appended, so the last one made is at nvar - 1 and x, the first of three,
    // is at nvar - 3.
    EXPECT_EQ(dataset.typlist[dataset.nvar - 3], kTypeDouble);
    EXPECT_EQ(dataset.typlist[dataset.nvar - 2], kTypeDouble);
    EXPECT_EQ(dataset.typlist[dataset.nvar - 1], kTypeFloat);  // after the group the default type again
    // z follows the group and is still read, but it opens no group of its own.
    EXPECT_EQ(vlist.nblist, 1);

    ASSERT_EQ(readnew("int a2 b2"), 0);  // a type word applies to the next name only
    EXPECT_EQ(dataset.typlist[dataset.nvar - 2], kTypeInt);
    EXPECT_EQ(dataset.typlist[dataset.nvar - 1], kTypeFloat);

    ASSERT_EQ(readnew("byte x1-x3 q"), 0);
    // One range makes three variables, so the four positions from the end are x1, x2, x3 and q.
    EXPECT_EQ(names(), "x1 x2 x3 q");
    EXPECT_EQ(dataset.typlist[dataset.nvar - 2], kTypeByte);  // x3 has the type of x1
    EXPECT_EQ(dataset.typlist[dataset.nvar - 1], kTypeFloat);

    ASSERT_EQ(readnew("c08-c10"), 0);  // numbers written without leading zeros
    // The first name stays as typed, while the later ones are built from the number: 9 gives c9,
    // not c09.
    EXPECT_EQ(names(), "c08 c9 c10");

    ASSERT_EQ(readnew("n1:yesno r1-r3:lbl"), 0);
    // The line makes n1, r1, r2 and r3, so n1 is at nvar - 4. A label after a range goes to each
    // variable of the range.
    EXPECT_STREQ(dataset.lbllist[dataset.nvar - 4], "yesno");
    for (int k = 1; k <= 3; ++k) EXPECT_STREQ(dataset.lbllist[dataset.nvar - k], "lbl") << k;

    begin("_skip(2) k1 _skip");
    prsperm.vexists = 0;
    // Without this permission the word _skip is refused with 101.
    prsperm.allowskip = 1;
    ASSERT_EQ(ssvlist(), 0);
    // A count in parentheses repeats the skip. Skips are stored as -1 and create nothing, so k1 is
    // the only new variable and has the number nvar.
    EXPECT_EQ(elements(), (std::vector<int>{-1, -1, dataset.nvar, -1}));
    EXPECT_EQ(messages(), "");
}

TEST_F(Varlist, NewVariableErrors) {
    // A numbered range needs the same stem and a number on both sides, and the second number must
    // be larger: v5-v5 fails as w5-w3 does. A second type word inside a typed group is refused
    // too.
    struct Case {
        const char* line;
        int rc;
        const char* message;
    } cases[] = {
        {"y1-z3", 198, "invalid syntax\n"},
        {"w5-w3", 198, "invalid syntax\n"},
        {"v5-v5", 198, "invalid syntax\n"},
        {"w-w3", 198, "invalid syntax\n"},
        {"str5 s:lbl", 181, "may not label strings\n"},
        {"_skip", 101, "_skip not allowed\n"},
        {"_all", 101, "_all not allowed\n"},
        {"double (u int v)", 101, "int not allowed\n"},
        {"t )", 101, ") not allowed\n"},
        {"double (q", 198, "invalid syntax\n"},
        {"price", 110, "price already defined\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readnew(c.line), c.rc) << c.line;
        EXPECT_EQ(messages(), c.message) << c.line;
    }
}

TEST_F(Varlist, OperatedElements) {
    // A list with operators ends by reading the time context: turn is the
    // time variable and the data are sorted by it.
    ASSERT_EQ(charsave("_dta", "_TStvar", "turn"), 0);
    // Variable 6 is turn, and the 0 ends the sort list.
    dataset.srtlist[0] = 6;
    dataset.srtlist[1] = 0;
    begin("L(1/3).(price mpg) weight");
    prsperm.parinfo.tsable = perm_allowed;
    ASSERT_EQ(ssvlist(), 0);
    // Three lags of two variables make six elements, and weight adds the seventh.
    ASSERT_EQ(vlist.lnvar, 7);
    EXPECT_EQ(names(), "price price price mpg mpg mpg weight");
    // Variable by variable, each lag in order; equal recipes are shared.
    const auto text = [](int i) {
        const auto* r = static_cast<const recipedf*>(vlist.varlist_rcp[static_cast<std::size_t>(i)].recipe);
        return std::string(rcpstr(r, 1));
    };
    EXPECT_EQ(text(0), "L.");
    EXPECT_EQ(text(2), "L3.");
    EXPECT_EQ(text(5), "L3.");
    // The third lag of price and the third lag of mpg point to the same recipe, so a recipe must
    // not be changed for one element alone.
    EXPECT_EQ(vlist.varlist_rcp[2].recipe, vlist.varlist_rcp[5].recipe);
    EXPECT_EQ(vlist.varlist_rcp[3].varno, 2);
    // An element without operators gives an empty recipe text.
    EXPECT_EQ(text(6), "");

    begin("(L.price D.mpg)");
    prsperm.parinfo.tsable = perm_allowed;
    ASSERT_EQ(ssvlist(), 0);
    // The names carry no operators; these are kept apart in varlist_rcp.
    EXPECT_EQ(names(), "price mpg");
    EXPECT_EQ(vlist.nblist, 1);
    EXPECT_EQ(text(1), "D.");

    begin("L.(price S.mpg)");  // an inner operator adds to the outer one
    prsperm.parinfo.tsable = perm_allowed;
    ASSERT_EQ(ssvlist(), 0);
    EXPECT_EQ(text(1), "LS.");

    // The numbers in an operator's list are checked before use, and the message repeats the
    // operator as typed. Without the dot, "Lprice" is an ordinary name and is looked up as such.
    struct Case {
        const char* line;
        int rc;
        const char* message;
    } cases[] = {
        {"L.make", 109, "make:  may not use time-series operators on string variables\n"},
        {"L(1 x).price", 198, "L(1 x)\nnumlist in operator invalid\n"},
        {"L(-1).price", 198, "L(-1)\nnumlist in operator invalid\n"},
        {"L(1.price", 198, "invalid varlist\n"},
        {"Lprice", 111, "variable Lprice not found\n"},
        {"L.nosuch", 111, "variable nosuch not found\n"},
    };
    for (const auto& c : cases) {
        begin(c.line);
        // Set again for every case, since begin resets the command state.
        prsperm.parinfo.tsable = perm_allowed;
        EXPECT_EQ(ssvlist(), c.rc) << c.line;
        EXPECT_EQ(messages(), c.message) << c.line;
    }
}

TEST_F(Varlist, FindOneVariable) {
    EXPECT_EQ(genfindvar("weight"), 3);
    EXPECT_EQ(genfindvar("we~t"), 3);
    // Success gives the variable's number, which is positive, so an error can be returned as its
    // code negated.
    EXPECT_EQ(genfindvar("m~"), -111);
    EXPECT_EQ(genfindvar("x~"), -111);
    EXPECT_EQ(messages(), "m~ ambiguous abbreviation\nvariable x~ not found\n");
}

TEST_F(Varlist, Wildcards) {
    // The pattern must cover the whole name: "*c" fails on "abcd" because d is left over. In
    // "a*b*c" against "aXbYbc" the first star takes X and the second Yb. The marker matches
    // nothing, not even its own spelling.
    struct Case {
        const char* pattern;
        const char* name;
        int match;
    } cases[] = {
        {"*", "abc", 1},   {"a*", "a", 1},      {"a?c", "abc", 1},   {"a?c", "ac", 0},
        {"*b*", "abc", 1}, {"*c", "abcd", 0},   {"a*b*c", "aXbYbc", 1}, {"?", "ab", 0},
        {"*", "(e)", 0},   {"(e)", "(e)", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildmatch(c.pattern, static_cast<int>(std::strlen(c.pattern)), c.name,
                            static_cast<int>(std::strlen(c.name))),
                  c.match)
            << c.pattern << " " << c.name;
    // An array and not a pointer to a literal, because subback replaces the stars in place.
    char text[] = "a*b*";
    subback(text);
    EXPECT_STREQ(text, "a~b~");
    // The result is a position in the first text: c, the one character of the set found there, is
    // at index 2.
    EXPECT_EQ(indexc("abc", "xc"), 2);
    EXPECT_EQ(indexc("abc", "xy"), -1);
}

TEST_F(Varlist, OptionLists) {
    int out[10];
    int count = -1;
    begin("price-weight t*) rest");
    ASSERT_EQ(varlistoption(out, &count, 10, ')'), 0);
    // The range gives three variables and "t*" adds turn, number 6. Reading stops at the closing
    // character, which stays in the input.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(out[3], 6);
    EXPECT_STREQ(gettok(prsestd), ")");

    // "in" does not end an option's list as it ends a command's list; it is taken as a name and
    // refused.
    struct Case {
        const char* line;
        int rc;
        const char* message;
    } cases[] = {
        {"price in", 198, "in is invalid variable name\n"},
        {"byte", 101, "byte not allowed\n"},
        {"L.price", 101, "time-series operators not allowed\n"},
        {"m~", 111, "m~ ambiguous abbreviation\n"},
    };
    for (const auto& c : cases) {
        begin(c.line);
        EXPECT_EQ(varlistoption(out, &count, 10, ')'), c.rc) << c.line;
        EXPECT_EQ(messages(), c.message) << c.line;
    }
}

TEST_F(Varlist, NamedObjectLists) {
    // Objects of the right kind are enough here, since chkdvlist checks names and does not look
    // into the tables.
    ASSERT_NE(dmadd("lab1", kDmValLabel, 0, 8), nullptr);
    ASSERT_NE(dmadd("lab2", kDmValLabel, 0, 8), nullptr);
    // The return code tells the forms apart: 0 for a list of names, -1 once _all occurs, -2 for an
    // empty list where that is allowed. After success the tokenizer is back at the first name, so
    // the caller can read the list itself; with leaverest it stands at the comma.
    struct Case {
        const char* line;
        int allowempty, leaverest;
        int rc;
        const char* message;
        const char* next;  // token where the tokenizer is left
    } cases[] = {
        {"lab1 lab2", 0, 0, 0, "", "lab1"},
        {"lab1 _all", 0, 0, -1, "", "lab1"},
        {"", 1, 0, -2, "", ""},
        {"", 0, 0, 100, "name or _all required\n", ""},
        {"lab1 nosuch", 0, 0, 111, "value label nosuch not found\n", nullptr},
        {"lab1 1x", 0, 0, 198, "1x invalid name\n", nullptr},
        {"lab1, opt", 0, 0, 198, "invalid syntax\n", "lab1"},
        {"lab1, opt", 0, 1, 0, "", ","},
    };
    for (const auto& c : cases) {
        begin(c.line);
        EXPECT_EQ(chkdvlist(kDmValLabel, c.allowempty, c.leaverest, "value label"), c.rc) << c.line;
        EXPECT_EQ(messages(), c.message) << c.line;
        // A null next means that the position after the error is not tested.
        if (c.next) {
            EXPECT_STREQ(gettok(prsestd), c.next) << c.line;
        }
    }
}

TEST_F(Varlist, ByCopyKeepsGroups) {
    ASSERT_EQ(read("(price mpg) turn"), 0);
    ASSERT_EQ(savevlist(), 0);
    // Overwrites the current list, so what loadvlist brings back can only come from the saved
    // copy.
    ASSERT_EQ(read("make"), 0);
    loadvlist();
    EXPECT_EQ(names(), "price mpg turn");
    EXPECT_EQ(vlist.nblist, 1);
    EXPECT_EQ(vlist.blist[0], 0);
    // turn follows the last group, whose end is the end of the list, 3.
    EXPECT_EQ(vlist.blist[1], 3);
    // Once the copy is removed, loading gives an empty list and leaves nothing of the old one.
    rmvlist();
    loadvlist();
    EXPECT_EQ(vlist.lnvar, 0);
    EXPECT_EQ(vlist.nblist, 0);
}

TEST(VarlistAbbrev, DisplayForms) {
    memlimits.maxmaxvar = 5000;
    datastate.sysflag = 0;
    // "popula~l" would also fit population_terminal, as would "popul~al", so the tail grows until
    // "popu~tal" fits one name. The tilde counts towards the width: 4 + 1 + 3 = 8. For
    // abklmnopqrstuvwx every split of 8 with one tilde fits another name, so two tildes are used.
    // A form ending in ".." is a plain cut.
    struct Case {
        std::vector<const char*> others;  // the dataset besides the name
        const char* name;
        int width;
        const char* form;
    } cases[] = {
        {{}, "price", 8, "price"},
        {{}, "population_total", 8, "popula~l"},
        {{"population_terminal"}, "population_total", 8, "popu~tal"},
        {{"measure_2001b"}, "measure_2001a", 8, "me~2001a"},  // the digits and the last character kept
        {{"abklmn_vwx", "abk_stuvwx"}, "abklmnopqrstuvwx", 8, "a~opqr~x"},
        {{"abcdefZefghij", "abcdefgQ", "Xdefghij"}, "abcdefghij", 8, "abcdef.."},
        {{}, "population_total", 2, "pop~l"},  // width at least 5
    };
    for (const auto& c : cases) {
        // Each case builds its own dataset and closes it at the end, because the short form
        // depends on which other names are present.
        dminit();
        ASSERT_EQ(alloc_vararrays(5000), 0);
        ASSERT_EQ(alloc_data_area(10485760), 0);
        ASSERT_EQ(addvar(c.name, kTypeFloat), 0) << c.name;
        for (const char* o : c.others) ASSERT_EQ(addvar(o, kTypeFloat), 0) << o;
        EXPECT_STREQ(abvar(c.name, c.width), c.form) << c.name;
        // The returned text is also left in abvarstate.abvarret.
        EXPECT_EQ(abvarstate.abvarret, std::string(c.form));
        testsup::close_dataset();
    }
}

}  // namespace
}  // namespace talvo
