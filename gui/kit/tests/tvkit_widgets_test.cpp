// Unit tests of the layer's second set of widgets, run offscreen: the idle
// hooks of the pass, the tool strip's layout, the outline's questions, and
// the list of rows (what it draws and what it reports), and the fields'
// number formatter and borrowed focus; frames far off the window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit.h"
#include "gui/kit/tvkit_lists.h"
#include "gui/kit/tvkit_widgets.h"
#include "gui/kit/tests/test_app.h"

namespace {

tvkit::application& app() {
    return tvkit_tests::test_app("tvkit_widgets_tests");
}

TEST(TvkitIdle, HooksRunAfterAWaitingPassNotAfterAnEmptyDistantPast) {
    app();
    while (app().pass(-1)) {}  // the start-up events
    int runs = 0, other = 0;
    const int id = tvkit::add_idle_hook([&] { ++runs; });
    EXPECT_FALSE(app().pass(-1));
    EXPECT_EQ(runs, 0);
    app().pass(1);
    EXPECT_EQ(runs, 1);
    // A hook may remove itself and another; a hook that pumps runs no hooks.
    int id2 = 0;
    const int id3 = tvkit::add_idle_hook([&] {
        ++other;
        app().pass(0);
        tvkit::remove_idle_hook(id2);
        tvkit::remove_idle_hook(id);
    });
    id2 = tvkit::add_idle_hook([&] { ADD_FAILURE() << "a removed hook ran"; });
    app().pass(1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(other, 1);
    app().pass(1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(other, 2);
    tvkit::remove_idle_hook(id3);
}

TEST(TvkitToolStrip, ArrowsOnlyWhenTheRowIsWider) {
    app();
    tvkit::window w("S", {10, 10, 500, 200});
    struct row {
        int tools;
        double strip;
        bool arrows;
        double shown;  // width of the visible part
    } rows[] = {
        {3, 400, false, 396},  // all visible: no arrows, the inner bounds (2 a side)
        {1, 100, true, 66},    // one tool wider than the strip: between the arrows
        {7, 200, true, 166},
    };
    for (const row& r : rows) {
        std::vector<std::unique_ptr<tvkit::control>> cs;
        std::vector<tvkit::control*> ptrs;
        const double tw = r.tools == 1 ? 150 : 60;
        for (int i = 0; i < r.tools; ++i) {
            cs.push_back(std::make_unique<tvkit::control>(w, tvkit::control_kind::button, tvkit::rect{tw * i, 0, tw, 20}, "t"));
            ptrs.push_back(cs.back().get());
        }
        tvkit::tool_strip s(w, {0, 0, r.strip, 30});
        s.set_tools(ptrs);
        EXPECT_EQ(s.arrows_shown(), r.arrows) << r.tools;
        EXPECT_EQ(s.visible().w, r.shown) << r.tools;
        EXPECT_FALSE(s.left_enabled());
        // A single tool never scrolls.
        s.arrow_scroll(false);
        if (r.tools == 1) EXPECT_FALSE(s.scrolling());
        cs.clear();  // the strip outlives its tools
    }
}

TEST(TvkitOutline, AsksOnlyForWhatIsShown) {
    app();
    tvkit::window w("O", {10, 10, 300, 200});
    tvkit::outline o(w, {{"name", "Name", 100}});
    std::vector<long> asked_children;
    long rows_asked = 0;
    // Item k has children 10k+1 .. 10k+3 up to three levels down.
    o.children = [&](long item) {
        asked_children.push_back(item);
        std::vector<long> v;
        if (item < 100)
            for (long k = 1; k <= 3; ++k) v.push_back(item * 10 + k);
        return v;
    };
    o.row = [&](long item) {
        ++rows_asked;
        return tvkit::row_dictionary{{"name", std::to_string(item)}};
    };
    o.reload();
    EXPECT_EQ(o.row_count(), 3);
    EXPECT_EQ(o.row_for_item(12), -1);
    o.expand(2);
    EXPECT_EQ(o.row_for_item(22), 3);
    EXPECT_EQ(o.level_of_row(3), 1);
    std::string b;
    ASSERT_TRUE(o.value(3, "name", &b));
    EXPECT_EQ(b, "22");
    EXPECT_FALSE(o.value(3, "size", &b));  // no such column
    // Nothing below a collapsed item is asked for its cells.
    for (long item : asked_children) EXPECT_LT(item, 100);
    EXPECT_LE(rows_asked, 6 + 9);
    o.collapse(2);
    EXPECT_EQ(o.row_count(), 3);
    EXPECT_EQ(o.item_at_row(5), -1);
}

// Rows added one by one to a list on screen, with the pump between them
// (a program filling a dialog's list): the texts drawn are those of the
// rows shown, never of every row at each pass; the program's selections
// are not reported, the user's are, and a selection is never emptied by
// a click.
TEST(TvkitList, DrawsOnlyTheRowsShownAndReportsOnlyTheUser) {
    app();
    tvkit::window w("L", {10, 10, 300, 300});
    w.make_key_and_order_front();
    tvkit::list_widget l(w, {10, 10, 200, 160});
    int changes = 0, doubles = 0;
    l.on_selection_changed = [&] { ++changes; };
    l.on_double_click = [&](long) { ++doubles; };
    while (app().pass(0)) {}
    for (int i = 0; i < 3000; ++i) {
        l.add("row" + std::to_string(i + 1));
        l.select({0});
        app().pass(0);
    }
    w.grab(::testing::TempDir() + "/list.png");
    EXPECT_EQ(l.count(), 3000);
    EXPECT_EQ(l.item(2999), "row3000");
    EXPECT_LT(l.rows_asked(), 3000);
    EXPECT_EQ(changes, 0);
    // Single selection: a click replaces it; ctrl does not add.
    EXPECT_TRUE(l.click(4, ""));
    EXPECT_TRUE(l.click(6, "ctrl"));
    EXPECT_EQ(l.selected(), std::vector<long>{6});
    EXPECT_EQ(changes, 2);
    l.set_multiple(true);
    EXPECT_TRUE(l.click(2, "ctrl"));
    EXPECT_TRUE(l.click(4, "shift"));  // from the row last clicked
    EXPECT_EQ(l.selected(), (std::vector<long>{2, 3, 4}));
    for (long r : {2, 3, 4}) l.click(r, "ctrl");
    EXPECT_EQ(l.selected(), std::vector<long>{4});  // the last row stays
    EXPECT_TRUE(l.click(4, "double"));
    EXPECT_EQ(doubles, 1);
    EXPECT_FALSE(l.click(3000, ""));
    // Removing a row moves the selection below it up with its rows.
    l.select({1, 5});
    l.remove_row(3);
    EXPECT_EQ(l.selected(), (std::vector<long>{1, 4}));
    EXPECT_EQ(l.item(3), "row5");
    l.clear();
    EXPECT_EQ(l.count(), 0);
    EXPECT_TRUE(l.selected().empty());
}

// A combo box over a source (the variables combo over a wide dataset): the
// count is asked as its list opens, the names only for the rows shown,
// also when the list is looked through to its end.
TEST(TvkitCombo, AsksASourceOnlyForTheRowsShown) {
    app();
    tvkit::window w("C", {10, 10, 300, 300});
    w.make_key_and_order_front();
    tvkit::combo_widget c(w, {10, 10, 200, 22}, true);
    long n = 32000, counts = 0;
    c.set_source([&] { return ++counts, n; }, [](long i) { return "v" + std::to_string(i + 1); });
    const long counted = counts;
    c.open_list_to_end();
    EXPECT_GT(counts, counted);
    EXPECT_GT(c.rows_asked(), 0);
    EXPECT_LT(c.rows_asked(), 200);
    EXPECT_EQ(c.item(31999), "v32000");
    n = 10;  // the source shrank: the next opening sees it
    c.open_list_to_end();
    EXPECT_TRUE(c.choose(9));
    EXPECT_EQ(c.text(), "v10");
    EXPECT_FALSE(c.choose(10));
}

// The list, the combo box and the colour well alike: placed, enabled and
// given the keyboard through their toolkit widget; a window closed first
// takes them with it (on_gone once each, then nothing answers); one
// deleted first goes without its on_gone.
TEST(TvkitLists, ShareTheirPlacingAndGoWithTheirWindow) {
    app();
    auto w = std::make_unique<tvkit::window>("G", tvkit::rect{10, 10, 300, 300});
    w->make_key_and_order_front();
    auto l = std::make_unique<tvkit::list_widget>(*w, tvkit::rect{10, 10, 200, 100});
    auto c = std::make_unique<tvkit::combo_widget>(*w, tvkit::rect{10, 120, 200, 22}, true);
    auto k = std::make_unique<tvkit::colour_well>(*w, tvkit::rect{10, 150, 40, 20});
    auto early = std::make_unique<tvkit::list_widget>(*w, tvkit::rect{10, 180, 200, 60});
    int gone[4] = {};
    const std::vector<tvkit::placed_widget*> all{l.get(), c.get(), k.get(), early.get()};
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->on_gone = [&gone, i] { ++gone[i]; };
    while (app().pass(0)) {}
    for (tvkit::placed_widget* p : all) {
        EXPECT_TRUE(p->enabled());
        p->set_enabled(false);
        EXPECT_FALSE(p->enabled());
        p->set_enabled(true);
    }
    c->focus();
    app().pass(0);
    EXPECT_TRUE(c->has_focus());
    EXPECT_FALSE(l->has_focus());
    early.reset();
    w.reset();
    EXPECT_EQ(gone[0], 1);
    EXPECT_EQ(gone[1], 1);
    EXPECT_EQ(gone[2], 1);
    EXPECT_EQ(gone[3], 0);
    for (tvkit::placed_widget* p : {all[0], all[1], all[2]}) {
        p->set_frame({0, 0, 10, 10});
        p->set_visible(true);
        p->set_enabled(true);
        p->set_tool_tip("t");
        p->focus();
        EXPECT_FALSE(p->enabled());
        EXPECT_FALSE(p->has_focus());
    }
    EXPECT_EQ(gone[0] + gone[1] + gone[2], 3);
}

}  // namespace

// A field with a number formatter of whole numbers within 1 and 10: the
// texts it reads, and the form it shows numbers in.
TEST(TvkitField, NumberFormatterReadsNumbersWithinItsLimits) {
    app();
    tvkit::window w("N", {10, 10, 300, 100});
    tvkit::widget f(w, tvkit::widget_kind::text_field, {10, 10, 100, 19});
    f.set_number_format(1, 10);
    struct row {
        const char* text;
        bool taken;
        double v;
    } rows[] = {
        {"7", true, 7},     {"007", true, 7},  {" 5 ", true, 5},   {"10", true, 10}, {"2.5", true, 2.5},
        {"25", false, 0},   {"-3", false, 0},  {"0", false, 0},    {"4x", false, 0}, {"", false, 0},
        {"1-2", false, 0},  {"0x5", false, 0}, {"inf", false, 0},  {"-", false, 0},
    };
    for (const row& r : rows) {
        f.set_text(r.text);
        double v = -1;
        EXPECT_EQ(f.number(&v), r.taken) << r.text;
        if (r.taken) EXPECT_EQ(v, r.v) << r.text;
    }
    // Without limits any number is taken; numbers show with no decimals.
    f.set_number_format(-1e300, 1e300);
    double v = 0;
    f.set_text("25");
    EXPECT_TRUE(f.number(&v));
    EXPECT_EQ(v, 25);
    for (auto [z, shown] : {std::pair{4.0, "4"}, {2.5, "2"}, {3.5, "4"}, {-12.0, "-12"}, {1e7, "10000000"}}) {
        f.set_number(z);
        EXPECT_EQ(f.text(), shown) << z;
    }
}

// The program's insertion borrows the focus: the field takes it from the
// one that had it and gives it back; hidden and disabled fields cannot.
TEST(TvkitField, BorrowedFocusGoesBackToTheFieldThatHadIt) {
    app();
    tvkit::window w("F", {10, 10, 300, 200});
    w.make_key_and_order_front();
    tvkit::widget a(w, tvkit::widget_kind::text_field, {10, 10, 100, 19});
    tvkit::widget b(w, tvkit::widget_kind::text_field, {10, 40, 100, 19});
    tvkit::widget c(w, tvkit::widget_kind::text_field, {10, 70, 100, 19});
    while (app().pass(0)) {}
    a.focus();
    ASSERT_TRUE(a.has_focus());
    ASSERT_TRUE(b.borrow_focus());
    EXPECT_TRUE(b.has_focus());
    b.return_focus();
    EXPECT_TRUE(a.has_focus());
    EXPECT_FALSE(b.has_focus());
    // The field that has the focus keeps it.
    EXPECT_TRUE(a.borrow_focus());
    a.return_focus();
    EXPECT_TRUE(a.has_focus());
    c.set_enabled(false);
    EXPECT_FALSE(c.borrow_focus());
    c.set_enabled(true);
    c.set_visible(false);
    EXPECT_FALSE(c.borrow_focus());
    EXPECT_TRUE(a.has_focus());
}

// The program's insertion into a combo's field that lacks the keyboard:
// made there, the focus given back and not reported as the user's; a
// disabled field gets the text after one blank.
TEST(TvkitCombo, InsertionBorrowsTheFocusQuietly) {
    app();
    tvkit::window w("I", {10, 10, 300, 200});
    w.make_key_and_order_front();
    tvkit::combo_widget a(w, {10, 10, 200, 22}, true), b(w, {10, 50, 200, 22}, true);
    int focused = 0;
    a.on_focus = [&] { ++focused; };
    b.focus();
    while (app().pass(0)) {}
    a.set_text("price");
    a.set_selection(5, 0);
    a.insert("weight", true);
    EXPECT_EQ(a.text(), "price weight");
    EXPECT_TRUE(b.has_focus());
    EXPECT_EQ(focused, 0);
    a.set_enabled(false);
    a.insert("mpg", false);
    EXPECT_EQ(a.text(), "price weight mpg");
}

// A frame far off the window (or not a number) is held within the largest
// size a widget may have, made or moved; an ordinary one is kept as it is,
// in whole pixels.
TEST(TvkitWidget, FramesFarOffAreHeld) {
    app();
    tvkit::window w("F", {10, 10, 300, 100});
    const double most = 16777215;  // the toolkit's largest widget size
    tvkit::widget b(w, tvkit::widget_kind::push_button, {1e12, -1e12, 1e12, 20});
    const tvkit::rect made = b.frame();
    EXPECT_EQ(made.x, most);
    EXPECT_EQ(made.y, -most);
    EXPECT_EQ(made.w, most);
    EXPECT_EQ(made.h, 20);
    b.set_frame({-3e9, 4e9, -5, std::nan("")});
    const tvkit::rect moved = b.frame();
    EXPECT_EQ(moved.x, -most);
    EXPECT_EQ(moved.y, most);
    EXPECT_EQ(moved.w, 0);
    EXPECT_EQ(moved.h, 0);
    b.set_frame({12.7, 30.2, 80.9, 19.5});
    const tvkit::rect plain = b.frame();
    EXPECT_EQ(plain.x, 12);
    EXPECT_EQ(plain.y, 30);
    EXPECT_EQ(plain.w, 80);
    EXPECT_EQ(plain.h, 19);
}
