// The views of the list, combo, variables and colour controls over the
// layer's list widgets: the list box, the combo box with a pop-up list, the
// field above a list, the pop-up of fixed choices, the variables combo that
// asks the Variables window for its names, and the colour well. Each makes
// its widgets when it reaches its window, keeps them on its frame, and
// reports the user's selections, choices and typing to its control class.
#include <cstdlib>
#include <memory>

#include "engine/lang/class/cls_access.h"
#include "gui/dialogs/dlgctl_views.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/listctl_kinds.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_lists.h"
#include "gui/kit/tvkit_widgets.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/varwin.h"

namespace talvo::gui::dialogs {

namespace {

tvkit::rect R(double x, double y, double w, double h) { return {x, y, w, h}; }

// The parts of a view: widgets made in the window at offsets within the
// view's frame, placed and shown with it, enabled together.
class parts_view : public list_view {
public:
    explicit parts_view(tvkit::rect f) : list_view(f) {}
    bool responds_to_enabled() const override { return true; }
    bool is_enabled() const override { return enabled_; }
    void set_enabled(bool on) override {
        enabled_ = on;
        enable(on);
    }
    bool dump_enabled() const override { return enabled_ && dlg_view::dump_enabled(); }
    ctrlinfodf record() { return ci_from_view(this, true); }

protected:
    // Offsets of the parts within the frame.
    struct slot {
        tvkit::rect local;
    };
    virtual void make(tvkit::window& w, tvkit::rect f) = 0;
    virtual void place(tvkit::rect f, bool shown) = 0;
    virtual void enable(bool on) = 0;
    void attached(tvkit::window& w) override {
        make(w, window_frame());
        enable(enabled_);
        place(window_frame(), shown());
    }
    void placed() override { place(window_frame(), shown()); }
    static tvkit::rect at(tvkit::rect f, tvkit::rect local) {
        return R(f.x + local.x, f.y + local.y, local.w, local.h);
    }
    bool enabled_ = true;
};

bool numbered_part(const std::string& part, const char* word, long* n) {
    const std::string head = std::string(word) + "/";
    if (part.rfind(head, 0) != 0) return false;
    *n = std::atol(part.c_str() + head.size()) - 1;
    return true;
}

std::string rows_text(const std::vector<long>& rows) {
    std::string s;
    for (long r : rows) s += (s.empty() ? "" : " ") + std::to_string(r + 1);
    return s.empty() ? "-" : s;
}

// Every row of a text removed; the selection goes when it was on the first.
void remove_rows_of(tvkit::list_widget& l, const std::string& text) {
    long first = -1;
    for (long r = 0; r < l.count() && first < 0; ++r)
        if (l.item(r) == text) first = r;
    if (first < 0) return;
    const std::vector<long> sel = l.selected();
    if (!sel.empty() && sel.front() == first) l.select({});
    for (long r = l.count() - 1; r >= first; --r)
        if (l.item(r) == text) l.remove_row(r);
}

// The list rows of a list box or of the field-above-list combo.
class rows_part {
public:
    std::unique_ptr<tvkit::list_widget> list;
    long count() const { return list ? list->count() : 0; }
    std::string item(long r) const { return list ? list->item(r) : std::string(); }
    void add(const std::string& t) {
        if (list) list->add(t);
    }
    void remove(const std::string& t) {
        if (list) remove_rows_of(*list, t);
    }
    void clear() {
        if (list) list->clear();
    }
    std::vector<long> selected() const { return list ? list->selected() : std::vector<long>{}; }
    void select(std::vector<long> rows) {
        if (list) list->select(rows);
    }
};

// A view whose items are the rows of one list: the list calls, the rows
// pressed by number ("row/N") and the selection dumped.
class rows_view : public parts_view {
public:
    explicit rows_view(tvkit::rect f) : parts_view(f) {}
    long count() const override { return rows_.count(); }
    std::string item(long r) const override { return rows_.item(r); }
    void add_item(const std::string& t) override { rows_.add(t); }
    void remove_item(const std::string& t) override { rows_.remove(t); }
    void remove_all() override { rows_.clear(); }
    std::vector<long> selected() const override { return rows_.selected(); }
    void select_only(long r) override {
        if (r >= 0) rows_.select({r});
    }
    void deselect_all() override { rows_.select({}); }
    bool press(const std::string& part, const std::string& how) override {
        long n = 0;
        return rows_.list && numbered_part(part, "row", &n) && rows_.list->click(n, how);
    }
    std::string dump_state() const override { return rows_text(rows_.selected()); }

protected:
    rows_part rows_;
};

class listbox_view : public rows_view {
public:
    listbox_view(tvkit::rect f, bool multiple, std::string tip) : rows_view(f), multiple_(multiple), tip_(std::move(tip)) {}
    list_form form() const override { return list_form::listbox; }
    bool set_tool_tip(const std::string& t) override {
        tip_ = t;
        if (rows_.list) rows_.list->set_tool_tip(t);
        return true;
    }
    bool make_first_responder() override {
        if (rows_.list) rows_.list->focus();
        return rows_.list != nullptr;
    }
    bool has_focus() const override { return rows_.list && rows_.list->has_focus(); }

protected:
    void make(tvkit::window& w, tvkit::rect f) override {
        rows_.list = std::make_unique<tvkit::list_widget>(w, f);
        rows_.list->set_multiple(multiple_);
        if (!tip_.empty()) rows_.list->set_tool_tip(tip_);
        rows_.list->on_selection_changed = [this] {
            if (rows_.count() > 0) tlistb_msg_onselchange(record());
        };
        rows_.list->on_double_click = [this](long) { tlistb_msg_ondblclick(record()); };
    }
    void place(tvkit::rect f, bool shown) override {
        if (!rows_.list) return;
        rows_.list->set_frame(f);
        rows_.list->set_visible(shown);
    }
    void enable(bool on) override {
        if (rows_.list) rows_.list->set_enabled(on);
    }

private:
    bool multiple_;
    std::string tip_;
};

// The combo box with a pop-up list (dropdown, and the variables combo) and
// the pop-up of fixed choices. A non-simple combo inserts a chosen item
// into its text at the selection it had when the item was highlighted.
class combo_view : public parts_view {
public:
    combo_view(tvkit::rect f, list_form form, bool simple, std::string value, std::string tip)
        : parts_view(f), form_(form), simple_(simple), text_(std::move(value)), tip_(std::move(tip)) {}
    list_form form() const override { return form_; }
    long count() const override { return box_ ? box_->count() : 0; }
    std::string item(long r) const override { return box_ ? box_->item(r) : std::string(); }
    void add_item(const std::string& t) override {
        if (box_) box_->add(t);
    }
    void remove_item(const std::string& t) override {
        if (!box_) return;
        for (long i = box_->count() - 1; i >= 0; --i)
            if (box_->item(i) == t) box_->remove_index(i);
    }
    void remove_all() override {
        if (box_) box_->clear();
    }
    std::vector<long> selected() const override {
        const long i = box_ ? box_->chosen() : -1;
        if (i < 0 || (form_ != list_form::popup && box_->text() != box_->item(i))) return {};
        return {i};
    }
    void select_only(long r) override {
        if (box_) box_->set_chosen(r);
    }
    void deselect_all() override {}
    bool set_string_value(const std::string& t) override {
        if (form_ == list_form::popup) return false;
        if (box_) box_->set_text(t);
        else text_ = t;
        return true;
    }
    bool string_value(std::string* out) const override {
        if (form_ == list_form::popup) return false;
        *out = box_ ? box_->text() : text_;
        return true;
    }
    bool insert_text(const std::string& t, bool smart) override {
        if (!box_ || form_ == list_form::popup) return false;
        box_->insert(t, smart);
        return true;
    }
    bool set_selection(std::size_t s, std::size_t l) override {
        if (!box_ || form_ == list_form::popup) return false;
        box_->set_selection(s, l);
        return true;
    }
    std::size_t text_length() const override { return box_ ? utf8_chars(box_->text()) : 0; }
    bool is_text_field() const override { return form_ != list_form::popup; }
    bool set_tool_tip(const std::string& t) override {
        tip_ = t;
        if (box_) box_->set_tool_tip(t);
        return true;
    }
    bool make_first_responder() override {
        if (box_) box_->focus();
        return box_ != nullptr;
    }
    bool has_focus() const override { return box_ && box_->has_focus(); }
    // "item/N" chooses an item; "list" opens the list, scrolls it to its
    // end and closes it (a look through it).
    bool press(const std::string& part, const std::string&) override {
        long n = 0;
        if (box_ && part == "list" && form_ != list_form::popup) {
            box_->open_list_to_end();
            return true;
        }
        return box_ && numbered_part(part, "item", &n) && box_->choose(n);
    }
    std::string dump_text() const override { return box_ ? box_->text() : std::string(); }
    std::string dump_state() const override { return rows_text(selected()); }

protected:
    virtual void changed() { combo_msg_en_change(record()); }
    virtual void made() {}
    void make(tvkit::window& w, tvkit::rect f) override {
        box_ = std::make_unique<tvkit::combo_widget>(w, f, form_ != list_form::popup);
        if (!tip_.empty()) box_->set_tool_tip(tip_);
        if (form_ != list_form::popup) box_->set_text(text_);
        // The field keeps its caret while its list is open (at the end of
        // a text the user has not edited), so each item chosen goes after
        // the text already there unless the user placed the caret.
        box_->on_highlighted = [this](long) {
            if (simple_ || form_ == list_form::popup) return;
            old_ = std::make_unique<std::string>(box_->text());
            box_->selection(&sel_start_, &sel_len_);
        };
        box_->on_chosen = [this](long i) { chosen(i); };
        box_->on_text_edited = [this] {
            if (!inserting_) changed();
        };
        made();
    }
    void place(tvkit::rect f, bool shown) override {
        if (!box_) return;
        box_->set_frame(f);
        box_->set_visible(shown);
    }
    void enable(bool on) override {
        if (box_) box_->set_enabled(on);
    }
    void chosen(long i) {
        if (form_ == list_form::popup) {
            combo_msg_onselchange(record());
            return;
        }
        // The insertion of a chosen item is one change, reported below,
        // not also as the field's own edit.
        if (old_) {
            const std::string item = box_->item(i);
            box_->set_text(*old_);
            old_.reset();
            box_->set_selection(sel_start_, sel_len_);
            inserting_ = true;
            box_->insert(item, true);
            inserting_ = false;
        }
        changed();
    }
    list_form form_;
    bool simple_;
    std::string text_, tip_;
    std::unique_ptr<tvkit::combo_widget> box_;
    std::unique_ptr<std::string> old_;
    std::size_t sel_start_ = 0, sel_len_ = 0;
    bool inserting_ = false;
};

// The variables combo: its list is the Variables window's, asked for the
// count and each name shown; focused, it takes the window's names.
class variables_view : public combo_view {
public:
    variables_view(tvkit::rect f, bool simple, std::string value, std::string tip)
        : combo_view(f, list_form::variables, simple, std::move(value), std::move(tip)) {}
    void add_item(const std::string&) override {}
    void remove_item(const std::string&) override {}
    void remove_all() override {}

protected:
    void changed() override { vl_msg_en_change(this); }
    void made() override {
        box_->set_source([] { return textwin::TVVariablesView::numberOfVariables(); },
                         [](long i) { return textwin::TVVariablesView::varnameFromIndex(i, false); });
        box_->on_focus = [this] { vl_onwm_setfocus(this); };
    }
};

// The field above an always-visible list.
class combolist_view : public rows_view {
public:
    combolist_view(tvkit::rect f, bool simple, std::string value, std::string tip)
        : rows_view(R(f.x, f.y, f.w, std::max(19.0, f.h))), simple_(simple), text_(std::move(value)), tip_(std::move(tip)) {}
    // The list goes before the field its selection writes to.
    ~combolist_view() override { rows_.list.reset(); }
    list_form form() const override { return list_form::regular; }
    bool set_string_value(const std::string& t) override {
        if (field_) field_->set_text(t);
        else text_ = t;
        return true;
    }
    bool string_value(std::string* out) const override {
        *out = field_ ? field_->text() : text_;
        return true;
    }
    bool insert_text(const std::string& t, bool smart) override {
        if (field_) field_->insert(t, smart);
        return field_ != nullptr;
    }
    bool set_selection(std::size_t s, std::size_t l) override {
        if (field_) field_->set_selection(s, l);
        return field_ != nullptr;
    }
    std::size_t text_length() const override { return field_ ? utf8_chars(field_->text()) : 0; }
    bool is_text_field() const override { return true; }
    bool set_tool_tip(const std::string& t) override {
        tip_ = t;
        if (field_) field_->set_tool_tip(t);
        if (rows_.list) rows_.list->set_tool_tip(t);
        return true;
    }
    bool make_first_responder() override {
        if (field_) field_->focus();
        return field_ != nullptr;
    }
    bool has_focus() const override { return field_ && field_->has_focus(); }
    bool focus(const std::string& part) override { return (part.empty() || part == "field") && make_first_responder(); }
    std::string dump_text() const override { return field_ ? field_->text() : std::string(); }

protected:
    void make(tvkit::window& w, tvkit::rect f) override {
        field_ = std::make_unique<tvkit::widget>(w, tvkit::widget_kind::text_field, field_frame(f));
        field_->set_small_font();
        field_->set_text(text_);
        rows_.list = std::make_unique<tvkit::list_widget>(w, list_frame(f));
        if (!tip_.empty()) set_tool_tip(tip_);
        field_->on_text_edited = [this] { combo_msg_en_change(record()); };
        rows_.list->on_selection_changed = [this] { clicked(); };
    }
    void place(tvkit::rect f, bool shown) override {
        if (!field_) return;
        field_->set_frame(field_frame(f));
        field_->set_visible(shown);
        rows_.list->set_frame(list_frame(f));
        rows_.list->set_visible(shown);
    }
    void enable(bool on) override {
        if (!field_) return;
        field_->set_enabled(on);
        rows_.list->set_enabled(on);
    }

private:
    static tvkit::rect field_frame(tvkit::rect f) { return R(f.x, f.y, f.w, 19); }
    static tvkit::rect list_frame(tvkit::rect f) { return R(f.x, f.y + 25, f.w, std::max(0.0, f.h - 25)); }
    void clicked() {
        const std::vector<long> s = rows_.selected();
        if (s.empty()) return;
        const std::string value = rows_.item(s.front());
        if (!simple_ && !field_->text().empty()) {
            field_->insert(value, true);
        } else {
            field_->set_text(value);
            if (!simple_) field_->set_selection(utf8_chars(value), 0);
        }
        combo_msg_en_change(record());
    }
    bool simple_;
    std::string text_, tip_;
    std::unique_ptr<tvkit::widget> field_;
};

class colour_view : public ctlview {
public:
    colour_view(tvkit::rect f, std::string tip) : ctlview(f), tip_(std::move(tip)) {}
    bool responds_to_enabled() const override { return true; }
    bool is_enabled() const override { return enabled_; }
    void set_enabled(bool on) override {
        enabled_ = on;
        if (well_) well_->set_enabled(on);
    }
    bool dump_enabled() const override { return enabled_ && dlg_view::dump_enabled(); }
    // The colour as "r g b".
    bool string_value(std::string* out) const override {
        *out = std::to_string(colour_.r) + " " + std::to_string(colour_.g) + " " + std::to_string(colour_.b);
        return true;
    }
    bool set_string_value(const std::string& t) override {
        int r = 0, g = 0, b = 0;
        if (getrgbfromval_wrk(t, &r, &g, &b) != 0) return true;
        colour_ = {r, g, b};
        if (well_) well_->set_colour(colour_);
        return true;
    }
    bool set_tool_tip(const std::string& t) override {
        tip_ = t;
        if (well_) well_->set_tool_tip(t);
        return true;
    }
    void perform_click() override {
        if (well_) well_->click();
    }
    bool press(const std::string& part, const std::string&) override {
        if (!part.empty() || !well_) return false;
        well_->click();
        return true;
    }
    std::string dump_state() const override {
        std::string s;
        string_value(&s);
        return s;
    }

protected:
    void attached(tvkit::window& w) override {
        well_ = std::make_unique<tvkit::colour_well>(w, window_frame(), tvkit::colour_pick::once);
        well_->set_colour(colour_);
        well_->set_enabled(enabled_);
        if (!tip_.empty()) well_->set_tool_tip(tip_);
        well_->action = [this](tvkit::colour_well& c) {
            colour_ = c.colour();
            cpic_msg_push(ci_from_view(this, true));
        };
        placed();
    }
    void placed() override {
        if (!well_) return;
        well_->set_frame(window_frame());
        well_->set_visible(shown());
    }

private:
    std::string tip_;
    tvkit::rgb colour_{255, 255, 255};
    bool enabled_ = true;
    std::unique_ptr<tvkit::colour_well> well_;
};

}  // namespace

std::unique_ptr<list_view> createListBoxControl(int x, int y, int w, int h, bool multiple, const std::string& tip) {
    return std::make_unique<listbox_view>(R(x, y, w, h), multiple, tip);
}

std::unique_ptr<list_view> createComboBoxControl(int x, int y, int w, int h, const std::string& value,
                                                 const std::string& tip, bool simple) {
    return std::make_unique<combo_view>(R(x, y, w, std::max(22, h)), list_form::dropdown, simple, value, tip);
}

std::unique_ptr<list_view> createComboListBoxControl(int x, int y, int w, int h, const std::string& value,
                                                     const std::string& tip, bool simple) {
    return std::make_unique<combolist_view>(R(x, y, w, h), simple, value, tip);
}

std::unique_ptr<list_view> createComboDropDownListControl(int x, int y, int w, int, const std::string& tip) {
    return std::make_unique<combo_view>(R(x, y, w, 22), list_form::popup, true, std::string(), tip);
}

std::unique_ptr<list_view> createVariablesControl(int x, int y, int w, int h, const std::string& value,
                                                  const std::string& tip, bool simple) {
    return std::make_unique<variables_view>(R(x, y, w, std::max(22, h)), simple, value, tip);
}

std::unique_ptr<ctlview> createColorWellControl(int x, int y, int w, int h, const std::string& tip) {
    return std::make_unique<colour_view>(R(x, y, w, h), tip);
}

int browse_for_file(const ctrlinfodf& ci, browser& b) {
    std::vector<tvkit::file_type> filters;
    for (const auto& [description, pattern] : browse_filter_list(get_text(ci.cck, "filter")))
        filters.push_back({description, pattern});
    const std::string ext = browse_default_ext(ci.cck);
    if (get_num(ci.cck, "save") == 1) b.begin_save_panel(filters, ext);
    else b.begin_open_panel(filters, get_num(ci.cck, "multiselect") == 1, ext);
    return 0;
}

}  // namespace talvo::gui::dialogs
