// The window controller of dialog windows: the list of open dialog windows
// (most recently activated first), the point new dialogs start from, the
// close box, moves and keys reaching the window, the standard buttons'
// views and the enabling of the whole window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/core/base/prefs.h"
#include "engine/lang/class/cls_access.h"
#include "gui/base/winctl.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/dialogs/dlgwin.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dialogs {

namespace {
struct controller_state {
    std::vector<dlg_window_controller*> list;  // dialog_list
    std::vector<dlg_window_controller*> live;  // every controller alive
    dlg_point point{265, 505};
    bool initialized = false;
};
controller_state& cstate() {
    static controller_state s;
    return s;
}
}  // namespace

std::vector<dlg_window_controller*>& dlg_window_controller::dialog_list() {
    initialize();
    return cstate().list;
}

dlg_point& dlg_window_controller::dialog_point() {
    initialize();
    return cstate().point;
}

dlg_window_controller* dlg_window_controller::of_window(const tvkit::window* w) {
    if (!w) return nullptr;
    for (dlg_window_controller* c : cstate().live)
        if (c->window_.get() == w) return c;
    return nullptr;
}

void dlg_window_controller::initialize() {
    controller_state& s = cstate();
    if (s.initialized) return;
    s.initialized = true;
    setupDefaults();
    s.point.x = prefgetnint("Programmable Dialog", "x", static_cast<int>(s.point.x));
    s.point.y = prefgetnint("Programmable Dialog", "y", static_cast<int>(s.point.y));
}

void dlg_window_controller::setupDefaults() { cstate().point = {265, 505}; }

void dlg_window_controller::resetUsingDefaults(bool flag) {
    if (flag) setupDefaults();
}

dlg_window_controller::dlg_window_controller(std::unique_ptr<tvkit::window> w) : window_(std::move(w)) {
    initialize();
    cstate().live.push_back(this);
    const tvkit::rect c = window_->content_rect();
    content_ = std::make_unique<dlg_container_view>(tvkit::rect{0, 0, c.w, c.h});
    content_->attach_tree(*window_);
    window_->should_close = [this] { return windowShouldClose(); };
    window_->on_key_down = [this](const tvkit::key_event& k) { return keyDown(k); };
    window_->on_move = [this] { windowDidMove(); };
    window_->on_become_key = [this] { windowDidBecomeKey(); };
}

dlg_window_controller::~dlg_window_controller() {
    std::erase(cstate().list, this);
    std::erase(cstate().live, this);
    window_->should_close = nullptr;
    window_->on_key_down = nullptr;
    window_->on_move = nullptr;
    window_->on_become_key = nullptr;
    // The views' widgets go before the window that holds them.
    content_.reset();
}

void dlg_window_controller::set_content(std::unique_ptr<dlg_view> v) {
    content_ = std::move(v);
    content_->attach_tree(*window_);
    content_->replace_tree();
}

std::vector<dlg_view*> dlg_window_controller::views_in_order() {
    std::vector<dlg_view*> out;
    // Depth first, in the order added.
    std::function<void(dlg_view*)> walk = [&](dlg_view* v) {
        for (const auto& s : v->subviews()) {
            out.push_back(s.get());
            walk(s.get());
        }
    };
    walk(content_.get());
    return out;
}

dlg_view* dlg_window_controller::find_view(const std::string& path) {
    const std::string p = path.substr(0, path.find('/'));
    for (dlg_view* v : views_in_order())
        if (!v->path.empty() && v->path == p) return v;
    return nullptr;
}

void dlg_window_controller::setEnabled(bool flag) { content_->set_enabled(flag); }

bool dlg_window_controller::windowShouldClose() {
    tv_close_window(this);
    return false;
}

void dlg_window_controller::windowDidBecomeKey() {
    // A closed window (its reference gone) does not come back to the list.
    if (cocoa_get_reference(this) == nullkey) return;
    auto& l = dialog_list();
    std::erase(l, this);
    l.insert(l.begin(), this);
}

void dlg_window_controller::windowDidMove() {
    const clskey r = cocoa_get_reference(this);
    if (r == nullkey) return;
    // The window's top-left corner from the top of the screen.
    const tvkit::rect p = tvkit::window_top_left(*window_);
    const int left = static_cast<int>(p.x);
    const int top = static_cast<int>(p.y);
    // The window system's answer to the program's own placing (it may
    // shift the corner by the frame's border) is not a move by the user.
    if (std::abs(left - placed.x) <= 8 && std::abs(top - placed.y) <= 8) return;
    placed = {-1e9, -1e9};
    tv_dlg_saveposition(r, left, top);
    if (get_num(r, "_dlg_isChild") != 1) dialog_point() = {static_cast<double>(left), static_cast<double>(top)};
}

void dlg_window_controller::pushButtonAction(dlg_view& sender) { rsrc_onwm_command(sender); }

namespace {
std::unique_ptr<dlg_button_view> standard_button(dlg_window_controller& w, std::unique_ptr<dlg_button_view> b,
                                                 clskey bck) {
    if (set_pointer_member(bck, "cwnd", b.get()) != 0) return nullptr;
    cocoa_set_reference(b.get(), bck);
    b->on_action = [&w](dlg_control_view& v) { w.pushButtonAction(v); };
    return b;
}
}  // namespace

std::unique_ptr<dlg_button_view> dlg_window_controller::allocPushButton(const std::string& title, tvkit::rect frame,
                                                                        clskey bck) {
    return standard_button(*this, std::make_unique<dlg_button_view>(frame, title, false, ""), bck);
}

std::unique_ptr<dlg_button_view> dlg_window_controller::allocIconButton(const std::string& image, tvkit::rect frame,
                                                                        clskey bck, const std::string& tooltip) {
    auto b = std::make_unique<dlg_button_view>(frame, "", true, tooltip);
    // The image is looked up along the ado path; without one the button
    // shows its tool tip only.
    b->set_image(gui::getImageFromName(image));
    return standard_button(*this, std::move(b), bck);
}

bool dlg_window_controller::keyDown(const tvkit::key_event& k) {
    const clskey r = cocoa_get_reference(this);
    auto press = [&](const char* member) {
        const std::string name = get_text(r, member);
        if (name.empty()) return false;
        dlg_view* v = view_member(dlg_member(r, name));
        if (!v) return true;
        v->press("", "");
        return true;
    };
    if (k.code == 13 && k.shift) return press("_dlg_btnsubmit");
    // Return and Escape are the OK and Cancel buttons' key equivalents.
    if ((k.code == 13 || k.code == 3) && !k.shift && !k.command && !k.option) return press("_dlg_btnok");
    if (k.code == 27) return press("_dlg_btncancel");
    // Every other key that reaches the window is ignored.
    return true;
}

}  // namespace talvo::gui::dialogs
