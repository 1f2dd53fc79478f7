// Unit tests of the platform layer, run offscreen: text at the boundary, key
// codes and command names, drawing into images, imitated bold, the step
// clock and the alert answers of test mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include "gui/kit/tests/test_app.h"
#include "gui/kit/tvkit.h"
#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_frame.h"
#include "gui/kit/tvkit_impl.h"
#include "gui/kit/tvkit_overlay.h"
#include "gui/kit/tvkit_widgets.h"

namespace {

tvkit::application& app() {
    return tvkit_tests::test_app("tvkit_tests");
}

TEST(TvkitText, EveryByteSurvivesTheRoundTrip) {
    app();
    tvkit::window w("T", {10, 10, 100, 50});
    tvkit::text_view t(w);
    for (int b = 0; b < 256; ++b) {
        const std::string s(1, static_cast<char>(b));
        t.set_text(s);
        EXPECT_EQ(t.text(), s) << b;
    }
    const std::string utf8 = "caf\xc3\xa9 \xe2\x82\xac";
    t.set_text(utf8);
    EXPECT_EQ(t.text(), utf8);
    EXPECT_FALSE(tvkit::valid_utf8("\xed\xa0\x80"));  // a surrogate
    EXPECT_FALSE(tvkit::valid_utf8("\xc0\xaf"));      // overlong
    EXPECT_TRUE(tvkit::valid_utf8(utf8));
}

TEST(TvkitKeys, NamesGiveTheEngineCodesAndCommands) {
    app();
    struct row {
        const char* name;
        int code;
        const char* selector;
    } rows[] = {
        {"Tab", 9, "insertTab:"},          {"shift+Tab", 25, "insertBacktab:"},
        {"Escape", 27, "cancelOperation:"}, {"PageDown", 12, "scrollPageDown:"},
        {"PageUp", 11, "scrollPageUp:"},   {"Up", 30, "moveUp:"},
        {"Return", 13, "insertNewline:"},  {"Enter", 3, "insertNewline:"},
        {"Home", 1, "scrollToBeginningOfDocument:"}, {"Delete", 127, "deleteForward:"},
        {"Backspace", 8, "deleteBackward:"},
    };
    for (const row& r : rows) {
        const tvkit::key_stroke k = tvkit::parse_key(r.name);
        EXPECT_EQ(k.code, r.code) << r.name;
        EXPECT_STREQ(tvkit::selector_for_key(k.code), r.selector) << r.name;
    }
    const tvkit::key_stroke r = tvkit::parse_key("ctrl+r");
    EXPECT_EQ(r.code, 18);
    EXPECT_TRUE(r.text.empty());
    EXPECT_STREQ(tvkit::selector_for_key(18, true), "-");
    EXPECT_STREQ(tvkit::selector_for_key(1, true), "moveToBeginningOfParagraph:");
    EXPECT_EQ(tvkit::parse_key("\xc3\xa9").text, "\xc3\xa9");
    EXPECT_EQ(tvkit::parse_key("hyper+x").code, -1);
}

TEST(TvkitDrawing, FillsAndImitatedBold) {
    app();
    tvkit::image img(40, 30);
    img.draw([](tvkit::painter& p) { p.fill_rect({0, 0, 40, 10}, {255, 255, 0}); });
    // Not flipped: the fill lies along the bottom.
    EXPECT_EQ(img.pixel(5, 2).b, 0);
    EXPECT_EQ(img.pixel(5, 25).b, 255);

    tvkit::image regular(200, 40), imitated(200, 40);
    regular.draw([](tvkit::painter& p) { p.text(2, 10, "Talvo 123", "Monaco", 20, {0, 0, 0}); });
    imitated.draw([](tvkit::painter& p) {
        p.always_imitate_bold = true;
        p.text(2, 10, "Talvo 123", "Monaco", 20, {0, 0, 0}, true);
    });
    const long r = regular.ink_pixels({255, 255, 255});
    EXPECT_GT(r, 50);
    EXPECT_GE(double(imitated.ink_pixels({255, 255, 255})), 1.3 * double(r));
}

TEST(TvkitFonts, StoredNamesMapToFamilies) {
    app();
    const tvkit::font_metrics m = tvkit::measure_font("Monaco", 12);
    EXPECT_TRUE(m.fixed);
    EXPECT_GT(m.char_width, 3);
    EXPECT_GT(m.line_height, 8);
    EXPECT_FALSE(tvkit::measure_font("Geneva", 12).fixed);
    EXPECT_EQ(tvkit::font_family_for("Courier"), "monospace");
    EXPECT_EQ(tvkit::font_family_for("LucidaGrande"), "sans-serif");
}

TEST(TvkitTimers, StepClockFiresInOrder) {
    app();
    setenv("TALVO_GUI_CLOCK", "step", 1);
    std::vector<std::string> log;
    {
        tvkit::timer rep(50, true, [&] { log.push_back("r" + std::to_string(long(tvkit::clock_ms()))); });
        tvkit::timer once(70, false, [&] { log.push_back("o" + std::to_string(long(tvkit::clock_ms()))); });
        const double t0 = tvkit::clock_ms();
        tvkit::advance_clock(120);
        tvkit::advance_clock(1000);
        rep.invalidate();
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[0], "r" + std::to_string(long(t0 + 50)));
        EXPECT_EQ(log[1], "o" + std::to_string(long(t0 + 70)));
        EXPECT_EQ(log[2], "r" + std::to_string(long(t0 + 100)));
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s[0] == 'o'; }), 1);
    }
    unsetenv("TALVO_GUI_CLOCK");
}

// A modal run ends once its window closes, with the events that closed it
// handled before the last round's between; no between is also a run.
TEST(TvkitModal, RunsWhileOpenAndCallsBetweenAfterEachRound) {
    app();
    for (const bool with_between : {true, false}) {
        bool closed = false;
        int rounds = 0, rounds_at_close = -1;
        tvkit::timer close(30, false, [&] {
            closed = true;
            rounds_at_close = rounds;
        });
        std::function<void()> between;
        if (with_between) between = [&] { ++rounds; };
        app().run_modal([&] { return !closed; }, between);
        EXPECT_TRUE(closed);
        if (with_between) EXPECT_EQ(rounds, rounds_at_close + 1);
    }
}

TEST(TvkitAlerts, AnsweredFromTheQueueElseByDefault) {
    app();
    const auto dir = std::filesystem::temp_directory_path() / ("tvkit_alerts_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("TALVO_GUI_OUT", dir.c_str(), 1);
    tvkit::alert a;
    a.style = "critical";
    a.headline = "Sure?";
    a.text = "Really.\tTab\\";
    a.buttons = {{"Yes", 1, false}, {"No", 0, true}};
    tvkit::queue_answer("No");
    EXPECT_EQ(tvkit::run_alert(a), 0);
    EXPECT_EQ(tvkit::run_alert(a), 1);
    tvkit::queue_answer("escape");
    EXPECT_EQ(tvkit::run_alert(a), 0);
    tvkit::queue_answer("tag=7");
    EXPECT_EQ(tvkit::run_alert(a), 7);
    std::ifstream f(dir / "alerts.txt");
    std::string line;
    std::getline(f, line);
    EXPECT_EQ(line, "critical\tSure?\tReally.\\tTab\\\\\tYes|No\tNo");
    std::getline(f, line);
    EXPECT_EQ(line, "critical\tSure?\tReally.\\tTab\\\\\tYes|No\tdefault");
    unsetenv("TALVO_GUI_OUT");
    std::filesystem::remove_all(dir);
}

// An accessory column of radio buttons: in test mode a queued "choice=N"
// selects a row (logged after the answer), a row out of range is ignored;
// on screen the column lies between the texts and the buttons, starts at
// its row, and the row and the box the user leaves are given back.
TEST(TvkitAlerts, AnAccessoryColumnOfRadioButtons) {
    app();
    const auto dir = std::filesystem::temp_directory_path() / ("tvkit_choices_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("TALVO_GUI_OUT", dir.c_str(), 1);
    tvkit::alert a;
    a.headline = "Check?";
    a.buttons = {{"OK", 5}};
    a.choices = {"now", "later", "never"};
    a.suppression = "Always ask";
    a.suppressed = true;
    tvkit::queue_answer("choice=2");
    EXPECT_EQ(tvkit::run_alert(a), 5);
    EXPECT_EQ(a.choice, 2);
    tvkit::queue_answer("choice=9");
    tvkit::queue_answer("OK");
    EXPECT_EQ(tvkit::run_alert(a), 5);
    EXPECT_EQ(a.choice, 2);
    EXPECT_TRUE(a.suppressed);
    std::ifstream f(dir / "alerts.txt");
    std::string line;
    std::getline(f, line);
    EXPECT_EQ(line, "informational\tCheck?\t\tOK\tdefault choice=2");
    std::getline(f, line);
    EXPECT_EQ(line, "informational\tCheck?\t\tOK\tOK choice=2");
    unsetenv("TALVO_GUI_OUT");
    std::filesystem::remove_all(dir);

    a.text = "Would you like to?";
    a.choice = 1;
    std::vector<std::string> shown;
    int checked = -1;
    bool between = false;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        const auto radios = box->findChildren<QRadioButton*>();
        int i = 0;
        for (QRadioButton* r : radios) {
            shown.push_back(r->text().toStdString());
            if (r->isChecked()) checked = i;
            ++i;
        }
        QLabel* info = nullptr;
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text() == "Would you like to?") info = l;
        auto* ok = box->findChild<QDialogButtonBox*>();
        if (info && ok && !radios.isEmpty()) {
            const int y = radios.front()->mapTo(box, QPoint(0, 0)).y();
            between = info->mapTo(box, QPoint(0, 0)).y() < y && y < ok->mapTo(box, QPoint(0, 0)).y();
        }
        if (radios.size() == 3) radios[2]->setChecked(true);
        if (auto* c = box->findChild<QCheckBox*>()) c->setChecked(false);
        if (ok && !ok->buttons().isEmpty()) ok->buttons().front()->click();
    });
    EXPECT_EQ(tvkit::run_alert(a), 5);
    EXPECT_EQ(shown, (std::vector<std::string>{"now", "later", "never"}));
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(between);
    EXPECT_EQ(a.choice, 2);
    EXPECT_FALSE(a.suppressed);
}

// Zoom goes to the standard frame (the screen's unless the window gives
// its own) and back to the user's frame from there; a window moved away
// from the standard frame zooms to it again.
TEST(TvkitWindows, ZoomTogglesBetweenTheUsersAndTheStandardFrame) {
    app();
    const tvkit::rect screen = tvkit::application::shared().screen_frame();
    tvkit::window w("Zoomed", {100, 100, 300, 200});
    w.make_key_and_order_front();
    app().pass(-1);
    const tvkit::rect user = w.frame();
    auto near = [](const tvkit::rect& a, const tvkit::rect& b) {
        return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1 && std::abs(a.w - b.w) < 1 && std::abs(a.h - b.h) < 1;
    };
    w.zoom();
    app().pass(-1);
    EXPECT_TRUE(near(w.frame(), screen)) << w.frame().x << " " << w.frame().y << " " << w.frame().w << " " << w.frame().h;
    w.zoom();
    app().pass(-1);
    EXPECT_TRUE(near(w.frame(), user));
    const tvkit::rect standard{screen.x, screen.y, screen.w / 2, screen.h - 40};
    w.standard_frame = [&](const tvkit::rect& s) {
        EXPECT_TRUE(near(s, screen));
        return standard;
    };
    w.zoom();
    app().pass(-1);
    EXPECT_TRUE(near(w.frame(), standard));
    w.set_content_rect({150, 150, 200, 100});  // moved by the user: zoom goes to the standard frame again
    app().pass(-1);
    w.zoom();
    app().pass(-1);
    EXPECT_TRUE(near(w.frame(), standard));
}

// A frame read back from saved settings comes back inside the visible
// screen: one larger than the screen shrinks to it (its top edge kept),
// never below the window's minimum size; one off the top or the foot
// moves just onto it, and so does one off a side unless half its width is
// on the screen; one already on the screen is kept exactly. Set, the
// window lies where the routine put it.
TEST(TvkitWindows, ASavedFrameComesBackOnTheScreen) {
    app();
    const tvkit::rect v = tvkit::application::shared().visible_screen_frame();
    ASSERT_GE(v.w, 400);
    ASSERT_GE(v.h, 400);
    const double r = v.x + v.w, t = v.y + v.h;
    tvkit::window w("Restored", {100, 100, 300, 200});
    struct restore_case {
        const char* what;
        tvkit::rect saved, expected;
    };
    const restore_case cases[] = {
        {"on the screen", {v.x + 10, v.y + 20, 300, 200}, {v.x + 10, v.y + 20, 300, 200}},
        {"filling it", v, v},
        {"taller", {v.x + 10, t - 3000 + 50, 300, 3000}, {v.x + 10, v.y, 300, v.h}},
        {"wider, at the left", {v.x - 800, v.y + 20, v.w + 1000, 200}, {v.x, v.y + 20, v.w, 200}},
        {"right of it", {5000, v.y + 20, 300, 200}, {r - 300, v.y + 20, 300, 200}},
        {"left of it", {-5000, v.y + 20, 300, 200}, {v.x, v.y + 20, 300, 200}},
        {"above it", {v.x + 10, t + 100, 300, 200}, {v.x + 10, t - 200, 300, 200}},
        {"below it", {v.x + 10, -3000, 300, 200}, {v.x + 10, v.y, 300, 200}},
        {"partly off the top right", {r - 100, t - 50, 300, 200}, {r - 300, t - 200, 300, 200}},
        {"partly off the foot", {v.x + 10, v.y - 50, 300, 200}, {v.x + 10, v.y, 300, 200}},
        {"two thirds on at the right", {r - 200, v.y + 20, 300, 200}, {r - 200, v.y + 20, 300, 200}},
        {"half on at the left", {v.x - 150, v.y + 20, 300, 200}, {v.x - 150, v.y + 20, 300, 200}},
        {"less than half on at the left", {v.x - 151, v.y + 20, 300, 200}, {v.x, v.y + 20, 300, 200}},
    };
    auto text = [](const tvkit::rect& f) {
        return std::to_string(f.x) + " " + std::to_string(f.y) + " " + std::to_string(f.w) + " " + std::to_string(f.h);
    };
    auto same = [](const tvkit::rect& a, const tvkit::rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    for (const restore_case& c : cases)
        EXPECT_TRUE(same(tvkit::frame_on_screen(w, c.saved), c.expected))
            << c.what << ": " << text(tvkit::frame_on_screen(w, c.saved));

    // A minimum size larger than the screen: the top-left corner stays on it.
    tvkit::window big("Big", {100, 100, 300, 200});
    big.set_min_size(v.w + 200, v.h + 100);
    const tvkit::rect f = tvkit::frame_on_screen(big, {5000, -5000, v.w + 500, v.h + 500});
    EXPECT_EQ(f.x, v.x) << text(f);
    EXPECT_EQ(f.y + f.h, t) << text(f);
    EXPECT_GE(f.w, v.w + 200) << text(f);
    EXPECT_GE(f.h, v.h + 100) << text(f);

    // Given to the window, before and after it is shown.
    const tvkit::rect saved{v.x + 10, t - 3000 + 50, 300, 3000}, expected{v.x + 10, v.y, 300, v.h};
    tvkit::set_frame(w, tvkit::frame_on_screen(w, saved));
    EXPECT_TRUE(same(w.frame(), expected)) << text(w.frame());
    w.make_key_and_order_front();
    for (int i = 0; i < 300 && tvkit::frame_pending(w); ++i) app().pass(10);
    EXPECT_TRUE(same(w.frame(), expected)) << text(w.frame());
    tvkit::set_frame(w, tvkit::frame_on_screen(w, {5000, v.y + 20, 300, 200}));
    app().pass(-1);
    EXPECT_TRUE(same(w.frame(), tvkit::rect{r - 300, v.y + 20, 300, 200})) << text(w.frame());
}

// A child window follows its parent only while both are there: one gone
// is no longer moved, and a parent gone leaves its child free.
TEST(TvkitWindows, ChildWindowsForgetWindowsThatWent) {
    app();
    auto parent = std::make_unique<tvkit::window>("Parent", tvkit::rect{100, 100, 300, 200});
    auto child = std::make_unique<tvkit::window>("Child", tvkit::rect{120, 120, 80, 40});
    tvkit::window other("Other", {300, 300, 80, 40});
    parent->make_key_and_order_front();
    tvkit::add_child_window(*parent, *child);
    tvkit::add_child_window(*parent, other);
    app().pass(-1);
    child.reset();
    parent->set_content_rect({150, 100, 300, 200});
    app().pass(-1);
    EXPECT_EQ(other.content_rect().x, 350);
    parent.reset();
    EXPECT_EQ(tvkit::parent_window(other), nullptr);
    tvkit::remove_child_window(other);
    app().pass(-1);
    EXPECT_EQ(other.content_rect().x, 350);
}

// A window's menu bar: the content keeps its place and size and the frame
// grows by the bar; an entry shows its menus one after the other, the
// window's own first, an action an earlier menu shows left out, separators
// only between items, each item as validated when the entry opens, a key
// equivalent beside its title; the keys of the menus the window answers
// without holding them stay with its own menus where both have one, and a
// key whose item refuses it goes on to the view with the keyboard.
// Titles come from dialog files and users: an ampersand is drawn as itself
// (a lone "&" is a label, the keypad's "and" key), never taken for a
// mnemonic mark, in every kind of button, group box and tab alike; the
// title reads back as given.
TEST(TvkitLabels, AnAmpersandIsDrawn) {
    app();
    tvkit::window w("Labels", {10, 10, 400, 300});
    w.make_key_and_order_front();
    // The widget drawn with "&" differs from it drawn with no title.
    auto shows = [](QWidget* q, const std::function<void(const std::string&)>& set) {
        set("&");
        const QImage with = q->grab().toImage();
        set("");
        const bool differs = with != q->grab().toImage();
        set("&");
        return differs;
    };
    for (tvkit::control_kind k : {tvkit::control_kind::button, tvkit::control_kind::toggle,
                                  tvkit::control_kind::checkbox, tvkit::control_kind::radio}) {
        tvkit::control c(w, k, {10, 10, 80, 24}, "R&D");
        EXPECT_EQ(c.text(), "R&D");
        EXPECT_TRUE(shows(tvkit::widget_of(c), [&c](const std::string& t) { c.set_text(t); })) << int(k);
        EXPECT_EQ(c.text(), "&");
    }
    for (tvkit::widget_kind k : {tvkit::widget_kind::push_button, tvkit::widget_kind::check_box,
                                 tvkit::widget_kind::radio, tvkit::widget_kind::group_box}) {
        tvkit::widget b(w, k, {10, 50, 120, 40});
        b.set_text("a&b");
        EXPECT_EQ(b.text(), "a&b");
        QWidget* q = nullptr;
        for (QWidget* c : w.d->content->findChildren<QWidget*>())
            if (c->geometry() == QRect(10, 50, 120, 40)) q = c;
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(shows(q, [&b](const std::string& t) { b.set_text(t); })) << int(k);
    }
    tvkit::tab_view tabs(w, {10, 100, 300, 100});
    tabs.add_tab("&");
    tabs.add_tab("Other");
    tvkit::set_tab_label(tabs, 1, "Q&A");
    auto* bar = w.d->content->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tabText(1), "Q&&A");
    EXPECT_TRUE(shows(bar, [&tabs](const std::string& t) { tvkit::set_tab_label(tabs, 0, t); }));
}

TEST(TvkitMenuBar, EntriesShowTheirMenusValidatedAndTheKeysStayWithTheWindowsOwn) {
    app();
    tvkit::window w("Barred", {100, 100, 300, 200});
    std::vector<std::string> ran;
    tvkit::menu own("File"), shared("File"), help("Help");
    own.add({"Save", "saveDocument:", 0, "s", true, false});
    own.add_separator();
    shared.add({"Open...", "openDocument:", 0, "o", true, false});
    shared.add({"Save", "saveDocument:", 0, "s", true, false});
    shared.add_separator();
    shared.add({"Quit", "quit:", 0, "q", true, false});
    shared.add({"Print...", "printDocument:", 0, "p", true, false});
    bool quit_allowed = false;
    shared.validate = [&](const tvkit::menu_item& it) { return it.selector != "quit:" || quit_allowed; };
    for (tvkit::menu* m : {&own, &shared})
        m->perform = [&ran, m](tvkit::menu_item& it) { ran.push_back(m->title + (m->items[0].title == "Save" ? " own " : " app ") + it.selector); };
    w.add_menu(own);
    const tvkit::rect before = w.content_rect(), frame = w.frame();
    w.set_menu_bar({{"File", [&] { return std::vector<tvkit::menu*>{&own, &shared}; }},
                    {"Help", [&] { return std::vector<tvkit::menu*>{&help}; }}});
    w.add_key_menus({&shared});
    const tvkit::rect after = w.content_rect();
    EXPECT_GT(w.menu_bar_height(), 10);
    EXPECT_EQ(w.menu_bar_height(), tvkit::window::standard_menu_bar_height());
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.w, before.w);
    EXPECT_EQ(after.h, before.h);
    EXPECT_EQ(w.frame().h, frame.h + w.menu_bar_height());

    auto* bar = w.d->widget->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text().toStdString(), "File");
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    auto shown = [file] {
        QMetaObject::invokeMethod(file, "aboutToShow");
        std::vector<std::string> v;
        for (QAction* a : file->actions())
            v.push_back(a->isSeparator() ? "-" : a->text().toStdString() + (a->isEnabled() ? "" : " (off)"));
        return v;
    };
    const std::string ctrl_o = QKeySequence("Ctrl+O").toString(QKeySequence::NativeText).toStdString();
    const std::string ctrl_s = QKeySequence("Ctrl+S").toString(QKeySequence::NativeText).toStdString();
    const std::string ctrl_q = QKeySequence("Ctrl+Q").toString(QKeySequence::NativeText).toStdString();
    const std::string ctrl_p = QKeySequence("Ctrl+P").toString(QKeySequence::NativeText).toStdString();
    const std::vector<std::string> want = {"Save\t" + ctrl_s, "-", "Open...\t" + ctrl_o, "-",
                                           "Quit\t" + ctrl_q + " (off)", "Print...\t" + ctrl_p};
    EXPECT_EQ(shown(), want);
    quit_allowed = true;
    EXPECT_EQ(shown()[4], "Quit\t" + ctrl_q);
    // The entry's item runs its own menu's action.
    file->actions()[2]->trigger();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], "File app openDocument:");

    // One shortcut a key, the own menu's for Ctrl+S.
    auto shortcuts = [&w](const char* k) {
        std::vector<QAction*> v;
        for (QAction* a : w.d->widget->actions())
            if (a->shortcut() == QKeySequence(k)) v.push_back(a);
        return v;
    };
    ASSERT_EQ(shortcuts("Ctrl+S").size(), 1u);
    ASSERT_EQ(shortcuts("Ctrl+O").size(), 1u);
    ran.clear();
    shortcuts("Ctrl+S")[0]->trigger();
    shortcuts("Ctrl+O")[0]->trigger();
    EXPECT_EQ(ran, (std::vector<std::string>{"File own saveDocument:", "File app openDocument:"}));

    // A refused key reaches the view with the keyboard.
    quit_allowed = false;
    std::vector<int> keys;
    w.on_key_down = [&keys](const tvkit::key_event& k) {
        keys.push_back(k.code);
        return true;
    };
    w.make_key_and_order_front();
    w.d->widget->setFocus();
    app().pass(-1);
    ASSERT_EQ(QApplication::focusWidget(), w.d->widget.get());
    ran.clear();
    shortcuts("Ctrl+Q")[0]->trigger();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(keys, std::vector<int>{17});  // Control-Q, its control code
    w.set_menu_bar({});
    EXPECT_EQ(w.menu_bar_height(), 0);
    EXPECT_EQ(w.content_rect().h, before.h);
}

// The wheel over a table of rows it holds: a notch down moves three rows
// down, with Shift held the same notch moves the columns sideways and the
// rows stay; a table over a data source moves its window of rows the same
// three rows a notch, sideways with Shift as well.
TEST(TvkitMouse, TheWheelMovesThreeRowsANotchAndShiftMovesSideways) {
    app();
    for (const bool sourced : {false, true}) {
        SCOPED_TRACE(sourced ? "data source" : "rows held");
        tvkit::window w("Wheeled", {100, 100, 220, 160});
        std::vector<tvkit::table_column> cols;
        for (int c = 0; c < 8; ++c) cols.push_back({"c" + std::to_string(c), "C" + std::to_string(c), 90});
        tvkit::table t(w, cols);
        if (sourced) {
            t.set_source(1000, [](long r, int c) { return std::to_string(r) + ":" + std::to_string(c); });
        } else {
            std::vector<tvkit::row_dictionary> rows;
            for (int r = 0; r < 100; ++r) rows.push_back({{"c0", std::to_string(r)}});
            t.set_rows(std::move(rows));
        }
        w.make_key_and_order_front();
        app().pass(-1);
        auto* view = w.d->content->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        // The row at the top of the view, as its first column shows it.
        auto top = [&] {
            return view->model()->index(view->rowAt(5), 0).data().toString().section(':', 0, 0).toInt();
        };
        auto across = [&] { return view->horizontalScrollBar()->value(); };
        auto wheel = [&](Qt::KeyboardModifiers mods) {
            const QPointF at(60, 60);
            QWheelEvent e(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view->viewport(), &e);
            app().pass(-1);
        };
        ASSERT_EQ(top(), 0);
        ASSERT_EQ(across(), 0);
        wheel(Qt::NoModifier);
        EXPECT_EQ(top(), 3);
        EXPECT_EQ(across(), 0);
        wheel(Qt::ShiftModifier);
        EXPECT_GT(across(), 0);
        EXPECT_EQ(top(), 3);
    }
}

// A press, a move with the button held and the release reach the view's
// handlers in the layer's coordinates (y up from the bottom unless flipped);
// a move with no button held is no drag. The attention request is logged in
// test mode.
TEST(TvkitMouse, PressDragAndReleaseReachTheView) {
    app();
    tvkit::window w("M", {10, 10, 200, 100});
    tvkit::view& v = w.content();
    std::vector<std::string> seen;
    const auto note = [&](const char* what, double x, double y, int b) {
        seen.push_back(std::string(what) + " " + std::to_string(int(x)) + " " + std::to_string(int(y)) + " " +
                       std::to_string(b));
    };
    v.on_mouse_down = [&](double x, double y, int b, int) { note("down", x, y, b); };
    v.on_mouse_dragged = [&](double x, double y, int b) { note("drag", x, y, b); };
    v.on_mouse_up = [&](double x, double y, int b) { note("up", x, y, b); };
    QWidget* target = v.d->widget;
    ASSERT_NE(target, nullptr);
    const int h = target->height();
    const auto send = [&](QEvent::Type t, QPointF p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, p, target->mapToGlobal(p), b, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {60, 30}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {80, 40}, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, {90, 50}, Qt::NoButton, Qt::NoButton);  // no button held
    send(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {6, 6}, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {6, 6}, Qt::RightButton, Qt::NoButton);
    const std::vector<std::string> want = {
        "down 20 " + std::to_string(h - 10) + " 0", "drag 60 " + std::to_string(h - 30) + " 0",
        "up 80 " + std::to_string(h - 40) + " 0",   "down 5 " + std::to_string(h - 5) + " 1",
        "drag 6 " + std::to_string(h - 6) + " 1",   "up 6 " + std::to_string(h - 6) + " 1"};
    EXPECT_EQ(seen, want);

    const auto dir = std::filesystem::temp_directory_path() / ("tvkit_attention_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("TALVO_GUI_OUT", dir.c_str(), 1);
    tvkit::application::shared().request_attention(w);
    unsetenv("TALVO_GUI_OUT");
    std::ifstream f(dir / "script.log");
    std::string line;
    std::getline(f, line);
    EXPECT_EQ(line, "attention M");
    std::filesystem::remove_all(dir);
}

// An overlay's strokes drawn one by one with a plain painter, aliased, the
// pen made afresh for each.
class plain_pen : public tvkit::overlay_pen {
public:
    explicit plain_pen(QPainter& p) : p_(p) {}
    void set_rgba(tvkit::rgb c, double alpha) override { colour_ = QColor(c.r, c.g, c.b, int(alpha * 255 + 0.5)); }
    void set_width(double w) override { width_ = w; }
    void set_butt_caps(bool butt) override { cap_ = butt ? Qt::FlatCap : Qt::SquareCap; }
    void line(double x0, double y0, double x1, double y1) override {
        p_.setPen(QPen(QBrush(colour_), width_, Qt::SolidLine, cap_));
        p_.drawLine(QPointF(x0, y0), QPointF(x1, y1));
    }
    void rect(double x, double y, double w, double h) override {
        p_.setPen(QPen(QBrush(colour_), width_, Qt::SolidLine, cap_));
        p_.drawRect(QRectF(x, y, w, h));
    }
    void fill(double x, double y, double w, double h) override { p_.fillRect(QRectF(x, y, w, h), colour_); }
private:
    QPainter& p_;
    QColor colour_{255, 0, 0, 191};
    double width_ = 1;
    Qt::PenCapStyle cap_ = Qt::SquareCap;
};

// An overlay over a canvas view repaints only where its drawing was and
// is: after every change, at once or later, what the window shows equals
// the backdrop with the current drawing drawn stroke by stroke (no strokes
// left behind, none cut short), also after the backdrop itself changed.
TEST(TvkitOverlay, TheScreenShowsTheBackdropWithTheLastDrawing) {
    app();
    tvkit::window w("O", {10, 10, 240, 160});
    w.make_key_and_order_front();
    tvkit::canvas_view cv(w);
    auto backdrop = std::make_unique<tvkit::canvas>(240, 160);
    const auto pattern = [&](int seed) {
        backdrop = std::make_unique<tvkit::canvas>(240, 160);
        for (int y = 0; y < 160; y += 4)
            for (int x = 0; x < 240; x += 6)
                backdrop->fill_rect({double(x), double(y), 5, 3}, {(x * 7 + seed) % 256, (y * 5) % 256, seed % 256});
    };
    pattern(40);
    cv.on_paint = [&](tvkit::rect r) { cv.copy(*backdrop, r); };
    tvkit::overlay_view ov(w);
    ov.set_backdrop(&cv);
    struct stroke {
        char kind;  // p plus, r rect, f fill, l a wide line with butt caps
        double x, y, s;
    };
    std::vector<stroke> drawing;
    ov.on_draw = [&](tvkit::overlay_pen& p) {
        p.set_rgba({255, 0, 0}, 0.75);
        for (const stroke& k : drawing) {
            if (k.kind == 'p') {
                p.line(k.x - k.s, k.y, k.x + k.s, k.y);
                p.line(k.x, k.y - k.s, k.x, k.y + k.s);
            } else if (k.kind == 'r') {
                p.rect(k.x, k.y, k.s * 3, k.s * 2);
            } else if (k.kind == 'f') {
                p.set_rgba({0, 0, 255}, 0.5);
                p.fill(k.x, k.y, k.s, k.s);
                p.set_rgba({255, 0, 0}, 0.75);
            } else {
                p.set_width(3);
                p.set_butt_caps(true);
                p.line(k.x, k.y, k.x + k.s, k.y + k.s / 2);
                p.set_width(1);  // thin, butt ends meeting
                p.line(k.x, k.y + 20, k.x + k.s, k.y + 20);
                p.line(k.x + k.s, k.y + 20, k.x + k.s / 2, k.y + 40);
                p.set_butt_caps(false);
            }
        }
    };
    QWidget* content = w.d->content;
    for (int i = 0; i < 20; ++i) app().pass(5);
    // The window's own pixels (the backing store) against a fresh rendering.
    const auto same = [&](const std::string& step) {
        for (int i = 0; i < 10; ++i) app().pass(5);
        QWidget* top = content->window();
        const QPoint at = content->mapTo(top, QPoint(0, 0));
        const QImage shown = top->screen()
                                 ->grabWindow(top->winId(), at.x(), at.y(), content->width(), content->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // What is drawn: the backdrop, then stroke by stroke with a plain painter.
        tvkit::image want_img(240, 160);
        tvkit::canvas_draw(*backdrop, want_img);
        QImage& want = want_img.d->img;
        {
            QPainter q(&want);
            plain_pen pen(q);
            ov.on_draw(pen);
        }
        want = want.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), want.size()) << step;
        long off = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) off += shown.pixel(x, y) != want.pixel(x, y);
        EXPECT_EQ(off, 0) << step;
    };
    const auto pluses = [&](double dx, double dy) {
        drawing.clear();
        for (int k = 0; k < 40; ++k) drawing.push_back({'p', 10.0 + (k * 37) % 220 + dx, 8.0 + (k * 23) % 140 + dy, 4});
    };
    struct step {
        const char* name;
        std::function<void()> change;
        bool now;
    } steps[] = {
        {"pluses", [&] { pluses(0, 0); }, true},
        {"moved later", [&] { pluses(7, 3); }, false},
        {"moved at once", [&] { pluses(-5, 9); }, true},
        {"unchanged", [] {}, true},
        {"a box and a plus", [&] { drawing = {{'r', 30, 20, 40}, {'p', 200, 150, 6}}; }, true},
        {"wide butt line and fill", [&] { drawing = {{'l', 50, 60, 90}, {'f', 100, 30, 25}}; }, false},
        {"over the edges", [&] { drawing = {{'p', 1, 1, 6}, {'p', 239, 159, 6}, {'r', -20, -10, 30}}; }, true},
        {"nothing", [&] { drawing.clear(); }, true},
        {"pluses again", [&] { pluses(2, 2); }, false},
        {"two changes, one paint", [&] { pluses(4, 1); ov.set_needs_display(); pluses(9, 6); }, true},
    };
    for (const step& k : steps) {
        k.change();
        k.now ? ov.repaint_now() : ov.set_needs_display();
        same(k.name);
    }
    // The graph beneath drawn anew: shown whole, then the drawing moves on it.
    pattern(170);
    cv.set_needs_display();
    same("new backdrop");
    pluses(-3, -4);
    ov.repaint_now();
    same("moved over the new backdrop");
    EXPECT_EQ(cv.paints(), 0);  // the view beneath never painted itself
}

// Undo groups: steps between begin and end (nested too) undo and redo as
// one, in reverse order; a group still open closes before an undo; a new
// action clears what could be redone; the change notices count steps.
TEST(TvkitUndo, GroupsUndoAndRedoTogether) {
    std::string s;
    int count = 0;
    tvkit::undo_manager u;
    u.on_change = [&count](int d) { count += d; };
    auto act = [&](char c) {
        s += c;
        u.register_action([&s] { s.pop_back(); }, [&s, c] { s += c; });
    };
    act('a');
    u.begin_group();
    act('b');
    u.begin_group();
    act('c');
    u.end_group();
    act('d');
    u.end_group();
    EXPECT_EQ(s, "abcd");
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(u.undo());
    EXPECT_EQ(s, "a");
    ASSERT_TRUE(u.redo());
    EXPECT_EQ(s, "abcd");
    ASSERT_TRUE(u.undo());
    act('x');  // clears the redo
    EXPECT_FALSE(u.can_redo());
    u.begin_group();
    act('y');
    ASSERT_TRUE(u.undo());  // the open group closes and goes first
    EXPECT_EQ(s, "ax");
    EXPECT_EQ(u.group_level(), 0);
    ASSERT_TRUE(u.undo());
    ASSERT_TRUE(u.undo());
    EXPECT_EQ(s, "");
    EXPECT_FALSE(u.undo());
    EXPECT_EQ(count, 0);
}

// Word and paragraph ranges of the code text view, a table of cases over
// one text.
TEST(TvkitCodeText, WordAndParagraphRanges) {
    app();
    tvkit::window w("ranges", {0, 0, 300, 200});
    tvkit::undo_manager u;
    tvkit::code_text_view v(w, u);
    v.set_text("gen x_1 = 2\nlist\n\nend");
    struct {
        long start, length;
        tvkit::text_granularity g;
        long want_start, want_length;
    } cases[] = {
        {0, 0, tvkit::text_granularity::word, 0, 3},        // "gen"
        {6, 0, tvkit::text_granularity::word, 4, 3},        // inside "x_1"
        {3, 0, tvkit::text_granularity::word, 3, 1},        // a blank alone
        {5, 4, tvkit::text_granularity::word, 4, 5},        // "x_1 =" widened at both ends
        {21, 0, tvkit::text_granularity::word, 21, 0},      // the end of the text
        {2, 0, tvkit::text_granularity::paragraph, 0, 12},  // with its newline
        {11, 1, tvkit::text_granularity::paragraph, 0, 12}, // a range ending in the newline stays
        {17, 0, tvkit::text_granularity::paragraph, 17, 1}, // an empty line
        {20, 0, tvkit::text_granularity::paragraph, 18, 3}, // the last line has no newline
        {5, 10, tvkit::text_granularity::paragraph, 0, 17}, // across two lines
    };
    for (const auto& c : cases) {
        const auto r = v.range_for(c.start, c.length, c.g);
        EXPECT_EQ(r.first, c.want_start) << c.start << "+" << c.length;
        EXPECT_EQ(r.second, c.want_length) << c.start << "+" << c.length;
    }
}

// Edits of the code text view and their undo: typed runs are one step,
// replacements and typing over a selection (also of the whole text, lines
// included) are undone to the exact text and redone; the text the view
// keeps follows every edit.
TEST(TvkitCodeText, EditsUndoToTheExactText) {
    app();
    tvkit::window w("edits", {0, 0, 300, 200});
    tvkit::undo_manager u;
    tvkit::code_text_view v(w, u);
    v.set_text("one\ntwo\nthree");
    auto text16 = [&v] {
        const std::u16string t = v.text_utf16();
        return QString::fromUtf16(t.data(), qsizetype(t.size())).toStdString();
    };
    struct step {
        const char* what;
        std::function<void()> edit;
        const char* after;
    } steps[] = {
        {"typed at the end",
         [&] {
             v.set_selection(13, 0);
             v.insert("!!");
         },
         "one\ntwo\nthree!!"},
        {"typed a line break",
         [&] {
             v.set_selection(3, 0);
             v.insert("\n  ");
         },
         "one\n  \ntwo\nthree!!"},
        {"replaced a range", [&] { v.replace_range(0, 3, "ONE"); }, "ONE\n  \ntwo\nthree!!"},
        {"typed over a selection across lines",
         [&] {
             v.set_selection(2, 7);
             v.insert("-");
         },
         "ON-o\nthree!!"},
        {"typed over everything",
         [&] {
             v.set_selection(0, 15);
             v.insert("z");
         },
         "z"},
    };
    std::vector<std::string> before;
    for (auto& st : steps) {
        before.push_back(v.text());
        st.edit();
        EXPECT_EQ(v.text(), st.after) << st.what;
        EXPECT_EQ(text16(), st.after) << st.what;
    }
    for (int i = int(std::size(steps)) - 1; i >= 0; --i) {
        ASSERT_TRUE(u.undo()) << steps[i].what;
        EXPECT_EQ(v.text(), before[std::size_t(i)]) << "undo of " << steps[i].what;
        EXPECT_EQ(text16(), before[std::size_t(i)]) << "undo of " << steps[i].what;
    }
    EXPECT_FALSE(u.undo());
    for (auto& st : steps) {
        ASSERT_TRUE(u.redo()) << st.what;
        EXPECT_EQ(v.text(), st.after) << "redo of " << st.what;
    }
}

// Typing undoes a word (with the blanks and signs after it) or a line end
// (with the indentation after it) at a time, as text editors do; a paste
// is a step of its own.
TEST(TvkitCodeText, TypingUndoesAWordOrALineAtATime) {
    app();
    tvkit::window w("words", {0, 0, 300, 200});
    tvkit::undo_manager u;
    tvkit::code_text_view v(w, u);
    struct {
        const char* typed;
        std::vector<const char*> undone;  // the text after each undo
    } cases[] = {
        {"display 6*7\nsummarize x\n", {"display 6*7\nsummarize ", "display 6*7\n", "display 6*", "display ", ""}},
        {"if 1 {\n    di 1\n}", {"if 1 {\n    di 1\n", "if 1 {\n    di ", "if 1 {\n    ", "if ", ""}},
        {"a\n\nb", {"a\n\n", "a\n", ""}},  // an empty line a step
        {"x_1 = 2", {"x_1 = ", ""}},
    };
    for (const auto& c : cases) {
        v.set_text("");
        v.insert(c.typed);
        ASSERT_EQ(v.text(), c.typed);
        for (const char* want : c.undone) {
            ASSERT_TRUE(u.undo()) << c.typed << " before " << want;
            EXPECT_EQ(v.text(), want) << c.typed;
        }
        EXPECT_FALSE(u.undo()) << c.typed;
    }
    // Typing after a paste is a step of its own, and the paste one.
    v.set_text("");
    tvkit::pasteboard_write(tvkit::board::general, {{"text/plain", "summarize"}});
    v.paste();
    v.insert("x");
    ASSERT_EQ(v.text(), "summarizex");
    ASSERT_TRUE(u.undo());
    EXPECT_EQ(v.text(), "summarize");
    ASSERT_TRUE(u.undo());
    EXPECT_EQ(v.text(), "");
}

// Colouring of a long text: the lines on screen first, the rest while
// idle or when asked for; a comment opened on the first line reaches every
// later line, and closing it again brings them back.
TEST(TvkitCodeText, ColoursTheScreenFirstAndTheRestLater) {
    app();
    tvkit::window w("colours", {0, 0, 300, 200});
    tvkit::undo_manager u;
    tvkit::code_text_view v(w, u);
    constexpr long kLines = 20000;
    std::string text;
    for (long i = 0; i < kLines; ++i) text += "line\n";
    v.set_text(text);
    long calls = 0;
    // State 1: inside a comment that "/*" opens and "*/" closes.
    v.colourer = [&calls](const std::string& line, int state, std::vector<unsigned char>& classes) {
        ++calls;
        int st = state;
        if (line.find("/*") != std::string::npos) st = 1;
        classes.assign(line.size(), static_cast<unsigned char>(st));
        if (line.find("*/") != std::string::npos) st = 0;
        return st;
    };
    v.colour_classes = {{0, 128, 0}};
    v.recolour();
    EXPECT_GT(calls, 0);
    EXPECT_LT(calls, kLines / 10) << "colouring went past the screen at once";
    EXPECT_EQ(v.line_classes(kLines - 1), std::vector<unsigned char>(4, 0));
    EXPECT_GE(calls, kLines);
    calls = 0;
    v.replace_range(0, 0, "/*");
    EXPECT_LT(calls, kLines / 10);
    EXPECT_EQ(v.line_classes(kLines - 1), std::vector<unsigned char>(4, 1));
    v.replace_range(0, 2, "");
    EXPECT_EQ(v.line_classes(kLines - 1), std::vector<unsigned char>(4, 0));
    EXPECT_EQ(v.line_classes(0), std::vector<unsigned char>(4, 0));
}

// A print run as a sheet never blocks: it ends in its completion after the
// caller's passes, the file written. A direct session reports steps out of
// order in its error status and writes nothing for them.
TEST(TvkitPrint, SheetCompletesAndSessionsReportMisuse) {
    app();
    const auto dir = std::filesystem::temp_directory_path() / ("tvkit_print_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    tvkit::window w("sheet", {0, 0, 200, 100});
    tvkit::print_info info;
    info.pdf_path = (dir / "sheet.pdf").string();
    tvkit::printable_view v;
    v.width = info.printable_width();
    v.height = 2 * info.printable_height();
    int drawn = 0;
    v.draw_rect = [&drawn](tvkit::painter&, tvkit::rect) { ++drawn; };
    tvkit::print_operation op(v, info);
    op.shows_print_panel = false;
    EXPECT_EQ(op.page_count(), 2);
    int done = 0;
    std::string why = "unset";
    op.run_sheet(w, [&](bool ok, const std::string& reason) {
        done += ok ? 1 : 100;
        why = reason;
    });
    EXPECT_EQ(done, 0);  // not yet: the sheet runs from the event loop
    for (int i = 0; i < 100 && done == 0; ++i) app().pass(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(drawn, 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "sheet.pdf"));

    struct {
        const char* name;
        std::function<bool(tvkit::print_session&)> steps;
        const char* error;
    } cases[] = {
        {"page before document", [](tvkit::print_session& s) { return s.begin_page(); }, "write: a page begun outside a document"},
        {"end without document", [](tvkit::print_session& s) { return s.end_document(); }, "write: no document to end"},
        {"no pages", [](tvkit::print_session& s) { return s.begin_document() && s.end_document(); }, "write: a document of no pages"},
        {"two documents", [](tvkit::print_session& s) { return s.begin_document() && s.begin_document(); }, "open: a document is already begun"},
    };
    for (const auto& c : cases) {
        tvkit::print_info pi;
        pi.pdf_path = (dir / "misuse.pdf").string();
        tvkit::print_session s(pi);
        EXPECT_FALSE(c.steps(s)) << c.name;
        EXPECT_EQ(s.error(), c.error) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "misuse.pdf")) << c.name;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

// A scaled canvas draws lone ovals from stamps: the same pixels (within the
// smoothing of a quarter-pixel offset) as the recording of the drawing played
// at that size, for outlines and fills, circles and ellipses.
TEST(Canvas, scaled_symbols_match_the_played_recording) {
    app();
    const int w = 200, h = 150, W = 560, H = 450;  // scales 2.8 and 3
    tvkit::canvas rec(w, h, tvkit::canvas::recording_t{});
    tvkit::canvas scaled(W, H, {255, 255, 255}, tvkit::canvas::scaled_t{double(W) / w, double(H) / h});
    for (int k = 0; k < 300; ++k) {
        const double x = (k * 37 % 1900) / 10.0, y = (k * 53 % 1400) / 10.0;
        const double d = 2 + (k % 4) * 1.3, e = k % 3 == 0 ? d * 1.5 : d;
        tvkit::path p;
        p.oval({x, y, d, e});
        for (tvkit::canvas* c : {&rec, &scaled}) {
            if (k % 2) c->fill_path(p, {200, 30, 30}, 1);
            c->stroke_path(p, {0, 0, 0}, 0.6 + (k % 3) * 0.4);
        }
    }
    tvkit::image a(W, H), b(W, H);
    tvkit::canvas_draw(rec, a);
    tvkit::canvas_draw(scaled, b);
    long far = 0, ink_a = 0, ink_b = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const tvkit::rgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int diff = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            if (diff > 120) ++far;
            ink_a += p.r + p.g + p.b < 600;
            ink_b += q.r + q.g + q.b < 600;
        }
    EXPECT_EQ(far, 0);
    EXPECT_GT(ink_a, W * H / 10);
    EXPECT_NEAR(double(ink_b) / ink_a, 1.0, 0.02);
}
