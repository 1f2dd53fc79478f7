// Unit tables of dialog values over dialogs created from files in a scratch
// folder on the ado path: value-only copies and backups, the carrying over
// of persistent members, the action dispatcher's guards, error texts, child
// links, and the password mask of debug texts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/files/odbc/odbc.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "gui/dialogs/tests/dialog_test_base.h"
#include "tests/unit/output_recorder.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgcopy.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/kit/tvkit.h"
#include "gui/dialogs/dlgctl_views.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/kit/tvkit.h"
#include "gui/kit/tests/test_app.h"

namespace {

using namespace talvo::gui::dialogs;
using talvo::clskey;
using talvo::nullkey;
namespace fs = std::filesystem;
using dlgtest::at;
using dlgtest::call;
using dlgtest::str;

// Every test starts from a class system that DialogTest::SetUp has just rebuilt. Tests can
// therefore reuse dialog names such as t, and copies are numbered from _dlg__0 again. The scratch
// folder is shared by the whole suite, so .dlg files and alerts of earlier tests are still in it.
class DialogValues : public DialogTest {
protected:
    // The dialog name from the file text; its object.
    clskey make(const std::string& name, const std::string& text) { return dlgtest::make_dialog(dir_, name, text); }
    // A path that leads nowhere answers -1, so a check for 0 or 1 fails on a missing member
    // instead of passing by accident. A stored -1 could not be told from a missing member.
    static double num(clskey obj, const std::string& path) {
        const clskey k = at(obj, path);
        return k != nullkey ? talvo::cls_get_num(k) : -1;
    }
};

// ck1 defaults to 1, so a test that sets it to 0 can tell a copied value from the default. ed1 has
// both a label and an error text while ed2 has a label alone, which is what separates the two
// answers of get_errtxt.
const char* const tfile =
    "VERSION 10\nPOSITION . . 100 100\nDIALOG main, label(Title) tabtitle(Tab)\nBEGIN\n"
    "CHECKBOX ck1 1 1 1 1, label(Check) default(1)\nEDIT ed1 1 1 1 1, label(Lab) error(Err)\n"
    "EDIT ed2 1 1 1 1, label(Two)\nEDIT pw 1 1 1 1, password\nEND\nPROGRAM command\nBEGIN\nput \"x\"\nEND\n";

TEST_F(DialogValues, CopiesKeepValuesOnly) {
    const clskey t = make("t", tfile);
    ASSERT_NE(t, nullkey);
    // The three members are changed before the copy, so the checks below see current values and
    // not what the file gave: ck1 goes from its default 1 to 0, and ed1 is disabled and gets a
    // text.
    talvo::cls_set_num(at(t, "main.ck1.value"), 0);
    talvo::cls_set_num(at(t, "main.ed1.disabled"), 1);
    talvo::cls_set_str(at(t, "main.ed1.value"), "typed");
    std::string name;
    const clskey c = dlg_copy_resource(t, name);
    ASSERT_NE(c, nullkey);
    EXPECT_EQ(name, "_dlg__0");
    EXPECT_EQ(talvo::cls_classnm(c), "d_resource");
    EXPECT_EQ(talvo::cls_classnm(at(c, "main")), "d_dialog");
    EXPECT_EQ(talvo::cls_classnm(at(c, "main.ed1")), "d_edit");
    EXPECT_EQ(num(c, "main.ck1.value"), 0);
    EXPECT_EQ(num(c, "main.ed1.disabled"), 1);
    EXPECT_EQ(num(c, "main.ed1.hidden"), 0);
    EXPECT_EQ(str(c, "main.ed1.value"), "typed");
    // What the file alone determines (labels, position, programs, the version) is left out of the
    // copy. A path not found answers nullkey, so a member that starts being copied shows up here
    // by name.
    for (const char* absent : {"main.label", "main.ed1.label", "pos", "command", "_dlg_version"})
        EXPECT_EQ(at(c, absent), nullkey) << absent;
    EXPECT_NE(at(c, "__MESSAGE"), nullkey);
    std::string second;
    // The first copy still exists under _dlg__0, so the second has to take the next number.
    ASSERT_NE(dlg_copy_resource(t, second), nullkey);
    EXPECT_EQ(second, "_dlg__1");
}

TEST_F(DialogValues, VectorsCopyByElement) {
    clskey a = nullkey, b = nullkey;
    ASSERT_EQ(talvo::cls_new_instance(&a, "va", "d_svector", false), 0);
    ASSERT_EQ(talvo::cls_new_instance(&b, "vb", "d_svector", false), 0);
    const clskey av = at(a, "values"), bv = at(b, "values");
    for (int i = 0; i < 3; ++i) talvo::cls_arr_setstr(av, i, std::string(1, static_cast<char>('a' + i)));
    // Element 1 turns from the text "b" into a number, so the copy also has to handle a numeric
    // element, which reads back as "0.5".
    talvo::cls_arr_setnum(av, 1, 0.5);
    // The target is longer than the source, five elements against three. Elements 0 to 2 are
    // overwritten and "old3" and "old4" stay: the copy does not shorten or clear the target first.
    for (int i = 0; i < 5; ++i) talvo::cls_arr_setstr(bv, i, "old" + std::to_string(i));
    copy_svector_array_contents(a, b);
    const char* want[] = {"a", "0.5", "c", "old3", "old4"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(talvo::cls_array_str(bv, i), want[i]) << i;
}

TEST_F(DialogValues, PersistentMembersCarriedOver) {
    const clskey t = make("t", tfile);
    clskey k = nullkey;
    const struct {
        const char* name;
        const char* cls;
        bool carried;
    } members[] = {{"ps", "d_pstring", true},    {"pd", "d_pdouble", true},  {"pb", "d_pboolean", true},
                   {"pv", "d_psvector", true},   {"s", "d_string", false},   {"d", "d_double", false},
                   {"_dlg_POSITION", "d_position", true}, {"PARENT", "d_parent", true}, {"lnk", "d_child", false}};
    // The member's class decides what is carried, not its name: ps and s both hold strings, yet s,
    // a d_string, stays behind. A link to a child (d_child) stays behind too, while position and
    // parent go along.
    for (const auto& m : members) ASSERT_EQ(talvo::cls_declare_class(t, m.name, m.cls, &k), 0) << m.name;
    talvo::cls_set_str(at(t, "ps.value"), "kept");
    // __MESSAGE is not among the members declared above; the dialog already has it from its
    // creation. It is carried over with its value as well.
    talvo::cls_set_str(at(t, "__MESSAGE.value"), "msg");
    clskey dst = nullkey;
    ASSERT_EQ(talvo::cls_new_instance(&dst, "dst", "d_resource", false), 0);
    dst = drilled(dst);
    EXPECT_EQ(copyClassElementsOfType(t, dst, "d_persistent"), 0);
    // The comparison works in both directions: a persistent member that is lost fails, and so does
    // an ordinary one that comes along.
    for (const auto& m : members) EXPECT_EQ(at(dst, m.name) != nullkey, m.carried) << m.name;
    EXPECT_EQ(str(dst, "ps.value"), "kept");
    EXPECT_EQ(str(dst, "__MESSAGE.value"), "msg");
    EXPECT_EQ(at(dst, "main"), nullkey);
}

// A copy that fails part way (a member whose class is gone) leaves nothing
// under its temporary name.
// A member of a class whose "new" fails once a global is set.
talvo::cls_intfn (*dialog_members)(const std::string&, const std::string&) = nullptr;
// Stands in for the front end's member finder and passes everything but mykind's "new" on to the
// finder kept in dialog_members, which must be set before this is installed. The routine it
// returns looks for FAILNEW when it runs, not when it is found, so the same class can be made to
// fail and work again.
talvo::cls_intfn failing_members(const std::string& name, const std::string& cname) {
    if (cname == "mykind" && name == "new")
        return [](const std::string&) { return talvo::macptr("FAILNEW") != nullptr ? 459 : 0; };
    return dialog_members(name, cname);
}

TEST_F(DialogValues, FailedBackupLeavesNoCopy) {
    const clskey t = make("t", tfile);
    // The expected answer is -1, and the class can be used all the same: the declaration of zz
    // below succeeds with it.
    ASSERT_EQ(talvo::cls_make_internal_class("mykind", {}, {}), -1);
    // The finder has to be kept before it is replaced. The other way round, failing_members would
    // forward to itself without end.
    dialog_members = talvo::cls_frontend().intpgmfind;
    talvo::cls_frontend().intpgmfind = failing_members;
    clskey k = nullkey;
    ASSERT_EQ(talvo::cls_declare_class(t, "zz", "mykind", &k), 0);
    // Set once zz exists in the dialog: the declaration has to succeed, so that the failure comes
    // in the middle of the copy.
    talvo::macsave("FAILNEW", "1");
    std::string name;
    EXPECT_EQ(dlg_copy_resource(t, name), nullkey);
    // The name is filled in even when the copy fails, so a caller has to judge by the returned key
    // and not by the name.
    EXPECT_EQ(name, "_dlg__0");
    EXPECT_EQ(talvo::cls_find_top("_dlg__0"), nullkey);
    talvo::macerase("FAILNEW");
    // With the global gone the same dialog copies, and it gets number 0 again, which shows that
    // the failed attempt left nothing holding that name.
    EXPECT_NE(dlg_copy_resource(t, name), nullkey);
    EXPECT_EQ(name, "_dlg__0");
    // cls_frontend() answers a reference to shared state that outlasts this test, so the finder is
    // put back for the tests that follow.
    talvo::cls_frontend().intpgmfind = dialog_members;
}

TEST_F(DialogValues, DispatchGuardsAndErrorTexts) {
    const clskey t = make("t", tfile);
    ctrlinfodf ci;
    ci.rck = t;
    ci.cck = at(t, "main.ck1");
    // A lone dot, an empty text and blanks answer 0: there is nothing to run.
    for (const char* text : {".", "", "   "}) EXPECT_EQ(handle_message(ci, text), 0) << text;
    EXPECT_EQ(handle_message(ci, "main.ed1.setoption one"), 1);
    EXPECT_EQ(str(t, "main.ed1.altvalue"), "one");
    EXPECT_EQ(handle_message(ci, "gaction main.ed2.setoption two"), 1);
    EXPECT_EQ(str(t, "main.ed2.altvalue"), "two");
    // A path after "gaction", or with no prefix, starts at the dialog. "action" works on the
    // record's own control instead, so the text lands in ck1, the control in ci.cck.
    EXPECT_EQ(handle_message(ci, "action setoption three"), 1);
    EXPECT_EQ(str(t, "main.ck1.altvalue"), "three");
    EXPECT_EQ(handle_message(ci, "script nosuch"), 0);
    EXPECT_EQ(handle_message(ci, "program command"), 1);
    // A word after the program's name makes the message fail, although the program itself exists.
    EXPECT_EQ(handle_message(ci, "program command extra"), 0);
    // A guarded event runs again once from inside its own action; a third
    // nested run is refused (and answers 1 as if it ran).
    const clskey mc = at(t, "main.ck1.msgcount");
    // Sets the count as if two runs of the event were already nested, so the next one is the
    // third.
    talvo::cls_set_num(mc, 2);
    // Drops what was printed so far, so that the search below can find nothing but the text of the
    // guarded call.
    printed();
    const unsigned char dbg = talvo::outdiag.talvo_debug;
    talvo::outdiag.talvo_debug = 1;
    EXPECT_EQ(handle_message_noendlessloop(ci, "main.ed1.setoption four", "chk_msg_clickon"), 1);
    talvo::outdiag.talvo_debug = dbg;
    EXPECT_NE(printed().find("possible endless loop prevented in chk_msg_clickon"), std::string::npos);
    // ed1 still holds "one" from the first message. The answer 1 alone does not show whether the
    // action ran, so the value has to be checked.
    EXPECT_EQ(str(t, "main.ed1.altvalue"), "one");
    // With a count of 1 one more nested run is let through. The count is back at 1 afterwards, so
    // a run that ends gives its place back and later events are not blocked.
    talvo::cls_set_num(mc, 1);
    EXPECT_EQ(handle_message_noendlessloop(ci, "main.ed1.setoption five", "chk_msg_clickon"), 1);
    EXPECT_EQ(str(t, "main.ed1.altvalue"), "five");
    EXPECT_EQ(talvo::cls_get_num(mc), 1);
    std::string tab;
    // An error text wins over the label: ed1 has both and gives "Err", while ed2 has no error text
    // and falls back to "Two".
    EXPECT_EQ(get_errtxt(t, "main.ed1", &tab), "Err");
    EXPECT_EQ(tab, "Tab");
    EXPECT_EQ(get_errtxt(t, "main.ed2", &tab), "Two");
    EXPECT_EQ(get_errtxt(t, "main.nosuch", &tab), "");
    // A control that is not found empties tab as well, so a caller that reuses the string does not
    // show the tab title of an earlier lookup.
    EXPECT_EQ(tab, "");
    std::string cmd, errname;
    // What the program puts comes back in cmd: its one line, put "x", gives "x". An unknown
    // program name answers 9016.
    EXPECT_EQ(run_program(t, "command", cmd, errname), 0);
    EXPECT_EQ(cmd, "x");
    EXPECT_EQ(run_program(t, "nosuch", cmd, errname), 9016);
}

// The one application of the tests that open windows.
tvkit::application& gui_app() {
    return tvkit_tests::test_app("dialog_values_tests");
}

TEST_F(DialogValues, ChildLinks) {
    // Child dialogs open windows.
    gui_app();
    const clskey p = make("regress", "VERSION 10\nPOSITION . . 100 100\n");
    // The child's file is only written to the folder on the ado path. create_child finds it there
    // by the name in its arguments, so it must exist before the first call.
    std::ofstream(dir_ + "/opts.dlg") << "VERSION 10\nPOSITION . . 10 10\nOK ok1\nSUBMIT s1\nCOPY c1\n"
                                         "DIALOG main\nBEGIN\nEND\n";
    // The children are created, linked and shown (the second create of
    // opts finds its window up).
    EXPECT_EQ(call([](const std::string&) { return create_child(); }, p, "opts"), 0);
    EXPECT_EQ(call([](const std::string&) { return create_child(); }, p, "opts"), 0);
    EXPECT_EQ(str(p, "opts._dlg_rsrcname"), "regress_c1");
    EXPECT_EQ(call([](const std::string&) { return create_child(); }, p, "opts AS o2"), 0);
    // The number is 2, not 3: creating opts a second time took no new number from the parent's
    // count. AS gives the link its own name, so one file can serve several children.
    EXPECT_EQ(str(p, "o2._dlg_rsrcname"), "regress_c2");
    const clskey c = dialog_object("regress_c1");
    ASSERT_NE(c, nullkey);
    EXPECT_EQ(num(c, "_dlg_isChild"), 1);
    EXPECT_EQ(str(c, "_parent"), "regress_dlg");
    EXPECT_EQ(str(c, "PARENT._dlg_rsrcname"), "regress_dlg");
    EXPECT_EQ(num(c, "_dlg_modal"), 1);
    EXPECT_EQ(str(c, "_dlg_btnsubmit"), "<none>");
    EXPECT_EQ(str(c, "ok1.target"), "_parent");
    printed();
    // The comma directly after AS leaves no name for the link, which is refused with 198 and a
    // message.
    EXPECT_EQ(call([](const std::string&) { return create_child(); }, p, "opts AS,"), 198);
    EXPECT_NE(printed().find("dlg_create missing name designation for CHILDDLG"), std::string::npos);
    const clskey link = at(p, "opts");
    // The routines run on the link in the parent, but their effect is read from the child.
    // setExitAction sets the OK and the submit action together, and setOkAction without an action
    // is refused with 111.
    EXPECT_EQ(call(child_actions("setExitAction"), link, "foo"), 0);
    EXPECT_EQ(str(c, "_dlg_cmdOkAction"), "foo");
    EXPECT_EQ(str(c, "_dlg_cmdSubmitAction"), "foo");
    // create through the link makes the member in the child, as its _parent shows: regress_c1, not
    // the parent dialog. A word that is no known kind, such as WIDGET, answers 198.
    EXPECT_EQ(call(child_actions("create"), link, "STRING x"), 0);
    EXPECT_EQ(str(c, "x._parent"), "regress_c1");
    EXPECT_EQ(call(child_actions("create"), link, "WIDGET x"), 198);
    EXPECT_EQ(call(child_actions("setOkAction"), link, ""), 111);
}

// "%s_c%d" of a 28-character base passes 32 characters at the hundredth
// child: refused before anything is made.
TEST_F(DialogValues, ChildNameTooLong) {
    const std::string base(28, 'b');
    const clskey p = make(base, "VERSION 10\nPOSITION . . 100 100\n");
    // The file is there, so the refusal below can't come from a missing dialog.
    std::ofstream(dir_ + "/opts.dlg") << "VERSION 10\nPOSITION . . 10 10\n";
    clskey cnt = nullkey;
    ASSERT_EQ(declare_or_get_class(p, "_dlg_childCount", "d_child_cnt", &cnt), 0);
    // The next child would be number 100: 28 + 2 + 3 = 33 characters, one too many. At a count of
    // 98 the name would end in _c99 and have exactly 32.
    talvo::cls_set_num(at(cnt, "value"), 99);
    EXPECT_EQ(call([](const std::string&) { return create_child(); }, p, "opts"), 198);
    EXPECT_EQ(at(p, "opts"), nullkey);
    // The count is not raised by a refused child, and no link is left in the parent.
    EXPECT_EQ(num(cnt, "value"), 99);
}

// withvalue of a password edit shows "****" in its debug texts, while the
// action gets the value.
TEST_F(DialogValues, PasswordsAreMaskedInDebugTexts) {
    const clskey t = make("t", tfile);
    const clskey pw = at(t, "main.pw");
    talvo::cls_set_str(at(pw, "value"), "secret");
    const int zero = 0;
    ASSERT_EQ(talvo::cls_declare_blob(pw, "cwnd", &zero, sizeof zero), 0);
    printed();
    const unsigned char dbg = talvo::outdiag.talvo_debug;
    talvo::outdiag.talvo_debug = 1;
    // The @ marks where the control's value goes in the action, so ed2, which is no password
    // field, receives the plain text.
    const int rc = call(control_actions("withvalue"), pw, "main.ed2.setoption @");
    talvo::outdiag.talvo_debug = dbg;
    std::stringstream out;
    // printed() empties the recorder, so its text is kept here for the several checks that follow.
    out << printed();
    EXPECT_EQ(rc, 0) << out.str();
    EXPECT_EQ(str(t, "main.ed2.altvalue"), "secret");
    EXPECT_EQ(out.str().find("secret"), std::string::npos) << out.str();
    // The mask itself must be found too: without this check, the one above would also pass if no
    // debug text had been printed.
    EXPECT_NE(out.str().find("****"), std::string::npos) << out.str();
}


TEST_F(DialogValues, PositionArguments) {
    const struct {
        const char* args;
        int rc;
        int want[4];
    } cases[] = {
        {"10 20", 0, {10, 20, 3, 4}},     {". 30 100 40", 0, {1, 30, 100, 40}}, {"10 20 100", 198, {1, 2, 3, 4}},
        {"10 20 100 40 5", 101, {1, 2, 3, 4}}, {"x 20", 198, {1, 2, 3, 4}},  {". .", 0, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // The array starts at 1 2 3 4 in each round, so kept values can be recognised. "." keeps
        // its place, as ". 30 100 40" gives 1 30 100 40, and two arguments leave the size alone. A
        // refused line changes nothing, even when its first numbers were good.
        int p[4] = {1, 2, 3, 4};
        std::string a = c.args;
        std::vector<char> line(a.begin(), a.end());
        line.push_back('\0');
        // Declared after line, so it is destroyed before the buffer that settok was given.
        talvo::tokhold_guard hold;
        talvo::settok(line.data());
        EXPECT_EQ(ctl_parsePositionArgs(p), c.rc) << c.args;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], c.want[i]) << c.args << " " << i;
    }
}

TEST_F(DialogValues, ListValuesAndLabels) {
    const clskey t = make("lv", "VERSION 10\nPOSITION . . 10 10\nDIALOG main\nBEGIN\n"
                                "LISTBOX l 1 1 1 1, contents(cl) values(vl)\nEND\n"
                                "LIST cl\nBEGIN\none\ntwo\nEND\nLIST vl\nBEGIN\n1\n2\nEND\n");
    ctrlinfodf ci;
    ci.cck = at(t, "main.l");
    ci.rck = t;
    const struct {
        const char* in;
        int answer;
        const char* out;
    } cases[] = {{"2", 1, "two"}, {"one", 0, "one"}, {"3", -1, "3"}};
    // The answer tells three cases apart: 1 when a value was found and replaced by its label ("2"
    // becomes "two"), 0 when the text already was a label, and -1 when it is neither, with the
    // text left as it was.
    for (const auto& c : cases) {
        std::string b = c.in;
        EXPECT_EQ(tv_value2label(ci, &b), c.answer) << c.in;
        EXPECT_EQ(b, c.out) << c.in;
    }
    std::string b = "two";
    tv_label2value(ci, &b);
    EXPECT_EQ(b, "2");
    std::string v;
    // Positions count from 0, and the last argument picks the list: false gives the value and true
    // the label. A position below 0 or past the end answers 1.
    EXPECT_EQ(tv_index2value(ci, 0, &v, false), 0);
    EXPECT_EQ(v, "1");
    EXPECT_EQ(tv_index2value(ci, 1, &v, true), 0);
    EXPECT_EQ(v, "two");
    EXPECT_EQ(tv_index2value(ci, -1, &v, false), 1);
    EXPECT_EQ(tv_index2value(ci, 5, &v, false), 1);
}

TEST_F(DialogValues, InsertionWithoutAView) {
    const clskey t = make("t", tfile);
    const clskey ed = at(t, "main.ed1");
    const struct {
        int mode;
        const char* old;
        const char* text;
        std::size_t size;
        const char* want;
    } cases[] = {
        {0, "a", "b", 100, "a b"},   {0, "a ", "b", 100, "a b"}, {0, "", "b", 100, "b"},
        {0, "a", "\" b\"", 100, "a b"}, {1, "a", "b", 100, "ab"},   {1, "abcd", "xyz", 6, "abcdx"},
        {2, "cd", "ab", 100, "abcd"}, {2, "cdef", "ab", 5, "abcde"}, {3, "ab", "cd", 100, "abcd"},
        {3, "abcd", "xyz", 5, "abcdx"},
    };
    // Mode 0 puts one blank between the texts unless one is there already or the old value is
    // empty. Modes 1 and 3 append, mode 2 puts the text in front. The size is counted differently:
    // mode 1 keeps size - 1 bytes (6 leaves the 5 of "abcdx"), while modes 2 and 3 keep size bytes
    // (5 leaves 5).
    for (const auto& c : cases) {
        talvo::cls_set_str(at(ed, "value"), c.old);
        const int mode = c.mode;
        const std::size_t size = c.size;
        std::string args = c.text;
        std::vector<char> line(args.begin(), args.end());
        line.push_back('\0');
        const clskey prev = talvo::cls_active();
        // tv_insert_value is given no object: it works on the active one, so ed is made active for
        // the call and the previous one is put back afterwards.
        talvo::cls_set_active(ed);
        {
            talvo::tokhold_guard hold;
            talvo::settok(line.data());
            EXPECT_EQ(tv_insert_value(mode, size), 0);
        }
        talvo::cls_set_active(prev);
        EXPECT_EQ(str(ed, "value"), c.want) << c.mode << " " << c.old << " " << c.text;
    }
    // The empty text has to be accepted as well, or a numbers-only field could not be cleared.
    for (const char* ok : {"-1.5", "", "12"}) EXPECT_TRUE(numonly_accepts(ok)) << ok;
    EXPECT_FALSE(numonly_accepts("12a"));
}

// Text lengths of controls count characters; cuts never split one.
TEST(DialogText, CutsAtCharacterBoundaries) {
    const std::string e = "\xc3\xa9";  // é
    // Three characters in five bytes, since é takes two.
    EXPECT_EQ(utf8_chars(e + e + "a"), 3u);
    EXPECT_EQ(utf8_chars("\xff\xfe"), 2u);  // bytes that are no UTF-8 count one each
    EXPECT_EQ(utf8_head(e + e + e + e, 3), e + e + e);
    // Byte 5 falls inside the third é, so the cut goes back to the 4 bytes of the two whole ones.
    EXPECT_EQ(utf8_cut_bytes(e + e + e, 5), e + e);
    EXPECT_EQ(utf8_cut_bytes("ab" + e, 3), "ab");
    EXPECT_EQ(utf8_cut_bytes("\xe2\x82", 1), "\xe2");  // a broken sequence is bytes
    // Inserted into values: the value keeps whole characters.
    EXPECT_EQ(insert_into_value(1, e + e, e, 6), e + e);
    // The joined text has 5 bytes and the limit of 4 falls inside the second é, so 3 bytes remain:
    // a and one é. The next line reaches the same length from the other side.
    EXPECT_EQ(insert_into_value(3, "a", e + e, 4), "a" + e);
    EXPECT_EQ(insert_into_value(2, e + e, "b", 4), "b" + e);
}

// A record from a control finds its page and dialog (without a window it
// has no views, so it is not complete); one from a standard button finds
// no page and, when not quiet, is reported.
TEST_F(DialogValues, ControlRecords) {
    const clskey t = make("t", std::string(tfile) + "OK ok1\n");
    ctrlinfodf ci;
    ci.cck = at(t, "main.ed1");
    // The answer is false, yet the record is filled as far as it could be: dialog page, resource
    // and kind are set and can be read.
    EXPECT_FALSE(ci_resolve_wrk(ci, true));
    EXPECT_EQ(ci.dck, at(t, "main"));
    EXPECT_EQ(ci.rck, t);
    EXPECT_EQ(ci.kind, 6);
    ctrlinfodf b;
    b.cck = at(t, "ok1");
    EXPECT_FALSE(ci_resolve_wrk(b, true));
    EXPECT_FALSE(ci_resolve_wrk(b, false));
    std::stringstream a;
    // The alert file lies in the folder shared by the suite, so the text is searched for and the
    // file is not compared as a whole.
    a << std::ifstream(dir_ + "/alerts.txt").rdbuf();
    EXPECT_NE(a.str().find("ctrlinfo couldn't fully resolve!"), std::string::npos);
}

TEST_F(DialogValues, PropertiesMadeByTheDialog) {
    const clskey t = make("t", tfile);
    // Runs create_property as the dialog would: the new member's name is taken from the token line
    // and its owner is the active object, so both are set up for the call.
    auto make_prop = [&](const char* cls, const std::string& name) {
        const clskey prev = talvo::cls_active();
        talvo::cls_set_active(t);
        std::vector<char> line(name.begin(), name.end());
        line.push_back('\0');
        talvo::tokhold_guard hold;
        talvo::settok(line.data());
        const int rc = create_property(cls);
        talvo::cls_set_active(prev);
        return rc;
    };
    EXPECT_EQ(make_prop("d_string", "abc"), 0);
    EXPECT_EQ(str(t, "abc._parent"), "t_dlg");
    talvo::cls_set_str(at(t, "abc.value"), "kept");
    // Making a property that exists with the same class succeeds and keeps its value. A name taken
    // by a member of another class, such as the page main, answers 4009.
    EXPECT_EQ(make_prop("d_string", "abc"), 0);
    EXPECT_EQ(str(t, "abc.value"), "kept");
    EXPECT_EQ(make_prop("d_string", "main"), 4009);
    EXPECT_EQ(make_prop("d_pdouble", "n"), 0);
    // num answers -1 for a missing member, so 0 also proves that the property was made.
    EXPECT_EQ(num(t, "n.value"), 0);
    EXPECT_EQ(make_prop("d_psvector", "v"), 0);
    EXPECT_EQ(num(t, "v.size"), 0);
    EXPECT_EQ(make_prop("d_double", ""), 198);
}

// odbc's lists go into the program's own odbc__info object, which holds
// only TABLE and VARIABLES: the missing arrays are declared and filled.
TEST_F(DialogValues, OdbcInfoGetsItsLists) {
    clskey made = nullkey;
    ASSERT_EQ(talvo::cls_new_instance(&made, "__ODBC_INFO", "odbc__info", false), 0);
    const clskey o = drilled(made);
    EXPECT_EQ(talvo::cls_classnm(o), "odbc__info");
    talvo::odbc_info_set("DS", {"one", "two"});
    // A second call replaces the list and does not add to it: neither "one" nor "two" is left.
    talvo::odbc_info_set("DS", {"three"});
    const clskey ds = at(o, "DS");
    ASSERT_NE(ds, nullkey);
    // The list holds one element, at position 0, and cls_arr_nels answers 0 for it, so the answer
    // must not be read as a count of elements.
    EXPECT_EQ(talvo::cls_arr_nels(ds), 0);
    EXPECT_EQ(talvo::cls_array_str(ds, 0), "three");
    EXPECT_NE(at(o, "TABLE"), nullkey);
}

}  // namespace

// The tables further down run as well, because the test macros register their tests during static
// initialisation, before main starts.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// --- control views in a window offscreen, without the dialog runtime: each
// control of a page is created by its kind's function in one container.

namespace {

// create_page has to run before the page is used. win_ owns the window and through it the views,
// while page_ merely points into that tree. A second create_page in a test adds another page to
// the same window and moves page_ to it.
class ControlViews : public DialogValues {
protected:
    void SetUp() override {
        DialogValues::SetUp();
        // The application has to exist before the window is made.
        gui_app();
        install_control_views_basic();
        win_ = std::make_unique<dlg_window_controller>(
            std::make_unique<tvkit::window>("controls", tvkit::rect{0, 0, 400, 300}));
    }
    void TearDown() override {
        // The window and its views go first, while the base's stream is still in place.
        win_.reset();
        DialogValues::TearDown();
    }
    // A page of the dialog in the window, its controls created in order as
    // the runtime does; the number of controls made.
    int create_page(clskey rsrc, const std::vector<std::string>& names) {
        const clskey page = at(rsrc, "main");
        // The page fills the window from its origin, so frames measured in the window can be
        // compared directly with the positions in the dialog file.
        page_ = &win_->content().add_subview(std::make_unique<dlg_container_view>(tvkit::rect{0, 0, 400, 300}));
        // The links are made in both directions, from the window and page to their objects and,
        // through pointer members, from the objects back to them. This is done before the first
        // control is created.
        cocoa_set_reference(win_.get(), rsrc);
        cocoa_set_reference(page_, page);
        EXPECT_EQ(set_pointer_member(rsrc, "_dlg_hwnd", win_.get()), 0);
        EXPECT_EQ(set_pointer_member(page, "_dlg_dwnd", page_), 0);
        int n = 100;
        for (const std::string& c : names) {
            const clskey o = at(rsrc, "main." + c);
            // Anything but 1 ends the loop, so the answer is also the index in names of the first
            // control that failed. ctl_page_done is still called then.
            if (create_control(*page_, page, o, n) != 1) break;
            ++n;
        }
        ctl_page_done();
        return n - 100;
    }
    // Answers a text, so that a table can hold the whole frame and a mismatch prints all four
    // numbers. Fractions are cut off, and a control without a view gives "none".
    std::string frame(clskey rsrc, const std::string& c) {
        dlg_view* v = view_member(at(rsrc, "main." + c));
        if (!v) return "none";
        const tvkit::rect r = v->window_frame();
        return std::to_string(int(r.x)) + " " + std::to_string(int(r.y)) + " " + std::to_string(int(r.w)) + " " +
               std::to_string(int(r.h));
    }
    // page_ keeps its old address afterwards, so it must not be used again until create_page has
    // set it.
    void drop_page() { page_->remove_from_superview(); }
    std::unique_ptr<dlg_window_controller> win_;
    dlg_view* page_ = nullptr;
};

// A "." asks for the default size of the control's kind, while a 0 is a real height of nothing. t0
// and f0 are there to show that the two are not mixed up.
const char* const gfile =
    "VERSION 10\nPOSITION . . 400 300\nDIALOG main\nBEGIN\n"
    "TEXT t1 10 10 100 30\nTEXT t0 10 40 100 0\nFRAME f1 10 50 200 50\nFRAME f0 10 100 200 0\n"
    "BUTTON b1 10 110 . .\nRADIO ra 10 140 100 ., first\nRADIO rb 10 160 100 ., last\n"
    "CHECKBOX cg 220 10 150 60, groupbox\nSPINNER sp 220 80 . .\nTEXTBOX tb 220 140 150 .\n"
    "EDIT e1 220 180 100 .\nGROUPBOX gb 220 200 150 40, label(G)\nEND\n";

TEST_F(ControlViews, FramesFollowTheKindsOffsets) {
    const clskey g = make("g", gfile);
    ASSERT_EQ(create_page(g, {"t1", "t0", "f1", "f0", "b1", "ra", "rb", "cg", "sp", "tb", "e1", "gb"}), 12);
    const struct {
        const char* control;
        const char* frame;
    } cases[] = {
        {"t1", "10 14 100 14"},  {"t0", "10 44 100 0"},   {"f1", "10 50 200 51"}, {"f0", "10 100 200 0"},
        {"b1", "10 111 80 19"},  {"ra", "10 143 100 14"}, {"cg", "220 8 150 62"}, {"sp", "220 79 60 22"},
        {"tb", "220 144 150 30"}, {"e1", "220 181 100 20"}, {"gb", "220 200 150 40"},
    };
    // The shown frame differs from the file by an offset of the kind. A text sits 4 lower and is
    // 14 high, a button 1 lower and 1 less than its default height of 20, and a group check box 2
    // higher and 2 taller. A height of 0 gets no correction.
    for (const auto& c : cases) EXPECT_EQ(frame(g, c.control), c.frame) << c.control;
    // Default sizes are written into pos, so "." keeps them at setposition.
    const struct {
        const char* control;
        const char* args;
        const char* frame;
    } moves[] = {
        {"ra", "10 20", "10 20 100 14"},   {"b1", "300 200", "300 201 80 19"}, {"t1", "5 5", "5 9 100 14"},
        {"cg", "220 30", "220 28 150 62"}, {"sp", "0 0", "0 -1 60 22"},       {"e1", "1 2 . .", "1 3 100 20"},
    };
    // The moves go through the same offsets: b1 to 200 shows at 201, and e1 to 2 shows at 3. The
    // radio differs: created at 140 it showed at 143, but moved to 20 it shows at 20.
    for (const auto& m : moves) {
        EXPECT_EQ(call(ctl_setposition, at(g, std::string("main.") + m.control), m.args), 0) << m.control;
        EXPECT_EQ(frame(g, m.control), m.frame) << m.control;
    }
    EXPECT_EQ(num(g, "main.b1.disabled"), 0);
}

TEST_F(ControlViews, RadioGroupsAndCheckBoxesRunTheirActionsOnce) {
    const char* file =
        "VERSION 10\nPOSITION . . 400 300\nDIALOG main\nBEGIN\n"
        "CHECKBOX ck1 10 10 100 ., onclickon(log.append Kon) onclickoff(log.append Kof)\n"
        "RADIO r1 10 30 100 ., first onclickon(log.append Pon) onclickoff(log.append Pof)\n"
        "RADIO r2 10 50 100 ., onclickon(log.append Qon) onclickoff(log.append Qof)\n"
        "RADIO r3 10 70 100 ., last DEFAULT onclickon(log.append Ron) onclickoff(log.append Rof)\n"
        "END\n";
    const std::vector<std::string> names = {"ck1", "r1", "r2", "r3"};
    const struct {
        const char* r3;
        const char* log;
        const char* name;
    } cases[] = {{"default(1)", "KofQofRon", "c1"}, {"", "KofQofRofPon", "c2"}};
    for (const auto& c : cases) {
        // DEFAULT is a marker in the text, 7 characters long, replaced by the case's option or by
        // nothing.
        std::string text = file;
        text.replace(text.find("DEFAULT"), 7, c.r3);
        const clskey d = make(c.name, text);
        // log has to exist before the page does, because the controls already run their actions
        // while they are being created.
        ASSERT_EQ(call([](const std::string&) { return create_property("d_string"); }, d, "log"), 0);
        ASSERT_EQ(create_page(d, names), 4);
        // With r3 as default, r2 runs its off action and r3 its on action, and r1 runs neither.
        // Without a default the first radio is chosen, and its Pon comes last, after the off
        // actions of the others.
        EXPECT_EQ(str(d, "log.value"), c.log) << c.r3;
        EXPECT_EQ(num(d, "main.ck1.value"), 0);
    }
}

TEST_F(ControlViews, ClicksInsertionsAndViewsThatAreGone) {
    const char* file =
        "VERSION 10\nPOSITION . . 400 300\nDIALOG main\nBEGIN\n"
        "CHECKBOX ck1 10 10 100 ., onclickon(script again) onclickoff(log.append Kof)\n"
        "RADIO r1 10 30 100 ., first onclickon(log.append Pon) onclickoff(log.append Pof)\n"
        "RADIO r2 10 50 100 ., last default(1) onclickon(log.append Qon) onclickoff(log.append Qof)\n"
        "EDIT ed1 120 10 100 ., max(5) default(literal abcdefgh)\n"
        "EDIT ed3 120 30 100 ., default(literal price)\n"
        "EDIT ed4 120 50 100 ., default(literal xyz)\n"
        "EDIT ed5 120 70 100 ., numonly max(4) default(literal 12)\n"
        "END\nSCRIPT again\nBEGIN\nlog.append K\nmain.ck1.seton\nEND\n";
    const clskey d = make("v", file);
    ASSERT_EQ(call([](const std::string&) { return create_property("d_string"); }, d, "log"), 0);
    ASSERT_EQ(create_page(d, {"ck1", "r1", "r2", "ed1", "ed3", "ed4", "ed5"}), 7);
    EXPECT_EQ(str(d, "log.value"), "KofQon");
    // max(5) holds for the default too: the eight letters from the file are cut to five.
    EXPECT_EQ(str(d, "main.ed1.value"), "abcde");
    // A radio clicked: the old one's clickoff, then its clickon; clicked
    // again, nothing. A check box's action that sets it again nests twice.
    talvo::cls_set_str(at(d, "log.value"), "");
    ctl_view(at(d, "main.r1"))->perform_click();
    ctl_view(at(d, "main.r1"))->perform_click();
    EXPECT_EQ(str(d, "log.value"), "QofPon");
    EXPECT_TRUE(ctl_view(at(d, "main.r1"))->check());
    EXPECT_FALSE(ctl_view(at(d, "main.r2"))->check());
    talvo::cls_set_str(at(d, "log.value"), "");
    // The click runs the script, whose seton runs it once more. The loop guard refuses the third
    // run, so K is logged twice and the box ends up checked.
    ctl_view(at(d, "main.ck1"))->perform_click();
    EXPECT_EQ(str(d, "log.value"), "KK");
    EXPECT_EQ(num(d, "main.ck1.value"), 1);
    // Insertion: the whole text while nothing was selected, then at the
    // caret; append and prepend at the ends; max and numonly hold.
    const struct {
        const char* control;
        const char* member;
        const char* arg;
        long caret;
        const char* value;
    } cases[] = {
        {"ed4", "insert", "abc", -1, "abc"},    {"ed4", "append", "Z", -1, "abcZ"},
        {"ed4", "prepend", "Q", -1, "QabcZ"},   {"ed3", "smartinsert", "weight", 5, "price weight"},
        {"ed3", "smartinsert", "x", 0, "x price weight"}, {"ed1", "append", "xyz", -1, "abcde"},
        {"ed5", "append", "a", -1, "12"},       {"ed5", "append", "345", -1, "1234"},
        {"ed1", "setvalue", "\"0123456789\"", -1, "01234"},
    };
    // The rows run in order on the same controls, so each starts from what the last one left: ed4
    // goes from abc to abcZ to QabcZ. ed1 is full at 5 and takes nothing more, while ed5 refuses a
    // letter and cuts 12345 to 1234.
    for (const auto& c : cases) {
        const clskey o = at(d, std::string("main.") + c.control);
        // A caret of -1 leaves the selection as it is. Otherwise the caret is placed with nothing
        // selected, so the text goes in there and replaces nothing.
        if (c.caret >= 0) ctl_view(o)->set_selection(static_cast<std::size_t>(c.caret), 0);
        EXPECT_EQ(call(edit_actions(c.member), o, c.arg), 0) << c.member;
        EXPECT_EQ(str(o, "value"), c.value) << c.control << " " << c.member << " " << c.arg;
        EXPECT_EQ(ctl_view(o)->edit_text(), c.value) << c.control;
    }
    // The page gone: the views go with it and members change the objects only.
    drop_page();
    EXPECT_EQ(ctl_view(at(d, "main.ck1")), nullptr);
    talvo::cls_set_str(at(d, "log.value"), "");
    // Without a view the value still changes, but the off action does not run, as the empty log
    // shows.
    EXPECT_EQ(call(chk_actions("setoff"), at(d, "main.ck1"), ""), 0);
    EXPECT_EQ(call(edit_actions("setvalue"), at(d, "main.ed1"), "\"after\""), 0);
    EXPECT_EQ(num(d, "main.ck1.value"), 0);
    EXPECT_EQ(str(d, "main.ed1.value"), "after");
    EXPECT_EQ(str(d, "log.value"), "");
}

// The edit-button, browse and colour views through a test kind (their
// controls register no kinds here): the entries the views call are the
// test's, the panels answered from the queue.
std::string g_path;
// Counts the messages of both the expression and the colour entry and is not reset in between, so
// the checks expect running totals: 1 after the expression button, 2 after the colour.
int g_pushed = 0;

int test_editbutton(dlg_view& page, clskey c, int n) { return create_editbutton(page, c, n, 0, 20); }
int test_colour(dlg_view& page, clskey c, int) {
    int p[4];
    // Answering 0 makes create_page stop at this control, so a bad position shows up as a short
    // count.
    if (!ctl_pos_defaults(c, p, 0, 20)) return 0;
    return ctl_created(c, createColorPickerControl(page, c, p[0], p[1] + 1, p[2], p[3] - 1, ""));
}

TEST_F(ControlViews, EditButtonBrowseAndColourViewsCallTheirEntries) {
    // The kinds must be registered before create_page, which makes the controls through them.
    register_control_kind(9, test_colour);
    register_control_kind(12, test_editbutton);
    register_control_kind(13, test_editbutton);
    editbutton_entries& e = editbutton_hooks();
    // e refers to the table the views themselves use, so a copy is kept to put back at the end of
    // the test.
    const editbutton_entries saved = e;
    // The entry only opens the panel. The chosen path arrives later, through browse_setpath.
    e.browse_for_file = [](const ctrlinfodf& ci, browser& b) {
        if (get_num(ci.cck, "save") == 1) b.begin_save_panel({}, get_text(ci.cck, "defext"));
        else b.begin_open_panel({{"Data", "*.dta"}}, get_num(ci.cck, "multiselect") == 1, get_text(ci.cck, "defext"));
        return 1;
    };
    e.browse_setpath = [](const ctrlinfodf&, const std::string& t) {
        g_path = t;
        return 0;
    };
    e.exp_dialog = [](const ctrlinfodf&) { return 1; };
    e.exp_msg_push = [](const ctrlinfodf&) { return ++g_pushed; };
    e.cpic_msg_push = [](const ctrlinfodf&) { return ++g_pushed; };
    const clskey d = make("eb",
                          "VERSION 10\nPOSITION . . 400 300\nDIALOG main\nBEGIN\n"
                          "FILE fm 10 10 200 ., label(Browse) multiselect\n"
                          "FILE f1 10 40 200 ., label(Browse) defext(.txt)\n"
                          "FILE fs 10 70 200 ., label(Save) save defext(.txt)\n"
                          "EXP ex 10 100 200 ., label(Create)\nCOLOR co 10 130 40 .\nEND\n");
    ASSERT_EQ(create_page(d, {"fm", "f1", "fs", "ex", "co"}), 5);
    EXPECT_EQ(frame(d, "fm"), "10 11 200 19");
    EXPECT_EQ(frame(d, "co"), "10 131 40 19");
    const std::string dir = fs::current_path().string();
    std::string many = "file=", want150;
    for (int i = 1; i <= 150; ++i) {
        many += (i > 1 ? "," : "") + std::string("f") + std::to_string(i);
        // The answer names 150 files but the expected text stops at 100: that is how many paths
        // are passed on.
        if (i <= 100) want150 += (i > 1 ? " \"" : "\"") + dir + "/f" + std::to_string(i) + "\"";
    }
    const struct {
        const char* control;
        std::string answer, path;
    } cases[] = {
        {"fm", "file=a.dta,b.dta,c.dta", "\"" + dir + "/a.dta\" \"" + dir + "/b.dta\" \"" + dir + "/c.dta\""},
        {"fm", many, want150},
        {"f1", "file=results", dir + "/results.txt"},
        {"f1", "file=results.", dir + "/results.txt"},
        {"f1", "file=r.csv", dir + "/r.csv"},
        {"f1", "file=/tmp/a.b/results", "/tmp/a.b/results.txt"},
        {"fs", "file=results", dir + "/results.txt"},
        {"f1", "cancel", "unchanged"},
    };
    // Several files come back quoted and separated by blanks, a single one without quotes. Names
    // are completed with the current folder. defext is added when the name has no extension or
    // ends in a dot; r.csv keeps its own, and the dot in the folder a.b does not count as one.
    for (const auto& c : cases) {
        // Set before each press, so that a cancelled panel can be seen not to have called
        // browse_setpath.
        g_path = "unchanged";
        // The answer is queued before the button is pressed, so that it is waiting when the panel
        // opens. The passes afterwards give it time to reach the entry.
        tvkit::queue_answer(c.answer);
        ASSERT_TRUE(view_member(at(d, std::string("main.") + c.control))->press("button", ""));
        for (int i = 0; i < 5; ++i) tvkit::application::shared().pass(1);
        EXPECT_EQ(g_path, c.path) << c.control << " " << c.answer.substr(0, 30);
    }
    // EXP: the builder's entry, then its push; setvalue shows the text, no message.
    ASSERT_TRUE(view_member(at(d, "main.ex"))->press("button", ""));
    EXPECT_EQ(g_pushed, 1);
    EXPECT_EQ(call([](const std::string&) { return editbutton_setvalue(2064); }, at(d, "main.ex"), "\"x + y\""), 0);
    EXPECT_EQ(str(d, "main.ex.value"), "x + y");
    EXPECT_EQ(ctl_view(at(d, "main.ex"))->edit_text(), "x + y");
    // Still 1: setting the value from a program changes the object and the field but pushes no
    // message, unlike the button.
    EXPECT_EQ(g_pushed, 1);
    // The colour well: a colour from the panel reaches the entry; the panel
    // closes with the view.
    ASSERT_TRUE(view_member(at(d, "main.co"))->press("", ""));
    EXPECT_TRUE(tvkit::colour_panel_shown());
    tvkit::set_panel_colour({1, 2, 3});
    EXPECT_EQ(g_pushed, 2);
    int rgb[3] = {0, 0, 0};
    ASSERT_TRUE(colour_of_view(view_member(at(d, "main.co")), rgb));
    // Packs the three parts into one number, 1 * 10000 + 2 * 100 + 3 = 10203, so that swapped
    // parts would be noticed.
    EXPECT_EQ(rgb[0] * 10000 + rgb[1] * 100 + rgb[2], 10203);
    drop_page();
    EXPECT_FALSE(tvkit::colour_panel_shown());
    // The entries and the kinds are shared by the whole program, so both are put back, the kinds
    // by registering no function for them.
    e = saved;
    for (int k : {9, 12, 13}) register_control_kind(k, nullptr);
}

}  // namespace
