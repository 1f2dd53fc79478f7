// The views of the list, combo, variables and colour controls over the
// layer's list widgets: the list box, the combo box with a pop-up list, the
// field above a list, the pop-up of fixed choices, the variables combo that
// asks the Variables window for its names, and the colour well. Each
// reports the user's selections, choices and typing to its control class.
#include <memory>

#include "engine/lang/class/cls_access.h"
#include "gui/dialogs/ctl2.h"
#include "gui/dialogs/dlgctl_views.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/kit/tvkit_lists.h"
#include "gui/textwin/varwin.h"

namespace talvo_dlg {

using namespace talvo;
using tvkit::widget;
using tvkit::widget_kind;

namespace {

tvkit::rect R(double x, double y, double w, double h) { return {x, y, w, h}; }

// A view over an outer container widget in the page, which holds the
// view's own widgets; the view goes with it.
class outer_view : public list_view {
public:
    // The cast from void* checks nothing, so parent must really point to a widget, and it must not
    // be null because it is dereferenced at once. The create functions below turn a null parent
    // away before they get here.
    outer_view(void* parent, tvkit::rect f)
        : w(std::make_unique<widget>(*static_cast<widget*>(parent), widget_kind::container, f)) {
        // The handler deletes the view itself, so an instance has to come from new, as in the
        // create functions below, and nothing may use the view once on_gone has run.
        w->on_gone = [this] { delete this; };
    }
    void set_visible(bool on) override { w->set_visible(on); }
    void move_to(int x, int y) override { w->move_to(x, y); }
    void window_frame(int r[4]) const override {
        // The array takes x, y, width and height in that order. The casts cut fractions towards
        // zero, so 10.8 becomes 10.
        const tvkit::rect f = w->window_frame();
        r[0] = int(f.x), r[1] = int(f.y), r[2] = int(f.w), r[3] = int(f.h);
    }
    bool shown() const override { return w->visible(); }
    // The record is fetched anew from the reference on each call, so an event handler does not
    // work with a copy made when the control was created.
    ctrlinfodf record() const { return ctl_record(reference); }
    // Members of the derived classes are destroyed before this one, so the inner widgets go before
    // the container that holds them.
    std::unique_ptr<widget> w;
};

// The rows of a list widget as a list view's rows.
void remove_rows_of(tvkit::list_widget& l, const std::string& text) {
    // The first match is looked up before anything changes, so a text that is not in the list
    // leaves both the rows and the selection alone.
    long first = -1;
    for (long r = 0; r < l.count(); ++r)
        if (l.item(r) == text) {
            first = r;
            break;
        }
    if (first < 0) return;
    const std::vector<long> sel = l.selected();
    // The selection is dropped only when its first row is the first match. In a list with several
    // selected rows this clears the other selected rows too.
    if (!sel.empty() && sel.front() == first) l.select({});
    // Going from the bottom up keeps the numbers of the rows still to be checked valid after a
    // removal. For the rows a, b, a, c and the text a, first is 0, row 2 goes and then row 0,
    // which leaves b, c.
    for (long r = l.count() - 1; r >= first; --r)
        if (l.item(r) == text) l.remove_row(r);
}

// Turns a part name with a row number counted from 1 into an index counted from 0: "row/3" with
// the word "row" gives 2. A part with another prefix returns false and leaves n untouched. A tail
// that is no number reads as 0 and gives -1, which is handed on to the widget call.
bool row_part(const std::string& part, const char* word, long* n) {
    const std::string head = std::string(word) + "/";
    if (part.rfind(head, 0) != 0) return false;
    *n = std::atol(part.c_str() + head.size()) - 1;
    return true;
}

class listbox_view : public outer_view {
public:
    listbox_view(void* p, tvkit::rect f) : outer_view(p, f), list(std::make_unique<tvkit::list_widget>(*w, R(0, 0, f.w, f.h))) {
        list->on_selection_changed = [this] {
            // A selection change reported while the list has no rows, as may happen around
            // clearing it, sends no message to the control.
            if (list->count() > 0) tlistb_msg_onselchange(record());
        };
        list->on_double_click = [this](long) { tlistb_msg_ondblclick(record()); };
    }
    list_form form() const override { return list_form::listbox; }
    long count() const override { return list->count(); }
    std::string item(long r) const override { return list->item(r); }
    void add_item(const std::string& t) override { list->add(t); }
    void remove_item(const std::string& t) override { remove_rows_of(*list, t); }
    void remove_all() override { list->clear(); }
    std::vector<long> selected() const override { return list->selected(); }
    void select_only(long r) override {
        // A negative row is ignored and the present selection stays; clearing it is the task of
        // deselect_all.
        if (r >= 0) list->select({r});
    }
    void deselect_all() override { list->select({}); }
    void set_enabled(bool on) override { list->set_enabled(on); }
    bool enabled() const override { return list->enabled(); }
    void focus() override { list->focus(); }
    bool press(const std::string& part, const std::string& how) override {
        long n = 0;
        // The click happens only if row_part accepted the part, so n is set by then.
        return row_part(part, "row", &n) && list->click(n, how);
    }
    std::string state_text() const override {
        std::string s;
        // Rows are reported counted from 1 and parted by spaces: selected rows 0 and 2 give "1 3",
        // and no selection gives "-". These are the numbers that press takes after "row/".
        for (long r : list->selected()) s += (s.empty() ? "" : " ") + std::to_string(r + 1);
        return s.empty() ? "-" : s;
    }
    std::unique_ptr<tvkit::list_widget> list;
};

// The combo box with a pop-up list (dropdown, and the variables combo) and
// the pop-up of fixed choices. A non-simple combo inserts a chosen item
// into its text at the selection it had when the item was highlighted.
class combo_view : public outer_view {
public:
    combo_view(void* p, tvkit::rect f, list_form form, bool simple)
        : outer_view(p, f), form_(form), simple_(simple),
          box(std::make_unique<tvkit::combo_widget>(*w, R(0, 0, f.w, f.h), form != list_form::popup)) {
        // Highlighting an item comes before choosing it, and this is where the text and selection
        // are kept for chosen() to put back. Simple combos and pop-ups keep nothing, so for them
        // old_ stays null.
        box->on_highlighted = [this](long) {
            if (simple_ || form_ == list_form::popup) return;
            old_ = std::make_unique<std::string>(box->text());
            // Without an active edit there is no selection to ask for, so start and length become
            // 0 and a chosen item goes in at the start of the text.
            if (box->editing()) box->selection(&sel_start_, &sel_len_);
            else sel_start_ = sel_len_ = 0;
        };
        box->on_chosen = [this](long i) { chosen(i); };
        box->on_text_edited = [this] { changed(); };
    }
    void chosen(long i) {
        // A pop-up has no text to edit, so it reports a changed selection instead of a changed
        // text and skips the insertion.
        if (form_ == list_form::popup) {
            combo_msg_onselchange(record());
            return;
        }
        // With a saved text, the order matters: the old text goes back first, then its selection,
        // and the item is inserted there. For the text "age sex" with the selection at 4, length
        // 3, picking bmi restores "age sex", selects sex again and inserts bmi at that place.
        // Without a saved text the box keeps the text it has.
        if (old_) {
            const std::string item = box->item(i);
            box->set_text(*old_);
            // Dropping the saved text here means that a later choice without a new highlight does
            // not bring this old text back.
            old_.reset();
            box->set_selection(sel_start_, sel_len_);
            box->insert(item, true);
        }
        changed();
    }
    // Typing and choosing both end here. The call is virtual so that the variables combo can send
    // its own message instead.
    virtual void changed() { combo_msg_en_change(record()); }
    list_form form() const override { return form_; }
    long count() const override { return box->count(); }
    std::string item(long r) const override { return box->item(r); }
    void add_item(const std::string& t) override { box->add(t); }
    void remove_item(const std::string& t) override {
        // Counting down keeps the lower indexes valid while equal items are removed, so duplicates
        // go as well.
        for (long i = box->count() - 1; i >= 0; --i)
            if (box->item(i) == t) box->remove_index(i);
    }
    void remove_all() override { box->clear(); }
    std::vector<long> selected() const override {
        const long i = box->chosen();
        // In a combo with a text field the chosen item counts as selected only while the text
        // still equals it. After choosing weight and typing weight2 the result is empty; a pop-up
        // skips this comparison.
        if (i < 0 || (form_ != list_form::popup && box->text() != box->item(i))) return {};
        return {i};
    }
    void select_only(long r) override { box->set_chosen(r); }
    // Deliberately empty: a call leaves both the chosen item and the text as they are.
    void deselect_all() override {}
    std::string edit_text() const override { return box->text(); }
    void set_edit_text(const std::string& t) override { box->set_text(t); }
    bool has_text() const override { return form_ != list_form::popup; }
    void selection(std::size_t* s, std::size_t* l) override { box->selection(s, l); }
    void set_selection(std::size_t s, std::size_t l) override { box->set_selection(s, l); }
    void insert_text(const std::string& t, bool smart) override { box->insert(t, smart); }
    void set_enabled(bool on) override { box->set_enabled(on); }
    bool enabled() const override { return box->enabled(); }
    void focus() override { box->focus(); }
    std::string shown_text() const override { return box->text(); }
    bool press(const std::string& part, const std::string&) override {
        long n = 0;
        // Takes "item/2" for the second entry, index 1; the manner of the press plays no part
        // here.
        return row_part(part, "item", &n) && box->choose(n);
    }
    std::string state_text() const override {
        const std::vector<long> s = selected();
        return s.empty() ? "-" : std::to_string(s.front() + 1);
    }
    list_form form_;
    bool simple_;
    std::unique_ptr<tvkit::combo_widget> box;
    // Null means that no text is waiting to be restored, which an empty string could not express,
    // since an empty field is a valid old text.
    std::unique_ptr<std::string> old_;
    std::size_t sel_start_ = 0, sel_len_ = 0;
};

// The variables combo: its list is the Variables window's, asked for the
// count and each name shown; focused, it takes the window's names.
class variables_view : public combo_view {
public:
    variables_view(void* p, tvkit::rect f, bool simple) : combo_view(p, f, list_form::variables, simple) {
        // The box calls these two functions for its rows, so no names are stored in this view.
        // That is also why adding and removing items does nothing below.
        box->set_source([] { return TVVariablesView::numberOfVariables(); },
                        [](long i) { return TVVariablesView::varnameFromIndex(i, false); });
        // On focus this view becomes the target of the Variables window, so names picked there
        // arrive through vl_addtext or vl_replacetext.
        box->on_focus = [this] { vl_onwm_setfocus(this); };
    }
    // The view itself is passed rather than its record; vl_msg_en_change finds the record from the
    // view's reference.
    void changed() override { vl_msg_en_change(this); }
    void add_item(const std::string&) override {}
    void remove_item(const std::string&) override {}
    void remove_all() override {}
};

// The field above an always-visible list.
class combolist_view : public outer_view {
public:
    combolist_view(void* p, tvkit::rect f, bool simple)
        : outer_view(p, R(f.x, f.y, f.w, std::max(19.0, f.h))), simple_(simple) {
        // The same minimum as for the outer container, so the field, 19 high, fits even if a
        // smaller height was asked for.
        const double h = std::max(19.0, f.h);
        field = std::make_unique<widget>(*w, widget_kind::text_field, R(0, 0, f.w, 19));
        field->set_small_font();
        // The list starts 6 below the field and takes the remaining height: 120 leaves 95. For
        // heights under 25 the difference would be negative, so it is held at 0.
        list = std::make_unique<tvkit::list_widget>(*w, R(0, 25, f.w, std::max(0.0, h - 25)));
        field->on_text_edited = [this] { combo_msg_en_change(record()); };
        list->on_selection_changed = [this] { clicked(); };
    }
    void clicked() {
        const std::vector<long> s = list->selected();
        // A selection that was cleared also arrives here; it changes no text and sends no message.
        if (s.empty()) return;
        const std::string value = list->item(s.front());
        // A field that holds text gets the clicked item inserted at its selection, so that several
        // names can be collected by clicking. A simple control, or an empty field, takes the item
        // as its whole text.
        if (!simple_ && !field->text().empty()) {
            field->insert(value, true);
        } else {
            field->set_text(value);
            // The caret goes behind the new text, so the next clicked item follows it. The
            // position comes from utf8_chars and not from the byte size, which would be too large
            // for text outside ASCII.
            if (!simple_) field->set_selection(utf8_chars(value), 0);
        }
        combo_msg_en_change(record());
    }
    list_form form() const override { return list_form::regular; }
    long count() const override { return list->count(); }
    std::string item(long r) const override { return list->item(r); }
    void add_item(const std::string& t) override { list->add(t); }
    void remove_item(const std::string& t) override { remove_rows_of(*list, t); }
    void remove_all() override { list->clear(); }
    std::vector<long> selected() const override { return list->selected(); }
    void select_only(long r) override {
        if (r >= 0) list->select({r});
    }
    void deselect_all() override { list->select({}); }
    std::string edit_text() const override { return field->text(); }
    void set_edit_text(const std::string& t) override { field->set_text(t); }
    bool has_text() const override { return true; }
    void selection(std::size_t* s, std::size_t* l) override { field->selection(s, l); }
    void set_selection(std::size_t s, std::size_t l) override { field->set_selection(s, l); }
    void insert_text(const std::string& t, bool smart) override { field->insert(t, smart); }
    void set_enabled(bool on) override {
        field->set_enabled(on);
        list->set_enabled(on);
    }
    // The field can answer for both widgets because set_enabled switches them together.
    bool enabled() const override { return field->enabled(); }
    void focus() override { field->focus(); }
    std::string shown_text() const override { return field->text(); }
    bool press(const std::string& part, const std::string& how) override {
        long n = 0;
        return row_part(part, "row", &n) && list->click(n, how);
    }
    std::string state_text() const override {
        const std::vector<long> s = list->selected();
        return s.empty() ? "-" : std::to_string(s.front() + 1);
    }
    bool simple_;
    std::unique_ptr<widget> field;
    std::unique_ptr<tvkit::list_widget> list;
};

// Uses the text side of the list view to carry a colour, so that callers can read and set it
// without knowing the well.
class colour_view : public outer_view {
public:
    colour_view(void* p, tvkit::rect f) : outer_view(p, f), well(std::make_unique<tvkit::colour_widget>(*w, R(0, 0, f.w, f.h))) {
        // The pick takes a round trip: cpic_msg_push finds this view from the record, reads the
        // colour back through edit_text and stores it. The text made there must therefore stay
        // readable for getrgbfromval_wrk.
        well->on_changed = [this] { cpic_msg_push(record()); };
    }
    // Unused list side.
    list_form form() const override { return list_form::listbox; }
    long count() const override { return 0; }
    std::string item(long) const override { return {}; }
    void add_item(const std::string&) override {}
    void remove_item(const std::string&) override {}
    void remove_all() override {}
    std::vector<long> selected() const override { return {}; }
    void select_only(long) override {}
    void deselect_all() override {}
    // The colour as "r g b".
    std::string edit_text() const override {
        const tvkit::rgb c = well->colour();
        return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    }
    void set_edit_text(const std::string& t) override {
        int r = 0, g = 0, b = 0;
        // A text that does not parse as three components from 0 to 255 leaves the well's colour as
        // it was.
        if (getrgbfromval_wrk(t, &r, &g, &b) == 0) well->set_colour({r, g, b});
    }
    void set_enabled(bool on) override { well->set_enabled(on); }
    bool enabled() const override { return well->enabled(); }
    void perform_click() override { well->click(); }
    bool press(const std::string& part, const std::string&) override {
        // The well has no named parts, so a press that names one is refused.
        if (!part.empty()) return false;
        well->click();
        return true;
    }
    std::string state_text() const override { return edit_text(); }
    std::unique_ptr<tvkit::colour_widget> well;
};

// Returns the pointer with its own type, so that callers can still reach members such as box or
// well after setting the tip on the outer container.
template <class V>
V* with_tip(V* v, const std::string& tip) {
    if (!tip.empty()) v->w->set_tool_tip(tip);
    return v;
}

}  // namespace

// Returns null without a parent. Otherwise the view lives until its outer widget goes and then
// deletes itself through on_gone.
list_view* createListBoxControl(void* parent, int x, int y, int w, int h, bool multiple, const std::string& tip) {
    if (!parent) return nullptr;
    auto* v = new listbox_view(parent, R(x, y, w, h));
    v->list->set_multiple(multiple);
    if (!tip.empty()) v->list->set_tool_tip(tip);
    return v;
}

list_view* createComboBoxControl(void* parent, int x, int y, int w, int h, const std::string& value,
                                 const std::string& tip, bool simple) {
    if (!parent) return nullptr;
    // The height is raised to at least 22; a larger one is kept.
    auto* v = with_tip(new combo_view(parent, R(x, y, w, std::max(22, h)), list_form::dropdown, simple), tip);
    v->box->set_text(value);
    return v;
}

list_view* createComboListBoxControl(void* parent, int x, int y, int w, int h, const std::string& value,
                                     const std::string& tip, bool simple) {
    if (!parent) return nullptr;
    auto* v = new combolist_view(parent, R(x, y, w, h), simple);
    v->field->set_text(value);
    if (!tip.empty()) {
        // The tip is set on the field and the list, which together cover the control, and not on
        // the container.
        v->field->set_tool_tip(tip);
        v->list->set_tool_tip(tip);
    }
    return v;
}

// The height argument is unnamed because a pop-up is made 22 high whatever is asked for.
list_view* createComboDropDownListControl(void* parent, int x, int y, int w, int, const std::string& tip) {
    if (!parent) return nullptr;
    return with_tip(new combo_view(parent, R(x, y, w, 22), list_form::popup, true), tip);
}

list_view* createVariablesControl(void* parent, int x, int y, int w, int h, const std::string& value,
                                  const std::string& tip, bool simple) {
    if (!parent) return nullptr;
    auto* v = with_tip(new variables_view(parent, R(x, y, w, std::max(22, h)), simple), tip);
    v->box->set_text(value);
    return v;
}

list_view* createColorWellControl(void* parent, int x, int y, int w, int h, const std::string& tip) {
    if (!parent) return nullptr;
    auto* v = with_tip(new colour_view(parent, R(x, y, w, h)), tip);
    // The container gets the tip only if there is one, while the well is given it even when it is
    // empty.
    v->well->set_tool_tip(tip);
    return v;
}

// Opens a save panel if the control's save member is 1 and otherwise an open panel, which alone
// can take several files. The result is 0 either way and does not tell whether a file was chosen.
int browse_for_file(const ctrlinfodf& ci, browser& b) {
    std::vector<tvkit::file_type> filters;
    for (const auto& [description, pattern] : browse_filter_list(get_text(ci.cck, "filter")))
        filters.push_back({description, pattern});
    const std::string ext = browse_default_ext(ci.cck);
    if (get_num(ci.cck, "save") == 1) b.begin_save_panel(filters, ext);
    else b.begin_open_panel(filters, get_num(ci.cck, "multiselect") == 1, ext);
    return 0;
}

tvkit::window* dialog_window_of(const ctrlinfodf& ci) {
    ctlview* v = ctl_view(ci.cck);
    // The cast gives null both for a missing view and for one not built on outer_view, and the
    // window hook may be unset; in these cases the result is null.
    auto* ov = dynamic_cast<outer_view*>(v);
    if (ov && editbutton_hooks().window_of) return editbutton_hooks().window_of(ov->w.get());
    return nullptr;
}

// Fills the hook table through which the edit-with-button controls reach the file panel and the
// expression builder. It must run before those hooks are called. The window_of hook is not set
// here, which is why dialog_window_of tests it.
void install_ctl2_entries() {
    editbutton_entries& e = editbutton_hooks();
    e.exp_dialog = exp_dialog;
    e.exp_msg_push = exp_msg_push;
    e.browse_for_file = browse_for_file;
    e.browse_setpath = [](const ctrlinfodf& ci, const std::string& text) { return browse_setpath(ci, text.c_str()); };
}

}  // namespace talvo_dlg
