// Unit tables of the list, combo, colour, file and expression controls over
// dialogs created from files in a scratch folder: list box values and
// selection actions over a view held in memory, joined values within their
// limit, colour texts and setvalue, default extensions, and the expression
// builder's function list.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/listctl_kinds.h"
#include "gui/dialogs/tests/dialog_test_base.h"

namespace {

using namespace talvo::gui::dialogs;
using talvo::clskey;
using talvo::nullkey;
namespace fs = std::filesystem;
using dlgtest::at;
using dlgtest::str;

// A list view in memory: rows and a selection, as a view that reports
// nothing of what the classes set.
class memory_list : public list_view {
public:
    explicit memory_list(list_form f) : list_view(tvkit::rect{}), form_(f) {}
    list_form form() const override { return form_; }
    long count() const override { return static_cast<long>(rows.size()); }
    std::string item(long r) const override { return rows[static_cast<std::size_t>(r)]; }
    void add_item(const std::string& t) override { rows.push_back(t); }
    void remove_item(const std::string& t) override {
        const auto first = std::find(rows.begin(), rows.end(), t);
        if (first != rows.end() && !sel.empty() && sel.front() == first - rows.begin()) sel.clear();
        rows.erase(std::remove(rows.begin(), rows.end(), t), rows.end());
    }
    void remove_all() override { rows.clear(); }
    std::vector<long> selected() const override { return sel; }
    void select_only(long r) override {
        if (r >= 0) sel = {r};
    }
    void deselect_all() override { sel.clear(); }
    bool string_value(std::string* out) const override {
        *out = field;
        return true;
    }
    bool set_string_value(const std::string& t) override {
        field = t;
        return true;
    }
    std::vector<std::string> rows;
    std::vector<long> sel;
    std::string field;

private:
    list_form form_;
};

class DialogLists : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/dlglstXXXXXX";
        dir_ = dlgtest::open_scratch(tmpl);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    void SetUp() override { dlgtest::fresh_classes(dir_); }
    clskey make(const std::string& name, const std::string& text) {
        const clskey t = dlgtest::make_dialog(dir_, name, text);
        clskey log = nullkey;
        talvo::cls_declare_class(t, "log", "d_string", &log);
        return t;
    }
    // Runs member name of the control over args, the control active.
    static int call(clskey obj, const std::string& name, const std::string& args) {
        const std::string c = talvo::cls_classnm(obj);
        const talvo::cls_intfn f = c == "d_listbox"    ? listb_actions(name)
                                   : c == "d_combobox" ? combob_actions(name)
                                                       : cpic_actions(name);
        EXPECT_NE(f, nullptr) << name;
        if (!f) return -1;
        return dlgtest::call(f, obj, args);
    }
    static ctrlinfodf record(clskey t, const std::string& path) {
        ctrlinfodf ci;
        ci.cck = at(t, path);
        ci.rck = t;
        return ci;
    }
    // The view becomes the control's (its cwnd), in a page of no window.
    memory_list& attach(clskey obj, memory_list* v) {
        EXPECT_NE(ctl_add_view(page_, obj, std::unique_ptr<ctlview>(v)), nullptr);
        return *v;
    }
    // The view goes (the page lets it go).
    static void drop(memory_list& v) { v.remove_from_superview().reset(); }
    dlg_container_view page_{tvkit::rect{0, 0, 300, 300}};
    static std::string dir_;
};
std::string DialogLists::dir_;

const char* const lists =
    "LIST lab\nBEGIN\nAlpha\nBeta\nGamma\nEND\nLIST val\nBEGIN\na\nb\nc\nEND\n"
    "LIST five\nBEGIN\np\nq\nr\ns\nt\nEND\n"
    "LIST acts\nBEGIN\nlog.append X1\nlog.append X2\nlog.append X3\nEND\n";

TEST_F(DialogLists, ListBoxValueFollowsTheSelection) {
    const clskey t = make("l", std::string("VERSION 10\nPOSITION . . 300 300\nDIALOG main\nBEGIN\n"
                                           "LISTBOX lb 10 10 100 80, contents(lab) values(val) multiselect "
                                           "onselchange(log.append S)\n"
                                           "LISTBOX ls 10 100 100 80, contents(five) onselchangelist(acts)\n"
                                           "LISTBOX lm 10 100 100 80, contents(lab) values(val)\nEND\n") +
                                   lists);
    ASSERT_NE(t, nullkey);
    memory_list& lb = attach(at(t, "main.lb"), new memory_list(list_form::listbox));
    memory_list& ls = attach(at(t, "main.ls"), new memory_list(list_form::listbox));
    memory_list& lm = attach(at(t, "main.lm"), new memory_list(list_form::listbox));
    // Filling: a multiselect list whose value names no row keeps it and
    // runs nothing; a single-select one takes row 1 and runs its action.
    listbox_addcontents(lb, record(t, "main.lb"));
    listbox_addcontents(ls, record(t, "main.ls"));
    EXPECT_TRUE(lb.sel.empty());
    EXPECT_EQ(str(t, "log.value"), "X1");
    EXPECT_EQ(str(t, "main.ls.value"), "p");
    // The user's selections: values of the rows, the one action each time;
    // past the end of the action list its last entry runs.
    lb.sel = {0, 2};
    tlistb_msg_onselchange(record(t, "main.lb"));
    EXPECT_EQ(str(t, "main.lb.value"), "a c");
    ls.sel = {4};
    tlistb_msg_onselchange(record(t, "main.ls"));
    EXPECT_EQ(str(t, "main.ls.value"), "t");
    EXPECT_EQ(str(t, "log.value"), "X1SX3");
    // A row added beyond both arrays gives its text.
    EXPECT_EQ(call(at(t, "main.lb"), "additem", "Zed"), 0);
    lb.sel = {1, 3};
    tlistb_msg_onselchange(record(t, "main.lb"));
    EXPECT_EQ(str(t, "main.lb.value"), "b Zed");
    // setvalue selects by value or label; a text naming no row is 111.
    EXPECT_EQ(call(at(t, "main.lb"), "setvalue", "\"Gamma\""), 0);
    EXPECT_EQ(lb.sel, std::vector<long>{2});
    EXPECT_EQ(str(t, "main.lb.value"), "c");
    listbox_addcontents(lm, record(t, "main.lm"));
    EXPECT_EQ(call(at(t, "main.lm"), "setvalue", "b"), 0);
    EXPECT_EQ(str(t, "main.lm.value"), "b");
    // clearlist keeps the value; additem then selects the new first row
    // and succeeds.
    EXPECT_EQ(call(at(t, "main.lm"), "clearlist", ""), 0);
    EXPECT_EQ(lm.count(), 0);
    EXPECT_EQ(str(t, "main.lm.value"), "b");
    EXPECT_EQ(call(at(t, "main.lm"), "additem", "Zed"), 0);
    EXPECT_EQ(lm.sel, std::vector<long>{0});
    EXPECT_EQ(str(t, "main.lm.value"), "a");
    // delitem removes every row of the text, and a selection on the first.
    lm.rows = {"x", "y", "x"};
    lm.sel = {0};
    EXPECT_EQ(call(at(t, "main.lm"), "delitem", "x"), 0);
    EXPECT_EQ(lm.rows, std::vector<std::string>{"y"});
    EXPECT_TRUE(lm.sel.empty());
    drop(lb);
    drop(ls);
    drop(lm);
    // Without a view setvalue keeps the text for the list to select.
    EXPECT_EQ(call(at(t, "main.lm"), "setvalue", "\"c\""), 0);
    EXPECT_EQ(str(t, "main.lm.value"), "c");
    EXPECT_EQ(call(at(t, "main.lm"), "additem", "Zed"), 0);
}

TEST_F(DialogLists, JoinedValueKeepsWholeEntries) {
    const std::string row(120, 'x');
    std::string list = "LIST big\nBEGIN\n";
    for (int i = 0; i < 50; ++i) list += row + "\n";
    list += "END\n";
    const clskey t = make("b", "VERSION 10\nPOSITION . . 300 300\nDIALOG main\nBEGIN\n"
                               "LISTBOX lb 10 10 100 80, contents(big) multiselect\nEND\n" +
                                   list);
    memory_list& lb = attach(at(t, "main.lb"), new memory_list(list_form::listbox));
    listbox_addcontents(lb, record(t, "main.lb"));
    for (long r = 0; r < 50; ++r) lb.sel.push_back(r);
    tlistb_msg_onselchange(record(t, "main.lb"));
    const std::string v = str(t, "main.lb.value");
    EXPECT_LT(v.size(), 5400u);
    // 44 entries of 120 and their blanks fit, a 45th would not.
    EXPECT_EQ(v.size(), 44 * 121 - 1);
    EXPECT_EQ(v.size() % 121, 120u);
    drop(lb);
}

TEST_F(DialogLists, ComboBoxForms) {
    const clskey t =
        make("c", "VERSION 10\nPOSITION . . 300 300\nDIALOG main\nBEGIN\n"
                  "COMBOBOX cp 10 10 100 20, contents(lev) values(levv) dropdownlist default(2) "
                  "onselchange(log.append C)\n"
                  "COMBOBOX cr 10 40 100 80, contents(lev) values(levv) onselchange(log.append R)\n"
                  "COMBOBOX cd 10 140 100 20, contents(lev) values(levv) dropdown onselchange(log.append D)\n"
                  "COMBOBOX cl 10 170 100 20, contents(lev) dropdownlist\nEND\n"
                  "LIST lev\nBEGIN\nLow\nMedium\nHigh\nEND\nLIST levv\nBEGIN\n1\n2\n3\nEND\n");
    memory_list& cp = attach(at(t, "main.cp"), new memory_list(list_form::popup));
    memory_list& cr = attach(at(t, "main.cr"), new memory_list(list_form::regular));
    memory_list& cd = attach(at(t, "main.cd"), new memory_list(list_form::dropdown));
    memory_list& cl = attach(at(t, "main.cl"), new memory_list(list_form::popup));
    const std::pair<const char*, memory_list*> views[] = {{"main.cp", &cp}, {"main.cr", &cr}, {"main.cd", &cd},
                                                          {"main.cl", &cl}};
    for (const auto& [path, v] : views) {
        combobox_addcontents(*v, record(t, path));
        combo_selectstring(*v, record(t, path), str(t, std::string(path) + ".value"), true);
    }
    // Opening: the pop-up shows Medium, value 2, one action; the editable
    // forms run theirs twice.
    EXPECT_EQ(cp.sel, std::vector<long>{1});
    EXPECT_EQ(str(t, "main.cp.value"), "2");
    EXPECT_EQ(str(t, "log.value"), "CRRDD");
    // Labels only: the label is the value.
    EXPECT_EQ(str(t, "main.cl.value"), "Low");
    // The user's choice of High.
    cp.sel = {2};
    combo_msg_onselchange(record(t, "main.cp"));
    EXPECT_EQ(str(t, "main.cp.value"), "3");
    // A typed label is its value; other text stays itself.
    cr.field = "Medium";
    combo_msg_en_change(record(t, "main.cr"));
    EXPECT_EQ(str(t, "main.cr.value"), "2");
    cr.field = "Other";
    combo_msg_en_change(record(t, "main.cr"));
    EXPECT_EQ(str(t, "main.cr.value"), "Other");
    EXPECT_EQ(str(t, "log.value"), "CRRDDCRR");
    // setvalue on the dropdown: the label shown, the value stored, two actions.
    EXPECT_EQ(call(at(t, "main.cd"), "setvalue", "\"High\""), 0);
    EXPECT_EQ(cd.field, "High");
    EXPECT_EQ(str(t, "main.cd.value"), "3");
    EXPECT_EQ(str(t, "log.value"), "CRRDDCRRDD");
    // The text members do nothing on the pop-up.
    EXPECT_EQ(call(at(t, "main.cp"), "append", "x"), 0);
    EXPECT_EQ(str(t, "main.cp.value"), "3");
    // clearlist empties list and value; additem then chooses nothing.
    EXPECT_EQ(call(at(t, "main.cd"), "clearlist", ""), 0);
    EXPECT_EQ(str(t, "main.cd.value"), "");
    EXPECT_EQ(call(at(t, "main.cd"), "additem", "New"), 0);
    EXPECT_EQ(cd.rows, std::vector<std::string>{"New"});
    EXPECT_EQ(str(t, "main.cd.value"), "");
    for (const auto& [path, v] : views) drop(*v);
    EXPECT_EQ(call(at(t, "main.cd"), "additem", "x"), 111);
}

TEST_F(DialogLists, ColourTexts) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"0 128 255", true}, {"255 255 255", true}, {"1  2 3", false}, {"1 2 3 4", false},
                 {"1 2 256", false},  {"-1 2 3", false},     {"a b c", false},  {"1 2", false}};
    for (const auto& c : cases) {
        int r = -1, g = -1, b = -1;
        EXPECT_EQ(getrgbfromval_wrk(c.text, &r, &g, &b) == 0, c.valid) << c.text;
    }
    const clskey t = make("k", "VERSION 10\nPOSITION . . 300 300\nDIALOG main\nBEGIN\n"
                               "COLOR co 10 10 40 20, default(0 128 255) onchange(log.append K)\nEND\n");
    const clskey co = at(t, "main.co");
    EXPECT_EQ(str(t, "main.co.value"), "0 128 255");
    talvo::macsave("COL", "7 8 9");
    const struct {
        const char* args;
        const char* value;
    } sets[] = {{"10 20 30", "10 20 30"}, {"\"40 50 60\"", "40 50 60"}, {"global COL", "7 8 9"},
                {"10 300 30", "7 8 9"},   {"1 2", "7 8 9"}};
    for (const auto& s : sets) {
        EXPECT_EQ(call(co, "setvalue", s.args), 0) << s.args;
        EXPECT_EQ(str(t, "main.co.value"), s.value) << s.args;
    }
    EXPECT_EQ(str(t, "log.value"), "");
    // A pick stores the colour even over a value that is no colour.
    talvo::cls_set_str(at(t, "main.co.value"), "1  2 3");
    cpic_store_pick(record(t, "main.co"), 0, 0, 0);
    EXPECT_EQ(str(t, "main.co.value"), "0 0 0");
    EXPECT_EQ(str(t, "log.value"), "K");
}

TEST_F(DialogLists, FileNamesAndFilters) {
    const struct {
        const char* name;
        const char* out;
        bool changed;
    } cases[] = {{"results", "results.dta", true},
                 {"results.", "results.dta", true},
                 {"results.csv", "results.csv", false},
                 {"/a.b/results", "/a.b/results", false}};
    for (const auto& c : cases) {
        std::string n = c.name;
        EXPECT_EQ(browse_append_ext(n, ".dta"), c.changed) << c.name;
        EXPECT_EQ(n, c.out) << c.name;
    }
    const auto f = browse_filter_list("Data|*.dta|All|*.*");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].first, "All");
    EXPECT_EQ(f[1].second, "*.*");
    EXPECT_TRUE(browse_filter_list("").empty());
    const clskey t = make("f", "VERSION 10\nPOSITION . . 300 300\nDIALOG main\nBEGIN\n"
                               "FILE fs 10 10 200 20, save defext(.dta)\nFILE fo 10 40 200 20\nEND\n");
    EXPECT_EQ(browse_default_ext(at(t, "main.fs")), ".dta");
    EXPECT_EQ(browse_default_ext(at(t, "main.fo")), ".txt");
}

TEST_F(DialogLists, ExpressionFunctionList) {
    EXPECT_EQ(fcn_indexes(), (std::vector<int>{0, 36, 100, 111, 139, 179, 242, 245, 257, 270}));
    int entries = 0;
    for (int i = 0; fcnnames()[i].label[0]; ++i)
        if (fcnnames()[i].templ[0]) ++entries;
    EXPECT_EQ(entries, 261);
    EXPECT_STREQ(fcnnames()[28].templ, "round(x,y)");
    EXPECT_STREQ(fcnnames()[28].label, "round()");
    EXPECT_STREQ(fcnnames()[28].description, "x rounded to units of y.");
    EXPECT_STREQ(fcnnames()[101].templ, "runiform()");
    bool fmt = false;
    for (int i = 0; fcnnames()[i].label[0]; ++i) fmt = fmt || std::string(fcnnames()[i].templ) == "string(n,\"\\%fmt\")";
    EXPECT_TRUE(fmt);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
