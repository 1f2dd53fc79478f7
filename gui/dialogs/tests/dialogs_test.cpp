// Unit tables of the programmable dialogs: the parser over files in a
// scratch folder on the ado path (codes, versions, positions, options, LIST
// items, the HELP view text) and the open-dialog table's eviction.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/lang/class/cls_store.h"
#include "gui/base/records.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"

namespace {

using namespace talvo::gui::dialogs;
namespace fs = std::filesystem;

// Fixture of the parser tests: each test writes dialog source into one scratch folder shared by
// the suite, parses it through parse() and looks at the code and the filled record. The engine's
// stores and the dialog classes are set up once, before the first test, so tests must not rely on
// each other's files or records.
class DialogParse : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        talvo::dminit();
        talvo::cls_init();
        install_dialog_classes();
        // The buffer sizes of a session with room for 5000 variables.
        talvo::curcmd.macrolen = 33 * 5000 + 200;
        talvo::curcmd.conslen = 33 * 5000 + 216;
        char tmpl[] = "/tmp/dlgtestXXXXXX";
        // mkdtemp writes the chosen letters over the X's in place, so the template has to be a
        // writable array and not a string literal.
        dir_ = mkdtemp(tmpl);
        // With the ado path set to the scratch folder, a record needs only the bare name of its
        // file.
        talvo::macsave("S_ADO", dir_.c_str());
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    // Parses text as the file name.dlg: the code, the record in *r.
    int parse(const std::string& text, dlgrsrcdf* r, const std::string& name = "u") {
        // The stream is a temporary that ends with this statement, so the text is flushed and the
        // file closed before dialog_wrk reads it. Opening also truncates, which lets many cases
        // reuse the name "u".
        std::ofstream(dir_ + "/" + name + ".dlg") << text;
        r->filename = name;
        r->instname = name + "_dlg";
        return dialog_wrk(*r);
    }
    static std::string dir_;
};
std::string DialogParse::dir_;

// A valid opening for the cases that test what follows it; without it they would stop at the
// version or position check instead.
const char* const head = "VERSION 10\nPOSITION . . 100 100\n";

TEST_F(DialogParse, ReturnCodes) {
    // Each row pairs a source text with the code expected from dialog_wrk. The rows with code 0
    // matter as much as the failures: VARLIST takes allowcat where VARNAME answers 198, words
    // after MODAL and SYNCHRONOUS_ONLY are accepted, and a DIALOG block may end with the file.
    const struct {
        std::string text;
        int rc;
    } cases[] = {
        {"VERSION 10\n", 100},
        {"version 10\nPOSITION 1 1 1 1\n", 198},
        {"VERSION 10.\nPOSITION 1 1 1 1\n", 9},
        {"VERSION 0.5\nPOSITION 1 1 1 1\n", 9},
        {"VERSION 9.123\nPOSITION 1 1 1 1\n", 9},
        {"VERSION\n", 198},
        {std::string(head) + "POSITION 1 1 1 1\n", 110},
        {"VERSION 10\nPOSITION 1 1 x 1\n", 198},
        {"VERSION 10\nPOSITION 1 1 1\n", 198},
        {std::string(head) + "DEFINE a 1 2\n", 101},
        {std::string(head) + "FOO\n", 198},
        {std::string(head) + "PROGRAM p x\n", 101},
        {std::string(head) + "PROGRAM p\nBEGIN x\n", 101},
        {std::string(head) + "LIST l\nSTART\n", 198},
        {std::string(head) + "DIALOG main\nBEGIN\nWIDGET w 1 1 1 1\nEND\n", 198},
        {std::string(head) + "DIALOG main\nBEGIN\nVARNAME v 1 1 1 1, allowcat\nEND\n", 198},
        {std::string(head) + "DIALOG main\nBEGIN\nVARLIST v 1 1 1 1, allowcat\nEND\n", 0},
        {std::string(head) + "DIALOG main\nBEGIN\nLISTBOX l 1 1 1 1, onselchange(x) onselchangelist(y)\nEND\n", 198},
        {std::string(head) + "DIALOG main\nBEGIN\nCHECKBOX c 1 1 1 1, label(a) label(b)\nEND\n", 198},
        {std::string(head) + "DIALOG main\nBEGIN\nEDIT e 1 1 1 1 extra\nEND\n", 101},
        {std::string(head) + "MODAL whatever follows\nSYNCHRONOUS_ONLY too\n", 0},
        {std::string(head) + "DIALOG main\nBEGIN\n", 0},
        {std::string(head) + "INCLUDE a.b\n", 198},
    };
    for (const auto& c : cases) {
        // A new record per row, so nothing left by one parse can satisfy the checks of the next.
        dlgrsrcdf r;
        EXPECT_EQ(parse(c.text, &r), c.rc) << c.text;
        // A failed parse must hand back an emptied record: no dialogs, programs, lists or scripts,
        // and the file name that parse() had filled in cleared again.
        if (c.rc != 0) {
            EXPECT_EQ(r.ndialogs + r.npgms + r.nlists + r.nscripts, 0) << c.text;
            EXPECT_TRUE(r.filename.empty()) << c.text;
        }
    }
}

TEST_F(DialogParse, PositionsAndDefines) {
    dlgrsrcdf r;
    ASSERT_EQ(parse("VERSION 10\nPOSITION 5 6 410 250\nDIALOG main\nBEGIN\n"
                    "TEXT a 10 20 30 40\nDEFINE _x @x\nDEFINE _w @xsi\nTEXT b @ +5 -10 .\n"
                    "TEXT c _x 1 _w 1\nEND\n",
                    &r),
              0);
    ASSERT_EQ(r.ndialogs, 1);
    const auto& c = r.dialogs[0]->controls;
    ASSERT_EQ(c.size(), 3u);
    // Control b is "@ +5 -10 ." after a at 10 20 30 40: "@" repeats x 10, +5 gives y 25, -10 gives
    // width 20, and "." leaves the height unset. Control c then shows that a define keeps the
    // value it had when read: _w was taken from a's width, so c is 30 wide although b has since
    // made the last width 20.
    EXPECT_EQ(c[1].pos.x, 10);
    EXPECT_EQ(c[1].pos.y, 25);
    EXPECT_EQ(c[1].pos.xsize, 20);
    EXPECT_EQ(c[1].pos.ysize, kPosNone);
    EXPECT_EQ(c[2].pos.x, 10);
    EXPECT_EQ(c[2].pos.xsize, 30);
    // A second parse does not see the defines of the first.
    dlgrsrcdf r2;
    EXPECT_EQ(parse("VERSION 10\nPOSITION _x 1 1 1\n", &r2, "v"), 198);
}

// Positions past what a screen holds, absolute or relative to the last,
// stop at 32767 either way; "." stays the mark of a value not given, and
// "@" repeats the held value.
TEST_F(DialogParse, PositionsHeldOnScreen) {
    dlgrsrcdf r;
    ASSERT_EQ(parse("VERSION 10\nPOSITION . . 100 100\nDIALOG main\nBEGIN\n"
                    "TEXT a 10 20 2147483647 99999\n"
                    "TEXT b +2147483647 -2147483647 -2147483647 +5\n"
                    "TEXT c @ @ . -2147483648\nEND\n",
                    &r),
              0);
    ASSERT_EQ(r.ndialogs, 1);
    const auto& c = r.dialogs[0]->controls;
    ASSERT_EQ(c.size(), 3u);
    const struct {
        std::int32_t x, y, xsize, ysize;
    } want[] = {{10, 20, 32767, 32767}, {32767, -32767, -32767, 32767}, {32767, -32767, kPosNone, -32767}};
    // For b, x is 10 + 2147483647, which no longer fits 32 bits, yet must stop at 32767 and not
    // wrap to a negative number; y is 20 - 2147483647 and stops at -32767. For c, "@" repeats
    // those held values, not the numbers written in the source.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(c[k].pos.x, want[k].x) << k;
        EXPECT_EQ(c[k].pos.y, want[k].y) << k;
        EXPECT_EQ(c[k].pos.xsize, want[k].xsize) << k;
        EXPECT_EQ(c[k].pos.ysize, want[k].ysize) << k;
    }
}

TEST_F(DialogParse, OptionsItemsAndButtons) {
    dlgrsrcdf r;
    ASSERT_EQ(parse(std::string(head) +
                        "DIALOG main, label(Lab) tabtitle(Tab)\nBEGIN\n"
                        "SPINNER s 1 1 1 1, min(5) max(2)\n"
                        "RADIO r 1 1 1 1, first\nRADIO q 1 1 1 1\n"
                        "LISTBOX l 1 1 1 1, multiselect\nLISTBOX m 1 1 1 1, nomultiselect\n"
                        "EDIT e 1 1 1 1, nomemory max(10) label(\"a  b\")\nEND\n"
                        "LIST li\nBEGIN\n  \"quoted phrase\"  \n`\"compound\"'\n\"\n* comment\nINCLUDE x\nEND\n"
                        "HELP h\nOK o, target(cmdwin)\nCANCEL c\n",
                    &r),
              0);
    const auto& d = *r.dialogs[0];
    EXPECT_EQ(d.title, "Lab");
    EXPECT_EQ(d.tabtitle, "Tab");
    const auto& c = d.controls;
    EXPECT_EQ(c[0].min, 5);
    // The source says min(5) max(2); a maximum below the minimum is raised to it, and with no
    // default given the spinner starts at its minimum.
    EXPECT_EQ(c[0].max, 5);
    EXPECT_EQ(c[0].dflt, "literal 5");
    EXPECT_EQ(c[1].loc, 1);
    EXPECT_EQ(c[2].loc, 2);
    EXPECT_EQ(c[3].multiselect, 1);
    EXPECT_EQ(c[4].multiselect, 0);
    EXPECT_EQ(c[5].nomemory, 1);
    EXPECT_EQ(c[5].max, 10);
    // Both blanks inside the quoted label survive the parsing of options.
    EXPECT_EQ(c[5].label, "a  b");
    ASSERT_EQ(r.nlists, 1);
    const auto& items = r.lists[0]->lines;
    // Five source lines give four items: the "*" line is dropped, a lone quote is kept as text,
    // and INCLUDE inside a list is an item and not a directive. Blanks and a matching pair of
    // quotes, simple or compound, are taken off the ends.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], "quoted phrase");
    EXPECT_EQ(items[1], "compound");
    EXPECT_EQ(items[2], "\"");
    EXPECT_EQ(items[3], "INCLUDE x");
    // The buttons were given no action or label, so these are the defaults the parser fills in;
    // target(cmdwin) on OK leaves its default action in place.
    EXPECT_EQ(r.btns[btn_help].uaction, "help contents##|_new");
    EXPECT_EQ(r.btns[btn_ok].target, "cmdwin");
    EXPECT_EQ(r.btns[btn_ok].uaction, "command");
    EXPECT_EQ(r.btns[btn_cancel].label, "Cancel");
    free_resource(r);
}

// Spinner limits take the forms of numeric defaults; what gives no number
// keeps the limit's default.
TEST_F(DialogParse, SpinnerLimits) {
    dlgrsrcdf r;
    ASSERT_EQ(parse(std::string(head) + "DIALOG main\nBEGIN\n"
                        "SPINNER a 1 1 1 1, min(literal 3) max(global nosuchglobal)\n"
                        "SPINNER b 1 1 1 1, min(-2.7) max(x)\nEND\n",
                    &r),
              0);
    const auto& c = r.dialogs[0]->controls;
    // "literal 3" gives 3 and also becomes the default; a global that does not exist gives no
    // number, so the maximum stays 100.
    EXPECT_EQ(c[0].min, 3);
    EXPECT_EQ(c[0].max, 100);
    EXPECT_EQ(c[0].dflt, "literal 3");
    // The fraction is cut toward zero, so -2.7 becomes -2 and not -3.
    EXPECT_EQ(c[1].min, -2);
    EXPECT_EQ(c[1].max, 100);
}

// With room for five dialogs, a sixth evicts the oldest one without a
// window; a name already tracked keeps its slot.
TEST(DialogTable, EvictsTheOldest) {
    // This test stands outside the DialogParse fixture, so it sets up the stores it needs itself.
    talvo::dminit();
    talvo::cls_init();
    // The limit is a process-wide setting; the last line of the test puts 50 back for whatever
    // runs after it.
    talvo::gui::guiset.talvo_maxdb = 5;
    init_dialog_system();
    const char* names[] = {"a_dlg", "b_dlg", "c_dlg", "d_dlg", "e_dlg", "f_dlg"};
    for (const char* n : names) {
        // A class object under the dialog's name lets the test see that eviction removes the
        // object too, not just the table entry.
        talvo::cls_newnumber(n, 1);
        track_dialog(n);
        // Tracking a_dlg again must not make it the newest. If it did, f_dlg would push out b_dlg
        // and the checks below would find a_dlg still there.
        if (n[0] == 'b') track_dialog("a_dlg");
    }
    EXPECT_EQ(ndialogs_exist(), 5);
    EXPECT_FALSE(find_dialog("a_dlg"));
    EXPECT_EQ(talvo::cls_find_top("a_dlg"), talvo::nullkey);
    // After the eviction the remaining names move down one slot, with the newest in the last of
    // the five.
    EXPECT_EQ(dialogs().curdialogs[0], "b_dlg");
    EXPECT_EQ(dialogs().curdialogs[4], "f_dlg");
    zap_dialogs();
    EXPECT_EQ(ndialogs_exist(), 0);
    talvo::gui::guiset.talvo_maxdb = 50;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
