// The main toolbar window and its controller: the twelve buttons enabled by
// the engine's state, the status line and progress bar, folding the status
// line; their making and closing; the engine's status functions; the
// toolbar's script steps.
#include "gui/shell/maintoolbar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/base/frontend.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/prefs.h"
#include "gui/base/appdelegate.h"
#include "gui/base/extensions.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/pathlayer.h"
#include "gui/graphwin/graphrec.h"
#include "gui/kit/tvkit_frame.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/shell/menu_tools.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui {

toolbarprefsdf toolbarprefs;

namespace {

struct toolbarwindf {
    std::unique_ptr<tvkit::window> win;
    std::unique_ptr<TVMainToolbarController> controller;
    TVMainToolbarController* shared = nullptr;
    std::unique_ptr<tvkit::timer> refit;  // the frame fitted again after a resize
};
toolbarwindf toolbarwin;

constexpr const char* kImages[kToolbarButtons] = {"open",    "save",       "print",  "log",  "viewer", "results",
                                                  "graph",   "doedit",     "dataeditor", "browse", "more", "break"};
constexpr const char* kTips[kToolbarButtons] = {"Open",   "Save",           "Print",       "Log",
                                                "Viewer", "Results",        "Graph",       "Do-file Editor",
                                                "Data Editor", "Data Browser", "More", "Break"};
constexpr double kButton = 32, kGap = 4;

void submit(const char* text) {
    if (auto* v = textwin::TVCommandView::sharedInstance()) v->submitCommand(text);
}

void run_menu_item(tvkit::menu& m, const char* selector) {
    for (tvkit::menu_item& it : m.items)
        if (it.selector == selector) {
            if (!m.validate || m.validate(it)) m.perform(it);
            return;
        }
}

// The front graph's window to the front: the last graph item of the graph
// windows' menu.
void select_top_graph() {
    tvkit::menu& g = graphwin::graphWindowMenu();
    for (auto it = g.items.rbegin(); it != g.items.rend(); ++it)
        if (it->selector == "windowAction:") {
            g.activate(it->title);
            return;
        }
}

// The Viewer button: a new Viewer showing the help contents.
void viewer_contents() {
    if (textwin::viewerstate.clicksysbusy) return;
    textwin::wininfodf* n = textwin::newwi();
    textwin::donewtopic(&n, "contents", textwin::vk_help);
}

void button_action(int tag) {
    switch (tag) {
        case 1: run_menu_item(file_menu(), "openDocument:"); break;
        case 2: run_menu_item(file_menu(), "saveDocument:"); break;
        case 3: run_menu_item(print_menu(), "printResults:"); break;
        case 5: viewer_contents(); break;
        case 6: textwin::selectResultsWindow(); break;
        case 7: select_top_graph(); break;
        case 8: submit("doedit"); break;
        case 9: submit("edit"); break;
        case 10: submit("browse"); break;
        case 11: handleMore(); break;
        case 12: handleBreak(); break;
        default: break;
    }
}

// The buttons the engine's state drives: 7 while a graph window exists,
// 11 only at --more--, the command buttons not while modal (9 and 10, the
// editor's, are left to the Data Editor while it holds the program).
void validate_buttons() {
    TVMainToolbarController* c = toolbarwin.shared;
    if (!c) return;
    const bool modal = is_talvo_modal();
    // Only changes reach the buttons, so an idle pass stays idle.
    auto set = [c](int tag, bool on) {
        if (c->button(tag).enabled() != on) c->button(tag).set_enabled(on);
    };
    for (int tag : {1, 2, 4, 12}) set(tag, !modal);
    if (!appstate.modal_for_editor)
        for (int tag : {9, 10}) set(tag, !modal);
    set(7, graphwin::graph_toolbar_button_enabled());
    set(11, morestate.at_more != nullptr && morestate.at_more());
}

}  // namespace

tvkit::rect folded_frame(const tvkit::rect& frame, double titlebar, bool showstatus) {
    const double h = (showstatus ? kStatusShownHeight : kStatusHiddenHeight) + titlebar;
    return {frame.x, frame.y + frame.h - h, frame.w, h};
}

TVMainToolbarController::TVMainToolbarController(tvkit::window& w) : TVWindowController(w) {
    toolbarwin.shared = this;
    for (int i = 0; i < kToolbarButtons; ++i) {
        const int tag = i + 1;
        auto b = std::make_unique<tvkit::menu_button>(w, tvkit::rect{kGap + i * (kButton + kGap), 2, kButton, kButton},
                                                      "");
        b->identifier = std::to_string(tag);
        b->set_tool_tip(kTips[i]);
        if (tag == 4) {
            b->pull_down = &log_menu();
            b->delay = 0;
        } else {
            b->action = [tag] { button_action(tag); };
        }
        buttons_[i] = std::move(b);
    }
    disclosure_ = std::make_unique<tvkit::control>(w, tvkit::control_kind::toggle, tvkit::rect{4, 38, 14, 14}, "");
    disclosure_->set_state(toolbarprefs.showstatus != 0);
    disclosure_->action = [](tvkit::control& c) {
        toolbarprefs.showstatus = c.state() ? 1 : 0;
        adjustSize();
    };
    pathField_ = std::make_unique<tvkit::control>(w, tvkit::control_kind::label, tvkit::rect{22, 37, 410, 16}, "");
    progress_ = std::make_unique<tvkit::control>(w, tvkit::control_kind::progress, tvkit::rect{22, 37, 410, 16}, "");
    progress_->set_bounds(0, 40);
    progressShown_ = true;
    hideProgress();
    w.set_alpha(0.9999);
    // It becomes key only when needed: showing it leaves the keys where
    // they are.
    w.set_nonactivating(true);
    idle_ = tvkit::add_idle_hook(validate_buttons);
}

TVMainToolbarController::~TVMainToolbarController() {
    tvkit::remove_idle_hook(idle_);
    if (toolbarwin.shared == this) toolbarwin.shared = nullptr;
}

TVMainToolbarController* TVMainToolbarController::sharedInstance() { return toolbarwin.shared; }

bool TVMainToolbarController::isVisible() { return toolbarwin.shared && toolbarwin.shared->window().visible(); }

void TVMainToolbarController::toggleVisible() {
    if (TVMainToolbarController* c = toolbarwin.shared) {
        if (c->window().visible()) c->window().order_out();
        else c->window().make_key_and_order_front();
    }
}

void TVMainToolbarController::adjustSize() {
    TVMainToolbarController* c = toolbarwin.shared;
    if (!c) return;
    tvkit::window& w = c->window();
    const double h = toolbarprefs.showstatus ? kStatusShownHeight : kStatusHiddenHeight;
    c->disclosure_->set_state(toolbarprefs.showstatus != 0);
    const tvkit::size_limits lim = tvkit::limits_of(w);
    auto limit = [&w, &lim, h] {
        // The limits take the height, their widths kept.
        w.set_min_size(lim.min_w, h);
        tvkit::set_max_size(w, lim.max_w, h);
    };
    if (tvkit::frame_pending(w)) {
        // Before the window manager has framed the window its title bar is
        // a guess: the content takes the height, its top edge kept, and the
        // frame follows once the window is framed.
        const tvkit::rect r = w.content_rect();
        w.set_content_rect({r.x, r.y + r.h - h, kToolbarWidth, h});
        limit();
        return;
    }
    limit();
    // The content keeps the toolbar's own width (a saved frame never
    // widens it).
    tvkit::rect f = w.frame();
    f.w = kToolbarWidth + nonContentSize(w).width;
    setFrame(w, folded_frame(f, titlebarHeight(w), toolbarprefs.showstatus != 0));
}

void TVMainToolbarController::viewWithTagSetEnabled(int tag, bool on) {
    if (TVMainToolbarController* c = toolbarwin.shared; c && tag >= 1 && tag <= kToolbarButtons)
        c->button(tag).set_enabled(on);
}

void TVMainToolbarController::setupDefaults() {
    toolbarprefs.showstatus = 1;
    visibility_ = 1;
    // At the top left of the screen, as a first start lays the windows out.
    first_start_frame("Toolbar", &location_);
}

void TVMainToolbarController::readPreferences() {
    TVWindowController::readPreferences();
    toolbarprefs.showstatus =
        static_cast<unsigned char>(talvo::prefgetnint(win_name_, "status", toolbarprefs.showstatus) != 0);
}

void TVMainToolbarController::savePreferences() {
    TVWindowController::savePreferences();
    talvo::prefsavenint(win_name_, "status", disclosure_->state() ? 1 : 0);
}

void TVMainToolbarController::drawStatusWithCString(const char* text) {
    if (text) {
        std::strncpy(curstat_, text, kCurstatSize - 1);
        curstat_[kCurstatSize - 1] = '\0';
        pathField_->set_text(curstat_);
        return;
    }
    std::string cd;
    if (get_apple_cd(cd)) pathField_->set_text(cd);
}

void TVMainToolbarController::showProgress(bool indeterminate) {
    if (progressShown_) return;
    // The bar stands in the status line's place: never both.
    tvkit::set_control_hidden(*pathField_, true);
    progress_->set_bounds(0, indeterminate ? 0 : 40);
    progress_->set_value(0);
    tvkit::set_control_hidden(*progress_, false);
    progressShown_ = true;
}

void TVMainToolbarController::setProgressValue(double v) { progress_->set_value(v); }

void TVMainToolbarController::hideProgress() {
    progressShown_ = false;
    progress_->set_value(0);
    tvkit::set_control_hidden(*progress_, true);
    tvkit::set_control_hidden(*pathField_, false);
}

bool TVMainToolbarController::buttonEnabled(int tag) const { return buttons_[tag - 1]->enabled(); }

std::string TVMainToolbarController::statusText() const { return progressShown_ ? std::string() : pathField_->text(); }

// --- the engine's functions --------------------------------------------------------------------
void setupMainToolbar() {
    if (toolbarwin.shared) return;
    toolbarwin.win = std::make_unique<tvkit::window>("Toolbar", tvkit::rect{0, 0, kToolbarWidth, kStatusShownHeight});
    toolbarwin.controller = std::make_unique<TVMainToolbarController>(*toolbarwin.win);
    TVMainToolbarController& c = *toolbarwin.controller;
    c.setupWindow();
    appstate.controllers.push_back(&c);
    // The window manager's title bar, once it shows, may differ from the
    // one guessed when the frame was given: the content then takes another
    // height, and the frame is fitted again, its top kept (once the resize
    // is over).
    tvkit::window& w = *toolbarwin.win;
    w.on_resize = [&w, record = w.on_resize] {
        if (record) record();
        toolbarwin.refit = std::make_unique<tvkit::timer>(0.0, false, [&w] {
            const double h = toolbarprefs.showstatus ? kStatusShownHeight : kStatusHiddenHeight;
            const tvkit::rect r = w.content_rect();
            if (!tvkit::frame_pending(w) && (std::abs(r.h - h) >= 1 || std::abs(r.w - kToolbarWidth) >= 1))
                TVMainToolbarController::adjustSize();
        });
    };
    TVMainToolbarController::adjustSize();
    validate_buttons();
    c.drawStatusWithCString(nullptr);
    // The engine's progress texts show on the status line, a download's
    // progress as a bar in its place.
    talvo::frontend().drawstatus = drawstatus;
    talvo::frontend().getcurstat = getcurstat;
    talvo::frontend().download_progress = [](int step) {
        TVMainToolbarController* t = toolbarwin.shared;
        if (!t) return;
        if (tvkit::test_mode()) tvkit::log_line("script.log", "progress " + std::to_string(step));
        if (step < 0) {
            t->hideProgress();
            return;
        }
        t->showProgress(false);
        t->setProgressValue(step);
    };
}

void setMainToolbarImages() {
    TVMainToolbarController* c = toolbarwin.shared;
    if (!c) return;
    for (int i = 0; i < kToolbarButtons; ++i) {
        const std::string img = getImageFromName(std::string(kImages[i]) + "24");
        if (!img.empty()) c->button(i + 1).set_image(img);
    }
}

void closeMainToolbar() {
    if (!toolbarwin.controller) return;
    auto& cs = appstate.controllers;
    cs.erase(std::remove(cs.begin(), cs.end(), toolbarwin.controller.get()), cs.end());
    if (talvo::frontend().drawstatus == drawstatus) talvo::frontend().drawstatus = nullptr;
    if (talvo::frontend().getcurstat == getcurstat) talvo::frontend().getcurstat = nullptr;
    toolbarwin.controller.reset();
    toolbarwin.win.reset();
}

void drawstatus(const char* text) {
    if (TVMainToolbarController* c = toolbarwin.shared) c->drawStatusWithCString(text);
}

void getcurstat(char* buf) {
    if (TVMainToolbarController* c = toolbarwin.shared) std::memcpy(buf, c->curstat(), kCurstatSize);
}

void enable_toolbar_button(int tag, bool on) { TVMainToolbarController::viewWithTagSetEnabled(tag, on); }

// --- script steps -------------------------------------------------------------------------------------
bool toolbar_script_step(const std::string& step) {
    std::istringstream in(step);
    std::string op, a, b, c;
    in >> op >> a >> b >> c;
    TVMainToolbarController* tc = toolbarwin.shared;
    if (op == "@dump" && a == "toolbar" && b == "Toolbar" && !c.empty()) {
        if (!tc) return false;
        validate_buttons();
        std::ofstream f(tvkit::out_dir() + "/" + c);
        for (int tag = 1; tag <= kToolbarButtons; ++tag)
            f << tag << '\t' << (tc->buttonEnabled(tag) ? "enabled" : "disabled") << '\n';
        return bool(f);
    }
    if (op == "@dump" && a == "frame" && !b.empty() && !c.empty()) {
        tvkit::window* w = tvkit::application::shared().find_window(b);
        if (!w) return false;
        const tvkit::rect f = w->frame(), r = w->content_rect();
        std::ofstream o(tvkit::out_dir() + "/" + c);
        o << f.x << ' ' << f.y << ' ' << f.w << ' ' << f.h << '\t' << r.w << ' ' << r.h << '\n';
        return bool(o);
    }
    if (op == "@action" && a == "toolbar" && !b.empty()) {
        const int tag = std::atoi(c.c_str());
        if (!tc || tag < 1 || tag > kToolbarButtons) return false;
        validate_buttons();
        tvkit::menu_button& btn = tc->button(tag);
        if (!btn.enabled()) tvkit::log_line("script.log", "action " + b + ": disabled");
        else if (btn.action) btn.action();
        else btn.pop_up_menu();
        return true;
    }
    return false;
}

void append_toolbar_status(const std::string& step) {
    std::istringstream in(step);
    std::string op, a, file, more;
    in >> op >> a >> file >> more;
    if (op != "@dump" || a != "status" || file.empty() || !more.empty()) return;
    std::ofstream f(tvkit::out_dir() + "/" + file, std::ios::app);
    f << (toolbarwin.shared ? toolbarwin.shared->statusText() : std::string()) << '\n';
}

}  // namespace talvo::gui
