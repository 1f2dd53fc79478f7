// Unit tables of the views of dialog windows, offscreen, with test kinds
// for check boxes and edit fields: records resolved from views, the
// enabling of containers and tab views, the owner window kept by a view
// taken out, and text set or inserted under max and numonly.
#include <fstream>
#include <sstream>

#include "engine/lang/class/class_cmd.h"
#include "engine/lang/class/cls_access.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/dialogs/dlgwin.h"
#include "gui/dialogs/tests/dialog_test_base.h"
#include "gui/kit/tvkit.h"
#include "gui/kit/tests/test_app.h"

namespace {

using namespace talvo::gui::dialogs;
using talvo::clskey;
using talvo::nullkey;

// A text field that keeps its text and selection itself.
class test_edit : public dlg_control_view {
public:
    explicit test_edit(tvkit::rect f) : dlg_control_view(f, tvkit::control_kind::text_field, "") {}
    std::string dump_kind() const override { return "edit"; }
    bool set_string_value(const std::string& t) override {
        text = t;
        sel = t.size();
        return true;
    }
    bool string_value(std::string* out) const override {
        *out = text;
        return true;
    }
    bool insert_text(const std::string& t, bool) override {
        text.insert(sel, t);
        sel += t.size();
        return true;
    }
    bool set_selection(std::size_t start, std::size_t) override {
        sel = start;
        return true;
    }
    std::size_t text_length() const override { return text.size(); }
    bool is_text_field() const override { return true; }
    std::string text;
    std::size_t sel = 0;
};

class test_check : public dlg_control_view {
public:
    explicit test_check(tvkit::rect f) : dlg_control_view(f, tvkit::control_kind::checkbox, "c") {}
    std::string dump_kind() const override { return "checkbox"; }
};

template <class V>
int make_view(dlg_view& page, clskey c, int) {
    dlg_view& v = page.add_subview(std::make_unique<V>(tvkit::rect{10, 10, 80, 20}));
    set_pointer_member(c, "cwnd", &v);
    cocoa_set_reference(&v, c);
    return 1;
}

class DialogViews : public DialogTest {
protected:
    static void SetUpTestSuite() {
        DialogTest::SetUpTestSuite();
        tvkit_tests::test_app("dialog_views_test");
        register_control_kind(1, make_view<test_check>);
        register_control_kind(6, make_view<test_edit>);
    }
    // The dialog of the file text, shown; its object.
    clskey show(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name + ".dlg") << text;
        dlgrsrcdf r;
        r.filename = name;
        r.instname = name + "_dlg";
        EXPECT_EQ(dialog_create(r, false, false, false, nullptr), 0);
        EXPECT_EQ(dialog_run(name + "_dlg", 0, nullptr, 0), 0);
        return dialog_object(name + "_dlg");
    }
    static clskey at(clskey obj, const std::string& path) {
        return drilled(talvo::cls_keyofnm_findbelow(obj, path));
    }
};

const char* const kPage =
    "VERSION 10\nPOSITION . . 300 200\nOK ok1\nCANCEL can1\nDIALOG main, title(\"V\")\nBEGIN\n"
    "CHECKBOX ck1 10 10 80 20\nCHECKBOX ck2 10 40 80 20\nEDIT ed1 10 70 80 20, max(5)\nEDIT ed2 10 100 80 20, numonly\n"
    "END\n";

// A record started from a control's view finds all seven fields; one from a
// standard button's view stays incomplete and, when not quiet, is reported.
TEST_F(DialogViews, RecordsFromViews) {
    const clskey t = show("v", kPage);
    dlg_view* ck1 = view_member(at(t, "main.ck1"));
    ASSERT_NE(ck1, nullptr);
    EXPECT_EQ(ck1->path, "main.ck1");
    const ctrlinfodf ci = ci_from_view(ck1, true);
    EXPECT_EQ(ci.cck, at(t, "main.ck1"));
    EXPECT_EQ(ci.dck, at(t, "main"));
    EXPECT_EQ(ci.rck, t);
    EXPECT_EQ(ci.hp, view_member(at(t, "main"), "_dlg_dwnd"));
    EXPECT_EQ(ci.hr, controller_member(t));
    EXPECT_EQ(ci.kind, 1);
    ctrlinfodf b = ci_from_view(view_member(at(t, "ok1")), false);
    EXPECT_EQ(b.rck, t);
    EXPECT_EQ(b.dck, nullkey);
    std::stringstream a;
    a << std::ifstream(dir_ + "/alerts.txt").rdbuf();
    EXPECT_NE(a.str().find("ctrlinfo couldn't fully resolve!"), std::string::npos);
    // A view taken out of its window still finds its controller.
    dlg_view* ck2 = view_member(at(t, "main.ck2"));
    std::unique_ptr<dlg_view> out = ck2->remove_from_superview();
    EXPECT_EQ(tv_get_parent_window(out.get()), controller_member(t));
    EXPECT_FALSE(tv_ctl_set_vw_target(view_member(at(t, "main.ed1"))));  // no VARLIST entry yet
    controller_member(t)->window().should_close();
}

// Disabling the window's content and enabling it again restores each
// control's own state; so does a tab view over its pages.
TEST_F(DialogViews, EnablingRestoresEachState) {
    const clskey t = show("e", kPage);
    dlg_window_controller* w = controller_member(t);
    dlg_view* ck1 = view_member(at(t, "main.ck1"));
    dlg_view* ck2 = view_member(at(t, "main.ck2"));
    tv_ctl_set_enable(ck2, false);
    w->setEnabled(false);
    EXPECT_FALSE(ck1->dump_enabled());
    EXPECT_FALSE(ck2->dump_enabled());
    EXPECT_FALSE(w->content().is_enabled());
    w->setEnabled(true);
    EXPECT_TRUE(ck1->dump_enabled());
    EXPECT_FALSE(ck2->dump_enabled());
    w->window().should_close();

    const clskey t3 = show("tabs", "VERSION 10\nPOSITION . . 300 200\nCANCEL can1\n"
                                   "DIALOG a, tabtitle(\"A\")\nBEGIN\nCHECKBOX x 1 1 1 1\nEND\n"
                                   "DIALOG b, tabtitle(\"B\")\nBEGIN\nEND\nDIALOG c, tabtitle(\"C\")\nBEGIN\nEND\n");
    dlg_window_controller* w3 = controller_member(t3);
    auto* tabs = dynamic_cast<dlg_tab_view*>(view_member(t3, "_dlg_thwnd"));
    ASSERT_NE(tabs, nullptr);
    tabs->item_view(1)->set_enabled(false);
    tabs->set_enabled(false);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(tabs->item_view(i)->is_enabled()) << i;
    EXPECT_FALSE(view_member(at(t3, "a.x"))->dump_enabled());
    tabs->set_enabled(true);
    EXPECT_TRUE(tabs->item_view(0)->is_enabled());
    EXPECT_FALSE(tabs->item_view(1)->is_enabled());
    EXPECT_TRUE(tabs->item_view(2)->is_enabled());
    EXPECT_TRUE(view_member(at(t3, "a.x"))->dump_enabled());
    w3->window().should_close();
}

// Text shown and inserted: max cuts what is shown and inserted; numonly
// refuses text with other characters.
TEST_F(DialogViews, TextUnderMaxAndNumonly) {
    const clskey t = show("x", kPage);
    auto* ed1 = dynamic_cast<test_edit*>(view_member(at(t, "main.ed1")));
    auto* ed2 = dynamic_cast<test_edit*>(view_member(at(t, "main.ed2")));
    ASSERT_TRUE(ed1 && ed2);
    const struct {
        test_edit* v;
        const char* before;
        const char* text;
        int mode;  // -1: set the text
        const char* after;
    } cases[] = {
        {ed1, "", "abcdefgh", -1, "abcde"}, {ed1, "abcd", "xyz", 3, "abcdx"},  {ed1, "abcdef", "xyz", 3, "abcdef"},
        {ed1, "bc", "a", 2, "abc"},         {ed2, "", "12a", -1, ""},          {ed2, "", "-1.5", -1, "-1.5"},
        {ed2, "1", "2a", 3, "1"},           {ed2, "1", "", -1, ""},
    };
    for (const auto& c : cases) {
        c.v->text = c.before;
        c.v->sel = c.v->text.size();
        if (c.mode < 0) tv_ctl_set_edittext(c.v, c.text);
        else tv_mac_insert_text(c.v, c.text, 100, c.mode);
        EXPECT_EQ(c.v->text, c.after) << c.before << " + " << c.text << " mode " << c.mode;
    }
    std::string got;
    ed1->text = "abcdef";
    tv_ctl_get_edittext(ed1, &got, 4);
    EXPECT_EQ(got, "abc");
    controller_member(t)->window().should_close();
}

// A backup that cannot be made (a member whose class cannot be copied)
// leaves no backup name and no half copy; Cancel then keeps the live
// values, and the window still opens and closes.
bool fail_new = false;
TEST_F(DialogViews, NoBackupKeepsTheLiveValues) {
    std::ofstream(dir_ + "/nb.dlg") << kPage;
    dlgrsrcdf r;
    r.filename = "nb";
    r.instname = "nb_dlg";
    ASSERT_EQ(dialog_create(r, false, false, false, nullptr), 0);
    const clskey t = dialog_object("nb_dlg");
    ASSERT_EQ(talvo::cls_make_internal_class("dkind", {}, {}), -1);
    register_member_table("dkind", [](const std::string& name) -> talvo::cls_intfn {
        if (name != "new") return nullptr;
        return [](const std::string&) { return fail_new ? 459 : 0; };
    });
    clskey k = nullkey;
    ASSERT_EQ(talvo::cls_declare_class(t, "zz", "dkind", &k), 0);
    fail_new = true;
    ASSERT_EQ(dialog_run("nb_dlg", 0, nullptr, 0), 0);
    fail_new = false;
    EXPECT_EQ(talvo::cls_keyofnm_inclass(t, "_dlg_CLSBCK"), nullkey);
    EXPECT_EQ(talvo::cls_find_top("_dlg__0"), nullkey);
    talvo::cls_set_num(at(t, "main.ck1.value"), 1);
    controller_member(t)->window().should_close();
    const clskey now = dialog_object("nb_dlg");
    EXPECT_FALSE(dialog_is_up(now));
    EXPECT_EQ(talvo::cls_get_num(at(now, "main.ck1.value")), 1);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
