// Unit tables of dialog programs over a dialog created from a file in a
// scratch folder on the ado path: the command each program builds from the
// controls' values (or its return code), the conditions of if, nesting of
// programs, the messages shown whatever the debug setting, and the alerts
// of a required field and of a file that exists.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/class/cls_access.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/tests/dialog_test_base.h"
#include "gui/kit/tvkit.h"

namespace {

using namespace talvo::gui::dialogs;
using talvo::clskey;
using talvo::nullkey;
namespace fs = std::filesystem;

// The controls differ in what the tests rely on. ck_c and ed2 carry no option, so option and
// optionarg on them give 9018, while ck_n has the option NONE, which adds nothing to a command.
// vl1 has an error text that differs from its label, so an alert shows which of the two it took.
// sp1 has a default of 3 for the default checks. The page opts exists so that an alert can name a
// second tab, and rec puts itself without end to reach the nesting limit.
const char* const kDialog =
    "VERSION 10\nPOSITION . . 400 300\n"
    "DIALOG main, label(Main title) tabtitle(Main)\nBEGIN\n"
    "CHECKBOX ck_a 1 1 1 1, option(opta)\nCHECKBOX ck_b 1 1 1 1, option(optb)\n"
    "CHECKBOX ck_c 1 1 1 1\nCHECKBOX ck_n 1 1 1 1, option(NONE)\n"
    "EDIT ed1 1 1 1 1, option(opt)\nEDIT ed2 1 1 1 1\n"
    "EDIT vl1 1 1 1 1, label(Dependent) error(Dependent variable)\n"
    "SPINNER sp1 1 1 1 1, min(0) max(100) default(3) option(level)\n"
    "SPINNER s1 1 1 1 1, min(0) max(100)\nSPINNER s2 1 1 1 1, min(0) max(100)\n"
    "RADIO rb1 1 1 1 1, first option(fw)\nRADIO rb2 1 1 1 1, last option(aw)\n"
    "EDIT wexp 1 1 1 1\nFILE fn 1 1 1 1, defext(.dta)\nBUTTON bt 1 1 1 1\nTEXTBOX tb 1 1 1 1\nEND\n"
    "DIALOG opts, tabtitle(Options)\nBEGIN\nEDIT e 1 1 1 1, error(Title)\nEND\n"
    "PROGRAM sub\nBEGIN\nput \"inner\"\nEND\n"
    "PROGRAM rec\nBEGIN\nput /program rec\nEND\n";

// Fixture that holds one dialog, created from pg.dlg, and runs statement lists against it as if
// they were programs of that dialog. Tests change control members with set(), call run(), then
// compare the code, the command text and the blamed control.
class DialogProgram : public DialogTest {
protected:
    // The base set-up comes first because the dialog file goes into dir_. The unnamed stream
    // closes at the end of its statement, so the text is complete on disk before a test creates
    // the dialog.
    static void SetUpTestSuite() {
        DialogTest::SetUpTestSuite();
        std::ofstream(dir_ + "/pg.dlg") << kDialog;
    }
    void SetUp() override {
        DialogTest::SetUp();
        fresh();
    }
    // A new class system holding the dialog at its defaults.
    void fresh() {
        // The classes are renewed before the dialog is created, so values, hidden and disabled
        // flags and the scratch program array of an earlier run are gone. Keys taken before this
        // call must not be used after it, which is why d_ is looked up again below.
        fresh_classes();
        dlgrsrcdf r;
        r.filename = "pg";
        r.instname = "pg_dlg";
        const std::string msg;
        // The file is found under "pg" but the object is looked up as "pg_dlg", the instance name.
        // A failed ASSERT leaves fresh() alone, not the function that called it.
        ASSERT_EQ(dialog_create(r, false, false, false, &msg), 0);
        d_ = dialog_object("pg_dlg");
        ASSERT_NE(d_, nullkey);
    }
    void TearDown() override {
        // The debug flag is global and outlives the class system, so it is cleared here too, in
        // case a test ended before its own reset.
        talvo::outdiag.talvo_debug = 0;
        DialogTest::TearDown();
    }
    // Paths are relative to the dialog, such as "main.ed1.value". A path that does not exist gives
    // nullkey, and run() uses that to decide whether its array must be declared.
    clskey at(const std::string& path) const { return drilled(talvo::cls_keyofnm_findbelow(d_, path)); }
    // "page.control.member=value": a number for numeric members, else text.
    void set(const std::string& assignment) {
        // The split is at the first "=", so the value may hold more of them, and its blanks are
        // kept: "main.ed1.value= ab " stores " ab ".
        const std::size_t eq = assignment.find('=');
        const clskey k = at(assignment.substr(0, eq));
        ASSERT_NE(k, nullkey) << assignment;
        const std::string v = assignment.substr(eq + 1);
        // The member's present type decides the conversion, not the look of the text. In a numeric
        // member "." becomes the missing value and other text goes through std::stod, which throws
        // if it is no number.
        if (talvo::cls_type(k) == talvo::cls_double)
            talvo::cls_set_num(k, v == "." ? talvo::misval : std::stod(v));
        else
            talvo::cls_set_str(k, v);
    }
    // Runs the lines as a program of the dialog: the code, the command in
    // *cmd and the blamed control in *err.
    int run(const std::vector<std::string>& lines, std::string* cmd, std::string* err = nullptr, bool stop = true,
            bool alert = false) {
        // The program lives in an array inside the dialog itself. It is declared on the first run
        // after fresh() and reused by later runs in the same test.
        clskey arr = at("_test_pgm");
        if (arr == nullkey) {
            EXPECT_EQ(talvo::cls_declare_array(d_, "_test_pgm"), 0);
            arr = at("_test_pgm");
        }
        while (talvo::cls_arr_nels(arr) >= 0) talvo::cls_array_pop(arr);
        // The array has been popped empty by now, so a short program is not followed by leftover
        // lines of a longer one. Lines are stored from index 0.
        for (std::size_t i = 0; i < lines.size(); ++i)
            talvo::cls_arr_setstr(arr, static_cast<std::int64_t>(i), lines[i]);
        std::string e;
        // The two oversized put cases in the command table are measured against the 5000 given
        // here: two texts of 3000 characters, and one value of 5000. stop and alert are passed
        // through, and by default a run stops at a failure and shows no alert.
        const int rc = runguipgm(*cmd, 5000, arr, d_, stop, e, alert);
        if (err) *err = e;
        return rc;
    }
    // A missing file gives an empty string, since nothing can be read from the unopened stream.
    // Tests therefore remove alerts.txt first and take "" to mean that no alert was written.
    std::string alerts() const {
        std::ifstream f(dir_ + "/alerts.txt");
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Key of the current dialog; it is replaced whenever fresh() runs.
    clskey d_ = nullkey;
};

// One row of the command table: members to set on a fresh dialog, the program to run, and what
// must come out.
struct pgmcase {
    std::vector<std::string> sets;
    // Must hold at least one line, because the failure text is built from the first.
    std::vector<std::string> lines;
    int rc;
    // Compared when the run returns 0; a text given next to a failing code would go unchecked.
    const char* cmd;  // null: not compared
    // The path of the control blamed for the failure; null when it is not compared.
    const char* err = nullptr;
};

// The command texts the statements build, and their return codes.
TEST_F(DialogProgram, CommandsBuiltFromValues) {
    // Two of these make 6000 characters, more than the 5000 run() passes, so the second put ends
    // with 9003.
    const std::string long3000(3000, 'x');
    // Neighbouring rows differ in one condition to separate the rules. With ck_a hidden, option
    // gives nothing and hoption gives "opta"; with it disabled, hoption gives nothing too. For
    // or(main.vl1 main.ed1 main.ed2), vl1 is empty, so ed1's "y" is taken, but a hidden ed1 is
    // passed over for ed2's "x". Texts "  a", "b  " and "c" join to "ab c": the leading blanks go
    // and the inner pair shrinks to one. The rows with an if block show that a failure inside
    // keeps its code and blamed control.
    const std::vector<pgmcase> cases = {
        // texts, options and the xi prefix
        {{}, {"option main.ck_a main.ck_b"}, 0, ""},
        {{}, {"xi", "put \"regress y x\"", "beginoptions", "put \"robust\"", "endoptions"}, 0,
         "xi: regress y x, robust"},
        {{}, {"beginoptions", "put \"robust\"", "endoptions"}, 0, ", robust"},
        {{}, {"beginoptions", "beginoptions"}, 9011, nullptr},
        {{}, {"endoptions"}, 9012, nullptr},
        {{}, {"frob"}, 9001, nullptr},
        {{}, {"* a comment", "", "put \"a\""}, 0, "a"},
        {{}, {"put \"  a\"", "put \"b  \"", "put \"c\""}, 0, "ab c"},
        {{}, {"put \"regress\"", "beginoptions", "put \"r\"", "clear curstring", "endoptions"}, 0, "regress"},
        {{}, {"put \"a\"", "clear", "put \"b\""}, 0, "b"},
        {{}, {"xi", "put \"a\"", "beginoptions", "put \"o\"", "endoptions", "clear cmdstring", "put \"b\""}, 0, "b, o"},
        {{}, {"put \"a\"", "beginoptions", "put \"o\"", "endoptions", "clear optstring"}, 0, "a"},
        {{}, {"clear bogus"}, 9002, nullptr},
        {{}, {"xi extra"}, 9002, nullptr},
        // option, hoption
        {{"main.ck_a.value=1", "main.ck_n.value=1"}, {"option main.ck_a main.ck_n main.ck_b"}, 0, "opta"},
        {{}, {"option main.ck_c"}, 9018, nullptr},
        {{}, {"option main.ed1"}, 9003, nullptr},
        {{"main.ck_a.value=1", "main.ck_a.hidden=1"}, {"option main.ck_a"}, 0, ""},
        {{"main.ck_a.value=1", "main.ck_a.hidden=1"}, {"hoption main.ck_a"}, 0, "opta"},
        {{"main.ck_a.value=1", "main.ck_a.disabled=1"}, {"hoption main.ck_a"}, 0, ""},
        {{}, {"option main.nosuch"}, 9016, nullptr},
        {{}, {"option main.bt"}, 9013, nullptr},
        // varlist
        {{"main.ed1.value=y x"}, {"varlist main.ed1 [main.ed2]"}, 0, "y x"},
        {{}, {"varlist main.vl1"}, 101, nullptr, "main.vl1"},
        {{}, {"varlist [main.vl1]"}, 0, ""},
        {{}, {"varlist [main.vl1"}, 9005, nullptr},
        {{"main.ed1.value=y i.rep78"}, {"allowxi", "put \"regress \"", "varlist main.ed1"}, 0, "xi: regress y i.rep78"},
        {{"main.ed1.value=y i.rep78"}, {"put \"regress \"", "varlist main.ed1"}, 0, "regress y i.rep78"},
        {{"main.ed1.value=y", "main.ed1.hidden=1"}, {"varlist main.ed1"}, 100, nullptr, "main.ed1"},
        {{}, {"varlist main.ck_a"}, 9006, nullptr, "main.ck_a"},
        {{"main.ck_b.value=1"}, {"if main.ck_b {", "varlist main.ck_a", "}"}, 9006, nullptr, "main.ck_a"},
        {{"main.ck_b.value=1"}, {"if main.ck_b {", "require main.vl1", "}"}, 101, nullptr, "main.vl1"},
        {{"main.ed1.value=y", "main.ed2.value=x"}, {"varlist or(main.vl1 main.ed1 main.ed2)"}, 0, "y"},
        {{"main.ed1.value=y", "main.ed1.hidden=1", "main.ed2.value=x"}, {"varlist or(main.ed1 main.ed2)"}, 0, "x"},
        {{"main.ed1.value=y", "main.ed1.hidden=1"}, {"varlist [or(main.vl1 main.ed1)]"}, 0, ""},
        // optionarg
        {{"main.ed1.value=a\"b"}, {"optionarg /quoted main.ed1"}, 0, "opt(`\"a\"b\"')"},
        {{"main.ed1.value=a b"}, {"optionarg /oquoted main.ed1"}, 0, "opt(\"a b\")"},
        {{"main.ed1.value=ab"}, {"optionarg /oquoted main.ed1"}, 0, "opt(ab)"},
        {{"main.ed1.value= ab "}, {"optionarg main.ed1"}, 0, "opt(ab)"},
        {{}, {"optionarg main.ed1"}, 0, ""},
        {{}, {"optionarg main.sp1"}, 0, "level(3)"},
        {{}, {"optionarg /hidedefault main.sp1"}, 0, ""},
        {{"main.sp1.value=4"}, {"optionarg /hidedefault main.sp1"}, 0, "level(4)"},
        {{}, {"optionarg %5.2f main.sp1"}, 0, "level(3.00)"},
        {{}, {"optionarg /quoted /asis main.ed1"}, 9019, nullptr},
        {{}, {"optionarg /bogus main.ed1"}, 9020, nullptr},
        {{}, {"optionarg /quoted %5.2f main.sp1"}, 9021, nullptr},
        {{}, {"optionarg %bad main.sp1"}, 9014, nullptr},
        {{}, {"optionarg %5.2f main.ed1"}, 9003, nullptr},
        {{"main.ed2.value=x"}, {"optionarg main.ed2"}, 9018, nullptr},
        {{"main.ed1.value=x", "main.ed1.hidden=1"}, {"optionarg main.ed1"}, 0, ""},
        {{"main.ed1.value=x", "main.ed1.hidden=1"}, {"hoptionarg main.ed1"}, 0, "opt(x)"},
        {{"main.ed1.value=x", "main.ed1.disabled=1"}, {"hoptionarg main.ed1"}, 0, ""},
        // put
        {{"main.ed1.value=y"}, {"put \"regress \" main.ed1"}, 0, "regress y"},
        {{"main.ed1.value=y", "main.ed1.hidden=1"}, {"put \"regress \" main.ed1"}, 0, ""},
        {{"main.ed1.value=y", "main.ed1.hidden=1"}, {"put \"regress \" /hidden main.ed1"}, 0, "regress y"},
        {{"main.ck_a.value=1"}, {"put \"x, \" /on main.ck_a"}, 0, "x, opta"},
        {{}, {"put %5.1f main.sp1 \" \" main.sp1"}, 0, "3.0 3"},
        {{}, {"put \"a \" /program sub"}, 0, "a inner"},
        {{}, {"put /program 1bad"}, 9010, nullptr},
        {{}, {"put /program nosuch"}, 9016, nullptr},
        {{}, {"put /program rec"}, 9996, nullptr},
        {{}, {"put main.bt"}, 9013, nullptr},
        {{}, {"put \"" + long3000 + "\"", "put \"" + long3000 + "\""}, 9003, nullptr},
        {{"main.ed1.value=" + std::string(5000, 'y')}, {"put main.ed1"}, 9004, nullptr},
        // ifexp, by, bysort, weight
        {{"main.ed1.value= x>1 "}, {"put \"list\"", "ifexp main.ed1"}, 0, "list if x>1"},
        {{}, {"ifexp main.ed1 main.ed2"}, 9002, nullptr},
        {{"main.ed1.value=foreign"}, {"by main.ed1", "put \"regress\""}, 0, "by foreign: regress"},
        {{"main.ed1.value=foreign"}, {"bysort main.ed1", "put \"regress\""}, 0, "by foreign, sort : regress"},
        {{"main.ed1.value=foreign", "main.ed1.hidden=1"}, {"by main.ed1"}, 0, ""},
        {{"main.rb2.value=1", "main.wexp.value=pop"},
         {"put \"tab x\"", "weight radio(main rb1 rb2) main.wexp"}, 0, "tab x [aw=pop]"},
        {{"main.rb1.value=1", "main.wexp.value=pop"},
         {"put \"tab x\"", "weight radio(main rb0 rb1 rb2) main.wexp"}, 0, "tab x [fw=pop]"},
        {{"main.rb1.value=1"}, {"option radio(main rb0 rb1)"}, 9016, nullptr},
        {{"main.wexp.value=pop"}, {"weight main.ck_n main.wexp"}, 0, ""},
        {{"main.rb1.value=1", "main.rb1.hidden=1", "main.rb2.hidden=1", "main.wexp.value=pop"},
         {"weight radio(main rb1 rb2) main.wexp"}, 0, ""},
        {{}, {"weight main.ck_a main.ck_b"}, 9003, nullptr},
        // require
        {{}, {"require main.ed2"}, 101, nullptr, "main.ed2"},
        {{"main.ed2.value=x"}, {"require main.ed2 main.vl1"}, 101, nullptr, "main.vl1"},
        {{"main.vl1.hidden=1"}, {"require main.sp1 main.vl1"}, 0, ""},
        {{}, {"require"}, 9015, nullptr},
        {{}, {"require main.tb"}, 9013, nullptr},
        // exit and the record of errors
        {{}, {"put \"a\"", "exit", "put \"b\""}, 0, "a"},
        {{}, {"put \"a\"", "exit 0", "put \"b\""}, 0, "a"},
        {{}, {"exit 7", "put \"b\""}, 7, nullptr},
        {{}, {"exit x"}, 9002, nullptr},
        // talvo: a bad modifier of a dialog of VERSION 10 is refused
        {{}, {"talvo queue"}, 9002, nullptr},
        {{}, {"talvo hidden later"}, 9002, nullptr},
    };
    for (const pgmcase& c : cases) {
        // A new dialog for each row, because members set by one row, such as hidden=1, would
        // change the outcome of the next.
        fresh();
        for (const std::string& a : c.sets) set(a);
        std::string cmd, err;
        const int rc = run(c.lines, &cmd, &err);
        // The description is cut to 60 and 40 characters, so the 3000-character rows do not flood
        // a failure report.
        std::string what = c.lines.front().substr(0, 60) + (c.lines.size() > 1 ? " / " + c.lines[1].substr(0, 40) : "");
        EXPECT_EQ(rc, c.rc) << what << " -> |" << cmd << "|";
        if (c.cmd && rc == 0) { EXPECT_EQ(cmd, c.cmd) << what; }
        if (c.err) { EXPECT_EQ(err, c.err) << what; }
    }
}

// inrange: nothing for the whole dataset, one number, or a range.
TEST_F(DialogProgram, InRange) {
    // With 74 observations, 1 to 74 is the whole dataset and adds nothing, while 2 to 8 gives "in
    // 2/8". A missing end leaves the other as a single number: "." and 7 give "in 7". The value
    // 3e10 is refused with 200 and blamed on s1.
    talvo::dataset.nobs = 74;
    const struct {
        const char *first, *second, *cmd;
        int rc;
    } cases[] = {{"1", "74", "", 0},       {"5", "5", "in 5", 0},   {".", "7", "in 7", 0},   {"2", "8", "in 2/8", 0},
                 {".", ".", "", 0},        {"3", ".", "in 3", 0},   {"3e10", "4", "", 200}};
    // No fresh() is needed here, since both spinner values are overwritten for each row.
    for (const auto& c : cases) {
        set(std::string("main.s1.value=") + c.first);
        set(std::string("main.s2.value=") + c.second);
        std::string cmd, err;
        EXPECT_EQ(run({"inrange main.s1 main.s2"}, &cmd, &err), c.rc) << c.first << " " << c.second;
        if (c.rc == 0) EXPECT_EQ(cmd, c.cmd) << c.first << " " << c.second;
        else EXPECT_EQ(err, "main.s1");
    }
    std::string cmd;
    // An edit field in place of a spinner gives 9007, and a missing second control gives 9015.
    EXPECT_EQ(run({"inrange main.ed1 main.s2"}, &cmd), 9007);
    EXPECT_EQ(run({"inrange main.s1"}, &cmd), 9015);
    // The observation count is global and fresh() does not touch it here, so it is put back for
    // the tests that follow.
    talvo::dataset.nobs = 0;
}

// Conditions of if: which blocks run.
TEST_F(DialogProgram, Conditions) {
    set("main.ck_a.value=1");
    set("main.ck_b.value=0");
    set("main.ed1.value=abcabd");
    set("main.sp1.value=5");
    set("main.ed2.value=abc");
    set("main.ck_c.disabled=1");
    // The values set above decide these. startswith and endswith ignore case, as "AB" matches
    // abcabd, whereas equality without case has its own member, iseqignorecase. An unquoted word
    // in iseq is plain text unless it names a control: abc equals ed2's text, ed1 does not, and
    // main.ed2 is read as a reference. ck_c is disabled but not hidden, so H() is true for it
    // although isvisible() is true as well. The row joining | and & holds under either grouping,
    // so it does not fix their precedence.
    const struct {
        const char* cond;
        bool runs;
    } cases[] = {
        {"main.ck_a & !main.ck_b", true},       {"main.ed1.startswith(\"AB\")", true},
        {"main.sp1.isgt(4)", true},             {"main.ed1.contains(\"abd\")", false},
        {"main.ed1.contains(\"bc\")", true},    {"_rc", false},
        {"main.ed2.iseq(\"abc\")", true},       {"main.ed2.iseqignorecase(\"ABC\")", true},
        {"main.ed2.iseq(abc)", true},           {"main.ed2.iseq(main.ed2)", true},
        {"main.ed2.iseq(ed1)", false},          {"main.ed2.isneq(\"abc\")", false},
        {"main.ed2.endswith(\"BC\")", true},    {"main.ed2.islt(\"abd\")", true},
        {"main.sp1.iseq(5)", true},             {"main.sp1.isge(main.sp1)", true},
        {"main.sp1.islt(main.s1)", false},           {"main.ck_b | main.ck_a & main.sp1", true},
        {"~main.ck_a", false},                  {"(main.ck_a)", true},
        {"D(main.ck_c)", true},                 {"H(main.ck_c)", true},
        {"D(main.ck_a)", false},                {"H(main.bt)", false},
        {"default(main.sp1)", false},           {"main.sp1.isdefault()", false},
        {"main.ck_c.isvisible()", true},        {"main.ck_c.isenabled()", false},
        {"main.ck_c", false},                   {"main.ed1", true},
        {"main.ed2.isnumlist()", false},        {"Hcc(main.ed2)", false},
        {"_stbusy", false},
    };
    // The condition guards an if with an else, so a wrong answer shows up as the other word, and
    // the code of 0 shows that the condition was accepted.
    for (const auto& c : cases) {
        std::string cmd;
        EXPECT_EQ(run({std::string("if ") + c.cond + " {", "put \"yes\"", "}", "else {", "put \"no\"", "}"}, &cmd), 0)
            << c.cond;
        EXPECT_EQ(cmd, c.runs ? "yes" : "no") << c.cond;
    }
    set("main.ed2.value=1/3");
    std::string cmd;
    // The same test was false in the table while ed2 held "abc"; with "1/3" it is a number list.
    EXPECT_EQ(run({"if main.ed2.isnumlist() {", "put \"list\"", "}"}, &cmd), 0);
    EXPECT_EQ(cmd, "list");
}

// Blocks: nesting, an empty else, the end of the statement, errors.
TEST_F(DialogProgram, IfBlocks) {
    set("main.ck_a.value=1");
    // In the first row ck_a is on and ck_b is off, so the inner else puts "nb" and the line after
    // the blocks adds " z". A condition inside a skipped block is not evaluated: the unknown
    // control there does no harm, but at the top level it gives 9008. "exit -2" leaves the block
    // and carries on after its else, giving "ad", while a plain exit ends the whole program,
    // giving "a".
    const struct {
        std::vector<std::string> lines;
        int rc;
        const char* cmd;
    } cases[] = {
        {{"if main.ck_a {", "if main.ck_b {", "put \"b\"", "}", "else {", "put \"nb\"", "}", "}", "put \" z\""}, 0,
         "nb z"},
        {{"if main.ck_a {", "put \"a\"", "}", "else {", "}", "put \" z\""}, 0, "a z"},
        {{"if main.ck_b {", "put \"a\"", "}", "else {", "}", "put \"z\""}, 0, "z"},
        {{"if main.ck_b {", "}", "put \"z\""}, 0, "z"},
        {{"if main.ck_b {", "if main.nosuch {", "}", "}", "put \"z\""}, 0, "z"},
        {{"if main.nosuch {", "}"}, 9008, nullptr},
        {{"if (main.ck_a | main.ck_b) & main.ck_c {", "}"}, 9008, nullptr},
        {{"if main.sp1.iseq(\"5\") {", "}"}, 9008, nullptr},
        {{"if main.ck_a", "}"}, 9008, nullptr},
        {{"if main.ck_a { x", "}"}, 9008, nullptr},
        {{"if (main.ck_a) { x", "}"}, 9002, nullptr},
        {{"if main.ck_a {", "put \"a\""}, 9009, nullptr},
        {{"if frob(main.ck_a) {", "}"}, 9008, nullptr},
        {{"if D( {", "}"}, 9008, nullptr},
        {{"if H() {", "}"}, 9008, nullptr},
        {{"if main.ed1.iseq( {", "}"}, 9008, nullptr},
        {{"if main.ed1.frob(\"a\") {", "}"}, 9008, nullptr},
        {{"if main.ck_a {", "put \"a\"", "exit -2", "put \"b\"", "}", "else {", "put \"c\"", "}", "put \"d\""}, 0,
         "ad"},
        {{"if main.ck_a {", "put \"a\"", "exit", "}", "put \"b\""}, 0, "a"},
        {{"if main.ck_a {", "frob", "}", "put \"b\""}, 9001, nullptr},
    };
    // The rows share one dialog because their programs change no control values. Each row needs at
    // least two lines, since the failure text reads lines[1].
    for (const auto& c : cases) {
        std::string cmd;
        EXPECT_EQ(run(c.lines, &cmd), c.rc) << c.lines.front() << " / " << c.lines[1];
        if (c.cmd) { EXPECT_EQ(cmd, c.cmd) << c.lines.front(); }
    }
}

// Messages printed whatever the debug setting, and those only with it.
TEST_F(DialogProgram, Messages) {
    set("main.sp1.value=5");
    set("main.ed1.value=abc");
    // These texts must appear with the debug flag at 0.
    const struct {
        const char* line;
        const char* text;
    } always[] = {{"if main.sp1.iseq(\"5\") {", "Numeric literal illegally quoted"},
                  {"if main.ed1.iseq(\"abc) {", "Quotes do not match"},
                  {"put /bogus", "/bogus: invalid /cmd"},
                  {"talvo queue", "talvo; queue invalid modifier"},
                  {"talvo hidden later", "talvo hidden; later invalid modifier"}};
    for (const auto& c : always) {
        // Reading the output also clears it, so this call drops what earlier rows printed.
        printed();
        std::string cmd;
        // The added "}" closes the rows that open an if. The return code is not compared here,
        // just the printed text.
        run({c.line, "}"}, &cmd);
        EXPECT_NE(printed().find(c.text), std::string::npos) << c.line;
    }
    printed();
    std::string cmd;
    // A plain failure returns its code but prints nothing while debug is off.
    EXPECT_EQ(run({"option main.ck_c"}, &cmd), 9018);
    EXPECT_EQ(printed(), "");
    // With set debug on: each line, the code and the command so far, a
    // password shown as ****.
    set("main.ed2.value=secret");
    // Marks ed2 as a password field, which makes the trace hide its value.
    talvo::cls_set_num(at("main.ed2.password"), 1);
    talvo::outdiag.talvo_debug = 1;
    EXPECT_EQ(run({"put \"login \" main.ed2", "frob"}, &cmd), 9001);
    talvo::outdiag.talvo_debug = 0;
    // Kept in a variable because reading clears the output and several checks need it.
    const std::string out = printed();
    EXPECT_NE(out.find(">> frob"), std::string::npos) << out;
    EXPECT_NE(out.find("invalid cmd"), std::string::npos) << out;
    EXPECT_NE(out.find("error 9001"), std::string::npos) << out;
    EXPECT_NE(out.find("cmd was |login ****|"), std::string::npos) << out;
    EXPECT_EQ(out.find("secret"), std::string::npos) << out;
    // The masking applies to the trace alone: the command itself holds the real text, and what was
    // built before the failure stays in it.
    EXPECT_EQ(cmd, "login secret");
}

// close hands the dialog to the window runtime and the program goes on.
TEST_F(DialogProgram, CloseGoesOn) {
    clskey closed = nullkey;
    // The hook captures a local by reference and is reached through pgmhooks(), which outlives the
    // test, so it must be cleared before the test returns.
    pgmhooks().close_dialog = [&](clskey r) { closed = r; };
    std::string cmd;
    EXPECT_EQ(run({"put \"a\"", "close", "put \"b\""}, &cmd), 0);
    pgmhooks().close_dialog = nullptr;
    EXPECT_EQ(cmd, "ab");
    EXPECT_EQ(closed, d_);
}

// exit ends a run with 0 even after a failure that did not stop it.
TEST_F(DialogProgram, StopFlag) {
    std::string cmd;
    // With stop false the failed require does not end the program: put still runs, and the 101 is
    // kept as the result although the last statement succeeded.
    EXPECT_EQ(run({"require main.vl1", "put \"a\""}, &cmd, nullptr, false), 101);
    EXPECT_EQ(cmd, "a");
    EXPECT_EQ(run({"require main.vl1", "exit", "put \"a\""}, &cmd, nullptr, false), 0);
}

// The alert of a required field names its error text and its tab.
TEST_F(DialogProgram, RequiredFieldAlert) {
    std::string cmd, err;
    // Alerts add up in this file, so it is removed for the line count below to cover this test
    // alone.
    fs::remove(dir_ + "/alerts.txt");
    EXPECT_EQ(run({"require main.vl1"}, &cmd, &err, true, true), 101);
    EXPECT_EQ(err, "main.vl1");
    // The same failure with alert off returns the same code but writes no line, which the count of
    // two below confirms.
    EXPECT_EQ(run({"require main.vl1"}, &cmd, &err, true, false), 101);
    EXPECT_EQ(run({"require opts.e"}, &cmd, &err, true, true), 101);
    const std::string a = alerts();
    std::istringstream lines(a);
    std::string l1, l2;
    std::getline(lines, l1);
    std::getline(lines, l2);
    EXPECT_NE(l1.find("An error exists on the \"Main title\" dialog."), std::string::npos) << a;
    // The quoted name is vl1's error text, "Dependent variable", and not its label, "Dependent".
    EXPECT_NE(l1.find("On the \"Main\" tab, \"Dependent variable\" must be filled in."), std::string::npos)
        << a;
    EXPECT_EQ(l1.find("\"Title\""), std::string::npos) << a;
    EXPECT_NE(l2.find("On the \"Options\" tab, \"Title\" must be filled in."), std::string::npos) << a;
    // Three runs failed but two of them had alerts on, with one line written for each.
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 2) << a;
    // A key window: no preface; a label longer than the alert holds is cut.
    pgmhooks().is_key_window = [](clskey) { return true; };
    // The text ends in a two-byte UTF-8 character after 2000 letters, so a cut has to drop that
    // character too.
    talvo::cls_set_str(at("main.vl1.error"), std::string(2000, 'e') + "\xc3\xa9");
    fs::remove(dir_ + "/alerts.txt");
    EXPECT_EQ(run({"require main.vl1"}, &cmd, &err, true, true), 101);
    pgmhooks().is_key_window = nullptr;
    const std::string b = alerts();
    EXPECT_EQ(b.find("An error exists"), std::string::npos) << b.substr(0, 200);
    // The long text uses up the room, so the closing words are lost and the cut character's first
    // byte must not be left behind.
    EXPECT_EQ(b.find("must be filled in"), std::string::npos);
    EXPECT_EQ(b.find('\xc3'), std::string::npos);
}

// repfile asks before a command replaces a file; No stops the program.
TEST_F(DialogProgram, ReplaceFile) {
    // The control's value has no extension, while the file on disk has .dta. The alert must name
    // results.dta, which shows that the control's defext was added before the check for the file.
    const std::string base = dir_ + "/results";
    std::ofstream(base + ".dta") << "x";
    set("main.fn.value=" + base);
    std::string cmd;
    fs::remove(dir_ + "/alerts.txt");
    // The answer has to be queued before the run, because the question is asked while the program
    // is running.
    tvkit::queue_answer("No");
    EXPECT_EQ(run({"repfile main.fn", "put \"save\""}, &cmd), 9022);
    EXPECT_NE(alerts().find(base + ".dta already exists."), std::string::npos) << alerts();
    EXPECT_NE(alerts().find("Do you want to replace it?"), std::string::npos) << alerts();
    tvkit::queue_answer("Yes");
    EXPECT_EQ(run({"repfile main.fn", "put \"save\""}, &cmd), 0);
    // repfile adds nothing to the command; it just decides whether the program goes on.
    EXPECT_EQ(cmd, "save");
    set("main.fn.value=" + dir_ + "/other");
    // Nothing exists at the new path, so no question is asked, no answer is queued and the alert
    // file stays absent.
    fs::remove(dir_ + "/alerts.txt");
    EXPECT_EQ(run({"repfile main.fn"}, &cmd), 0);
    EXPECT_EQ(alerts(), "");
    // A checkbox is not a file control and gives 9006.
    EXPECT_EQ(run({"repfile main.ck_a"}, &cmd), 9006);
}

// Programs run from actions and from put nest at most 21 deep.
TEST_F(DialogProgram, ProgramActions) {
    // Just the dialog key is filled in; the program actions here are run without a control.
    ctrlinfodf ci;
    ci.rck = d_;
    // handle_message answers 1 for success and 0 for failure, the reverse of the return codes of
    // run_program and run.
    EXPECT_EQ(handle_message(ci, "program sub"), 1);
    EXPECT_EQ(handle_message(ci, "program nosuch"), 0);
    std::string cmd, err;
    EXPECT_EQ(run_program(d_, "sub", cmd, err), 0);
    EXPECT_EQ(cmd, "inner");
    // The nesting message and the ">>" lines are looked for in the debug trace, so debug must be
    // on. The printed() call that follows drops older output.
    talvo::outdiag.talvo_debug = 1;
    printed();
    EXPECT_EQ(run_program(d_, "rec", cmd, err), 9996);
    talvo::outdiag.talvo_debug = 0;
    const std::string out = printed();
    EXPECT_NE(out.find("program nested too deeply"), std::string::npos);
    // 21 levels ran: the message once, at the 22nd.
    std::size_t n = 0;
    // Each level of rec traces its put line once before going deeper, so counting these lines
    // counts the levels that ran.
    for (std::size_t p = out.find(">> put /program rec"); p != std::string::npos; p = out.find(">> put", p + 1)) ++n;
    EXPECT_EQ(n, 21u);
    // call runs an action; a failing one answers 9997.
    EXPECT_EQ(run({"call main.ed1.setoption newopt"}, &cmd), 0);
    // setoption stores its text in the control's altvalue member, so the effect of call is read
    // there.
    EXPECT_EQ(talvo::cls_get_str(at("main.ed1.altvalue")), std::string("newopt"));
    EXPECT_EQ(run({"call main.nosuch.setoption x"}, &cmd), 9997);
}

}  // namespace

// InitGoogleTest must come first because it takes the test flags out of argv; the result of the
// run becomes the exit code.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
