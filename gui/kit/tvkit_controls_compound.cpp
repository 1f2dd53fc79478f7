// Compound controls: combo boxes over items or a data source,
// colour wells and the shared colour panel, tab views that may refuse a
// tab, search fields with a menu template, scrollers with their part hit,
// three-image buttons, drawers, utility panels and child windows, view
// animations on the layer's clock, and tool tips.
#include <QAbstractListModel>
#include <QAbstractButton>
#include <QAction>
#include <QStyle>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTabBar>
#include <QCursor>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {
// The casts drop the fraction, towards zero: 10.9 becomes 10. The animation of a control's frame
// rounds instead, and so doesn't use this.
QRect qrect(rect f) { return QRect(int(f.x), int(f.y), int(f.w), int(f.h)); }
}  // namespace

// --- combo boxes -------------------------------------------------------------------------
namespace {
// The items of a combo box, asked of the source only for the rows shown.
class source_model : public QAbstractListModel {
public:
    long count = 0;
    std::function<std::string(long)> item;
    // A flat list: a valid parent is a row, and rows have no children. Qt counts rows in int, so a
    // longer count is capped rather than wrapped round.
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : int(std::min<long>(count, INT32_MAX)); }
    QVariant data(const QModelIndex& ix, int role) const override {
        // Display and edit roles both give the item's text. For other roles, such as font or icon,
        // an empty variant leaves the view its defaults, and so does a model without a source.
        if (!ix.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || !item) return {};
        return qt_text(item(ix.row()));
    }
    // The count and the source change together between the begin and end calls, so a view never
    // pairs the old count with the new source. A negative count becomes an empty list.
    void reset(long n, std::function<std::string(long)> f) {
        beginResetModel();
        count = std::max(0L, n);
        item = std::move(f);
        endResetModel();
    }
};
}  // namespace

struct combo_box::impl {
    QComboBox* box = nullptr;
    std::unique_ptr<source_model> model;
};

combo_box::combo_box(window& w, rect f) : d(std::make_unique<impl>()) {
    d->model = std::make_unique<source_model>();
    d->box = new QComboBox(w.d->content);
    d->box->setEditable(true);
    // Without this, Return in an editable box would try to add the typed text to the model, which
    // has no way to take new rows.
    d->box->setInsertPolicy(QComboBox::NoInsert);
    d->box->setModel(d->model.get());
    d->box->setGeometry(qrect(f));
    // Qt sends activated for the user's choice but not for setCurrentIndex, which is why choose()
    // calls the action itself.
    QObject::connect(d->box, &QComboBox::activated, d->box, [this] {
        if (action) action(*this);
    });
    QObject::connect(d->box->lineEdit(), &QLineEdit::returnPressed, d->box, [this] {
        if (action) action(*this);
    });
    // Starts with no item chosen, so chosen() is -1 until the user or choose() picks one.
    d->box->setCurrentIndex(-1);
    d->box->show();
}
// The box goes first, while the model it points to is still held by the impl.
combo_box::~combo_box() { delete d->box; }

void combo_box::set_items(const std::vector<std::string>& items) {
    // The closure keeps its own copy of the vector, so the caller's may go away. It does no range
    // check: the model's row count and item() keep the index below the size.
    set_source(long(items.size()), [items](long i) { return items[std::size_t(i)]; });
}
void combo_box::set_source(long count, std::function<std::string(long)> item) {
    // Resetting the model and dropping the index both disturb the edit text, so what the user had
    // typed is saved here and put back last. The old choice is not kept, as its row may now hold
    // another item.
    const QString keep = d->box->currentText();
    d->model->reset(count, std::move(item));
    d->box->setCurrentIndex(-1);
    d->box->setEditText(keep);
}
long combo_box::item_count() const { return d->model->count; }
std::string combo_box::item(long i) const {
    // An index out of range, or a box without a source, gives an empty string instead of asking
    // the source.
    return i >= 0 && i < d->model->count && d->model->item ? d->model->item(i) : std::string();
}
std::string combo_box::text() const { return engine_bytes(d->box->currentText(), false); }
void combo_box::set_text(const std::string& bytes) {
    // The index is dropped before the text is set, because changing the index rewrites the text.
    // Just after set_text("b"), chosen() is -1 even when "b" is among the items.
    d->box->setCurrentIndex(-1);
    d->box->setEditText(qt_text(bytes));
}
// Acts like a pick by the user, action included. An index out of range changes nothing and calls
// nothing.
void combo_box::choose(long i) {
    if (i < 0 || i >= d->model->count) return;
    d->box->setCurrentIndex(int(i));
    if (action) action(*this);
}
long combo_box::chosen() const {
    const int i = d->box->currentIndex();
    // The index stays when the user edits the text of a chosen item, so the text is compared too:
    // with row 2 "blue" chosen and "blues" typed, the result is -1.
    return i >= 0 && d->box->currentText() == d->box->itemText(i) ? i : -1;
}

// --- colour wells and the shared colour panel ------------------------------------------------
namespace {
int byte(int v) { return std::clamp(v, 0, 255); }
rgb clamped(rgb c) { return {byte(c.r), byte(c.g), byte(c.b)}; }

// One state for all wells. The active pointer is borrowed, so a well must clear it before it goes.
// The syncing flag marks colour changes made by the program, which the dialog would otherwise
// report like the user's own.
struct colour_panel_state {
    rgb colour{255, 255, 255};
    bool shown = false;
    colour_well* active = nullptr;
    QPointer<QColorDialog> dialog;  // outside test mode
    bool syncing = false;
};
colour_panel_state& panel() {
    static colour_panel_state p;
    return p;
}

// In test mode only the shown flag changes and no dialog is made. Otherwise the dialog is built on
// first use and then kept, as closing the panel merely hides it.
void show_panel() {
    colour_panel_state& p = panel();
    p.shown = true;
    if (test_mode()) return;
    if (!p.dialog) {
        p.dialog = new QColorDialog();
        p.dialog->setOption(QColorDialog::ShowAlphaChannel, false);
        p.dialog->setOption(QColorDialog::NoButtons, true);
        QObject::connect(p.dialog, &QColorDialog::currentColorChanged, p.dialog, [](const QColor& c) {
            // The signal also comes when the program sets the dialog's colour; only changes
            // outside syncing are taken as the user's.
            if (!panel().syncing) set_panel_colour({c.red(), c.green(), c.blue()});
        });
    }
    // Loading the stored colour must not count as a pick, or merely opening the panel could call
    // the active well's action.
    p.syncing = true;
    p.dialog->setCurrentColor(QColor(p.colour.r, p.colour.g, p.colour.b));
    p.syncing = false;
    p.dialog->show();
    p.dialog->raise();
}
}  // namespace

// The well's face: a button (held down while the panel is bound to it)
// with the colour inside.
class well_widget : public QPushButton {
public:
    well_widget(QWidget* parent, const rgb& c) : QPushButton(parent), colour(c) {}
    // Refers to the colour in the well's impl, so a new colour needs only a repaint. The impl has
    // to outlive any painting of this widget.
    const rgb& colour;
protected:
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        QPainter p(this);
        // The inset of 5 pixels leaves the button's edge visible, so that the held-down state
        // still shows round the colour.
        p.fillRect(rect().adjusted(5, 5, -5, -5), QColor(colour.r, colour.g, colour.b));
    }
};

struct colour_well::impl {
    // Guarded, since the widget may go before the well; the methods test it before they touch it.
    QPointer<well_widget> w;
    rgb colour{255, 255, 255};
    colour_pick how = colour_pick::panel;
};

colour_well::colour_well(window& w, rect f, colour_pick how) : d(std::make_unique<impl>()) {
    d->how = how;
    auto* b = new well_widget(w.d->content, d->colour);
    d->w = b;
    // Only a well bound to the panel has a held-down state. Qt flips the check itself on a click,
    // and activate() or deactivate() then sets it outright, so it ends up matching the binding.
    b->setCheckable(how == colour_pick::panel);
    // A well that asks for one colour at a time never takes the keyboard.
    if (how == colour_pick::once) b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(qrect(f));
    QObject::connect(b, &QPushButton::clicked, b, [this] { click(); });
    hold(b);
    b->show();
}
colour_well::~colour_well() {
    // The panel state outlives each well. Left in place, the pointer would make the next
    // set_panel_colour() call into a destroyed object.
    if (panel().active == this) panel().active = nullptr;
    let_go();
}
rgb colour_well::colour() const { return d->colour; }
// Neither calls the action nor tells the panel. Code that acts for the user, such as click() and
// set_panel_colour(), calls the action afterwards.
void colour_well::set_colour(rgb c) {
    d->colour = clamped(c);
    if (d->w) d->w->update();
}
// Two ways to a colour: a panel well only toggles its binding here and gets colours later through
// set_panel_colour(), while the other kind asks at once, then stores the colour and calls the
// action.
void colour_well::click() {
    if (!d->w || !d->w->isEnabled()) return;
    if (d->how == colour_pick::panel) {
        if (active()) deactivate();
        else activate();
        return;
    }
    rgb c;
    if (test_mode()) {
        std::string a;
        // A test's answer carries three numbers: "color=10,20,300" is read from its seventh
        // character and becomes 10, 20, 255 after the clamp in set_colour(). Without a fitting
        // answer the colour stays and no action runs.
        if (!take_answer(&a) || a.rfind("color=", 0) != 0) return;
        std::istringstream in(a.substr(6));
        char comma = 0;
        if (!(in >> c.r >> comma >> c.g >> comma >> c.b)) return;
    } else {
        const QColor q = QColorDialog::getColor(QColor(d->colour.r, d->colour.g, d->colour.b), d->w);
        // An invalid colour means the user cancelled, so the old one stays and the action isn't
        // called.
        if (!q.isValid()) return;
        c = {q.red(), q.green(), q.blue()};
    }
    set_colour(c);
    if (action) action(*this);
}
void colour_well::activate() {
    if (!d->w || !d->w->isEnabled()) return;
    colour_panel_state& p = panel();
    // The previous well lets go first, so no two wells are held down at once.
    if (p.active && p.active != this) p.active->deactivate();
    p.active = this;
    d->w->setChecked(true);
    // Set before show_panel(), which loads this colour into the dialog. Binding a well thus starts
    // the panel from the well's colour, without calling the action.
    p.colour = colour();
    show_panel();
}
// Unbinds the well but leaves the panel open. For a well that isn't active it only clears the
// check, and another well's binding stays.
void colour_well::deactivate() {
    if (panel().active == this) panel().active = nullptr;
    if (d->w) d->w->setChecked(false);
}
bool colour_well::active() const { return panel().active == this; }
bool colour_panel_shown() { return panel().shown; }
rgb panel_colour() { return panel().colour; }
// Both the dialog's picks and the program's calls come through here: the colour is clamped and
// stored, mirrored in the dialog, then handed to the active well, whose action runs. With no well
// bound, only the panel changes.
void set_panel_colour(rgb c) {
    colour_panel_state& p = panel();
    p.colour = clamped(c);
    if (p.dialog && !p.syncing) {
        p.syncing = true;
        p.dialog->setCurrentColor(QColor(p.colour.r, p.colour.g, p.colour.b));
        p.syncing = false;
    }
    if (colour_well* w = p.active) {
        w->set_colour(p.colour);
        if (w->action) w->action(*w);
    }
}
// Hides the dialog and releases the bound well. The colour is kept, so panel_colour() still
// answers.
void close_colour_panel() {
    colour_panel_state& p = panel();
    p.shown = false;
    if (p.dialog) p.dialog->hide();
    if (p.active) p.active->deactivate();
}

// --- tab views --------------------------------------------------------------------------------
struct tab_view::impl : QObject {
    QTabBar* bar = nullptr;
    tab_view* owner = nullptr;
    bool syncing = false;
    bool eventFilter(QObject*, QEvent* e) override {
        // A click on a tab goes through the tab view's own choice.
        if (e->type() != QEvent::MouseButtonPress) return false;
        // The filter sits on the bar itself, so the event's position is already in the bar's
        // coordinates.
        const int i = bar->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (i >= 0) owner->select(i);
        // Swallows presses on the empty part as well. If the bar saw a press on a tab, it would
        // switch by itself and bypass should_select.
        return true;
    }
};

tab_view::tab_view(window& w, rect f) : d(std::make_unique<impl>()) {
    d->owner = this;
    d->bar = new QTabBar(w.d->content);
    d->bar->setGeometry(qrect(f));
    d->bar->installEventFilter(d.get());
    d->bar->setFocusPolicy(Qt::NoFocus);  // keys never change the tab behind the owner's back
    d->bar->show();
}
// The bar goes before the impl, which is its event filter.
tab_view::~tab_view() { delete d->bar; }
// Qt makes the first tab current on its own, so selected() is 0 after it, though none of the
// select callbacks has run.
int tab_view::add_tab(const std::string& label) {
    d->syncing = true;
    const int i = d->bar->addTab(label_text(label));
    d->syncing = false;
    return i;
}
int tab_view::count() const { return d->bar->count(); }
int tab_view::selected() const { return d->bar->currentIndex(); }
// The callbacks run in a fixed order: should_select may refuse, will_select still sees the old tab
// as selected, did_select the new one. Choosing the current tab returns true and calls none of
// them. Calls from the program can be refused just like clicks.
bool tab_view::select(int i) {
    if (i < 0 || i >= count()) return false;
    if (i == selected()) return true;
    if (should_select && !should_select(i)) return false;
    if (will_select) will_select(i);
    d->bar->setCurrentIndex(i);
    if (did_select) did_select(i);
    return true;
}

// --- search fields ------------------------------------------------------------------------------
namespace {
// Both the title in the menu and the key by which choose() knows the command.
const char* const clear_title = "Clear Recent Searches";
}

struct search_field::impl {
    QLineEdit* e = nullptr;
    std::vector<std::string> menu_template, recents;
    // Kept here because the menu must outlive show_menu(); the next call replaces it.
    std::unique_ptr<menu> shown;  // the menu last shown
};

search_field::search_field(window& w, rect f) : d(std::make_unique<impl>()) {
    d->e = new QLineEdit(w.d->content);
    d->e->setGeometry(qrect(f));
    d->e->setClearButtonEnabled(true);
    d->e->setPlaceholderText(QStringLiteral("Search"));
    QAction* icon = d->e->addAction(d->e->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    QObject::connect(icon, &QAction::triggered, d->e, [this] { show_menu(); });
    QObject::connect(d->e, &QLineEdit::returnPressed, d->e, [this] { submit(); });
    d->e->show();
}
search_field::~search_field() { delete d->e; }
std::string search_field::text() const { return engine_bytes(d->e->text(), false); }
void search_field::set_text(const std::string& bytes) { d->e->setText(qt_text(bytes)); }
void search_field::set_menu_template(const std::vector<std::string>& titles) { d->menu_template = titles; }
const std::vector<std::string>& search_field::recents() const { return d->recents; }

// Expands the template afresh on each call. With "%recents%", "-", "%clear%" and recents "b", "a"
// it gives "b", "a", "-" and the clear title; with no recents only "-" is left.
std::vector<std::string> search_field::menu_titles() const {
    std::vector<std::string> out;
    for (const std::string& t : d->menu_template) {
        if (t == "%recents%") out.insert(out.end(), d->recents.begin(), d->recents.end());
        else if (t == "%clear%") {
            if (!d->recents.empty()) out.push_back(clear_title);
        } else out.push_back(t);
    }
    return out;
}

// Keeps the newest search first and each text once. With room for three and recents a, b, c,
// submitting b gives b, a, c, and then d gives d, b, a. Empty text isn't stored, yet the action
// still runs; a negative max_recents counts as 0.
void search_field::submit() {
    const std::string t = text();
    if (!t.empty()) {
        std::erase(d->recents, t);
        d->recents.insert(d->recents.begin(), t);
        if (int(d->recents.size()) > std::max(0, max_recents)) d->recents.resize(std::size_t(std::max(0, max_recents)));
    }
    if (action) action(*this);
}

void search_field::show_menu() {
    window* w = window_of_widget(d->e);
    if (!w) return;
    d->shown = std::make_unique<menu>("Search");
    int tag = 0;
    for (const std::string& t : menu_titles()) {
        if (t == "-") d->shown->add_separator();
        else d->shown->add({t, "searchMenuItem:", ++tag, "", true, false});
    }
    d->shown->perform = [this](menu_item& it) {
        // Run after the menu has closed: choosing may rebuild it.
        const std::string title = it.title;
        // The title is copied because the item belongs to a menu that may be replaced before the
        // timer fires. With the line edit as context, the call is dropped if the field goes first.
        QTimer::singleShot(0, d->e, [this, title] { choose(title); });
    };
    // Qt measures down from the top, while pop_up gets the distance from the bottom: in content
    // 400 high, a field whose foot is at 30 gives 370.
    const QPoint foot = d->e->mapTo(w->d->content, QPoint(0, d->e->height()));
    d->shown->pop_up(*w, foot.x(), w->d->content->height() - foot.y());
}

// Checks against the titles as they would be now, not when the menu opened. Clearing doesn't call
// the action. A recent search goes through submit(), so it moves to the front and the action runs.
// Any other title from the template returns false.
bool search_field::choose(const std::string& title) {
    const std::vector<std::string> shown = menu_titles();
    if (std::find(shown.begin(), shown.end(), title) == shown.end()) return false;
    if (title == clear_title) {
        d->recents.clear();
        return true;
    }
    if (std::find(d->recents.begin(), d->recents.end(), title) == d->recents.end()) return false;
    set_text(title);
    submit();
    return true;
}

// --- scrollers ------------------------------------------------------------------------------------
namespace {
// QScrollBar works in whole numbers, so the position from 0 to 1 is spread over a million steps:
// 0.25 is 250000.
constexpr int scroller_range = 1000000;
}

const char* part_name(scroller_part p) {
    // Indexed by the part's value, so the names must stand in the order of the enumeration.
    static const char* names[] = {"none", "decrement_line", "increment_line", "decrement_page", "increment_page",
                                  "knob"};
    return names[int(p)];
}

struct scroller::impl {
    QScrollBar* bar = nullptr;
    double position = 0, proportion = 0;
    scroller_part hit = scroller_part::none;
    bool syncing = false;
    void show() {
        syncing = true;
        // Qt draws the knob as pageStep / (range + pageStep), which is solved here for pageStep: a
        // proportion of 0.25 gives 333333, and 333333 / 1333333 is 0.25 again. The cap at 0.999
        // avoids dividing by zero and keeps the result, 999000000, within an int.
        const double p = std::min(proportion, 0.999);
        bar->setRange(0, scroller_range);
        bar->setPageStep(int(std::lround(p * scroller_range / (1 - p))));
        bar->setValue(int(std::lround(position * scroller_range)));
        syncing = false;
    }
};

namespace {
// Hands the wheel over a scroller to its owner when the owner takes it.
class scroller_wheel : public QObject {
public:
    scroller_wheel(QScrollBar* bar, scroller* s) : QObject(bar), s_(s) { bar->installEventFilter(this); }
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Without a handler the event goes on to the scroll bar, which scrolls in its own way.
        if (e->type() != QEvent::Wheel || !s_->on_scroll_wheel) return false;
        const double lines = QApplication::wheelScrollLines();
        const QPoint a = static_cast<QWheelEvent*>(e)->angleDelta();
        // Qt reports 120 units for one notch. With three lines a notch, 120 becomes 3.0 lines and
        // 40 from a finer device becomes 1.0, so fractions reach the owner.
        s_->on_scroll_wheel(a.x() / 120.0 * lines, a.y() / 120.0 * lines);
        return true;
    }
private:
    scroller* s_;
};
}  // namespace

scroller::scroller(window& w, rect f, bool vertical) : d(std::make_unique<impl>()) {
    d->bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, w.d->content);
    // Owned by the bar as its QObject parent, so it is freed with the bar and needs no pointer
    // here.
    new scroller_wheel(d->bar, this);
    d->bar->setGeometry(qrect(f));
    d->show();
    // The user's click names a part; the owner decides where the knob goes
    // (except when the knob itself is dragged).
    QObject::connect(d->bar, &QScrollBar::actionTriggered, d->bar, [this](int a) {
        // show() raises this flag round its own changes, so that nothing they set off counts as
        // the user's hit.
        if (d->syncing) return;
        scroller_part part = scroller_part::none;
        switch (a) {
        case QAbstractSlider::SliderSingleStepAdd: part = scroller_part::increment_line; break;
        case QAbstractSlider::SliderSingleStepSub: part = scroller_part::decrement_line; break;
        case QAbstractSlider::SliderPageStepAdd: part = scroller_part::increment_page; break;
        case QAbstractSlider::SliderPageStepSub: part = scroller_part::decrement_page; break;
        case QAbstractSlider::SliderMove: part = scroller_part::knob; break;
        default: return;
        }
        const double pos = double(d->bar->sliderPosition()) / scroller_range;
        // The slider position is read at once, but the hit waits until Qt has finished its own
        // move of the bar. Run right away, the redraw in hit() would be overwritten by that move.
        QTimer::singleShot(0, d->bar, [this, part, pos] { hit(part, pos); });
    });
}
scroller::~scroller() { delete d->bar; }
double scroller::position() const { return d->position; }
double scroller::proportion() const { return d->proportion; }
// NaN means "leave as it is": set_knob(NaN, 0.5) changes the proportion alone. The action isn't
// called, so an owner may use this from within its action.
void scroller::set_knob(double position, double proportion) {
    if (!std::isnan(position)) d->position = std::clamp(position, 0.0, 1.0);
    if (!std::isnan(proportion)) d->proportion = std::clamp(proportion, 0.0, 1.0);
    d->show();
}
void scroller::set_frame(rect f) {
    if (d->bar->geometry() != qrect(f)) d->bar->setGeometry(qrect(f));
}
scroller_part scroller::hit_part() const { return d->hit; }
void scroller::hit(scroller_part part, double knob_position) {
    if (!d->bar->isEnabled()) return;
    // Stored before the action runs, so that the owner can ask hit_part() from inside it.
    d->hit = part;
    if (part == scroller_part::knob) d->position = std::isnan(knob_position) ? d->position : std::clamp(knob_position, 0.0, 1.0);
    // For line and page parts the stored position hasn't changed, so this puts the knob back where
    // it was until the owner calls set_knob().
    d->show();
    if (action) action(*this);
}

// --- three-image buttons ------------------------------------------------------------------------------
class image_button_widget : public QAbstractButton {
public:
    image_button_widget(QWidget* parent, const std::string& n, const std::string& p, const std::string& x)
        : QAbstractButton(parent) {
        images[0].load(QString::fromLocal8Bit(n.c_str()));
        images[1].load(QString::fromLocal8Bit(p.c_str()));
        images[2].load(QString::fromLocal8Bit(x.c_str()));
    }
    QPixmap images[3];  // normal, pressed, disabled
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 40, 40));  // the dark style's ground
        // Disabled wins over pressed. An image that failed to load is null and leaves only the
        // dark ground; the others are stretched to the button's size.
        const QPixmap& img = !isEnabled() ? images[2] : isDown() ? images[1] : images[0];
        if (!img.isNull()) p.drawPixmap(rect(), img);
    }
};

struct image_button::impl {
    image_button_widget* w = nullptr;
};

image_button::image_button(window& w, rect f, const std::string& normal, const std::string& pressed,
                           const std::string& disabled)
    : d(std::make_unique<impl>()) {
    d->w = new image_button_widget(w.d->content, normal, pressed, disabled);
    d->w->setGeometry(qrect(f));
    QObject::connect(d->w, &QAbstractButton::clicked, d->w, [this] {
        if (action) action();
    });
    d->w->show();
}
image_button::~image_button() { delete d->w; }
void image_button::set_enabled(bool on) { d->w->setEnabled(on); }
bool image_button::enabled() const { return d->w->isEnabled(); }
void image_button::set_tool_tip(const std::string& bytes) { d->w->setToolTip(qt_text(bytes)); }
// Goes through Qt's own click, so the action runs by the same path as for the user.
void image_button::perform_click() {
    if (d->w->isEnabled()) d->w->click();
}

// --- windows that follow others: drawers and child windows --------------------------------------------
namespace {
// Moves the windows that follow a window when it moves or resizes.
class follower : public QObject {
public:
    // A child of the window's widget, so it is freed with it. The starting position is noted so
    // that the first move already gives a correct distance.
    explicit follower(window& w) : QObject(w.d->widget.get()), w_(w) {
        w.d->widget->installEventFilter(this);
        last_ = w.d->widget->pos();
    }
    std::vector<window*> children;
    std::function<void()> relayout;  // a drawer's placement
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move) {
            const QPoint now = w_.d->widget->pos(), delta = now - last_;
            last_ = now;
            // Children shift by the same distance and so keep their offset: a move from 100,100 to
            // 130,90 shifts each by 30,-10. A child with children of its own passes the move on
            // through its own follower.
            for (window* c : children) c->d->widget->move(c->d->widget->pos() + delta);
        }
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && relayout) relayout();
        return false;
    }
private:
    window& w_;
    QPoint last_;
};

// From child to parent, so a child has at most one parent.
std::map<const window*, window*>& parents() {
    static std::map<const window*, window*> m;
    return m;
}
std::map<const window*, QPointer<follower>>& followers() {
    static std::map<const window*, QPointer<follower>> m;
    return m;
}
follower& follower_of(window& w) {
    QPointer<follower>& f = followers()[&w];
    // Made on first need, and made anew when the old one has gone with its widget or belongs to
    // another widget than the window's present one.
    if (!f || f->parent() != w.d->widget.get()) f = new follower(w);
    return *f;
}
}  // namespace

void add_child_window(window& parent, window& child) {
    // Taken from any earlier parent first; otherwise two followers, or one twice, would move it.
    remove_child_window(child);
    parents()[&child] = &parent;
    follower_of(parent).children.push_back(&child);
}
void remove_child_window(window& child) {
    auto it = parents().find(&child);
    if (it == parents().end()) return;
    std::erase(follower_of(*it->second).children, &child);
    parents().erase(it);
}
void forget_child_window(const window& w) {
    // Gone as a child: its parent no longer moves it.
    if (auto it = parents().find(&w); it != parents().end()) {
        // Looked up rather than fetched through follower_of(), which would make a follower where
        // there is none.
        if (auto f = followers().find(it->second); f != followers().end() && f->second)
            std::erase(f->second->children, &w);
        parents().erase(it);
    }
    // Gone as a parent: its children follow no one, and its follower (which
    // goes with its widget, after this) moves none of them meanwhile.
    std::erase_if(parents(), [&w](const auto& e) { return e.second == &w; });
    if (auto f = followers().find(&w); f != followers().end()) {
        if (f->second) f->second->children.clear();
        followers().erase(f);
    }
}
window* parent_window(const window& child) {
    auto it = parents().find(&child);
    if (it == parents().end()) return nullptr;
    // Only while the parent is still there.
    return std::find(all_windows().begin(), all_windows().end(), it->second) != all_windows().end() ? it->second
                                                                                                     : nullptr;
}

void make_borderless(window& w) {
    // Changing a window flag hides the widget in Qt, so the visible state is read first and
    // restored after.
    const bool shown = w.visible();
    w.d->widget->setWindowFlag(Qt::FramelessWindowHint, true);
    if (shown) w.d->widget->show();
}

// Zero or less means no limit. The height is that of the content, so the part above it is added:
// with 24 above, 300 becomes 324.
void set_max_size(window& w, double width, double height) {
    constexpr int none = QWIDGETSIZE_MAX;
    const int inset = w.d->above();
    w.d->widget->setMaximumSize(width > 0 ? int(width) : none, height > 0 ? std::min(none, int(height) + inset) : none);
}

size_limits limits_of(const window& w) {
    const QWidget* t = w.d->widget.get();
    const int inset = w.d->above();
    // Tests for Qt's "no limit" value before taking off the inset; otherwise an unlimited height
    // would come out as a huge limit instead of 0. It undoes set_max_size(): with 24 above, 324
    // gives 300.
    auto lim = [](int v, int off) { return v >= QWIDGETSIZE_MAX ? 0.0 : double(std::max(0, v - off)); };
    return {double(t->minimumWidth()), double(std::max(0, t->minimumHeight() - inset)), lim(t->maximumWidth(), 0),
            lim(t->maximumHeight(), inset)};
}

namespace {
// Utility panels hide while the program is inactive and come back with it.
// A window manager moving or sizing one of the program's windows by its
// frame takes the keyboard from the program while the button is held: an
// inactivity that begins with the pointer over one of the program's own
// windows hides nothing until the pointer has left them.
struct utility_panels {
    // The hidden list holds only panels this code hid itself, so one that was already closed isn't
    // brought back. Both lists are guarded, as a panel's widget may go at any time.
    std::vector<QPointer<QWidget>> all, hidden;
    bool watching = false;
    QTimer* recheck = nullptr;
};
utility_panels& utilities() {
    static utility_panels u;
    return u;
}
bool pointer_over_own_window() {
    const QPoint at = QCursor::pos();
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->frameGeometry().contains(at)) return true;
    return false;
}
// Called when the program turns inactive and then every 250 ms until it has hidden the panels or
// the program is active again; either one stops the timer.
void hide_panels_if_gone() {
    utility_panels& u = utilities();
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        u.recheck->stop();
        return;
    }
    if (pointer_over_own_window()) return;
    u.recheck->stop();
    for (QWidget* p : u.all)
        if (p && p->isVisible()) {
            p->hide();
            u.hidden.emplace_back(p);
        }
}
void watch_activation() {
    utility_panels& u = utilities();
    // One watcher serves all panels, so only the first call sets it up.
    if (u.watching) return;
    u.watching = true;
    u.recheck = new QTimer(qApp);
    u.recheck->setInterval(250);
    QObject::connect(u.recheck, &QTimer::timeout, qApp, hide_panels_if_gone);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState st) {
        utility_panels& u = utilities();
        std::erase_if(u.all, [](const QPointer<QWidget>& p) { return !p; });
        if (st == Qt::ApplicationInactive) {
            // Started before the first check, so that the check can stop it again if the panels
            // are hidden at once.
            u.recheck->start();
            hide_panels_if_gone();
        } else if (st == Qt::ApplicationActive) {
            u.recheck->stop();
            for (QWidget* p : u.hidden)
                if (p) p->show();
            u.hidden.clear();
        }
    });
}
}  // namespace

void make_utility_panel(window& w) {
    // The watcher comes first, and the visible state is read before the flags change, since
    // changing them hides the widget. Showing without activation keeps a returning panel from
    // taking the keyboard.
    watch_activation();
    utilities().all.emplace_back(w.d->widget.get());
    const bool shown = w.visible();
    w.d->widget->setWindowFlag(Qt::Tool, true);
    w.d->widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    w.d->widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (shown) w.d->widget->show();
}
bool is_utility_panel(const window& w) { return w.d->widget->windowFlags().testFlag(Qt::Tool); }

struct drawer::impl {
    window* parent = nullptr;
    std::unique_ptr<window> pane;
    edge side = edge::right;
    double size = 0;
    bool open = false;
    // Beside the parent's content on its side, or on the other side where
    // its own has no room on the screen and the other has.
    void place() {
        // The chosen side itself never changes, so the drawer goes back to it when there is room.
        // On a screen from 0 to 1920, a parent at 1500, 300 wide, with a drawer of 200 on the
        // right would reach 2000, so it goes left, to 1300. With no room on either side it stays
        // on its own.
        const rect c = parent->content_rect();
        const rect s = application::shared().visible_screen_frame();
        edge e = side;
        if (e == edge::right && c.x + c.w + size > s.x + s.w && c.x - size >= s.x) e = edge::left;
        else if (e == edge::left && c.x - size < s.x && c.x + c.w + size <= s.x + s.w) e = edge::right;
        rect r;
        switch (e) {
        case edge::right: r = {c.x + c.w, c.y, size, c.h}; break;
        case edge::left: r = {c.x - size, c.y, size, c.h}; break;
        // Here y grows upwards, so the place below the content is at a smaller y. A bottom drawer
        // doesn't change sides.
        case edge::bottom: r = {c.x, c.y - size, c.w, size}; break;
        }
        pane->set_content_rect(r);
    }
};

drawer::drawer(window& parent, edge e, double size) : d(std::make_unique<impl>()) {
    d->parent = &parent;
    d->side = e;
    d->size = size;
    d->pane = std::make_unique<window>(parent.title() + ":drawer", rect{0, 0, size, size});
    d->pane->d->widget->setWindowFlag(Qt::FramelessWindowHint, true);
    d->pane->d->widget->setWindowFlag(Qt::Tool, true);
    d->pane->d->widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    d->place();
    // The closure holds the impl's bare address, so the destructor has to take it off the
    // follower. A closed drawer is skipped there, as open() places it afresh.
    impl* p = d.get();
    follower_of(parent).relayout = [p] {
        if (p->open) p->place();
    };
}
drawer::~drawer() {
    // The parent may have gone first. It is looked for among the live windows, because
    // follower_of() reads its widget.
    if (std::find(all_windows().begin(), all_windows().end(), d->parent) != all_windows().end())
        follower_of(*d->parent).relayout = nullptr;
}
window& drawer::pane() { return *d->pane; }
void drawer::open() {
    d->open = true;
    // Placed before it is shown, as the parent may have moved while the drawer was closed.
    d->place();
    d->pane->d->widget->show();
}
void drawer::close() {
    d->open = false;
    d->pane->order_out();
}
void drawer::toggle() {
    if (d->open) close();
    else open();
}
bool drawer::is_open() const { return d->open; }

// --- animations --------------------------------------------------------------------------------------
namespace {
struct animation_state {
    int enabled = -1;  // -1: by the test mode
    struct running {
        std::unique_ptr<timer> t;
        // Set once the last step has run. animating() passes over such entries, and they stay in
        // the list until a later animate() drops them.
        bool done = false;
    };
    std::vector<std::unique_ptr<running>> list;
};
animation_state& anims() {
    static animation_state a;
    return a;
}

// Runs `step` with the fraction done (0..1] every 1/60 second for the
// duration, then `done`; at once when animations are off.
void animate(double seconds, std::function<void(double)> step, std::function<void()> done) {
    animation_state& a = anims();
    std::erase_if(a.list, [](const auto& r) { return r->done; });  // finished ones, outside their timers
    // Written as a negation so that NaN, as well as zero and negative times, takes the immediate
    // path. There the last step and the completion both run before animate() returns.
    if (!animations_enabled() || !(seconds > 0)) {
        step(1);
        if (done) done();
        return;
    }
    auto r = std::make_unique<animation_state::running>();
    auto* rp = r.get();
    const double start = clock_ms(), ms = seconds * 1000;
    r->t = std::make_unique<timer>(1000.0 / 60, true, [rp, start, ms, step = std::move(step), done = std::move(done)] {
        // Taken from the clock and not from a count of ticks, so late ticks skip ahead instead of
        // making the run longer. Over 500 ms a tick at 125 gives 0.25, and one at 520 is capped to
        // 1, so the last step lands exactly on the target.
        const double f = std::min(1.0, (clock_ms() - start) / ms);
        step(f);
        if (f < 1) return;
        // Marked before the completion is called, so animating() no longer counts this run while
        // the completion is executing.
        rp->done = true;
        rp->t->invalidate();
        if (done) done();
    });
    // The closure's pointer stays good as the list grows, since the list moves the owning pointers
    // and not the objects.
    a.list.push_back(std::move(r));
}
double mix(double a, double b, double f) { return a + (b - a) * f; }
rect mix(rect a, rect b, double f) { return {mix(a.x, b.x, f), mix(a.y, b.y, f), mix(a.w, b.w, f), mix(a.h, b.h, f)}; }
}  // namespace

bool animations_enabled() {
    const int e = anims().enabled;
    // With no explicit choice, animations run outside test mode, and in test mode only with the
    // step clock. set_animations_enabled() overrides both.
    return e < 0 ? !test_mode() || step_clock() : e == 1;
}
void set_animations_enabled(bool on) { anims().enabled = on ? 1 : 0; }
bool animating() {
    for (const auto& r : anims().list)
        if (!r->done) return true;
    return false;
}

void animate_frame(window& w, rect to, double seconds, std::function<void()> done) {
    const rect from = w.content_rect();
    window* wp = &w;
    animate(seconds, [wp, from, to](double f) {
        // The window may go before the animation ends, so each step looks for it among the live
        // ones first. The steps then do nothing, but the completion still runs at the end.
        if (std::find(all_windows().begin(), all_windows().end(), wp) == all_windows().end()) return;
        const rect r = mix(from, to, f);
        wp->set_content_rect({std::round(r.x), std::round(r.y), std::round(r.w), std::round(r.h)});
    }, std::move(done));
}

// In the parent widget's coordinates as Qt counts them, with y from the top.
rect control_frame(const control& c) {
    const QRect g = widget_of(c)->geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

void animate_frame(control& c, rect to, double seconds, std::function<void()> done) {
    const rect from = control_frame(c);
    // Turns null when the control's widget is destroyed; the later steps then do nothing, while
    // the completion still runs.
    QPointer<QWidget> w = widget_of(c);
    animate(seconds, [w, from, to](double f) {
        if (!w) return;
        const rect r = mix(from, to, f);
        w->setGeometry(int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.w)), int(std::lround(r.h)));
    }, std::move(done));
}

// --- tool tips ------------------------------------------------------------------------------------------
void set_tool_tip(view& v, const std::string& bytes) { v.d->widget->setToolTip(qt_text(bytes)); }
std::string tool_tip(const control& c) { return engine_bytes(widget_of(c)->toolTip(), false); }

}  // namespace tvkit

namespace tvkit {
void set_tab_frame(tab_view& t, rect r) { t.d->bar->setGeometry(qrect(r)); }
void set_tab_label(tab_view& t, int index, const std::string& label) { t.d->bar->setTabText(index, label_text(label)); }
// Hides the whole bar, not a single tab. The selection stays as it is.
void set_tab_hidden(tab_view& t, bool hidden) { t.d->bar->setVisible(!hidden); }
// select() doesn't look at this state, so the program can still change the tab of a disabled bar.
void set_tab_enabled(tab_view& t, bool on) { t.d->bar->setEnabled(on); }
}  // namespace tvkit
