// The views of the simple and text controls over the layer's widgets:
// button, check box (also heading a group box), radio (groups kept here),
// label, read-only text box, group box and frame, edit and password fields
// (remembered selection, insertion, Return), spinner (field and stepper),
// edit button and browser (file panels). Each reports to its control class.
#include "gui/dialogs/dlgctl_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/statfn/storage_conv.h"
#include "engine/lang/class/cls_access.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/kit/tvkit_widgets.h"

namespace talvo_dlg {

using namespace talvo;
using tvkit::widget;
using tvkit::widget_kind;

editbutton_entries& editbutton_hooks() {
    static editbutton_entries e;
    return e;
}

namespace {

constexpr std::size_t kNoSelection = static_cast<std::size_t>(-1);

tvkit::rect R(double x, double y, double w, double h) { return {x, y, w, h}; }

// A widget in a page (its container widget).
std::unique_ptr<widget> make_in(void* parent, widget_kind k, tvkit::rect f) {
    return std::make_unique<widget>(*static_cast<widget*>(parent), k, f);
}

// A view over one outer widget (the compound views keep theirs inside it).
class base_view : public ctlview {
public:
    // The view goes with its widget (a page or window destroyed).
    base_view(void* parent, widget_kind k, tvkit::rect f) : w(make_in(parent, k, f)) {
        w->on_gone = [this] { delete this; };
    }
    void set_visible(bool on) override { w->set_visible(on); }
    void set_enabled(bool on) override { w->set_enabled(on); }
    void move_to(int x, int y) override { w->move_to(x, y); }
    void set_label(const std::string& t) override { w->set_text(t); }
    void window_frame(int r[4]) const override {
        const tvkit::rect f = w->window_frame();
        r[0] = int(f.x), r[1] = int(f.y), r[2] = int(f.w), r[3] = int(f.h);
    }
    bool shown() const override { return w->visible(); }
    bool enabled() const override { return w->enabled(); }
    std::string shown_text() const override { return w->text(); }
    ctrlinfodf record() const { return ctl_record(reference); }
    std::unique_ptr<widget> w;
};

class button_view : public base_view {
public:
    button_view(void* p, tvkit::rect f) : base_view(p, widget_kind::push_button, f) {
        w->on_click = [this] { btn_msg_push(record()); };
    }
    void perform_click() override { w->click(); }
    void focus() override { w->focus(); }
};

class check_view : public base_view {
public:
    check_view(void* p, tvkit::rect f) : base_view(p, widget_kind::check_box, f), box(w.get()) {
        w->set_small_font();
        hook();
    }
    // The group-box form: a box below a check box over its top edge.
    check_view(void* p, tvkit::rect f, bool) : base_view(p, widget_kind::container, f) {
        frame = std::make_unique<widget>(*w, widget_kind::group_box, R(0, 8, f.w, std::max(0.0, f.h - 8)));
        inner = std::make_unique<widget>(*w, widget_kind::check_box, R(9, 0, std::max(0.0, f.w - 9), 15));
        inner->set_small_font();
        box = inner.get();
        hook();
    }
    void hook() {
        box->on_click = [this] {
            const ctrlinfodf ci = record();
            if (box->state()) chk_msg_clickon(ci);
            else chk_msg_clickoff(ci);
        };
    }
    void set_label(const std::string& t) override { box->set_text(t); }
    void set_check(bool on) override { box->set_state(on); }
    bool check() const override { return box->state(); }
    void perform_click() override { box->click(); }
    void set_enabled(bool on) override {
        box->set_enabled(on);
        if (inner) frame->set_enabled(on);
    }
    bool enabled() const override { return box->enabled(); }
    std::string shown_text() const override { return box->text(); }
    widget* box;
    std::unique_ptr<widget> frame, inner;
};

// The radios of one group share the record of the one selected.
struct radio_group {
    ctlview* selected = nullptr;
};

class radio_view : public base_view {
public:
    radio_view(void* p, tvkit::rect f, std::shared_ptr<radio_group> g)
        : base_view(p, widget_kind::radio, f), group(std::move(g)) {
        w->set_small_font();
        w->on_click = [this] { clicked(); };
    }
    ~radio_view() override {
        if (group->selected == this) group->selected = nullptr;
    }
    void select() {
        if (auto* old = static_cast<radio_view*>(group->selected); old && old != this) old->w->set_state(false);
        group->selected = this;
        w->set_state(true);
    }
    void clicked() {
        if (group->selected == this) {
            w->set_state(true);
            return;
        }
        w->set_state(false);
        if (ctlview* old = group->selected) rad_msg_clickoff(ctl_record(old->reference));
        select();
        rad_msg_clickon(record());
    }
    void set_check(bool on) override { w->set_state(on); }
    bool check() const override { return w->state(); }
    void perform_click() override { w->click(); }
    std::shared_ptr<radio_group> group;
};

class label_view : public base_view {
public:
    label_view(void* p, tvkit::rect f, widget_kind k) : base_view(p, k, f) { w->set_small_font(); }
};

// Boxes and text boxes are never disabled.
class box_view : public base_view {
public:
    box_view(void* p, tvkit::rect f, widget_kind k) : base_view(p, k, f) {}
    void set_enabled(bool) override {}
};

// The Return of a field: OK, or Submit with Shift, when the dialog has it.
bool press_default(clskey control, bool submit) {
    const ctrlinfodf ci = ctl_record(control);
    return ci.rck != nullkey && editbutton_hooks().press_button &&
           editbutton_hooks().press_button(ci.rck, submit ? "_dlg_btnsubmit" : "_dlg_btnok");
}

// A field with the edit protocol: the selection it last had while being
// edited, insertion, and Return.
class field_part {
public:
    field_part() = default;
    field_part(const field_part&) = delete;
    field_part& operator=(const field_part&) = delete;
    void attach(widget* f) {
        f_ = f;
        f_->on_selection_changed = [this] { f_->selection(&sel_, &len_); };
    }
    void selection(std::size_t* s, std::size_t* l) {
        if (sel_ == kNoSelection) {
            sel_ = 0;
            len_ = utf8_chars(f_->text());
        }
        *s = sel_;
        *l = len_;
    }
    void set_selection(std::size_t s, std::size_t l) {
        sel_ = s;
        len_ = l;
        f_->set_selection(s, l);
        f_->selection(&sel_, &len_);
    }
    void insert(const std::string& t, bool smart) {
        std::size_t s = 0, l = 0;
        selection(&s, &l);
        f_->set_selection(s, l);
        f_->insert(t, smart);
        f_->selection(&sel_, &len_);
    }
private:
    widget* f_ = nullptr;
    std::size_t sel_ = kNoSelection, len_ = 0;
};

class edit_view : public base_view {
public:
    edit_view(void* p, tvkit::rect f, bool secure)
        : base_view(p, secure ? widget_kind::secure_field : widget_kind::text_field, f) {
        part.attach(w.get());
        w->set_small_font();
        secure_ = secure;
        if (secure) {
            w->on_text_edited = [this] { edit_msg_onchange(record()); };
            // Plain Return does not press OK here.
            w->on_return = [this](bool shift) { return shift ? press_default(reference, true), true : true; };
        } else {
            w->on_text_edited = [this] { edit_msg_en_change(this); };
            w->on_return = [this](bool shift) { return press_default(reference, shift); };
        }
    }
    std::string edit_text() const override { return w->text(); }
    void set_edit_text(const std::string& t) override { w->set_text(t); }
    bool has_text() const override { return true; }
    void selection(std::size_t* s, std::size_t* l) override { part.selection(s, l); }
    void set_selection(std::size_t s, std::size_t l) override { part.set_selection(s, l); }
    void insert_text(const std::string& t, bool smart) override { part.insert(t, smart); }
    void focus() override { w->focus(); }
    // A password is never shown.
    std::string shown_text() const override { return secure_ ? std::string() : w->text(); }
    bool secure_ = false;
    field_part part;
};

std::string whole(double z) {
    char b[64];
    std::snprintf(b, sizeof b, "%.0f", z);
    return b;
}

class spinner_view : public base_view {
public:
    spinner_view(void* p, tvkit::rect f) : base_view(p, widget_kind::container, grown(f)) {
        const double w0 = grown(f).w, h = grown(f).h;
        field = std::make_unique<widget>(*w, widget_kind::text_field, R(0, (h - 19) / 2, w0 - 18, 19));
        field->set_small_font();
        up = std::make_unique<widget>(*w, widget_kind::stepper_up, R(w0 - 15, (h - 22) / 2, 15, 11));
        down = std::make_unique<widget>(*w, widget_kind::stepper_down, R(w0 - 15, (h - 22) / 2 + 11, 15, 11));
        field->on_text_edited = [this] { update_value(); };
        field->on_end_editing = [this] { end_editing(); };
        field->on_return = [this](bool shift) { return press_default(reference, shift); };
        up->on_click = [this] { step(1); };
        down->on_click = [this] { step(-1); };
    }
    static tvkit::rect grown(tvkit::rect f) { return R(f.x, f.y, f.w, std::max(22.0, f.h)); }
    void step(double by) {
        value_ = std::clamp(value_ + by, lo_, hi_);
        field->set_text(whole(value_));
        update_value();
    }
    void end_editing() {
        const double v = std::atof(field->text().c_str());
        if (lo_ <= v && v <= hi_) value_ = v;
        else field->set_text(whole(value_));
        update_value();
    }
    void update_value() {
        const clskey val = dlg_member(reference, "value");
        if (val == nullkey) return;
        cls_set_num(val, value_);
        spinner_msg_en_change(this);
    }
    std::string edit_text() const override { return field->text(); }
    void set_edit_text(const std::string& t) override { field->set_text(t); }
    bool has_text() const override { return true; }
    double number() const override { return value_; }
    void set_number(double z) override {
        if (z >= misval) return;
        value_ = std::clamp(z, lo_, hi_);
        field->set_text(whole(value_));
    }
    void set_limits(double lo, double hi) override {
        lo_ = lo >= misval ? -1e300 : lo;
        hi_ = hi >= misval ? 1e300 : hi;
        value_ = std::clamp(value_, lo_, hi_);
    }
    void set_enabled(bool on) override {
        for (widget* x : {field.get(), up.get(), down.get()}) x->set_enabled(on);
    }
    void focus() override { field->focus(); }
    bool enabled() const override { return field->enabled(); }
    std::string shown_text() const override { return field->text(); }
    std::unique_ptr<widget> field, up, down;
    double value_ = 0, lo_ = 0, hi_ = 100;
};

class editbutton_view : public base_view {
public:
    editbutton_view(void* p, tvkit::rect f) : base_view(p, widget_kind::container, grown(f)) {
        const double w0 = grown(f).w, h = grown(f).h;
        field = std::make_unique<widget>(*w, widget_kind::text_field, R(0, (h - 19) / 2, w0 - 84, 19));
        field->set_small_font();
        button = std::make_unique<widget>(*w, widget_kind::push_button, R(w0 - 80, (h - 19) / 2, 80, h));
        button->set_small_font(2);
        part.attach(field.get());
        field->on_text_edited = [this] { editbutton_msg_en_change(this); };
        field->on_return = [this](bool shift) { return press_default(reference, shift); };
        button->on_click = [this] { clicked(); };
    }
    static tvkit::rect grown(tvkit::rect f) { return R(f.x, f.y, f.w, std::max(19.0, f.h)); }
    virtual void clicked() {
        const ctrlinfodf ci = ctl_record(reference);
        const editbutton_entries& e = editbutton_hooks();
        if (ci.cck == nullkey || getctrltypefromkey(ci.cck) != 13 || !e.exp_dialog) return;
        if (e.exp_dialog(ci) && e.exp_msg_push) e.exp_msg_push(ci);
    }
    void set_label(const std::string& t) override { button->set_text(t); }
    std::string edit_text() const override { return field->text(); }
    void set_edit_text(const std::string& t) override { field->set_text(t); }
    bool has_text() const override { return true; }
    void selection(std::size_t* s, std::size_t* l) override { part.selection(s, l); }
    void set_selection(std::size_t s, std::size_t l) override { part.set_selection(s, l); }
    void insert_text(const std::string& t, bool smart) override { part.insert(t, smart); }
    void set_enabled(bool on) override {
        field->set_enabled(on);
        button->set_enabled(on);
    }
    void focus() override { field->focus(); }
    bool enabled() const override { return field->enabled(); }
    std::string shown_text() const override { return field->text(); }
    std::unique_ptr<widget> field, button;
    field_part part;
};

class browse_view : public editbutton_view, public browser {
public:
    using editbutton_view::editbutton_view;
    void clicked() override {
        const ctrlinfodf ci = ctl_record(reference);
        if (ci.cck == nullkey) return;
        if (editbutton_hooks().browse_for_file) editbutton_hooks().browse_for_file(ci, *this);
    }
    void begin_open_panel(const std::vector<tvkit::file_type>& filters, bool multiple,
                          const std::string& defext) override {
        defext_ = utf8_cut_bytes(defext, 498);
        tvkit::open_panel p;
        p.title = "Browse";
        p.multiple = multiple;
        for (const tvkit::file_type& t : filters)
            if (t.pattern.size() > 2 && t.pattern != "*.*") p.types.push_back(t.pattern.substr(2));
        tvkit::window* win = owner_window();
        auto done = [this, multiple](bool ok, const tvkit::open_panel& r) {
            if (ok) open_ended(r.paths, multiple);
        };
        if (win) tvkit::begin_open_sheet(p, *win, done);
        else if (tvkit::run_open_panel(p)) open_ended(p.paths, multiple);
    }
    void begin_save_panel(const std::vector<tvkit::file_type>& filters, const std::string& defext) override {
        defext_ = utf8_cut_bytes(defext, 498);
        tvkit::save_panel p;
        p.title = "Save";
        p.types = filters;
        tvkit::window* win = owner_window();
        auto done = [this](bool ok, const tvkit::save_panel& r) {
            if (ok) path_chosen(with_extension(utf8_cut_bytes(r.path, 499), defext_));
        };
        if (win) tvkit::begin_save_sheet(p, *win, done);
        else if (tvkit::run_save_panel(p)) path_chosen(with_extension(utf8_cut_bytes(p.path, 499), defext_));
    }
    void open_ended(const std::vector<std::string>& paths, bool multiple) {
        if (multiple) {
            std::string text;
            for (std::size_t i = 0; i < paths.size() && i < 100; ++i) {
                if (i) text += ' ';
                text += '"' + utf8_cut_bytes(paths[i], 499) + '"';
            }
            path_chosen(text);
        } else if (!paths.empty()) {
            path_chosen(with_extension(utf8_cut_bytes(paths.front(), 499), defext_));
        }
    }
    void path_chosen(const std::string& text) {
        const ctrlinfodf ci = ctl_record(reference);
        if (ci.cck != nullkey && editbutton_hooks().browse_setpath) editbutton_hooks().browse_setpath(ci, text);
    }
    tvkit::window* owner_window() const { return editbutton_hooks().window_of ? editbutton_hooks().window_of(w.get()) : nullptr; }
    std::string defext_;
};

}  // namespace

std::string with_extension(const std::string& path, const std::string& defext) {
    const std::size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.find('.') == std::string::npos) return path + defext;
    if (!last.empty() && last.back() == '.') return path.substr(0, path.size() - 1) + defext;
    return path;
}

ctlview* createBevelButtonControl(void* parent, int x, int y, int w, int h, const std::string& title,
                                  const std::string& tip) {
    auto* v = new button_view(parent, R(x, y, w, h));
    v->w->set_small_font();
    if (!title.empty()) v->w->set_text(title);
    if (!tip.empty()) v->w->set_tool_tip(tip);
    return v;
}

ctlview* createCheckBoxControl(void* parent, int x, int y, int w, int h, const std::string& title,
                               const std::string& tip, int state) {
    auto* v = new check_view(parent, R(x, y, w, h));
    if (!title.empty()) v->set_label(title);
    if (!tip.empty()) v->w->set_tool_tip(tip);
    v->set_check((state & 0xff) != 0);
    return v;
}

ctlview* createCheckBoxGroupBoxControl(void* parent, int x, int y, int w, int h, const std::string& title,
                                       const std::string& tip, int state) {
    auto* v = new check_view(parent, R(x, y, w, h), true);
    if (!title.empty()) v->set_label(title);
    if (!tip.empty()) {
        v->frame->set_tool_tip(tip);
        v->inner->set_tool_tip(tip);
    }
    v->set_check((state & 0xff) != 0);
    return v;
}

ctlview* createRadioControl(void* parent, ctlview* group, int x, int y, int w, int h, const std::string& title,
                            const std::string& tip, int state) {
    auto* g = dynamic_cast<radio_view*>(group);
    auto* v = new radio_view(parent, R(x, y, w, h), g ? g->group : std::make_shared<radio_group>());
    if (!title.empty()) v->set_label(title);
    if (!tip.empty()) v->w->set_tool_tip(tip);
    v->set_check((state & 0xff) != 0);
    return v;
}

void radio_select(ctlview* v) {
    if (auto* r = dynamic_cast<radio_view*>(v)) r->select();
}

ctlview* createStaticTextControl(void* parent, int x, int y, int w, int h, const std::string& text, int align) {
    auto* v = new label_view(parent, R(x, y, w, h), widget_kind::label);
    if (!text.empty()) v->w->set_text(text);
    v->w->set_alignment(align);
    return v;
}

ctlview* createTextBoxControl(void* parent, int x, int y, int w, int h, const std::string& text, int align) {
    auto* v = new box_view(parent, R(x, y, w, h), widget_kind::text_box);
    v->w->set_small_font();
    if (!text.empty()) v->w->set_text(text);
    v->w->set_alignment(align);
    return v;
}

ctlview* createGroupBoxControl(void* parent, int x, int y, int w, int h, const std::string& title) {
    auto* v = new box_view(parent, R(x, y, w, h), widget_kind::group_box);
    if (!title.empty()) v->w->set_text(title);
    return v;
}

ctlview* createColorPickerControl(void*, int, int, int, int, const std::string&) { return nullptr; }

ctlview* createEditControl(void* parent, int x, int y, int w, int h, const std::string& value,
                           const std::string& tip, bool password) {
    auto* v = new edit_view(parent, R(x, y, w, h), password);
    if (!value.empty()) v->w->set_text(value);
    if (!tip.empty()) v->w->set_tool_tip(tip);
    return v;
}

ctlview* createSpinnerControl(void* parent, int x, int y, int w, int h, const std::string& tip, double value,
                              double min, double max) {
    auto* v = new spinner_view(parent, R(x, y, w, h));
    v->set_limits(min, max);
    v->set_number(value);
    if (!tip.empty())
        for (widget* x : {v->field.get(), v->up.get(), v->down.get()}) x->set_tool_tip(tip);
    return v;
}

ctlview* createEditButtonControl(void* parent, int x, int y, int w, int h, const std::string& title,
                                 const std::string& value, const std::string& tip) {
    auto* v = new editbutton_view(parent, R(x, y, w, h));
    if (!title.empty()) v->button->set_text(title);
    if (!value.empty()) v->field->set_text(value);
    if (!tip.empty()) {
        v->field->set_tool_tip(tip);
        v->button->set_tool_tip(tip);
    }
    return v;
}

ctlview* createBrowseControl(void* parent, int x, int y, int w, int h, const std::string& title,
                             const std::string& value, const std::string& tip) {
    auto* v = new browse_view(parent, R(x, y, w, h));
    if (!title.empty()) v->button->set_text(title);
    if (!value.empty()) v->field->set_text(value);
    if (!tip.empty()) {
        v->field->set_tool_tip(tip);
        v->button->set_tool_tip(tip);
    }
    return v;
}

}  // namespace talvo_dlg
