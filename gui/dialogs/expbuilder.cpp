// The expression builder (see expbuilder.h): its window laid out in code,
// the category and function tables over the function list, the keypad, the
// insertion of a function's template with its first argument selected, and
// OK and Cancel.
#include "gui/dialogs/expbuilder.h"

#include <algorithm>
#include <fstream>

#include "gui/dialogs/listctl_kinds.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dialogs {

namespace {

// The constructor centres a window of this size on the screen, but places the controls by literal
// coordinates. The OK button ends at 470 + 80 = 550 across and 398 + 26 = 424 down, so a smaller
// window would cut it off.
constexpr double kWidth = 560, kHeight = 430;

// The keypad's keys, by rows.
const std::vector<std::vector<std::string>>& keypad_rows() {
    // Each string is at once the button's title, the text it inserts, and the end of its
    // identifier after "keypad/". The title "( )" is also tested for by name in keypadAction, so
    // the two must change together.
    static const std::vector<std::vector<std::string>> rows = {
        {"7", "8", "9", "+", "-", "*", "/", "^", "( )"},
        {"4", "5", "6", ">", "<", ">=", "<=", "==", "!="},
        {"1", "2", "3", "0", ".", "&", "|", "!", ","}};
    return rows;
}

// The shared builder lives for the rest of the run: its window must not be
// destroyed after the toolkit's application at the program's end.
TVDialogExpressionBuilder*& shared() {
    static TVDialogExpressionBuilder* b = nullptr;
    return b;
}

}  // namespace

// Members are destroyed in reverse order, so win has to stay first: the tables and controls are
// built on it and must go before it.
struct TVDialogExpressionBuilder::impl {
    std::unique_ptr<tvkit::window> win;
    std::unique_ptr<tvkit::table> categories, functions;
    std::vector<std::unique_ptr<tvkit::control>> controls;
    // Borrowed pointers into controls, which owns the objects. They stay valid as the vector grows
    // because it holds unique_ptrs, not the controls themselves.
    tvkit::control *expression = nullptr, *category = nullptr, *description = nullptr;
    exp_target target;
    // Not owned, and null when no dialog is behind the builder. The dialog may close first, so
    // cancelAction checks that the window is still listed before using it.
    tvkit::window* parent = nullptr;

    // fcn_indexes holds the row of each heading plus one closing index, hence the minus one. With
    // indexes 0, 5, 9 there are two categories: the first has rows 1 to 4, the second rows 6 to 8.
    int ncategories() const { return static_cast<int>(fcn_indexes().size()) - 1; }
    int selected_category() const {
        const std::vector<long> s = categories->selected_rows();
        return s.empty() ? -1 : static_cast<int>(s.front());
    }
    // The entries of category k: the rows strictly between its heading and
    // the next one.
    int first_entry(int k) const { return fcn_indexes()[static_cast<std::size_t>(k)] + 1; }
    int entries(int k) const {
        if (k < 0 || k >= ncategories()) return 0;
        return fcn_indexes()[static_cast<std::size_t>(k) + 1] - first_entry(k);
    }
    // Gives null for a row outside the category. A category of -1 has no entries, so every row is
    // refused before first_entry could index with it.
    const fcnname* entry(int k, long row) const {
        if (row < 0 || row >= entries(k)) return nullptr;
        return &fcnnames()[first_entry(k) + row];
    }
    const fcnname* selected_entry() const {
        const std::vector<long> s = functions->selected_rows();
        return s.empty() ? nullptr : entry(selected_category(), s.front());
    }
    void category_changed() {
        const int k = selected_category();
        // The row callback asks for the selected category each time instead of keeping k, and
        // gives an empty label for a row that no longer exists there.
        functions->set_source(entries(k), [this](long r, int) {
            const fcnname* e = entry(selected_category(), r);
            return e ? std::string(e->label) : std::string();
        });
        // With nothing selected the function table has just been emptied, while the category label
        // and description keep their last text.
        if (k < 0) return;
        functions->select_rows({0});
        functions->scroll_to_row(0);
        category->set_text(std::string("Categories: ") + fcnnames()[fcn_indexes()[static_cast<std::size_t>(k)]].label);
        const fcnname* e = entry(k, 0);
        description->set_text(e ? e->description : "");
    }
    void function_changed() {
        const fcnname* e = selected_entry();
        description->set_text(e ? e->description : "");
    }
    tvkit::control* make(tvkit::control_kind k, tvkit::rect r, const std::string& title, const std::string& id) {
        controls.push_back(std::make_unique<tvkit::control>(*win, k, r, title));
        controls.back()->identifier = id;
        return controls.back().get();
    }
};

TVDialogExpressionBuilder::TVDialogExpressionBuilder() : d(std::make_unique<impl>()) {
    const tvkit::rect s = tvkit::application::shared().screen_frame();
    d->win = std::make_unique<tvkit::window>(
        "Expression Builder", tvkit::rect{s.x + (s.w - kWidth) / 2, s.y + (s.h - kHeight) / 2, kWidth, kHeight});
    d->win->set_name("exp");
    using ck = tvkit::control_kind;
    d->category = d->make(ck::label, {10, 8, 540, 20}, "", "category");
    d->categories = std::make_unique<tvkit::table>(*d->win, std::vector<tvkit::table_column>{{"categories", "", 150}});
    d->categories->identifier = "categories";
    d->categories->set_frame({10, 32, 170, 200});
    d->categories->set_multiple_selection(false);
    d->functions = std::make_unique<tvkit::table>(*d->win, std::vector<tvkit::table_column>{{"functions", "", 330}});
    d->functions->identifier = "functions";
    d->functions->set_frame({190, 32, 360, 200});
    d->functions->set_multiple_selection(false);
    d->description = d->make(ck::label, {10, 238, 540, 36}, "", "description");
    d->expression = d->make(ck::text_field, {10, 280, 540, 24}, "", "expression");
    double y = 314;
    for (const auto& row : keypad_rows()) {
        double x = 10;
        for (const std::string& key : row) {
            // Keys are 56 wide at steps of 60, so the ninth ends at 490 + 56 = 546. The rows start
            // at 314, 342 and 370, and the last ends at 394, just above the buttons at 398.
            d->make(ck::button, {x, y, 56, 24}, key, "keypad/" + key)->action = [this, key](tvkit::control&) {
                keypadAction(key);
            };
            x += 60;
        }
        y += 28;
    }
    d->make(ck::button, {380, 398, 80, 26}, "Cancel", "cancel")->action = [this](tvkit::control&) { cancelAction(); };
    d->make(ck::button, {470, 398, 80, 26}, "OK", "ok")->action = [this](tvkit::control&) { okAction(); };
    d->categories->set_source(d->ncategories(), [](long r, int) {
        return std::string(fcnnames()[fcn_indexes()[static_cast<std::size_t>(r)]].label);
    });
    d->categories->selection_changed = [this] { d->category_changed(); };
    d->functions->selection_changed = [this] { d->function_changed(); };
    d->functions->double_action = [this](long) { functionsDoubleClickAction(); };
    // Comes after the labels, both tables and the callbacks are in place, because category_changed
    // writes to the function table and to both labels.
    d->categories->select_rows({0});
    // Without this a later cancelAction could bring forward the dialog of a session that has
    // already ended.
    d->win->on_close = [this] { d->parent = nullptr; };
    d->win->order_out();
}

// The callbacks reach into both tables and the labels, so they are cut off before the members
// start to be destroyed.
TVDialogExpressionBuilder::~TVDialogExpressionBuilder() {
    d->categories->selection_changed = nullptr;
    d->functions->selection_changed = nullptr;
}

TVDialogExpressionBuilder& TVDialogExpressionBuilder::sharedInstance() {
    if (!shared()) shared() = new TVDialogExpressionBuilder();
    return *shared();
}

// Lets a caller ask without creating the builder, which sharedInstance would do.
bool TVDialogExpressionBuilder::exists() { return shared() != nullptr; }

// Must be called before runInWindow, which reads the target's text into the expression field;
// setting a target does not change the field by itself.
void TVDialogExpressionBuilder::setOutputTarget(exp_target t) { d->target = std::move(t); }

// The target's view is going (its dialog is closing): a sheet on that
// dialog ends with it.
void TVDialogExpressionBuilder::forgetTarget(const void* owner) {
    // Owners are compared by address only. A null owner or one that is not the current target's
    // changes nothing, so any closing view may call this.
    if (!owner || d->target.owner != owner) return;
    d->target = exp_target{};
    if (tvkit::is_sheet_window(*d->win)) {
        tvkit::end_sheet_window(*d->win);
        d->parent = nullptr;
    }
}

// A sheet on the dialog's window (the dialog takes no input while it is
// up; the Variables window still does).
void TVDialogExpressionBuilder::runInWindow(tvkit::window* parent) {
    if (d->target.text) d->expression->set_text(d->target.text());
    // The one window is shared, so a sheet still up on another dialog has to end before it can
    // begin on the new parent.
    if (tvkit::is_sheet_window(*d->win)) tvkit::end_sheet_window(*d->win);
    d->parent = parent;
    if (parent) tvkit::begin_sheet_window(*d->win, *parent);
    else d->win->make_key_and_order_front();
}

bool TVDialogExpressionBuilder::shown() const { return d->win->visible(); }

void TVDialogExpressionBuilder::okAction() {
    // The text is handed over before the window closes. With no target, for instance after
    // forgetTarget, OK just closes like Cancel.
    if (d->target.set_text) d->target.set_text(d->expression->text());
    cancelAction();
}

void TVDialogExpressionBuilder::cancelAction() {
    if (tvkit::is_sheet_window(*d->win)) tvkit::end_sheet_window(*d->win);
    else d->win->order_out();
    // The dialog goes back to the front unless it has closed meanwhile.
    const auto shown = tvkit::application::shared().windows_front_to_back();
    // Only the address is compared here; the pointer is not followed until it has been found in
    // the list.
    if (d->parent && std::find(shown.begin(), shown.end(), d->parent) != shown.end())
        d->parent->make_key_and_order_front();
    d->parent = nullptr;
}

void TVDialogExpressionBuilder::keypadAction(const std::string& title) {
    d->expression->insert(title);
    if (title == "( )") {
        const long caret = d->expression->selection().first;
        // After the insert the caret stands behind the closing parenthesis, so the blank is two
        // places back. In an empty field the caret is at 3 and the selection becomes start 1,
        // length 1, ready to be typed over.
        d->expression->set_selection(caret - 2, 1);
    }
}

// Inserts the template with a blank on each side, then selects its first argument. For a template
// log(x) in an empty field the text has 8 characters, the parenthesis is at 4 and the end at 6, so
// the selection starts at 5 with length 1.
void TVDialogExpressionBuilder::functionsDoubleClickAction() {
    const fcnname* e = d->selected_entry();
    if (!e) return;
    const std::string text = std::string(" ") + e->templ + " ";
    d->expression->insert(text);
    const std::size_t open = text.find('(');
    if (open == std::string::npos) return;
    std::size_t end = text.find(',', open);
    if (end == std::string::npos) end = text.find(')', open);
    // A template with empty parentheses has no argument to select, so the caret stays behind the
    // inserted text.
    if (end == std::string::npos || end == open + 1) return;
    // Worked back from the caret after the insert, so it holds wherever in the expression the
    // template went.
    const long start = d->expression->selection().first - static_cast<long>(text.size());
    d->expression->set_selection(start + static_cast<long>(open) + 1, static_cast<long>(end - open - 1));
}

// Adds a blank on a side only where the neighbour is not a blank and the text brings none itself.
// With a+b and the plus selected, inserting a minus gives a - b; at the end of a+b, x goes in with
// a leading blank only.
void TVDialogExpressionBuilder::smartInsertText(const std::string& text) {
    const std::string cur = d->expression->text();
    const auto [start, length] = d->expression->selection();
    std::string t = text;
    if (start > 0 && start <= static_cast<long>(cur.size()) && cur[static_cast<std::size_t>(start) - 1] != ' ' &&
        (t.empty() || t.front() != ' '))
        t.insert(0, 1, ' ');
    // The neighbour on the right is the character behind the selection, since the selected part is
    // what the insert replaces.
    const std::size_t after = static_cast<std::size_t>(start + length);
    if (after < cur.size() && cur[after] != ' ' && (t.empty() || t.back() != ' ')) t += ' ';
    d->expression->insert(t);
}

std::string TVDialogExpressionBuilder::dump() const {
    const auto [start, length] = d->expression->selection();
    return d->expression->text() + "\t" + std::to_string(start) + "\t" + std::to_string(length) + "\t" +
           d->category->text() + "\t" + d->description->text();
}

bool TVDialogExpressionBuilder::step(const std::string& s) {
    const std::vector<std::string> w = tvkit::script_words(s);
    if (w.size() == 3 && w[0] == "@dump" && w[1] == "exp") {
        std::ofstream f(tvkit::out_dir() + "/" + w[2]);
        f << dump() << '\n';
        return bool(f);
    }
    // A key whose title holds blanks ("( )").
    if (w.size() >= 3 && w[0] == "@press" && w[1] == "exp" && w[2].rfind("keypad/", 0) == 0) {
        // The title is cut from the raw step, since splitting into words would break "( )" in two.
        // Everything after the 7 characters of "keypad/" must equal a key, so trailing blanks make
        // the step fail.
        const std::size_t at = s.find("keypad/");
        const std::string title = s.substr(at + 7);
        for (const auto& row : keypad_rows())
            for (const std::string& key : row)
                if (key == title) {
                    keypadAction(key);
                    return true;
                }
    }
    return false;
}

void install_expression_builder(tvkit::script_runner* script) {
    if (!script) return;
    auto prev = script->extra;
    // Chains onto the handler installed before, held by copy. Steps for other windows go to it,
    // and so do builder steps that step() does not accept.
    script->extra = [prev](const std::string& s) {
        if (s.rfind("@dump exp ", 0) == 0 || s.rfind("@press exp ", 0) == 0) {
            // The exists test comes first so that a script step never creates the builder.
            if (TVDialogExpressionBuilder::exists() && TVDialogExpressionBuilder::sharedInstance().step(s)) return true;
        }
        return prev && prev(s);
    };
}

}  // namespace talvo::gui::dialogs
