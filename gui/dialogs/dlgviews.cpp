// The view tree of dialog windows over tvkit (plain, container, tab, parent
// and button views), the link between views and objects, the view
// operations of the control classes, and the table of control kinds.
#include "gui/dialogs/dlgviews.h"

#include "gui/dialogs/dlgctl.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <typeinfo>

#include "engine/lang/class/cls_access.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_views.h"

namespace talvo::gui::dialogs {

// --- dlg_view ------------------------------------------------------------------

dlg_view::dlg_view(tvkit::rect frame) : frame_(frame) {}
dlg_view::~dlg_view() = default;

// Takes ownership of v and returns a reference that stays good while this view holds it, since the
// object itself does not move. super_ is set before attaching because attached() and placed() work
// out window coordinates and visibility through it.
dlg_view& dlg_view::add_subview(std::unique_ptr<dlg_view> v) {
    dlg_view& ref = *v;
    v->super_ = this;
    subs_.push_back(std::move(v));
    // Without a window yet the subtree just waits: attach_tree reaches it when this view is
    // attached itself.
    if (window_) ref.attach_tree(*window_);
    ref.replace_tree();
    return ref;
}

// Hands ownership back to the caller, who destroys the view by dropping the result. Null for a
// view without a superview.
std::unique_ptr<dlg_view> dlg_view::remove_from_superview() {
    if (!super_) return nullptr;
    auto& s = super_->subs_;
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it->get() == this) {
            // Moved out before the erase, since erasing a filled slot would delete this object
            // while its own method is running.
            std::unique_ptr<dlg_view> me = std::move(*it);
            s.erase(it);
            super_ = nullptr;
            return me;
        }
    return nullptr;
}

void dlg_view::attach_tree(tvkit::window& w) {
    // attached() builds native objects, so it runs once per window. The recursion goes on even
    // when this view is not fresh, and so reaches children that were added later.
    const bool fresh = window_ != &w;
    window_ = &w;
    if (fresh) attached(w);
    for (auto& s : subs_) s->attach_tree(w);
}

// Frames are relative to the superview while native controls are placed in window coordinates, so
// a change to one view means placing its whole subtree again.
void dlg_view::replace_tree() {
    placed();
    for (auto& s : subs_) s->replace_tree();
}

void dlg_view::set_frame(tvkit::rect r) {
    frame_ = r;
    replace_tree();
}

// Origin summed up through all superviews, the size untouched: a view at (10, 5) in a page at (20,
// 30) whose parent is at (0, 0) gives (30, 35).
tvkit::rect dlg_view::window_frame() const {
    tvkit::rect r = frame_;
    for (const dlg_view* p = super_; p; p = p->super_) {
        r.x += p->frame_.x;
        r.y += p->frame_.y;
    }
    return r;
}

// Changes this view's flag alone. Descendants keep theirs and are placed again because shown()
// also asks their superviews, so a control hidden on its own account stays hidden when its page
// comes back.
void dlg_view::set_hidden(bool h) {
    if (h == hidden_) return;
    hidden_ = h;
    replace_tree();
}

bool dlg_view::shown() const {
    for (const dlg_view* p = this; p; p = p->super_)
        if (p->hidden_) return false;
    return true;
}

bool dlg_view::dump_enabled() const { return is_enabled(); }

// --- dlg_control_view ----------------------------------------------------------

dlg_control_view::dlg_control_view(tvkit::rect frame, tvkit::control_kind kind, std::string title)
    : dlg_view(frame), kind_(kind), title_(std::move(title)) {}

dlg_control_view::~dlg_control_view() = default;

// The view keeps title, tip, state and enabling itself, so setters work before there is a window;
// here the native control is made from those values. Attaching to another window replaces the
// control.
void dlg_control_view::attached(tvkit::window& w) {
    ctl_ = std::make_unique<tvkit::control>(w, kind_, drawn_frame(), title_);
    ctl_->identifier = path;
    if (!tip_.empty()) ctl_->set_tool_tip(tip_);
    if (state_) ctl_->set_state(true);
    ctl_->set_enabled(enabled_);
    // The lambda holds a bare this, which fits because the view owns the control. on_action is
    // looked up at the click, so it may be set or changed after attaching.
    ctl_->action = [this](tvkit::control&) {
        if (on_action) on_action(*this);
    };
    // Comes last so that a subclass finds the control fully set up.
    configure(*ctl_);
}

void dlg_control_view::placed() {
    if (!ctl_) return;
    // path is copied again at each placing, as it may have been set after the control was made.
    ctl_->identifier = path;
    tvkit::set_control_frame(*ctl_, drawn_frame());
    tvkit::set_control_hidden(*ctl_, !shown());
}

void dlg_control_view::set_enabled(bool on) {
    enabled_ = on;
    if (ctl_) ctl_->set_enabled(on);
}

bool dlg_control_view::set_title(const std::string& t) {
    title_ = t;
    if (ctl_) ctl_->set_text(t);
    return true;
}

// The number is kept as given, but the native control knows just on and off: any value other than
// 0 turns it on.
bool dlg_control_view::set_state(int s) {
    state_ = s;
    if (ctl_) ctl_->set_state(s != 0);
    return true;
}

bool dlg_control_view::set_tool_tip(const std::string& t) {
    tip_ = t;
    if (ctl_) ctl_->set_tool_tip(t);
    return true;
}

bool dlg_control_view::make_first_responder() {
    if (!ctl_) return false;
    tvkit::focus_control(*ctl_);
    return true;
}

bool dlg_control_view::has_focus() const { return ctl_ && tvkit::control_focused(*ctl_); }

// An ordinary control has no parts, so a part is refused. A disabled control is noted in the log
// and the click is still passed to it; true says that there was a control to click, not that its
// action ran.
bool dlg_control_view::press(const std::string& part, const std::string&) {
    if (!ctl_ || !part.empty()) return false;
    if (!ctl_->enabled()) tvkit::log_line("script.log", "press " + path + ": disabled");
    ctl_->perform_click();
    return true;
}

std::string dlg_control_view::dump_text() const { return ctl_ ? ctl_->text() : title_; }
bool dlg_control_view::dump_enabled() const { return ctl_ ? ctl_->enabled() : enabled_; }

// --- containers -------------------------------------------------------------------

namespace {

// setEnabled: NO over views, recording those that were enabled.
std::unique_ptr<std::vector<dlg_view*>> disable_recording(const std::vector<dlg_view*>& views) {
    auto rec = std::make_unique<std::vector<dlg_view*>>();
    for (dlg_view* v : views)
        if (v->responds_to_enabled() && v->is_enabled()) {
            rec->push_back(v);
            v->set_enabled(false);
        }
    return rec;
}

std::vector<dlg_view*> direct(const std::vector<std::unique_ptr<dlg_view>>& subs) {
    std::vector<dlg_view*> out;
    for (const auto& s : subs) out.push_back(s.get());
    return out;
}

}  // namespace

void dlg_container_view::set_enabled(bool on) {
    // Needed for more than speed: a second disabling would find the views already off and replace
    // the record with an empty one, so that nothing came back on enabling.
    if (on == enabled_) return;
    enabled_ = on;
    if (!on) {
        recorded_ = disable_recording(direct(subviews()));
    } else if (recorded_) {
        for (dlg_view* v : *recorded_) v->set_enabled(true);
        recorded_.reset();
    }
}

bool dlg_container_view::dump_enabled() const { return enabled_; }

dlg_tab_view::dlg_tab_view(tvkit::rect frame) : dlg_view(frame) {}
dlg_tab_view::~dlg_tab_view() = default;

// Items may be added before there is a window; their tabs are made here from items_. did_select is
// set before the select call, so that the callback can show the right page.
void dlg_tab_view::attached(tvkit::window& w) {
    tvkit::rect f = window_frame();
    // The bar takes a strip of 24 at the top of the view's frame; placed() must use the same
    // height.
    f.h = 24;
    bar_ = std::make_unique<tvkit::tab_view>(w, f);
    for (const item& i : items_) bar_->add_tab(i.label);
    bar_->did_select = [this](int index) {
        selected_ = index;
        show_selected();
    };
    if (!items_.empty()) bar_->select(selected_);
}

void dlg_tab_view::placed() {
    if (!bar_) return;
    tvkit::rect f = window_frame();
    f.h = 24;
    tvkit::set_tab_frame(*bar_, f);
    tvkit::set_tab_hidden(*bar_, !shown());
}

// The page becomes an ordinary subview, and items_ points to it without owning it. show_selected
// then hides it unless its index is the selected one.
void dlg_tab_view::add_item(int identifier, const std::string& label, std::unique_ptr<dlg_view> v) {
    dlg_view& ref = add_subview(std::move(v));
    items_.push_back({identifier, label, &ref});
    if (bar_) bar_->add_tab(label);
    show_selected();
}

void dlg_tab_view::set_label(int index, const std::string& label) {
    if (index < 0 || index >= count()) return;
    items_[static_cast<std::size_t>(index)].label = label;
    if (bar_) tvkit::set_tab_label(*bar_, index, label);
}

std::string dlg_tab_view::label(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)].label : std::string();
}

bool dlg_tab_view::select(int index) {
    if (index < 0 || index >= count()) return false;
    // With a bar, selected_ is not set here but in the did_select callback, which also switches
    // the pages. Without one, both are done directly below.
    if (bar_) return bar_->select(index);
    selected_ = index;
    show_selected();
    return true;
}

dlg_view* dlg_tab_view::item_view(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)].view : nullptr;
}

// Exactly the page at selected_ is left unhidden: with three items and selected_ 1, pages 0 and 2
// are hidden. set_hidden ignores pages that don't change, so this can be called freely.
void dlg_tab_view::show_selected() {
    for (int i = 0; i < count(); ++i) items_[static_cast<std::size_t>(i)].view->set_hidden(i != selected_);
}

// Same recording as in dlg_container_view, over the item views, with the bar switched as well.
void dlg_tab_view::set_enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (bar_) tvkit::set_tab_enabled(*bar_, on);
    if (!on) {
        std::vector<dlg_view*> views;
        for (const item& i : items_) views.push_back(i.view);
        recorded_ = disable_recording(views);
    } else if (recorded_) {
        for (dlg_view* v : *recorded_) v->set_enabled(true);
        recorded_.reset();
    }
}

bool dlg_tab_view::press(const std::string& part, const std::string&) {
    // "PATH/N": a click on the tab N (from 0).
    if (part.empty()) return true;
    char* end = nullptr;
    const long n = std::strtol(part.c_str(), &end, 10);
    // The whole part must be a number: "2" picks the third tab, "2x" stops at the x and is
    // refused.
    if (*end != '\0') return false;
    select(static_cast<int>(n));
    return true;
}

std::string dlg_tab_view::dump_text() const {
    std::string t;
    for (const item& i : items_) t += (t.empty() ? "" : "|") + i.label;
    return t;
}

// Keeps no record, unlike the containers: enabling turns on every subview that responds, including
// one that was disabled on its own before.
void dlg_parent_view::set_enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    for (const auto& s : subviews())
        if (s->responds_to_enabled()) s->set_enabled(on);
}

bool dlg_parent_view::set_tool_tip(const std::string& t) {
    for (const auto& s : subviews()) s->set_tool_tip(t);
    return true;
}

// The tooltip is kept twice: set_tool_tip stores it for the native control, tooltip_ serves as the
// dumped text of an icon button.
dlg_button_view::dlg_button_view(tvkit::rect frame, std::string title, bool icon, std::string tooltip)
    : dlg_control_view(frame, tvkit::control_kind::button, std::move(title)), icon_(icon), tooltip_(std::move(tooltip)) {
    if (!tooltip_.empty()) set_tool_tip(tooltip_);
}

std::string dlg_button_view::dump_text() const { return icon_ ? tooltip_ : dlg_control_view::dump_text(); }
std::string dlg_button_view::dump_state() const {
    if (!icon_) return {};
    const tvkit::control* c = control();
    return c && c->has_icon() ? "image" : "-";
}
// A text button is drawn 2 narrower on both sides: x 10 and width 80 become x 12 and width 76.
// Widths up to 4 are left alone so that the result stays above 0. frame() itself does not change.
tvkit::rect dlg_button_view::drawn_frame() const {
    tvkit::rect f = window_frame();
    if (!icon_ && f.w > 4) {
        f.x += 2;
        f.w -= 4;
    }
    return f;
}
void dlg_button_view::configure(tvkit::control& c) {
    if (!image_.empty()) c.set_icon(image_);
}

// --- the object <-> view link -------------------------------------------------------

void cocoa_set_reference(dlg_view* v, clskey key) {
    if (v) v->properties().reference = key;
}
void cocoa_set_reference(dlg_window_controller* w, clskey key) {
    if (w) w->properties().reference = key;
}
clskey cocoa_get_reference(const dlg_view* v) { return v ? v->properties().reference : nullkey; }
clskey cocoa_get_reference(const dlg_window_controller* w) {
    // The cast is there just to reach properties(); nothing is changed through it.
    return w ? const_cast<dlg_window_controller*>(w)->properties().reference : nullkey;
}

namespace {
// Views are stored in objects as blobs holding the bytes of a pointer. Type and length are checked
// before the copy, so a missing or different member gives null. The blob does not own the view or
// follow its lifetime.
void* pointer_member(clskey obj, const char* member) {
    if (obj == nullkey) return nullptr;
    const clskey b = cls_keyofnm_inclass(drilled(obj), member);
    if (b == nullkey || cls_type(b) != cls_blob || cls_len(b) != sizeof(void*)) return nullptr;
    void* p = nullptr;
    std::memcpy(&p, cls_get_blob(b), sizeof p);
    return p;
}
}  // namespace

// The way back from void* is right only if the stored pointer was a dlg_view*. Convert a pointer
// to a derived class before passing it to set_pointer_member.
dlg_view* view_member(clskey obj, const char* member) { return static_cast<dlg_view*>(pointer_member(obj, member)); }
dlg_window_controller* controller_member(clskey obj) {
    return static_cast<dlg_window_controller*>(pointer_member(obj, "_dlg_hwnd"));
}
// Stores the bytes of the pointer p, hence &p, not what it points to.
int set_pointer_member(clskey obj, const char* member, const void* p) {
    return declare_or_set_blob(obj, member, &p, sizeof p);
}

// Starts from the view alone and lets ci_resolve_wrk find the rest. The record can come back
// incomplete, so check a key before using it.
ctrlinfodf ci_from_view(dlg_view* v, bool quiet) {
    ctrlinfodf ci;
    ci.hc = v;
    ci_resolve_wrk(ci, quiet);
    return ci;
}

// --- view operations -----------------------------------------------------------------

dlg_window_controller* tv_get_parent_window(const dlg_view* v) {
    if (!v || !v->owner_window()) return nullptr;
    return dlg_window_controller::of_window(v->owner_window());
}

dlg_view* tv_get_parent_dialog(dlg_view* v) {
    if (!v) return nullptr;
    for (dlg_view* p = v->superview(); p; p = p->superview())
        if (typeid(*p) == typeid(dlg_container_view)) return p;
    // No page: the window's content view.
    dlg_window_controller* w = tv_get_parent_window(v);
    return w ? &w->content() : nullptr;
}

void tv_ctl_set_visible(dlg_view* v, bool visible) {
    if (v) v->set_hidden(!visible);
}

void tv_ctl_set_enable(dlg_view* v, bool enable) {
    if (v) v->set_enabled(enable);
}

void tv_ctl_set_label(dlg_view* v, const std::string& text) {
    if (!v) return;
    // The setters are tried in turn until one accepts the text; set_string is the last resort.
    if (!v->set_title(text) && !v->set_string_value(text)) v->set_string(text);
}

void tv_ctl_set_edittext(dlg_view* v, const std::string& text) {
    if (!v) return;
    const clskey c = cocoa_get_reference(v);
    // The text is refused as a whole, not filtered: "12a" leaves the old value in place.
    if (get_num(c, "numonly") == 1 && !numonly_accepts(text)) return;
    std::string shown = text;
    const double max = get_num(c, "max");
    // max counts characters.
    if (max < misval && max >= 0) shown = utf8_head(shown, static_cast<std::size_t>(max));
    if (!v->set_string_value(shown)) v->set_string(shown);
}

// size counts bytes with room for a closing zero, as for a char buffer: size 10 returns at most 9
// bytes, size 0 none. out is emptied first, so it is empty when the view has no value.
void tv_ctl_get_edittext(dlg_view* v, std::string* out, std::size_t size) {
    out->clear();
    if (!v || !v->string_value(out)) return;
    if (size == 0) out->clear();
    else if (out->size() > size - 1) out->resize(size - 1);
}

void tv_check_dlg_button(const ctrlinfodf& ci, int state) {
    if (ci.hc) ci.hc->set_state(state);
}

void tv_ctl_set_kbfocus(dlg_view* v) {
    if (v) v->make_first_responder();
}

void tv_attach_tooltip(dlg_view* v, const std::string& text) {
    if (v && !text.empty()) v->set_tool_tip(text);
}

// Hides the view, moves it and shows it again. Whether it reappears is decided by the object's
// hidden member, not by the view's earlier state; without a numeric member it is shown.
// Coordinates must fit 16 bits.
void tv_ctl_setposition_real(dlg_view* v, int x, int y) {
    if (!v) return;
    ctrlinfodf ci = ci_from_view(v, false);
    const clskey h = ci.cck != nullkey ? cls_keyofnm_inclass(drilled(ci.cck), "hidden") : nullkey;
    bool show = true;
    if (h == nullkey || cls_type(h) != cls_double) dlg_debug("tv_ctl_setposition hidden key not found", 0);
    else show = cls_get_num(h) == 0;
    v->set_hidden(true);
    tvkit::rect f = v->frame();
    f.x = static_cast<std::int16_t>(x);
    f.y = static_cast<std::int16_t>(y);
    v->set_frame(f);
    if (show) v->set_hidden(false);
}

// The size arguments are ignored; the view keeps the size it has.
void tv_ctl_setposition(dlg_view* v, int x, int y, int, int) { tv_ctl_setposition_real(v, x, y); }


void tv_mac_insert_text(dlg_view* v, const std::string& text, std::size_t, int mode) {
    if (!v) return;
    const clskey c = cocoa_get_reference(v);
    if (get_num(c, "numonly") == 1 && !numonly_accepts(text)) return;
    std::string t = text;
    const std::size_t len = v->text_length();
    const double max = get_num(c, "max");
    if (max < misval && max >= 0) {
        const auto m = static_cast<std::size_t>(max);
        if (len > m) return;
        // Only what still fits is inserted: with max 10, 8 characters in the field and 5 to
        // insert, the text is cut to 2. Selected text counts as part of the 8.
        if (len + utf8_chars(t) > m) t = utf8_head(t, m - len);
    }
    // Modes 2 and 3 move the insertion point to the start or the end; 0 and 1 insert at the
    // present selection, 0 with the smart flag on.
    if (mode == 2) v->set_selection(0, 0);
    else if (mode == 3) v->set_selection(len, 0);
    v->insert_text(t, mode == 0);
}

vwtarget_entries& vw_target_entries() {
    static vwtarget_entries e;
    return e;
}

bool tv_ctl_set_vw_target(dlg_view* v) {
    if (!v || !v->is_text_field()) return false;
    ctrlinfodf ci = ci_from_view(v, false);
    const vwtarget_entries& e = vw_target_entries();
    // Just these two kinds have an entry to call; an entry that is not filled gives false, like
    // any other kind.
    if (ci.kind == 10) return e.vl_onwm_setfocus ? e.vl_onwm_setfocus(v) : false;
    if (ci.kind == 13) return e.exp_onwm_setfocus ? e.exp_onwm_setfocus(v) : false;
    return false;
}

bool tv_ctl_get_focus(dlg_window_controller* w) {
    if (!w) return false;
    // Stops at the first view with focus and returns its answer, even when that is false.
    for (dlg_view* v : w->views_in_order())
        if (v->has_focus()) return tv_ctl_set_vw_target(v);
    return false;
}

void tv_setBusyCursor(bool on) { tvkit::set_busy_cursor(on); }

// The result is 0 in all cases, also when cwnd names no view.
int tv_edit_setfocus() {
    const clskey b = cls_keyofnm_lscope("cwnd", dlg_active());
    dlg_view* v = nullptr;
    if (b != nullkey && cls_type(b) == cls_blob && cls_len(b) == sizeof(void*)) std::memcpy(&v, cls_get_blob(b), sizeof v);
    if (!v) return 0;
    // Focus has to move first, because tv_ctl_get_focus searches the window for the view that has
    // it.
    v->make_first_responder();
    tv_ctl_get_focus(tv_get_parent_window(v));
    return 0;
}

// --- control kinds ------------------------------------------------------------------------

namespace {
// A static inside a function is built at first use, so kinds can be registered during static
// initialization of other files. Slots start as null, and slot 0 stays unused because 0 means an
// unknown kind.
std::array<create_control_fn, 32>& kinds() {
    static std::array<create_control_fn, 32> k{};
    return k;
}
std::map<std::string, member_table_fn>& tables() {
    static std::map<std::string, member_table_fn> t;
    return t;
}
}  // namespace

// Kinds 1 to 31 are accepted and others ignored. Registering a kind again replaces its creator.
void register_control_kind(int kind, create_control_fn f) {
    if (kind > 0 && kind < static_cast<int>(kinds().size())) kinds()[static_cast<std::size_t>(kind)] = f;
}

create_control_fn control_kind_creator(int kind) {
    return kind > 0 && kind < static_cast<int>(kinds().size()) ? kinds()[static_cast<std::size_t>(kind)] : nullptr;
}

int create_control(dlg_view& page, clskey, clskey control, int number) {
    const int kind = getctrltypefromkey(drilled(control));
    if (outdiag.talvo_debug) {
        char b[96];
        std::snprintf(b, sizeof b, "Creating class %llx of type %d", static_cast<unsigned long long>(control), kind);
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21(b);
        newline();
    }
    const create_control_fn f = control_kind_creator(kind);
    // 0 when the kind has no creator, so a caller can't tell this from a creator that returned 0.
    return f ? f(page, control, number) : 0;
}

void register_member_table(const std::string& cname, member_table_fn f) { tables()[cname] = f; }

member_table_fn member_table(const std::string& cname) {
    // find rather than [], which would add an empty entry for each unknown class name asked for.
    const auto it = tables().find(cname);
    return it == tables().end() ? nullptr : it->second;
}

}  // namespace talvo::gui::dialogs
