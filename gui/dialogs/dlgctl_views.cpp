// The views of the simple and text controls over the layer's widgets:
// button, check box (also heading a group box), radio (groups kept here),
// label, read-only text box, group box and frame, edit and password fields
// (remembered selection, insertion, Return), spinner (field and stepper),
// edit button and browser (file panels). Each view is a node of the
// dialog's view tree whose widgets live in the window, placed at the
// node's window frame; it reports to its control class.
#include "gui/dialogs/dlgctl_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/lang/class/cls_access.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgwin.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_widgets.h"

namespace talvo::gui::dialogs {

using tvkit::widget;
using tvkit::widget_kind;

editbutton_entries& editbutton_hooks() {
    static editbutton_entries e;
    return e;
}

namespace {

constexpr std::size_t kNoSelection = static_cast<std::size_t>(-1);

tvkit::rect R(double x, double y, double w, double h) { return {x, y, w, h}; }

// A view made of widgets ("parts") at frames within the view; part 0 is the
// one that takes the title. Widgets are made when the view reaches its
// window and follow its window frame and shown state.
class base_view : public ctlview {
public:
    explicit base_view(tvkit::rect f) : ctlview(f) {}
    bool responds_to_enabled() const override { return true; }
    bool is_enabled() const override { return enabled_; }
    void set_enabled(bool on) override {
        enabled_ = on;
        for (part& p : parts_)
            if (p.w && p.enables) p.w->set_enabled(on);
    }
    bool set_title(const std::string& t) override {
        if (widget* w = main()) w->set_text(t);
        return true;
    }
    bool set_tool_tip(const std::string& t) override {
        for (part& p : parts_)
            if (p.w) p.w->set_tool_tip(t);
        return true;
    }
    bool dump_enabled() const override { return enabled_ && dlg_view::dump_enabled(); }
    std::string dump_text() const override { return main() ? main()->text() : std::string(); }
    ctrlinfodf record() { return ci_from_view(this, true); }

protected:
    struct part {
        widget_kind kind;
        tvkit::rect local;
        bool enables;
        std::unique_ptr<widget> w;
    };
    int add_part(widget_kind k, tvkit::rect local, bool enables = true) {
        parts_.push_back({k, local, enables, nullptr});
        return static_cast<int>(parts_.size()) - 1;
    }
    widget* at(int i) const { return parts_[static_cast<std::size_t>(i)].w.get(); }
    widget* main() const { return parts_.empty() ? nullptr : at(0); }
    void attached(tvkit::window& win) override {
        const tvkit::rect f = window_frame();
        for (part& p : parts_) {
            p.w = std::make_unique<widget>(win, p.kind, R(f.x + p.local.x, f.y + p.local.y, p.local.w, p.local.h));
            p.w->set_enabled(enabled_ || !p.enables);
        }
        made();
    }
    void placed() override {
        const tvkit::rect f = window_frame();
        const bool on = shown();
        for (part& p : parts_)
            if (p.w) {
                p.w->set_frame(R(f.x + p.local.x, f.y + p.local.y, p.local.w, p.local.h));
                p.w->set_visible(on);
            }
    }
    // The widgets exist: hook them.
    virtual void made() {}
    std::vector<part> parts_;
    bool enabled_ = true;
};

class button_view : public base_view {
public:
    explicit button_view(tvkit::rect f) : base_view(f) { add_part(widget_kind::push_button, R(0, 0, f.w, f.h)); }
    void made() override {
        main()->set_small_font();
        main()->on_click = [this] { btn_msg_push(record()); };
    }
    void perform_click() override { main()->click(); }
    bool press(const std::string& part, const std::string& how) override {
        if (!part.empty() || !main()) return false;
        main()->click(how == "shift");
        return true;
    }
    bool make_first_responder() override {
        if (main()) main()->focus();
        return main() != nullptr;
    }
};

// A check box, or one heading a group box (the box below, the check box
// over its top edge, indented by 9).
class check_view : public base_view {
public:
    check_view(tvkit::rect f, bool boxed) : base_view(f) {
        if (boxed) {
            box_ = add_part(widget_kind::group_box, R(0, 8, f.w, std::max(0.0, f.h - 8)), false);
            check_ = add_part(widget_kind::check_box, R(9, 0, std::max(0.0, f.w - 9), 15));
        } else {
            check_ = add_part(widget_kind::check_box, R(0, 0, f.w, f.h));
        }
    }
    void made() override {
        widget* c = at(check_);
        c->set_small_font();
        c->on_click = [this, c] {
            const ctrlinfodf ci = record();
            if (c->state()) chk_msg_clickon(ci);
            else chk_msg_clickoff(ci);
        };
    }
    bool set_title(const std::string& t) override {
        at(check_)->set_text(t);
        return true;
    }
    bool set_state(int s) override {
        at(check_)->set_state(s != 0);
        return true;
    }
    bool check() const override { return at(check_)->state(); }
    void perform_click() override { at(check_)->click(); }
    bool press(const std::string& part, const std::string&) override {
        if (!(part.empty() || (part == "check" && box_ >= 0))) return false;
        at(check_)->click();
        return true;
    }
    std::string dump_text() const override { return at(check_)->text(); }
    std::string dump_state() const override { return check() ? "on" : "off"; }
private:
    int box_ = -1, check_ = 0;
};

// The radios of one group share the one selected.
struct radio_group {
    ctlview* selected = nullptr;
};

class radio_view : public base_view {
public:
    radio_view(tvkit::rect f, std::shared_ptr<radio_group> g) : base_view(f), group(std::move(g)) {
        add_part(widget_kind::radio, R(0, 0, f.w, f.h));
    }
    ~radio_view() override {
        if (group->selected == this) group->selected = nullptr;
    }
    void made() override {
        main()->set_small_font();
        main()->on_click = [this] { clicked(); };
    }
    void select() {
        if (auto* old = static_cast<radio_view*>(group->selected); old && old != this) old->main()->set_state(false);
        group->selected = this;
        main()->set_state(true);
    }
    // clickoff for the one selected before, then clickon for this one; a
    // click on the selected radio does nothing.
    void clicked() {
        if (group->selected == this) {
            main()->set_state(true);
            return;
        }
        main()->set_state(false);
        if (ctlview* old = group->selected) rad_msg_clickoff(ci_from_view(old, true));
        select();
        rad_msg_clickon(record());
    }
    bool set_state(int s) override {
        main()->set_state(s != 0);
        return true;
    }
    bool check() const override { return main()->state(); }
    void perform_click() override { main()->click(); }
    bool press(const std::string& part, const std::string&) override {
        if (!part.empty()) return false;
        main()->click();
        return true;
    }
    std::string dump_state() const override { return check() ? "on" : "off"; }
    std::shared_ptr<radio_group> group;
};

// Labels, text boxes and boxes; text boxes and boxes are never disabled.
class static_view : public base_view {
public:
    static_view(tvkit::rect f, widget_kind k, int align = 0) : base_view(f), kind_(k), align_(align) {
        add_part(k, R(0, 0, f.w, f.h));
    }
    void made() override {
        if (kind_ != widget_kind::group_box) main()->set_small_font();
        main()->set_alignment(align_);
    }
    bool responds_to_enabled() const override { return kind_ == widget_kind::label; }
    bool is_enabled() const override { return kind_ == widget_kind::label ? base_view::is_enabled() : false; }
    void set_enabled(bool on) override {
        if (kind_ == widget_kind::label) base_view::set_enabled(on);
    }
    bool dump_enabled() const override { return kind_ == widget_kind::label ? base_view::dump_enabled() : true; }
    widget_kind kind_;
    int align_;
};

// The Return of a field: OK, or Submit with Shift, when the dialog has it
// and the button has a view.
bool press_default(dlg_view* from, bool submit) {
    const ctrlinfodf ci = ci_from_view(from, true);
    if (ci.rck == nullkey) return false;
    const std::string member = get_text(ci.rck, submit ? "_dlg_btnsubmit" : "_dlg_btnok");
    const clskey b = member.empty() ? nullkey : dlg_member(ci.rck, member);
    dlg_view* v = b != nullkey ? view_member(drilled(b)) : nullptr;
    if (!v) return false;
    v->press("", "");
    return true;
}

// A field with the edit protocol: the selection it last had while being
// edited (the whole text before any), insertion, Return.
class field_part {
public:
    void attach(widget* f) {
        f_ = f;
        f_->on_selection_changed = [this] { f_->selection(&sel_, &len_); };
    }
    void selection(std::size_t* s, std::size_t* l) {
        if (sel_ == kNoSelection) {
            sel_ = 0;
            len_ = f_ ? utf8_chars(f_->text()) : 0;
        }
        *s = sel_;
        *l = len_;
    }
    void set_selection(std::size_t s, std::size_t l) {
        sel_ = s;
        len_ = l;
        if (!f_) return;
        f_->set_selection(s, l);
        f_->selection(&sel_, &len_);
    }
    // The field takes its window's focus for the insertion (its remembered
    // selection kept) and gives it back afterwards; a field that cannot take
    // it gets the text after one blank.
    void insert(const std::string& t, bool smart) {
        if (!f_) return;
        const std::size_t kept = sel_, kept_len = len_;
        const bool lent = !f_->has_focus();
        if (!f_->borrow_focus()) {
            f_->set_text(f_->text() + " " + t);
            return;
        }
        sel_ = kept;
        len_ = kept_len;
        std::size_t s = 0, l = 0;
        selection(&s, &l);
        f_->set_selection(s, l);
        f_->insert(t, smart);
        f_->selection(&sel_, &len_);
        if (lent) f_->return_focus();
    }
private:
    widget* f_ = nullptr;
    std::size_t sel_ = kNoSelection, len_ = 0;
};

// The text-field answers shared by edit fields and the fields of compound
// views: text, selection, insertion, focus.
class field_view : public base_view {
public:
    explicit field_view(tvkit::rect f) : base_view(f) {}
    bool set_string_value(const std::string& t) override {
        if (widget* w = at(field_)) w->set_text(t);
        return true;
    }
    bool string_value(std::string* out) const override {
        *out = at(field_) ? at(field_)->text() : std::string();
        return true;
    }
    bool insert_text(const std::string& t, bool smart) override {
        part_.insert(t, smart);
        return true;
    }
    bool set_selection(std::size_t s, std::size_t l) override {
        part_.set_selection(s, l);
        return true;
    }
    std::size_t text_length() const override { return at(field_) ? utf8_chars(at(field_)->text()) : 0; }
    bool is_text_field() const override { return true; }
    bool make_first_responder() override {
        if (at(field_)) at(field_)->focus();
        return at(field_) != nullptr;
    }
    bool has_focus() const override { return at(field_) && at(field_)->has_focus(); }
    bool focus(const std::string& part) override { return (part.empty() || part == "field") && make_first_responder(); }
    std::string dump_text() const override { return at(field_) ? at(field_)->text() : std::string(); }
protected:
    void hook_field(bool plain_return = true) {
        widget* f = at(field_);
        f->set_small_font();
        part_.attach(f);
        if (plain_return) f->on_return = [this](bool shift) { return press_default(this, shift); };
    }
    int field_ = 0;
    field_part part_;
};

class edit_view : public field_view {
public:
    edit_view(tvkit::rect f, bool secure) : field_view(f), secure_(secure) {
        field_ = add_part(secure ? widget_kind::secure_field : widget_kind::text_field, R(0, 0, f.w, f.h));
    }
    void made() override {
        hook_field(!secure_);
        widget* f = at(field_);
        if (secure_) {
            f->on_text_edited = [this] { edit_msg_onchange(record()); };
            // Shift+Return presses Submit; plain Return does not press OK.
            f->on_return = [this](bool shift) {
                if (shift) press_default(this, true);
                return true;
            };
        } else {
            f->on_text_edited = [this] { edit_msg_en_change(this); };
        }
    }
    // A password is never shown.
    std::string dump_text() const override { return secure_ ? std::string() : field_view::dump_text(); }
    bool secure_;
};

std::string whole(double z) {
    char b[64];
    std::snprintf(b, sizeof b, "%.0f", z);
    return b;
}

// A number field with a stepper (up and down) at its right.
class spinner_view : public field_view {
public:
    explicit spinner_view(tvkit::rect f) : field_view(grown(f)) {
        const tvkit::rect g = grown(f);
        field_ = add_part(widget_kind::text_field, R(0, (g.h - 19) / 2, g.w - 18, 19));
        up_ = add_part(widget_kind::stepper_up, R(g.w - 15, (g.h - 22) / 2, 15, 11));
        down_ = add_part(widget_kind::stepper_down, R(g.w - 15, (g.h - 22) / 2 + 11, 15, 11));
    }
    static tvkit::rect grown(tvkit::rect f) { return R(f.x, f.y, f.w, std::max(22.0, f.h)); }
    void made() override {
        hook_field();
        widget* f = at(field_);
        f->on_text_edited = [this] {
            typing_ = true;
            update_value();
            typing_ = false;
        };
        f->on_end_editing = [this] { end_editing(); };
        at(up_)->on_click = [this] { step(1); };
        at(down_)->on_click = [this] { step(-1); };
        f->set_number_format(lo_, hi_);
        if (value_ < misval) f->set_number(value_);
    }
    void step(double by) {
        value_ = std::clamp((value_ < misval ? value_ : lo_) + by, lo_, hi_);
        at(field_)->set_number(value_);
        update_value();
    }
    // The field's number as its formatter reads it: within the limits the
    // stepper takes it, otherwise (also no number at all) the field shows
    // the stepper's again.
    void end_editing() {
        widget* f = at(field_);
        double v = 0;
        if (f->number(&v) && lo_ <= v && v <= hi_) {
            value_ = v;
            f->set_number(v);
        } else if (value_ < misval) {
            f->set_number(value_);
        }
        update_value();
    }
    // The object's value is the stepper's number (the last accepted while
    // the user types); then the change message.
    void update_value() {
        const clskey val = dlg_member(control_object(), "value");
        if (val == nullkey) return;
        if (value_ < misval) cls_set_num(val, value_);
        spinner_msg_en_change(this);
    }
    double number() const override { return value_; }
    // While the user types, the field keeps the text typed so far: a number
    // on its way past a limit (the 9 of 90 above a minimum of 10) is not
    // replaced by the limit, which the next digit would then follow; the
    // end of the editing shows the accepted number.
    void set_number(double z) override {
        if (z >= misval) return;
        value_ = std::clamp(z, lo_, hi_);
        if (at(field_) && !typing_) at(field_)->set_number(value_);
    }
    void set_limits(double lo, double hi) override {
        lo_ = lo >= misval ? -1e300 : lo;
        hi_ = hi >= misval ? 1e300 : hi;
        if (value_ < misval) value_ = std::clamp(value_, lo_, hi_);
        if (at(field_)) at(field_)->set_number_format(lo_, hi_);
    }
    bool press(const std::string& part, const std::string&) override {
        if (part == "up" || part == "down") {
            at(part == "up" ? up_ : down_)->click();
            return true;
        }
        return part == "field" && make_first_responder();
    }
    std::string dump_state() const override { return value_ < misval ? whole(value_) : "."; }
private:
    int up_ = 0, down_ = 0;
    double value_ = misval, lo_ = -1e300, hi_ = 1e300;
    bool typing_ = false;
};

// A field with a button at its right (EXP), and the browser (BROWSE/FILE).
class editbutton_view : public field_view {
public:
    explicit editbutton_view(tvkit::rect f) : field_view(grown(f)) {
        const tvkit::rect g = grown(f);
        button_ = add_part(widget_kind::push_button, R(g.w - 80, (g.h - 19) / 2, 80, g.h));
        field_ = add_part(widget_kind::text_field, R(0, (g.h - 19) / 2, g.w - 84, 19));
    }
    static tvkit::rect grown(tvkit::rect f) { return R(f.x, f.y, f.w, std::max(19.0, f.h)); }
    void made() override {
        hook_field();
        at(field_)->on_text_edited = [this] { editbutton_msg_en_change(this); };
        at(button_)->set_small_font(2);
        at(button_)->on_click = [this] { clicked(); };
    }
    virtual void clicked() {
        const ctrlinfodf ci = record();
        const editbutton_entries& e = editbutton_hooks();
        if (ci.cck == nullkey || getctrltypefromkey(ci.cck) != 13 || !e.exp_dialog) return;
        if (e.exp_dialog(ci) && e.exp_msg_push) e.exp_msg_push(ci);
    }
    bool set_title(const std::string& t) override {
        at(button_)->set_text(t);
        return true;
    }
    bool press(const std::string& part, const std::string& how) override {
        if (part == "button") {
            at(button_)->click(how == "shift");
            return true;
        }
        return part == "field" && make_first_responder();
    }
    widget* button() { return at(button_); }
private:
    int button_ = 0;
};

class browse_view : public editbutton_view, public browser {
public:
    using editbutton_view::editbutton_view;
    void clicked() override {
        const ctrlinfodf ci = record();
        if (ci.cck != nullkey && editbutton_hooks().browse_for_file) editbutton_hooks().browse_for_file(ci, *this);
    }
    void begin_open_panel(const std::vector<tvkit::file_type>& filters, bool multiple,
                          const std::string& defext) override {
        const std::string ext = utf8_cut_bytes(defext, 498);
        tvkit::open_panel p;
        p.title = "Browse";
        p.multiple = multiple;
        p.filters = filters;  // each pattern may hold several ("*.csv;*.txt")
        // The panel's end finds the view again from its control (the
        // window may have closed meanwhile).
        const clskey c = control_object();
        auto done = [c, multiple, ext](bool ok, const tvkit::open_panel& r) {
            if (ok) path_chosen(c, open_text(r.paths, multiple, ext));
        };
        if (tvkit::window* win = owner_window()) tvkit::begin_open_sheet(p, *win, done);
        else done(tvkit::run_open_panel(p), p);
    }
    void begin_save_panel(const std::vector<tvkit::file_type>& filters, const std::string& defext) override {
        const std::string ext = utf8_cut_bytes(defext, 498);
        tvkit::save_panel p;
        p.title = "Save";
        p.types = filters;
        const clskey c = control_object();
        auto done = [c, ext](bool ok, const tvkit::save_panel& r) {
            if (ok) path_chosen(c, with_extension(utf8_cut_bytes(r.path, 499), ext));
        };
        if (tvkit::window* win = owner_window()) tvkit::begin_save_sheet(p, *win, done);
        else done(tvkit::run_save_panel(p), p);
    }
    // Several files: the first 100, each quoted, by single blanks (no
    // default extension); one file: its path with the default extension.
    static std::string open_text(const std::vector<std::string>& paths, bool multiple, const std::string& ext) {
        if (!multiple) return paths.empty() ? std::string() : with_extension(utf8_cut_bytes(paths.front(), 499), ext);
        std::string text;
        for (std::size_t i = 0; i < paths.size() && i < 100; ++i) {
            if (i) text += ' ';
            text += '"' + utf8_cut_bytes(paths[i], 499) + '"';
        }
        return text;
    }
    static void path_chosen(clskey c, const std::string& text) {
        dlg_view* v = ctl_anyview(c);
        if (!v || (text.empty())) return;
        const ctrlinfodf ci = ci_from_view(v, true);
        if (ci.cck != nullkey && editbutton_hooks().browse_setpath) editbutton_hooks().browse_setpath(ci, text);
    }
};

// The colour well: a colour chosen in the shared panel goes to the
// COLOR control; the panel closes with the view.
class colour_view : public ctlview {
public:
    explicit colour_view(tvkit::rect f) : ctlview(f) {}
    ~colour_view() override {
        if (tvkit::colour_panel_shown()) tvkit::close_colour_panel();
    }
    bool responds_to_enabled() const override { return true; }
    bool is_enabled() const override { return enabled_; }
    void set_enabled(bool on) override {
        enabled_ = on;
        if (well_) well_->set_enabled(on);
    }
    bool set_tool_tip(const std::string& t) override {
        tip_ = t;
        if (well_) well_->set_tool_tip(t);
        return true;
    }
    bool press(const std::string& part, const std::string&) override {
        if (!part.empty() || !well_) return false;
        if (well_->active()) well_->deactivate();
        else well_->activate();
        return true;
    }
    std::string dump_text() const override {
        if (!well_) return {};
        const tvkit::rgb c = well_->colour();
        return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    }
    tvkit::colour_well* well() { return well_.get(); }
protected:
    void attached(tvkit::window& win) override {
        well_ = std::make_unique<tvkit::colour_well>(win, window_frame());
        well_->set_enabled(enabled_);
        if (!tip_.empty()) well_->set_tool_tip(tip_);
        well_->action = [this](tvkit::colour_well&) {
            const ctrlinfodf ci = ci_from_view(this, true);
            if (editbutton_hooks().cpic_msg_push) editbutton_hooks().cpic_msg_push(ci);
        };
    }
    void placed() override {
        if (!well_) return;
        well_->set_frame(window_frame());
        well_->set_visible(shown());
    }
private:
    std::unique_ptr<tvkit::colour_well> well_;
    std::string tip_;
    bool enabled_ = true;
};

template <class V>
V* added(dlg_view& page, clskey obj, std::unique_ptr<V> v) {
    return static_cast<V*>(ctl_add_view(page, obj, std::move(v), false));
}

void titled(ctlview* v, const std::string& title, const std::string& tip) {
    if (!v) return;
    if (!title.empty()) v->set_title(title);
    if (!tip.empty()) v->set_tool_tip(tip);
}

}  // namespace

std::string with_extension(const std::string& path, const std::string& defext) {
    const std::size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.find('.') == std::string::npos) return path + defext;
    if (!last.empty() && last.back() == '.') return path.substr(0, path.size() - 1) + defext;
    return path;
}

ctlview* createBevelButtonControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& title,
                                  const std::string& tip) {
    ctlview* v = added(page, obj, std::make_unique<button_view>(R(x, y, w, h)));
    titled(v, title, tip);
    return v;
}

ctlview* createCheckBoxControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& title,
                               const std::string& tip, int state) {
    ctlview* v = added(page, obj, std::make_unique<check_view>(R(x, y, w, h), false));
    titled(v, title, tip);
    if (v) v->set_check((state & 0xff) != 0);
    return v;
}

ctlview* createCheckBoxGroupBoxControl(dlg_view& page, clskey obj, int x, int y, int w, int h,
                                       const std::string& title, const std::string& tip, int state) {
    ctlview* v = added(page, obj, std::make_unique<check_view>(R(x, y, w, h), true));
    titled(v, title, tip);
    if (v) v->set_check((state & 0xff) != 0);
    return v;
}

ctlview* createRadioControl(dlg_view& page, clskey obj, ctlview* group, int x, int y, int w, int h,
                            const std::string& title, const std::string& tip, int state) {
    auto* g = dynamic_cast<radio_view*>(group);
    ctlview* v = added(page, obj,
                       std::make_unique<radio_view>(R(x, y, w, h), g ? g->group : std::make_shared<radio_group>()));
    titled(v, title, tip);
    if (v) v->set_check((state & 0xff) != 0);
    return v;
}

void radio_select(ctlview* v) {
    if (auto* r = dynamic_cast<radio_view*>(v)) r->select();
}

ctlview* createStaticTextControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& text,
                                 int align) {
    auto* v = added(page, obj, std::make_unique<static_view>(R(x, y, w, h), widget_kind::label, align));
    if (v && !text.empty()) v->set_title(text);
    return v;
}

ctlview* createTextBoxControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& text,
                              int align) {
    auto* v = added(page, obj, std::make_unique<static_view>(R(x, y, w, h), widget_kind::text_box, align));
    if (v && !text.empty()) v->set_title(text);
    return v;
}

ctlview* createGroupBoxControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& title) {
    auto* v = added(page, obj, std::make_unique<static_view>(R(x, y, w, h), widget_kind::group_box));
    if (v && !title.empty()) v->set_title(title);
    return v;
}

ctlview* createColorPickerControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& tip) {
    ctlview* v = added(page, obj, std::make_unique<colour_view>(R(x, y, w, h)));
    titled(v, "", tip);
    return v;
}

bool colour_of_view(dlg_view* v, int rgb[3]) {
    auto* c = dynamic_cast<colour_view*>(v);
    if (!c || !c->well()) return false;
    const tvkit::rgb k = c->well()->colour();
    rgb[0] = k.r, rgb[1] = k.g, rgb[2] = k.b;
    return true;
}

void set_colour_of_view(dlg_view* v, const int rgb[3]) {
    if (auto* c = dynamic_cast<colour_view*>(v); c && c->well()) c->well()->set_colour({rgb[0], rgb[1], rgb[2]});
}

ctlview* createEditControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& value,
                           const std::string& tip, bool password) {
    ctlview* v = added(page, obj, std::make_unique<edit_view>(R(x, y, w, h), password));
    if (v && !value.empty()) v->set_edit_text(value);
    titled(v, "", tip);
    return v;
}

ctlview* createSpinnerControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& tip,
                              double value, double min, double max) {
    auto v = std::make_unique<spinner_view>(R(x, y, w, h));
    v->set_limits(min, max);
    v->set_number(value);
    ctlview* r = added(page, obj, std::move(v));
    titled(r, "", tip);
    return r;
}

ctlview* createEditButtonControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& title,
                                 const std::string& value, const std::string& tip) {
    ctlview* v = added(page, obj, std::make_unique<editbutton_view>(R(x, y, w, h)));
    titled(v, title, tip);
    if (v && !value.empty()) v->set_edit_text(value);
    return v;
}

ctlview* createBrowseControl(dlg_view& page, clskey obj, int x, int y, int w, int h, const std::string& title,
                             const std::string& value, const std::string& tip) {
    ctlview* v = added(page, obj, std::make_unique<browse_view>(R(x, y, w, h)));
    titled(v, title, tip);
    if (v && !value.empty()) v->set_edit_text(value);
    return v;
}

}  // namespace talvo::gui::dialogs
