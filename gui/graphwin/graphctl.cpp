// The graph window controller: the window around a graph record, its size
// kept at the graph's shape, its toolbar and Window menu, the list of graph
// windows, focus and the close protocol.
#include "gui/graphwin/graphctl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/autoload.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/prefs.h"
#include "engine/core/startup.h"
#include "engine/lang/class/cls_access.h"
#include "gui/base/menubar.h"
#include "gui/base/winctl.h"
#include "gui/graphwin/gebrowser.h"
#include "gui/graphwin/geditor.h"
#include "gui/graphwin/geoverlay.h"
#include "gui/graphwin/getoolbar.h"
#include "gui/graphwin/getools.h"
#include "gui/graphwin/graphrec.h"
#include "gui/graphwin/gsave.h"
#include "gui/kit/tvkit_frame.h"
#include "gui/kit/tvkit_text.h"

namespace talvo::gui::graphwin {

namespace {

// The controllers of open windows, and those whose windows were closed: a
// window may be closing from within its own handlers, so its controller is
// freed at the next entry (as an autorelease would).
struct graphctlsdf {
    std::vector<std::unique_ptr<TVGraphWindowController>> open, released;
    std::vector<TVGraphWindowController*> list;  // graph_list
    // Windows to be shown when the application is unhidden, in arrival order.
    std::vector<TVGraphWindowController*> hidden;
    std::recursive_mutex lock;
    bool resetting = false;  // window positions are being reset
};
graphctlsdf ctls;

void drain_released() { ctls.released.clear(); }

// A toolbar image along the ado path: "pngb" anywhere first, then "png".
std::string toolbar_image(const std::string& base) {
    char path[kAdoPathBuf] = {};
    if (srchado(base.c_str(), "pngb", 1, path, sizeof path) || srchado(base.c_str(), "png", 1, path, sizeof path))
        return path;
    return "";
}

// Default content size of a new graph window before it takes the graph's
// shape, and the step of the cascade.
constexpr double kDefaultWidth = 550, kDefaultHeight = 400, kCascade = 22;
// The user default under which graph windows keep their frame.
const char* const kFrameKey = "NSWindow Frame GraphWindow";

}  // namespace

std::vector<TVGraphWindowController*>& TVGraphWindowController::graph_list() { return ctls.list; }
std::recursive_mutex& TVGraphWindowController::graph_list_lock() { return ctls.lock; }

TVGraphWindowController::TVGraphWindowController(ginfodf* gi) : gi_(gi) {
    const tvkit::rect screen = tvkit::application::shared().screen_frame();
    window_ = std::make_unique<tvkit::window>(
        gi_create_winname(gi->gname),
        tvkit::rect{std::floor(screen.x + (screen.w - kDefaultWidth) / 2), std::floor(screen.y + (screen.h - kDefaultHeight) / 2),
                    kDefaultWidth, kDefaultHeight});
    window_->set_name("graph:" + std::string(gi->gname));
    // The zoom (the Zoom item, the window manager's maximise): the largest
    // frame of the graph's shape clear of the main toolbar window; again,
    // the frame the user had.
    window_->standard_frame = [this](const tvkit::rect& screen) { return standardFrame(screen); };
    window_->set_alpha(0.9999);
    gi->controller = this;
    if (gview_hooks& vh = gviewhooks(); vh.make_view != nullptr) vh.make_view(*window_, gi);
    window_->should_close = [this] { return windowShouldClose(); };
    window_->on_close = [this] { destroyGraphWindow(); };
    window_->on_resize = [this] { windowDidResize(); };
    window_->on_move = [this] { saveFrame(); };
    // A size the user drags to keeps the graph's shape (a size that has it
    // to the point, as the window manager confirms one of ours, stays).
    tvkit::watch_live_resize(*window_, {}, {}, [this](double& w, double& h) {
        if (hasGraphShape(w, h)) return;
        getConstrainedWindowSize(&w, &h);
        w = std::floor(w + 0.5);
        h = std::floor(h + 0.5);
    });
    windowMenu_ = std::make_unique<tvkit::menu>("Window");
    windowMenu_->add({"Minimize", "performMiniaturize:", 0, "", true, false});
    windowMenu_->add({"Zoom", "performZoom:", 0, "", true, false});
    windowMenu_->validate = [this](const tvkit::menu_item& it) { return validateItem(it.selector, it.tag); };
    windowMenu_->perform = [this](tvkit::menu_item& it) {
        if (it.selector == "performZoom:") windowWillUseStandardFrame();
        else if (it.selector == "performMiniaturize:") window_->order_out();
    };
    window_->add_menu(*windowMenu_);
    window_->add_menu(graphWindowMenu());
    // The graph menus of the Graph Editor.
    window_->add_menu(graphMenu());
    window_->add_menu(objectMenu());
    window_->add_menu(playMenu());
    gui::add_menu_bar(*window_);
    setupToolbar();
    placeWindow();
    sizeGraphWindowAndDisplay(false);
    widenToMenuBar();
    std::lock_guard<std::recursive_mutex> lock(ctls.lock);
    ctls.list.push_back(this);
}

// A new window takes the frame graph windows keep ("x y w h" of the frame
// under the user default below), or one cascade step below and right of
// the front graph window when there is one; the first one of a fresh
// installation opens at the centre of the screen.
void TVGraphWindowController::placeWindow() {
    tvkit::user_defaults& ud = tvkit::shared_user_defaults();
    std::lock_guard<std::recursive_mutex> lock(ctls.lock);
    for (TVGraphWindowController* c : ctls.list)
        if (c->window_ && c->window_->visible()) {
            const tvkit::rect f = c->window_->frame(), mine = window_->frame();
            tvkit::set_frame(*window_, {f.x + kCascade, f.y + f.h - kCascade - mine.h, mine.w, mine.h});
            return;
        }
    tvkit::rect f;
    std::istringstream in(ud.get ? ud.get(kFrameKey) : std::string());
    if (in >> f.x >> f.y >> f.w >> f.h && f.w >= 100 && f.h >= 60)
        tvkit::set_frame(*window_, tvkit::frame_on_screen(*window_, f));
}

void TVGraphWindowController::saveFrame() {
    tvkit::user_defaults& ud = tvkit::shared_user_defaults();
    if (!window_->visible() || !ud.set || ctls.resetting || destroyed_) return;
    const tvkit::rect f = window_->frame();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %d %d %d", int(std::lround(f.x)), int(std::lround(f.y)), int(std::lround(f.w)),
                  int(std::lround(f.h)));
    ud.set(kFrameKey, buf);
}

TVGraphWindowController::~TVGraphWindowController() = default;

void TVGraphWindowController::setupToolbar() {
    // identifier (also the label), tool tip, image, action, toggle
    static const struct {
        const char *id, *tip, *image, *action;
        bool toggle;
    } items[] = {
        {"Open", "Open Graph", "open24", "openGraph:", false},
        {"Save", "Save Graph", "save24", "saveDocument:", false},
        {"Print", "Print Graph", "print24", "printDocument:", false},
        {"Copy", "Copy Graph", "copy24", "copy:", false},
        {"Rename Graph", "Rename Graph", "renamegraph24", "renameGraphAction:", false},
        {"Edit Graph", "Start Graph Editor", "grapheditor24", "toggleGraphEditor:", true},
        {"Show Graph Browser", "Show Graph Browser", "objectbrowser24", "toggleObjectBrowser:", true},
        {"Deselect Object", "Deselect Object", "deselect24", "deselectObjectAction:", false},
        {"Undo", "Undo", "undo24", "undo:", false},
        {"Redo", "Redo", "redo24", "redo:", false},
        {"Record", "Start Recording", "record24", "recordAction:", true},
        {"Pause", "Pause Recording", "pause24", "pauseAction:", true},
        {"Play", "Play Recording", "play24", "playAction:", false},
    };
    std::vector<tvkit::toolbar_item> allowed;
    std::vector<std::string> defaults;
    for (const auto& it : items) {
        tvkit::toolbar_item t;
        t.identifier = it.id;
        t.image = toolbar_image(it.image);
        t.tool_tip = it.tip;
        t.selector = it.action;
        t.toggle = it.toggle;
        t.enabled = false;
        allowed.push_back(std::move(t));
        defaults.emplace_back(it.id);
    }
    toolbar_ = std::make_unique<tvkit::toolbar>(*window_, "Graph Toolbar", std::move(allowed), defaults,
                                                tvkit::toolbar_size::small);
    toolbar_->validate = [this](const tvkit::toolbar_item& it) { return validateItem(it.selector, it.tag); };
    toolbar_->perform = [this](tvkit::toolbar_item& it) {
        if (!performEditorItem(it.selector, it.tag)) graph_perform(gi_, it.selector);
    };
    toolbar_->validate_items();
}

bool TVGraphWindowController::validateItem(const std::string& action, int tag) const {
    if (gi_ == nullptr) return false;
    if (bool valid = false; validateEditorItem(action, tag, &valid)) return valid;
    // The window's own items, and saving, copying and printing. Opening and
    // renaming come with their own parts and stay disabled until then.
    return action == "performZoom:" || action == "performMiniaturize:" || graph_action_enabled(gi_, action);
}

int TVGraphWindowController::objectMenuItemIndex(const tvkit::menu& m, int position) {
    if (position < 0) return -1;
    int seen = 0;
    for (std::size_t i = 0; i < m.items.size(); ++i) {
        if (m.items[i].title == "-") continue;
        if (seen++ == position) return static_cast<int>(i);
    }
    return -1;
}

void TVGraphWindowController::chrome(double* dw, double* dh) const {
    *dw = *dh = 0;
    gview_hooks& vh = gviewhooks();
    if (vh.get_view_frame == nullptr || gi_ == nullptr || gi_->drawview == nullptr) return;
    const tvkit::rect c = window_->content_rect();
    double w = c.w, h = c.h;
    vh.get_view_frame(gi_, &w, &h);
    *dw = std::max(0.0, c.w - w);
    *dh = std::max(0.0, c.h - h);
}

void TVGraphWindowController::graphShape(double* xsize, double* ysize) const {
    // The screen registers once the renderer has read the init opcode, else
    // the engine's registers.
    *xsize = gi_->greg.xsize > 0 ? gi_->greg.xsize : gi_->reg.xsize;
    *ysize = gi_->greg.ysize > 0 ? gi_->greg.ysize : gi_->reg.ysize;
    if (!(*xsize > 0) || !(*ysize > 0)) *xsize = *ysize = 1;
}

void TVGraphWindowController::getConstrainedWindowSize(double* w, double* h) const {
    if (gi_ == nullptr) return;
    double dw = 0, dh = 0, xs = 1, ys = 1;
    chrome(&dw, &dh);
    graphShape(&xs, &ys);
    double cw = 0, ch = 0;
    if (*w > *h) {
        ch = *h - dh;
        cw = ch * xs / ys;
    } else {
        cw = *w - dw;
        ch = cw * ys / xs;
    }
    *w = cw + dw;
    *h = ch + dh;
}

void TVGraphWindowController::widenToMenuBar() {
    // A new window shows every entry of its menu bar (the Help menu too, not
    // behind the bar's overflow): no narrower than the bar, at the graph's
    // shape.
    const tvkit::rect c = window_->content_rect();
    constexpr double kBarMargin = 6;  // at the right end, as at the left
    const double bar = std::ceil(window_->menu_bar_width()) + kBarMargin;
    if (gi_ == nullptr || gi_->keepsize || window_->menu_bar_width() <= 0 || !(c.w < bar)) return;
    double dw = 0, dh = 0, xs = 1, ys = 1;
    chrome(&dw, &dh);
    graphShape(&xs, &ys);
    applySize(bar, std::ceil((bar - dw) * ys / xs + dh));
    gi_onwm_size(gi_);
}

void TVGraphWindowController::applySize(double w, double h) {
    const tvkit::rect r = window_->content_rect();
    sizing_ = true;
    window_->set_content_rect({r.x, r.y + r.h - h, w, h});
    sizing_ = false;
}

void TVGraphWindowController::sizeGraphWindowAndDisplay(bool focus) {
    if (gi_ == nullptr) return;
    double dw = 0, dh = 0, xs = 1, ys = 1;
    chrome(&dw, &dh);
    graphShape(&xs, &ys);
    const tvkit::rect c = window_->content_rect();
    const double cw = c.w - dw, ch = c.h - dh;
    // The same diagonal at the graph's shape.
    const float d = static_cast<float>(std::sqrt(cw * cw + ch * ch));
    const float r = static_cast<float>(ys / xs);
    const float w = d / std::sqrt(r * r + 1.0f);
    const float h = r * w;
    if ((std::abs(std::trunc(cw - w)) > 1 || std::abs(std::trunc(ch - h)) > 1) && !gi_->keepsize) {
        applySize(std::trunc(w) + dw, std::trunc(h) + dh);
        gi_onwm_size(gi_);
    }
    if (focus) {
        if (!gi_->nofocus) focusWindow();
        gi_->nofocus = 0;
    }
}

void TVGraphWindowController::moveToFront() {
    std::lock_guard<std::recursive_mutex> lock(ctls.lock);
    auto it = std::find(ctls.list.begin(), ctls.list.end(), this);
    if (it == ctls.list.end()) return;
    ctls.list.erase(it);
    ctls.list.insert(ctls.list.begin(), this);
}

void TVGraphWindowController::focusWindow() {
    // While the application is hidden the window waits for the unhide.
    if (tvkit::application::shared().hidden()) {
        {
            std::lock_guard<std::recursive_mutex> lock(ctls.lock);
            std::erase(ctls.hidden, this);
            ctls.hidden.push_back(this);
        }
        moveToFront();
        return;
    }
    // Nothing while the windows are modal (a data or graph editor) or their
    // positions are being reset.
    if (polling.sstate != 0 || ctls.resetting) return;
    window_->make_key_and_order_front();
    moveToFront();
}

void TVGraphWindowController::windowDidBecomeKey() {
    moveToFront();
    // The editor's programs move to this graph when they work on another.
    if (gi_ == nullptr || !gi_->editing) return;
    const clsnode* n = cls_string_at("._Gr_Global.edit_graph");
    if (n == nullptr || n->str != gi_->gname) {
        send_openeditor_cmd(gi_, ge_echo());
        send_browseropen_cmd(gi_, ge_echo());
    }
}

void TVGraphWindowController::showHiddenGraphs() {
    std::lock_guard<std::recursive_mutex> lock(ctls.lock);
    if (ctls.hidden.empty()) return;
    // Cascaded from the first one's top-left corner, each brought to the front.
    const tvkit::rect p = tvkit::window_top_left(*ctls.hidden.front()->window_);
    double x = p.x, top = p.y;
    for (TVGraphWindowController* c : ctls.hidden) {
        tvkit::set_window_top_left(*c->window_, x, top);
        c->window_->make_key_and_order_front();
        x += kCascade;
        top += kCascade;
    }
    ctls.hidden.clear();
}

void TVGraphWindowController::resetUsingDefaults() {
    if (tvkit::user_defaults& ud = tvkit::shared_user_defaults(); ud.set) ud.set(kFrameKey, "");
    ctls.resetting = true;
    std::lock_guard<std::recursive_mutex> lock(ctls.lock);
    const tvkit::rect screen = tvkit::application::shared().screen_frame();
    double left = 0, top = 0;  // the top-left corner of the next window, y up
    for (std::size_t i = 0; i < ctls.list.size(); ++i) {
        TVGraphWindowController* c = ctls.list[i];
        double w = kDefaultWidth, h = kDefaultHeight;
        c->getConstrainedWindowSize(&w, &h);
        w = std::floor(w + 0.5);
        h = std::floor(h + 0.5);
        if (i == 0) {
            left = std::floor(screen.x + (screen.w - w) / 2);
            top = std::floor(screen.y + (screen.h + h) / 2);
        }
        c->sizing_ = true;
        c->window_->set_content_rect({left, top - h, w, h});
        c->sizing_ = false;
        gi_onwm_size(c->gi_);
        left += kCascade;
        top -= kCascade;
    }
    ctls.resetting = false;
}

void TVGraphWindowController::followKeyWindow() {
    tvkit::window* key = tvkit::application::shared().key_window();
    if (key == nullptr) return;
    std::lock_guard<std::recursive_mutex> lock(ctls.lock);
    for (TVGraphWindowController* c : ctls.list)
        if (c->window_.get() == key) {
            if (c != ctls.list.front()) c->windowDidBecomeKey();
            return;
        }
}

bool TVGraphWindowController::hasGraphShape(double w, double h) const {
    double dw = 0, dh = 0, xs = 1, ys = 1;
    chrome(&dw, &dh);
    graphShape(&xs, &ys);
    const double cw = w - dw, ch = h - dh;
    return std::abs(ch - cw * ys / xs) < 1 || std::abs(cw - ch * xs / ys) < 1;
}

void TVGraphWindowController::windowDidResize() {
    if (sizing_ || gi_ == nullptr || gi_->creating || destroyed_) return;
    // A size chosen by hand keeps the graph's shape; one that has it to the
    // point (a drag the live resize fitted already, a zoom) stays as it is,
    // so that fitting it again by its other side cannot move it a point.
    const tvkit::rect c = window_->content_rect();
    if (!gi_->keepsize && !hasGraphShape(c.w, c.h)) {
        double w = c.w, h = c.h;
        getConstrainedWindowSize(&w, &h);
        w = std::floor(w + 0.5);
        h = std::floor(h + 0.5);
        if (w != c.w || h != c.h) applySize(w, h);
    }
    gi_onwm_size(gi_);
    saveFrame();
}

tvkit::rect TVGraphWindowController::standardFrame(const tvkit::rect& screen) {
    if (gi_ == nullptr) return window_->frame();
    gi_->keepsize = 1;
    if (gview_hooks& vh = gviewhooks(); vh.drop_image != nullptr && gi_->drawview != nullptr) vh.drop_image(gi_);
    // The frame clear of the toolbar window, its size the constrained size
    // of that frame's content (what the window adds around its content
    // stays as it is), at the standard frame's top-left corner, and no
    // larger than it.
    const tvkit::rect D = gui::TVWindowController::standardFrameClearOfToolbar(*window_, screen);
    const tvkit::rect f = window_->frame(), c = window_->content_rect();
    const double ew = f.w - c.w, eh = f.h - c.h;
    double w = D.w - ew, h = D.h - eh;
    getConstrainedWindowSize(&w, &h);
    if (w > D.w - ew) {
        h *= (D.w - ew) / w;
        w = D.w - ew;
    }
    if (h > D.h - eh) {
        w *= (D.h - eh) / h;
        h = D.h - eh;
    }
    w = std::floor(w) + ew;
    h = std::floor(h) + eh;
    return {D.x, D.y + D.h - h, w, h};
}

void TVGraphWindowController::windowWillUseStandardFrame() {
    if (gi_ == nullptr) return;
    window_->zoom();
    gi_onwm_size(gi_);
}

bool TVGraphWindowController::windowShouldClose() {
    // A graph still being drawn, or an editor at work, cannot be closed.
    if (gi_ == nullptr || !gi_->drawn || gi_->editstate.busy) return false;
    // With the editor on, the close waits until the editor has stopped.
    if (gi_->editing && !setupGraphEditor(false)) {
        gi_->closing = 1;
        return false;
    }
    gi_->closing = 1;
    return true;
}

void TVGraphWindowController::destroyGraphWindow() {
    if (destroyed_) return;
    if (gi_ != nullptr && gi_->editing) {
        gi_->closing = 0;
        if (!setupGraphEditor(false) && gi_->editing) return;
    }
    destroyed_ = true;
    ginfodf* gi = gi_;
    // Kept for the record; nothing reads it back.
    if (preffiles.prefH) prefsave(preffiles.prefH, "set_w", "last_recording", currentRecording().c_str());
    window_->order_out();
    // A closed window is no longer found by its names.
    window_->set_name("");
    window_->set_title("");
    if (gi != nullptr) {
        if (gview_hooks& vh = gviewhooks(); vh.free_view != nullptr && gi->drawview != nullptr) vh.free_view(gi->drawview);
        gi->drawview = nullptr;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(ctls.lock);
        std::erase(ctls.list, this);
        std::erase(ctls.hidden, this);
    }
    gi_ = nullptr;
    auto it = std::find_if(ctls.open.begin(), ctls.open.end(),
                           [this](const std::unique_ptr<TVGraphWindowController>& c) { return c.get() == this; });
    if (it != ctls.open.end()) {
        ctls.released.push_back(std::move(*it));
        ctls.open.erase(it);
    }
    if (gi != nullptr) {
        gi->controller = nullptr;
        gi_onwm_destroy(gi);
    }
}

void SetupGraphWindow(ginfodf* gi, const std::string& title) {
    drain_released();
    ctls.open.push_back(std::make_unique<TVGraphWindowController>(gi));
    if (gi->controller == nullptr) {
        ctls.open.pop_back();
        return;
    }
    if (startup.batchmode == 0) gi->controller->focusWindow();
    gi_set_title(gi, title);
}

void DestroyGraphWindow(ginfodf* gi) {
    if (gi != nullptr && gi->controller != nullptr) gi->controller->destroyGraphWindow();
}

void close_graph_windows() {
    // At the end nothing is asked: a recording still going is dropped.
    for (TVGraphWindowController* c : ctls.list)
        if (c->ginfo() != nullptr) c->ginfo()->editstate.recording = 0;
    while (!ctls.list.empty()) ctls.list.front()->destroyGraphWindow();
    ctls.open.clear();
    drain_released();
}

}  // namespace talvo::gui::graphwin
