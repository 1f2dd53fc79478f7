// Alerts, menus with validation and key equivalents, timers on the real or
// the step clock, and the test hooks' output folder and answer queue.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <vector>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

// --- test hooks ---------------------------------------------------------------------
namespace {
std::deque<std::string> answers;

std::string escaped(const std::string& s) {
    std::string r;
    for (char c : s) {
        switch (c) {
        case '\r': r += "\\r"; break;
        case '\n': r += "\\n"; break;
        case '\t': r += "\\t"; break;
        case '\\': r += "\\\\"; break;
        default: r += c;
        }
    }
    return r;
}
}  // namespace

bool test_mode() {
    const char* o = std::getenv("TALVO_GUI_OUT");
    return o && *o;
}
std::string out_dir() { return test_mode() ? std::getenv("TALVO_GUI_OUT") : "."; }

void log_line(const std::string& file, const std::string& line) {
    std::ofstream f(out_dir() + "/" + file, std::ios::app);
    f << line << '\n';
}

void queue_answer(const std::string& a) { answers.push_back(a); }

void log_alert_line(const std::string& kind, const std::string& headline, const std::string& text,
                    const std::string& buttons, const std::string& said) {
    log_line("alerts.txt", kind + "\t" + escaped(headline) + "\t" + escaped(text) + "\t" + escaped(buttons) + "\t" +
                               escaped(said));
}

namespace {
int sheets_pending = 0;
}

void defer_sheet(std::function<void()> answer) {
    ++sheets_pending;
    // Counted off as the answer starts: it may run a loop of its own that
    // plays the script's next steps.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        --sheets_pending;
        answer();
    });
}
int pending_sheets() { return sheets_pending; }

bool take_answer(std::string* a) {
    if (answers.empty()) return false;
    *a = answers.front();
    answers.pop_front();
    return true;
}

// --- alerts --------------------------------------------------------------------------
namespace {
// The tag the queued answer chooses, or the default; the answer's text.
int answer_alert(const alert& a, std::string& said) {
    const int dflt = a.buttons.empty() ? 0 : a.buttons.front().tag;
    if (!take_answer(&said)) {
        said = "default";
        return dflt;
    }
    if (said == "escape")
        for (const alert_button& b : a.buttons)
            if (b.escape) return b.tag;
    if (said.rfind("tag=", 0) == 0) return std::atoi(said.c_str() + 4);
    for (const alert_button& b : a.buttons)
        if (b.title == said) return b.tag;
    return dflt;
}
}  // namespace

int run_alert(alert& a) {
    const int rows = static_cast<int>(a.choices.size());
    if (rows > 0) a.choice = std::clamp(a.choice, 0, rows - 1);
    if (test_mode()) {
        std::string said;
        if (rows > 0 && !answers.empty() && answers.front().rfind("choice=", 0) == 0) {
            const int n = std::atoi(answers.front().c_str() + 7);
            answers.pop_front();
            if (n >= 0 && n < rows) a.choice = n;
        }
        const int tag = answer_alert(a, said);
        if (rows > 0) said += " choice=" + std::to_string(a.choice);
        std::string titles;
        for (const alert_button& b : a.buttons) titles += (titles.empty() ? "" : "|") + b.title;
        log_alert_line(a.style, a.headline, a.text, titles, said);
        return tag;
    }
    QMessageBox box(a.style == "critical" ? QMessageBox::Critical
                    : a.style == "warning" ? QMessageBox::Warning : QMessageBox::Information,
                    qt_text(a.headline), qt_text(a.headline), QMessageBox::NoButton);
    box.setInformativeText(qt_text(a.text));
    std::map<QAbstractButton*, int> tags;
    for (std::size_t i = 0; i < a.buttons.size(); ++i) {
        QPushButton* b = box.addButton(label_text(a.buttons[i].title), QMessageBox::ActionRole);
        tags[b] = a.buttons[i].tag;
        if (i == 0) box.setDefaultButton(b);
        if (a.buttons[i].escape) box.setEscapeButton(b);
    }
    QCheckBox* sup = nullptr;
    if (!a.suppression.empty()) {
        sup = new QCheckBox(label_text(a.suppression));
        sup->setChecked(a.suppressed);
        box.setCheckBox(sup);
    }
    // The radio column goes between the texts and the buttons: the button
    // row is taken out of the box's grid and put back below it.
    std::vector<QRadioButton*> radios;
    if (rows > 0) {
        auto* grid = qobject_cast<QGridLayout*>(box.layout());
        auto* buttons = box.findChild<QDialogButtonBox*>();
        auto* acc = new QWidget(&box);
        auto* column = new QVBoxLayout(acc);
        auto* group = new QButtonGroup(acc);
        for (int i = 0; i < rows; ++i) {
            radios.push_back(new QRadioButton(label_text(a.choices[static_cast<std::size_t>(i)]), acc));
            group->addButton(radios.back(), i);
            column->addWidget(radios.back());
        }
        radios[static_cast<std::size_t>(a.choice)]->setChecked(true);
        if (grid && buttons) {
            grid->removeWidget(buttons);
            const int r = grid->rowCount();
            grid->addWidget(acc, r, 0, 1, grid->columnCount());
            grid->addWidget(buttons, r + 1, 0, 1, grid->columnCount());
        } else if (grid) {
            grid->addWidget(acc, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    box.exec();
    if (sup) a.suppressed = sup->isChecked();
    for (int i = 0; i < rows; ++i)
        if (radios[static_cast<std::size_t>(i)]->isChecked()) a.choice = i;
    auto it = tags.find(box.clickedButton());
    if (it != tags.end()) return it->second;
    for (const alert_button& b : a.buttons)
        if (b.escape) return b.tag;
    return a.buttons.empty() ? 0 : a.buttons.front().tag;
}

void begin_sheet(alert a, window&, std::function<void(int)> done) {
    // Answered from the event loop, so the caller (the engine) never blocks.
    defer_sheet([a = std::move(a), done = std::move(done)]() mutable {
        const int tag = run_alert(a);
        if (done) done(tag);
    });
}

// --- menus ------------------------------------------------------------------------------
struct menu::impl {
    // The shortcuts installed in windows (each a child of its window's
    // widget, so it goes with the window; the rest go with the menu).
    std::vector<QPointer<QAction>> shortcuts;
};

menu::menu(std::string t) : title(std::move(t)), d(std::make_unique<impl>()) {}
menu::~menu() {
    for (QPointer<QAction>& a : d->shortcuts) delete a.data();
}
void menu::add(menu_item it) { items.push_back(std::move(it)); }
void menu::add_separator() { items.push_back(menu_item{"-", "", 0, "", false, false}); }

void menu::validate_all() {
    for (menu_item& it : items) {
        if (it.title == "-") continue;
        if (validate) it.enabled = validate(it);
        if (it.submenu && it.submenu != this) it.submenu->validate_all();
    }
}

namespace {
bool run_item(menu& m, menu_item& it) {
    if (it.title == "-" || it.submenu) return false;  // a submenu only opens
    if (m.validate) it.enabled = m.validate(it);
    if (!it.enabled) return false;
    if (m.perform) m.perform(it);
    return true;
}

// Runs the item at an index that was there when a shortcut or a pop-up was
// made: a menu rebuilt since (a window list) may have fewer items now.
bool run_item_at(menu& m, std::size_t i) { return i < m.items.size() && run_item(m, m.items[i]); }

// The key of a shortcut whose item refused it goes on to the view with the
// keyboard, as if no menu had it (an Edit menu's Copy with no field to copy
// from leaves Ctrl+C to the view).
void pass_key_on(QWidget* top, const QKeySequence& seq) {
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != top || seq.isEmpty()) return;
    // The window's shortcuts of the key wait meanwhile, or the key would
    // come back to them.
    std::vector<QAction*> held;
    for (QAction* a : top->actions())
        if (a->isEnabled() && a->shortcut() == seq) {
            a->setEnabled(false);
            held.push_back(a);
        }
    const QKeyCombination kc = seq[0];
    QKeyEvent press(QEvent::KeyPress, kc.key(), kc.keyboardModifiers(), QString());
    QCoreApplication::sendEvent(f, &press);
    QKeyEvent release(QEvent::KeyRelease, kc.key(), kc.keyboardModifiers(), QString());
    QCoreApplication::sendEvent(f, &release);
    for (QAction* a : held) a->setEnabled(true);
}
}  // namespace

QKeySequence key_sequence(const std::string& key) { return QKeySequence(QString::fromStdString("Ctrl+" + key)); }

namespace {
// The keys a menu item's key answers to: its own and, for "+", the "=" key
// it shares a key cap with (Control-plus as a person types it, without
// Shift).
std::vector<std::string> keys_answered(const std::string& key) {
    if (key == "+") return {"+", "="};
    return {key};
}
}  // namespace

void add_menu_item(QMenu& q, menu& m, std::size_t i, int depth) {
    menu_item& it = m.items[i];
    if (it.title == "-") {
        q.addSeparator();
        return;
    }
    QString title = label_text(it.title);
    if (it.submenu && depth < 16) {
        QMenu* sub = q.addMenu(title);
        sub->setEnabled(it.enabled);
        fill_qmenu(*sub, *it.submenu, depth + 1);
        return;
    }
    // The key equivalent shown beside the title (the window answers it).
    if (!it.key.empty() && !it.submenu) title += QLatin1Char('\t') + key_sequence(it.key).toString(QKeySequence::NativeText);
    QAction* a = q.addAction(title);
    a->setEnabled(it.enabled);
    a->setCheckable(it.checked);
    a->setChecked(it.checked);
    menu* owner = &m;
    QObject::connect(a, &QAction::triggered, [owner, i] { run_item_at(*owner, i); });
}

// The toolkit's menu of a layer menu, submenus included (depth limited, so
// that a menu holding itself cannot recurse without end).
void fill_qmenu(QMenu& q, menu& m, int depth) {
    for (std::size_t i = 0; i < m.items.size(); ++i) add_menu_item(q, m, i, depth);
}

bool menu::activate(const std::string& t) {
    for (menu_item& it : items)
        if (it.title == t) return run_item(*this, it);
    return false;
}

menu_item* menu::item_at_path(const std::string& path, menu** owner) {
    // The whole path as one title first: titles may hold "/" (a Viewer
    // showing a file), then each leading title that opens a submenu.
    for (menu_item& it : items)
        if (it.title == path && it.title != "-") {
            if (owner) *owner = this;
            return &it;
        }
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        for (menu_item& it : items)
            if (it.submenu && it.submenu != this && it.title == path.substr(0, slash))
                if (menu_item* found = it.submenu->item_at_path(path.substr(slash + 1), owner)) return found;
    return nullptr;
}

bool menu::key_equivalent(const key_stroke& k, bool* refused) {
    if (!k.command) return false;
    for (menu_item& it : items) {
        if (it.submenu && it.submenu != this && it.submenu->key_equivalent(k, refused)) return true;
        if (it.key.empty() || it.title == "-" || it.submenu) continue;
        for (const std::string& key : keys_answered(it.key)) {
            const key_stroke mine = parse_key("ctrl+" + key);
            if (mine.qt_key == k.qt_key && mine.shift == k.shift) {
                const bool ran = run_item(*this, it);
                if (refused) *refused = !ran;
                return true;
            }
        }
    }
    return false;
}

void menu::attach(window& w) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].submenu && items[i].submenu != this) items[i].submenu->attach(w);
        if (items[i].key.empty() || items[i].submenu || items[i].title == "-") continue;
        // A key the window answers already stays with the menu that took it
        // (two shortcuts of one key would leave the key to neither).
        for (const std::string& key : keys_answered(items[i].key)) {
            const QKeySequence seq = key_sequence(key);
            const std::string name = seq.toString(QKeySequence::PortableText).toStdString();
            if (std::find(w.d->keys.begin(), w.d->keys.end(), name) != w.d->keys.end()) continue;
            w.d->keys.push_back(name);
            auto* a = new QAction(w.d->widget.get());
            a->setShortcut(seq);
            a->setShortcutContext(Qt::WindowShortcut);
            QWidget* top = w.d->widget.get();
            QObject::connect(a, &QAction::triggered, [this, i, seq, top] {
                if (!run_item_at(*this, i)) pass_key_on(top, seq);
            });
            w.d->widget->addAction(a);
            d->shortcuts.emplace_back(a);
        }
        std::erase_if(d->shortcuts, [](const QPointer<QAction>& p) { return p.isNull(); });
    }
}

void menu::pop_up(window& w, double x, double y) {
    validate_all();
    note_pop_up(*this, w, x, y);
    if (test_mode()) return;  // recorded; a script chooses from it
    QMenu m;
    fill_qmenu(m, *this, 0);
    const rect c = w.content_rect();
    m.exec(w.d->content->mapToGlobal(QPoint(int(x), int(c.h - y))));  // below a toolbar
}

// --- timers and the clock -------------------------------------------------------------------
namespace {
// The step clock: its time and the timers waiting on it.
struct step_clock_state {
    std::vector<timer::impl*> timers;
    double now = 0;
};
step_clock_state& stepped() {
    static step_clock_state s;
    return s;
}
QElapsedTimer& real_clock() {
    static QElapsedTimer c = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return c;
}
}  // namespace

struct timer::impl {
    double interval = 0, due = 0;
    bool repeats = false, live = true;
    std::function<void()> fire;
    std::unique_ptr<QTimer> qt;
};

bool step_clock() {
    const char* c = std::getenv("TALVO_GUI_CLOCK");
    return c && std::string(c) == "step";
}

double clock_ms() { return step_clock() ? stepped().now : double(real_clock().nsecsElapsed()) / 1e6; }

timer::timer(double ms, bool repeats, std::function<void()> fire) : d(std::make_unique<impl>()) {
    d->interval = ms;
    d->repeats = repeats;
    d->fire = std::move(fire);
    if (step_clock()) {
        d->due = stepped().now + ms;
        stepped().timers.push_back(d.get());
        return;
    }
    d->qt = std::make_unique<QTimer>();
    d->qt->setTimerType(Qt::PreciseTimer);
    d->qt->setSingleShot(!repeats);
    QObject::connect(d->qt.get(), &QTimer::timeout, [p = d.get()] {
        if (!p->repeats) p->live = false;
        p->fire();
    });
    d->qt->start(int(ms));
}

timer::~timer() { invalidate(); }

void timer::invalidate() {
    d->live = false;
    if (d->qt) d->qt->stop();
    std::erase(stepped().timers, d.get());
}

void advance_clock(double ms) {
    step_clock_state& c = stepped();
    const double until = c.now + ms;
    for (;;) {
        timer::impl* next = nullptr;
        for (timer::impl* t : c.timers)
            if (t->live && t->due <= until && (!next || t->due < next->due)) next = t;
        if (!next) break;
        c.now = next->due;
        if (next->repeats) next->due += next->interval;
        else next->live = false;
        next->fire();
    }
    c.now = until;
}

}  // namespace tvkit
