// The parser of built-in commands: a table of command lines and permissions
// with the return code, the message and the parse results each gives, plus
// the by-group copy of the variable list and the handler helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// A dataset with the variables price (float), prices (float) and make
// (str8), output routed to a recorder, and a fresh command before each line.
class Parser : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        datastate.talvo_varabbrev = 1;
        // The order fixes the variable numbers that the tests compare with: price is 1, prices 2
        // and make 3. Because price is also the start of prices, "pri" is ambiguous while the full
        // name price still matches.
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"price", kTypeFloat}, {"prices", kTypeFloat}, {"make", 8}}));
        verstate.vernum = 1010;
        pgmrun.runprog = 0;
    }
    // The by state is global, so it goes back to no by-group, last group, before the next test.
    void TearDown() override {
        bystate.byvar = 0;
        bystate.lastby = 1;
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }

    // Starts a command on line with nobs observations.
    void begin(const char* text, std::int32_t n) {
        line_ = text;
        // Only the count is set and no values are stored, which is enough for checking ranges.
        dataset.nobs = n;
        bystate.byvar = 0;
        bystate.lastby = 1;
        // This puts the permissions in prsperm back to their defaults, so a test must set its own
        // after begin and before parse.
        cmdinit();
        outlevs.c_outlev = 0;
        settok(line_.data());
    }
    // Taking the text also empties the recorder, so each call gives only what was printed since
    // the last one.
    std::string messages() { return printed(); }

    std::string line_;
};

// One row of the table. The results are engine globals, so check takes no arguments and has to run
// before the next row starts a new command.
struct ParseCase {
    const char* line;
    std::int32_t nobs;
    std::function<void()> perms;  // set before parse
    int rc;
    const char* message;
    std::function<void()> check;  // results after parse
};

// Fills perms where the defaults are wanted and check where the code and the message say enough.
void none() {}

TEST_F(Parser, LinesAndPermissions) {
    const ParseCase cases[] = {
        // if and in, in either order
        {"if 1 in 2/3", 5, none, 0, "",
         [] {
             EXPECT_EQ(ifin.ifclause, 1);
             EXPECT_EQ(ifin.orange, 1);
             EXPECT_EQ(ifin.nobs1, 2);
             EXPECT_EQ(ifin.nobs2, 3);
             // nobs2 is the end of the range typed, while nobss2 stays at the dataset's 5
             // observations.
             EXPECT_EQ(ifin.nobss2, 5);
         }},
        {"in 2/3 if 1", 5, none, 0, "",
         [] {
             EXPECT_EQ(ifin.ifclause, 1);
             EXPECT_EQ(ifin.nobs1, 2);
             EXPECT_EQ(ifin.nobs2, 3);
         }},
        {"", 5, none, 0, "",
         [] {
             EXPECT_EQ(ifin.orange, 0);
             EXPECT_EQ(ifin.nobs1, 1);
             EXPECT_EQ(ifin.nobs2, 5);
             EXPECT_EQ(vlist.vrange, 0);
             EXPECT_EQ(vlist.lnvar, 3);  // the default list: every variable
         }},
        {"if 1 if 2", 5, none, 198, "invalid syntax\n", none},
        {"if 1 if 2", 5, [] { prsperm.lvxtra = 1; }, 0, "",
         [] { EXPECT_STREQ(gettok(prsestd), "if"); }},  // left for the handler
        {"if 1", 5, [] { prsperm.ifable = perm_notallowed; }, 101, "if not allowed\n", none},
        // in ranges
        {"in f/l", 0, none, 198, "Obs. nos. out of range\n", none},
        {"in 0", 5, none, 198, "'0' invalid obs no\n", none},
        {"in -1", 7, none, 0, "",
         [] {
             // Negative numbers count back from the last observation, so with 7 observations -1 is
             // 7, and below -3/L is 7 - 3 + 1 = 5 up to 7. Going back 8 is refused.
             EXPECT_EQ(ifin.nobs1, 7);
             EXPECT_EQ(ifin.nobs2, 7);
         }},
        {"in -3/L", 7, none, 0, "",
         [] {
             EXPECT_EQ(ifin.nobs1, 5);
             EXPECT_EQ(ifin.nobs2, 7);
         }},
        {"in -8", 7, none, 198, "'-8' invalid obs no\n", none},
        {"in 4/3", 7, none, 198, "Obs. nos. out of range\n", none},
        {"in 4294967297", 7, none, 198, "Obs. nos. out of range\n", none},
        {"in 5/l", 3, [] { prsperm.oable = perm_special; }, 0, "",
         [] {
             // Under perm_special the range may lie beyond the data: 5/l is accepted with 3
             // observations, and l gives 2147483646 instead of the count. A negative number is
             // refused in this mode. The parse also changes oable to perm_allowed, so the
             // permission must be set again for each command.
             EXPECT_EQ(ifin.nobs1, 5);
             EXPECT_EQ(ifin.nobs2, 2147483646);
             EXPECT_EQ(prsperm.oable, perm_allowed);
         }},
        {"in -1", 3, [] { prsperm.oable = perm_special; }, 198, "'-1' invalid obs no\n", none},
        {"in 1 in 2", 5, none, 198, "invalid syntax\n", none},
        {"in 1", 5, [] { prsperm.oable = perm_notallowed; }, 101, "in range not allowed\n", none},
        {"", 5, [] { prsperm.oable = perm_required; }, 100, "in range required\n", none},
        {"in 1/", 5, none, 198, "'' invalid obs no\n", none},
        // weights, allowed
        {"[w=1]", 5, [] { prsperm.wgtable = perm_allowed; }, 0, "",
         [] {
             EXPECT_EQ(wgt.weclause, 1);
             // Type 0 means that a weight was given without its kind; wgtdflt can fill it in
             // later.
             EXPECT_EQ(wgt.wgttype, 0);
         }},
        {"[weight=1]", 5, [] { prsperm.wgtable = perm_allowed; }, 0, "", [] { EXPECT_EQ(wgt.wgttype, 0); }},
        {"[fw=1]", 5, [] { prsperm.wgtable = perm_allowed; }, 0, "", [] { EXPECT_EQ(wgt.wgttype, 2); }},
        {"[freq=1]", 5, [] { prsperm.wgtable = perm_allowed; }, 0, "",
         [] {
             EXPECT_EQ(wgt.wgttype, 2);
             EXPECT_EQ(wgt.origwgttype, 2);
         }},
        {"[cell=1]", 5, [] { prsperm.wgtable = perm_allowed; }, 0, "", [] { EXPECT_EQ(wgt.wgttype, 1); }},
        {"[pw=1]", 5, [] { prsperm.wgtable = perm_allowed; }, 101, "pweight not allowed\n", none},
        {"[pw=1]", 5, [] { prsperm.wgtable = perm_allowed; prsperm.wgtallowt = 15; }, 0, "", [] { EXPECT_EQ(wgt.wgttype, 4); }},
        {"[iw=1]", 5, [] { prsperm.wgtable = perm_allowed; prsperm.wgtallowt = 15; }, 0, "", [] { EXPECT_EQ(wgt.wgttype, 8); }},
        {"[foo=w]", 5, [] { prsperm.wgtable = perm_allowed; }, 198, "foo unknown weight type\n", none},
        {"[fw=1][fw=1]", 5, [] { prsperm.wgtable = perm_allowed; }, 198, "too many weights\n", none},
        {"[fw 1]", 5, [] { prsperm.wgtable = perm_allowed; }, 198, "invalid syntax\n", none},
        {"[fw=price]", 5, [] { prsperm.wgtable = perm_allowed; }, 0, "",
         [] {
             // The weight compiles to a program whose first code loads a numeric variable and
             // whose second is the variable's number, 1 for price.
             EXPECT_EQ(weprogram()->code[0], op_numvar);
             EXPECT_EQ(weprogram()->code[1], 1);
         }},
        {"[]", 5, none, 0, "", [] { EXPECT_EQ(wgt.weclause, 0); }},
        // weights, not allowed (the default)
        {"[w=1]", 5, none, 101, "weights not allowed\n", none},
        // "=exp"
        {"=-2.5", 5, [] { prsperm.wable = perm_allowed; }, 0, "",
         [] {
             EXPECT_EQ(wgt.weclause, 1);
             // The equals form sets weclause as a bracketed weight does, but wgtold stays 0
             // because wable allowed it. When only wgtable is set, the same text counts as the old
             // weight form.
             EXPECT_EQ(wgt.wgtold, 0);
             EXPECT_EQ(xeq(weprogram(), 1), -2.5);
         }},
        {"= 1", 5, none, 101, "=exp not allowed\n", none},
        {"= 1", 5, [] { prsperm.wable = perm_required; }, 0, "", none},
        {"", 5, [] { prsperm.wable = perm_required; }, 100, "=exp required\n", none},
        {"= 1", 5, [] { prsperm.wgtable = perm_allowed; }, 198, "invalid syntax\n", none},  // old weight form
        {"= make", 5, [] { prsperm.wable = perm_allowed; }, 109, "type mismatch\n", none},
        {"= make", 5, [] { prsperm.wable = perm_allowed; prsperm.wprogtype = 3; }, 0, "",
         [] { EXPECT_EQ(weprogram()->restype, 1); }},
        // using
        {"using ,", 5, [] { prsperm.uable = perm_allowed; }, 198, "invalid file specification\n", none},
        {"using ,", 5, [] { prsperm.uable = perm_special; prsperm.opable = perm_allowed; }, 0, "",
         [] {
             // A missing file name is stored as a single blank, and uable changes to
             // perm_required; plain perm_allowed rejects the same line.
             EXPECT_STREQ(usingfile.filesp, " ");
             EXPECT_EQ(prsperm.uable, perm_required);
         }},
        {"using", 5, [] { prsperm.uable = perm_special; }, 0, "", [] { EXPECT_STREQ(usingfile.filesp, " "); }},
        {"using a.dta using \"b c.dta\"", 5, [] { prsperm.uable = perm_required; }, 0, "",
         [] { EXPECT_STREQ(usingfile.filesp, "b c.dta"); }},
        {"using a", 5, none, 101, "using not allowed\n", none},
        {"", 5, [] { prsperm.uable = perm_required; }, 100, "using required\n", none},
        // options
        {", detail level(95) nolabel", 5, [] { prsperm.opable = perm_allowed; }, 0, "",
         [] {
             EXPECT_EQ(optl.noptn, 3);
             // Compared over nine characters only, the length of level(95), since the entry may
             // run on into the rest of the line.
             EXPECT_EQ(std::strncmp(optl.optlist[1], "level(95)", 9), 0);
         }},
        {",", 5, [] { prsperm.opable = perm_allowed; }, 0, "", [] { EXPECT_EQ(optl.noptn, 0); }},
        {", a(b", 5, [] { prsperm.opable = perm_allowed; }, 100, ") required\n", none},
        {", detail", 5, none, 101, "options not allowed\n", none},
        // variable lists
        {"price make if price", 5, none, 0, "",
         [] {
             EXPECT_EQ(vlist.vrange, 1);
             // Fatal, so that the list is not indexed when it is shorter than expected; it leaves
             // only this check, and the table goes on.
             ASSERT_EQ(vlist.lnvar, 2);
             EXPECT_EQ(vlist.varlist_vr[0], 1);
             EXPECT_EQ(vlist.varlist_vr[1], 3);
             EXPECT_EQ(ifprogram()->code[1], 1);
         }},
        {"pri", 5, none, 111, "pri ambiguous abbreviation\n", none},
        {"", 5, [] { prsperm.vable = perm_required; }, 100, "varlist required\n", none},
        {"price", 5, [] { prsperm.vable = perm_notallowed; }, 101, "varlist not allowed\n", none},
        {"", 5, [] { prsperm.v_or_o_req = 1; }, 100, "varlist or in range required\n", none},
        {"in 1", 5, [] { prsperm.v_or_o_req = 1; }, 0, "", none},
        // left-over text
        {"in 1 )", 5, none, 198, "invalid ')' \n", none},
        {"in 1 ) x", 5, [] { prsperm.lvxtra = 1; }, 0, "", [] { EXPECT_STREQ(tokstate.token, ")"); }},
        // by
        {"in 1", 5, [] { bystate.byvar = 1; }, 190, "request may not be combined with by\n",
         [] { EXPECT_EQ(wheretok()[0], 'i'); }},  // nothing read
        {"in 1", 5, [] { bystate.byvar = 1; prsperm.byable = perm_allowed; }, 190, "'in' may not be combined with 'by'\n", none},
        // the first error stops the parse, with its code
        {"in 0 if 1", 5, none, 198, "'0' invalid obs no\n", [] { EXPECT_EQ(ifin.ifclause, 0); }},
        {"if nosuch in 1", 5, none, 111, "nosuch not found\n", [] { EXPECT_EQ(ifin.orange, 0); }},
    };
    for (const auto& c : cases) {
        begin(c.line, c.nobs);
        // Has to follow begin, which would reset the permissions, and come before parse, which
        // reads them.
        c.perms();
        EXPECT_EQ(parse(), c.rc) << c.line;
        // The whole text is compared, so an extra message fails the row too, and the recorder is
        // empty for the next one.
        EXPECT_EQ(messages(), c.message) << c.line;
        // The checks inside the lambdas do not name their row, so the trace adds the command line
        // to their failures.
        SCOPED_TRACE(c.line);
        c.check();
        bystate.byvar = 0;
    }
}


TEST_F(Parser, ByGroupsReuseTheFirstParse) {
    begin("make price if 1", 5);
    // byvar 1 is the first group and 2 a later one; lastby 0 says that more groups follow, so
    // parse has to keep a copy of the variable list.
    bystate.byvar = 1;
    prsperm.byable = perm_allowed;
    bystate.lastby = 0;
    ASSERT_EQ(parse(), 0);
    ASSERT_EQ(vlist.lnvar, 2);
    EXPECT_EQ(ifin.orange, 1);  // under by the range is the group's

    // A later group parses nothing: the list comes back from the copy.
    begin("this is not parsed", 5);
    bystate.byvar = 2;
    bystate.lastby = 0;
    // The list is wiped so that the right numbers can come only from the copy.
    vlist.lnvar = 0;
    vlist.varlist_vr.assign(vlist.varlist_vr.size(), 0);
    // A running sum must start again in each group; the 7 stands for what the group before left
    // behind.
    ifprogram()->sumacc[2] = 7;
    ASSERT_EQ(parse(), 0);
    EXPECT_EQ(ifprogram()->sumacc[2], 0.0);
    ASSERT_EQ(vlist.lnvar, 2);
    // The copy keeps the order typed, make (3) before price (1), not the order of the dataset.
    EXPECT_EQ(vlist.varlist_vr[0], 3);
    EXPECT_EQ(vlist.varlist_vr[1], 1);
    EXPECT_EQ(ifin.ifclause, 1);
    EXPECT_EQ(wheretok()[0], 't');
    // The copy must outlive this group, because lastby is still 0.
    EXPECT_NE(dmfind0("symbol", 3), nullptr);

    // The last group removes the copy.
    bystate.byvar = 2;
    bystate.lastby = 1;
    ASSERT_EQ(parse(), 0);
    EXPECT_EQ(vlist.lnvar, 2);
    EXPECT_EQ(dmfind0("symbol", 3), nullptr);
    EXPECT_EQ(messages(), "");
}

TEST_F(Parser, IfSeesNewVariablesOnlyForUnloadedRanges) {
    begin("newv if newv", 5);
    // vexists 0 lets the variable list name variables that do not exist yet. The if still cannot
    // use them when the range is over loaded data, so the same name gives 111 there.
    prsperm.vexists = 0;
    EXPECT_EQ(parse(), 111);
    EXPECT_EQ(messages(), "newv not found\n");

    begin("newer if newer in 9/l", 5);
    prsperm.vexists = 0;
    // The special range is what makes the new name visible to the if.
    prsperm.oable = perm_special;
    ASSERT_EQ(parse(), 0);
    EXPECT_EQ(ifprogram()->code[1], dataset.nvar);
    // The new variable is counted in nvar but not in i_nvar, so the two differ by one after the
    // parse, although the if has just compiled a reference to the last variable.
    EXPECT_EQ(dataset.i_nvar, dataset.nvar - 1);  // restored after the if
    EXPECT_EQ(ifin.nobs2, 2147483646);
}

TEST_F(Parser, RecordedIfKeepsItsText) {
    begin("if   later  in 1", 5);
    // No variable is called later, so compiling this if would fail; recording keeps just its text,
    // without the blanks around it, and the in after it is still parsed.
    prsperm.ifable = perm_recordonly;
    ASSERT_EQ(parse(), 0);
    const exppgmdf* p = ifprogram();
    EXPECT_EQ(p->lastcode, -1);  // nothing compiled
    EXPECT_EQ(std::string(p->textbeg, p->textend), "later");
    EXPECT_EQ(ifin.nobs1, 1);
}

TEST_F(Parser, OldWeightNoteAndDefaultWeight) {
    begin("= 2", 5);
    prsperm.wgtable = perm_allowed;
    // The old form is accepted at this version setting; at the 1010 from SetUp the same kind of
    // line gives 198.
    verstate.vernum = 200;
    ASSERT_EQ(parse(), 0);
    EXPECT_EQ(wgt.wgtold, 1);
    EXPECT_EQ(messages(), "(please avoid =exp old-style weight syntax)\n");
    // The default is applied to an old-style weight as well, but without printing that it was
    // assumed.
    wgtdflt(wgt_aweight);
    EXPECT_EQ(wgt.wgttype, wgt_aweight);
    EXPECT_EQ(messages(), "");  // no note for the old form

    begin("[w=2]", 5);
    prsperm.wgtable = perm_allowed;
    ASSERT_EQ(parse(), 0);
    wgtdflt(wgt_aweight);
    EXPECT_EQ(wgt.origwgttype, wgt_aweight);
    EXPECT_STREQ(wgtword(), "analytic");
    EXPECT_EQ(messages(), "(analytic weights assumed)\n");
    // wgtdflt acts only while the type is still 0, so a second default changes nothing.
    wgtdflt(wgt_fweight);  // already set
    EXPECT_EQ(wgt.wgttype, wgt_aweight);

    // Eight bytes are just enough for seven letters, as in iweight, and the terminating null.
    char kw[8];
    wgtkeyword(kw, wgt_iweight);
    EXPECT_STREQ(kw, "iweight");
    // Type 0 gives pweight, so the keyword alone does not tell an undecided weight from a real
    // pweight.
    wgtkeyword(kw, 0);
    EXPECT_STREQ(kw, "pweight");
}

TEST_F(Parser, EqualsMayBeLeftOut) {
    // An equals sign is supplied only where an expression starts without one. "price > 2" then
    // reads "=" first, but "= price" does not get a second sign, and a comma or the end of the
    // line is left alone.
    for (auto [text, first] : {std::pair{"price > 2", "="}, {"= price", "="}, {", opt", ","}, {"", ""}}) {
        begin(text, 5);
        pfixeq();
        EXPECT_STREQ(gettok(prsestd), first) << text;
    }
    // The supplied sign has to survive into a full parse: "2.5 if 1" is read as "= 2.5 if 1",
    // which satisfies the required expression and leaves the if intact.
    begin("2.5 if 1", 5);
    prsperm.wable = perm_required;
    pfixeq();
    ASSERT_EQ(parse(), 0);
    EXPECT_EQ(xeq(weprogram(), 1), 2.5);
    EXPECT_EQ(ifin.ifclause, 1);
}

TEST_F(Parser, LookForClear) {
    // The word counts only when written in full, after the first comma and outside parentheses:
    // opt(clear) and cl are both passed over.
    struct Case {
        const char* line;
        int found;
    } cases[] = {
        {"using x, clear", 1},
        {"using x, replace clear", 1},
        {"clear using x", 0},
        {"using x, opt(clear)", 0},
        {"using x, a, clear", 0},  // the second comma leaves the options
        {"using x) , clear", 0},   // an unmatched bracket ends the scan
        {"using x, cl", 0},
    };
    for (const auto& c : cases) {
        begin(c.line, 0);
        EXPECT_EQ(lookforclear(), c.found) << c.line;
        // The scan only looks ahead; the token position must be back at the start because the
        // command still has to be parsed.
        EXPECT_EQ(wheretok(), line_.data()) << c.line;
    }
    begin("using x, clear", 0);
    ASSERT_EQ(optionallyclear(), 0);
    // Finding clear empties the dataset, taking the variable count from 3 to 0.
    EXPECT_EQ(dataset.nvar, 0);
}

TEST_F(Parser, IfInOptionsOnly) {
    begin("in 2 if 1, detail", 5);
    prsperm.opable = perm_allowed;
    ASSERT_EQ(parse_ifinopts(), 0);
    EXPECT_EQ(ifin.nobs1, 2);
    EXPECT_EQ(ifin.ifclause, 1);
    EXPECT_EQ(optl.noptn, 1);

    begin("[w=1]", 5);
    // This entry point does not read weights at all, so the bracket is left-over text with code
    // 198, not the 101 that parse gives for a weight that is not allowed.
    EXPECT_EQ(parse_ifinopts(), 198);
    EXPECT_EQ(messages(), "invalid '[' \n");
}

// A plain TEST without the fixture, as iskey is given nothing but a word.
TEST(ParserKeywords, IsKey) {
    // The empty string counts as a key, so the end of the line ends a list just as a keyword does.
    // Words must match whole: iff and u are not keys, and a bracket is accepted only by iskeyorb,
    // even with text after it.
    for (const char* k : {"", "with", "using", "if", "in", "%", "=", ","}) EXPECT_EQ(iskey(k), 1) << k;
    for (const char* k : {" ", "iff", "[", "u"}) EXPECT_EQ(iskey(k), 0) << k;
    EXPECT_EQ(iskeyorb("[w"), 1);
}

}  // namespace
}  // namespace talvo
