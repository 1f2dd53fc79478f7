// The menu bar of a window: its entries filled from their menus, validated,
// each time one opens; its height kept above the toolbar and the content;
// the key equivalents of menus a window answers without holding them; the
// edit actions of the text field with the keyboard; the test steps
// "@dump menubar W F", "@menubar W PATH" and "@dump menubar_entry W T F".
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

// Gives a window a menu bar whose menus are filled as they open, and lets scripts run and dump it.
// set_menu_bar swaps the bar and moves the layout by the change in height; an opening menu runs
// fill, which merges the kit menus behind its entry. Script steps raise the same opening signal,
// so they work on freshly validated items. The bar's actions and its entries share one index,
// which lookups and dumps rely on. The edit actions stand apart: they find the focused text field
// anew on each call.
class menu_bar_widget : public QMenuBar {
public:
    menu_bar_widget(QWidget* parent, std::vector<menu_bar_entry> entries)
        : QMenuBar(parent), entries_(std::move(entries)) {
        // Drawn in the window, never handed to a desktop's global menu.
        setNativeMenuBar(false);
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            QMenu* q = addMenu(label_text(entries_[k].title));
            // The lambda holds the index k, which stays right because entries_ is not changed
            // after construction.
            QObject::connect(q, &QMenu::aboutToShow, this, [this, q, k] { fill(*q, entries_[k]); });
        }
    }
    const std::vector<menu_bar_entry>& entries() const { return entries_; }

private:
    // The entry's menus one after the other, a separator between two that
    // show items; an item whose action (selector and tag) or whose title (a
    // trailing ellipsis aside: "Print..." answers for a submenu "Print") an
    // earlier menu shows is left out, and so is a separator with nothing
    // shown on one side of it.
    static void fill(QMenu& q, const menu_bar_entry& e) {
        q.clear();
        // What earlier menus show. Both lists grow after a menu's items are chosen, so two like
        // items inside one menu both stay.
        std::vector<std::pair<std::string, int>> shown;
        std::vector<std::string> titles;
        // "Print..." and "Print" both give "Print"; a title that is nothing but an ellipsis stays
        // whole.
        const auto bare = [](std::string t) {
            for (const char* dots : {"...", "\u2026"})
                if (const std::size_t n = std::strlen(dots); t.size() > n && t.compare(t.size() - n, n, dots) == 0) {
                    t.resize(t.size() - n);
                    break;
                }
            return t;
        };
        bool any = false;
        for (menu* m : e.menus ? e.menus() : std::vector<menu*>{}) {
            if (!m) continue;
            m->validate_all();
            // Indices of the items to show. After a first menu of Open and Print..., a second of
            // Print, a separator and Close keeps just Close: Print repeats a title, and the
            // separator then has nothing before it.
            std::vector<std::size_t> keep;
            for (std::size_t i = 0; i < m->items.size(); ++i) {
                const menu_item& it = m->items[i];
                if (it.title == "-") {
                    if (!keep.empty() && m->items[keep.back()].title != "-") keep.push_back(i);
                    continue;
                }
                // An item with a submenu runs no selector, so it is compared by title alone.
                if (!it.selector.empty() && !it.submenu &&
                    std::find(shown.begin(), shown.end(), std::pair(it.selector, it.tag)) != shown.end())
                    continue;
                if (std::find(titles.begin(), titles.end(), bare(it.title)) != titles.end()) continue;
                keep.push_back(i);
            }
            while (!keep.empty() && m->items[keep.back()].title == "-") keep.pop_back();
            if (keep.empty()) continue;
            if (any) q.addSeparator();
            any = true;
            for (std::size_t i : keep) {
                add_menu_item(q, *m, i, 0);
                if (!m->items[i].selector.empty()) shown.emplace_back(m->items[i].selector, m->items[i].tag);
                if (m->items[i].title != "-") titles.push_back(bare(m->items[i].title));
            }
        }
    }
    std::vector<menu_bar_entry> entries_;
};

}  // namespace

void window::set_menu_bar(std::vector<menu_bar_entry> entries) {
    QWidget* top = d->widget.get();
    delete d->menu_bar;
    d->menu_bar = nullptr;
    int h = 0;
    if (!entries.empty()) {
        auto* bar = new menu_bar_widget(top, std::move(entries));
        d->menu_bar = bar;
        h = bar->sizeHint().height();
        bar->show();
    }
    // The content keeps its place and size: the window grows above it.
    const int grow = h - d->menu_inset;
    d->menu_inset = h;
    // From no bar to one 22 high, grow is 22; a new bar of the same height gives 0 and leaves the
    // window alone; taking it away gives -22.
    if (grow != 0) {
        grow_above_content(*this, grow);
        const QSize min = top->minimumSize();
        // A minimum of 0 means none was set. A set one moves with the bar, so the least height
        // left for the content stays the same.
        if (min.height() > 0) top->setMinimumHeight(min.height() + grow);
    }
    relayout_window(*this);
}

double window::menu_bar_height() const { return d->menu_inset; }

double window::menu_bar_width() const { return d->menu_bar ? d->menu_bar->sizeHint().width() : 0; }

double window::standard_menu_bar_height() {
    // Measured once, on a throwaway bar, and kept for the life of the process; the QApplication
    // must exist by the first call.
    static const int h = [] {
        QMenuBar bar;
        bar.setNativeMenuBar(false);
        bar.addMenu(QStringLiteral("File"));
        return bar.sizeHint().height();
    }();
    return h;
}

// Menus already listed are skipped, so passing one again does not attach it twice. The list does
// not own them.
void window::add_key_menus(const std::vector<menu*>& ms) {
    for (menu* m : ms) {
        if (!m || std::find(d->key_menus.begin(), d->key_menus.end(), m) != d->key_menus.end()) continue;
        d->key_menus.push_back(m);
        m->attach(*this);
    }
}

const std::vector<menu*>& window::key_menus() const { return d->key_menus; }

namespace {
// The field with the keyboard in the key window, when it edits text.
QWidget* editing_field() {
    QWidget* f = QApplication::focusWidget();
    if (!f || !f->isEnabled() || !f->isVisible()) return nullptr;
    if (window* k = application::shared().key_window(); k && f->window() != k->d->widget.get()) return nullptr;
    if (qobject_cast<QLineEdit*>(f) || qobject_cast<QPlainTextEdit*>(f) || qobject_cast<QTextEdit*>(f)) return f;
    return nullptr;
}
bool has_clipboard_text() { return !QApplication::clipboard()->text().isEmpty(); }
}  // namespace

// Without a field f is null, each cast fails and the answer is false, as for an unknown selector.
bool field_can_edit(const std::string& s) {
    QWidget* f = editing_field();
    if (auto* e = qobject_cast<QLineEdit*>(f)) {
        const bool rw = !e->isReadOnly();
        if (s == "undo:") return rw && e->isUndoAvailable();
        if (s == "redo:") return rw && e->isRedoAvailable();
        if (s == "cut:" || s == "delete:") return rw && e->hasSelectedText();
        // A field that masks its characters refuses to copy even a selection.
        if (s == "copy:") return e->hasSelectedText() && e->echoMode() == QLineEdit::Normal;
        if (s == "paste:") return rw && has_clipboard_text();
        if (s == "selectAll:") return !e->text().isEmpty();
        return false;
    }
    // The two multi-line classes offer the same accessors but share no base class that has them,
    // so their state is passed in as flags.
    auto can_text = [&s](bool ro, bool undo, bool redo, bool sel, bool any) {
        if (s == "undo:") return !ro && undo;
        if (s == "redo:") return !ro && redo;
        if (s == "cut:" || s == "delete:") return !ro && sel;
        if (s == "copy:") return sel;
        if (s == "paste:") return !ro && has_clipboard_text();
        if (s == "selectAll:") return any;
        return false;
    };
    if (auto* e = qobject_cast<QPlainTextEdit*>(f))
        return can_text(e->isReadOnly(), e->document()->isUndoAvailable(), e->document()->isRedoAvailable(),
                        e->textCursor().hasSelection(), !e->document()->isEmpty());
    if (auto* e = qobject_cast<QTextEdit*>(f))
        return can_text(e->isReadOnly(), e->document()->isUndoAvailable(), e->document()->isRedoAvailable(),
                        e->textCursor().hasSelection(), !e->document()->isEmpty());
    return false;
}

bool field_edit(const std::string& s) {
    if (!field_can_edit(s)) return false;
    QWidget* f = editing_field();
    // All three classes have these six slots, so one call by name serves them; "delete:" has none
    // and is handled below.
    const char* slot = s == "undo:" ? "undo" : s == "redo:" ? "redo" : s == "cut:" ? "cut" : s == "copy:" ? "copy"
                       : s == "paste:" ? "paste" : s == "selectAll:" ? "selectAll" : nullptr;
    if (s == "delete:") {
        // The check made sure of a selection; without one, del() would take the character after
        // the cursor. In the other classes textCursor() is a copy, but edits through it reach the
        // document.
        if (auto* e = qobject_cast<QLineEdit*>(f)) e->del();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(f)) p->textCursor().removeSelectedText();
        else if (auto* t = qobject_cast<QTextEdit*>(f)) t->textCursor().removeSelectedText();
        return true;
    }
    return slot && QMetaObject::invokeMethod(f, slot);
}

namespace {
// An item's title as shown, without its key and with "&&" back to "&".
std::string shown_title(const QAction* a) {
    QString t = a->text();
    if (const qsizetype tab = t.indexOf('\t'); tab >= 0) t.truncate(tab);
    return t.replace(QLatin1String("&&"), QLatin1String("&")).toStdString();
}
// The toolkit's menu of a bar entry, filled as when it opens.
QMenu* opened_entry(window& w, const std::string& title) {
    auto* bar = static_cast<menu_bar_widget*>(w.d->menu_bar);
    if (!bar) return nullptr;
    const QList<QAction*> acts = bar->actions();
    for (qsizetype k = 0; k < acts.size() && std::size_t(k) < bar->entries().size(); ++k)
        if (bar->entries()[std::size_t(k)].title == title && acts[k]->menu()) {
            QMenu* q = acts[k]->menu();
            // Raising the signal by hand runs fill without putting the menu on screen.
            Q_EMIT q->aboutToShow();
            return q;
        }
    return nullptr;
}
void write_actions(std::ostream& f, const QMenu& q, int depth) {
    const std::string indent(std::size_t(2 * depth), ' ');
    for (const QAction* a : q.actions()) {
        if (a->isSeparator()) {
            f << indent << "---\n";
            continue;
        }
        f << indent << shown_title(a) << '\t' << (a->isEnabled() ? "enabled" : "disabled")
          << (a->menu() ? "\tsubmenu" : "") << '\n';
        // The depth limit ends the recursion if submenus lead back to each other.
        if (a->menu() && depth < 16) write_actions(f, *a->menu(), depth + 1);
    }
}
}  // namespace

bool menu_bar_step(const std::string& step) {
    const std::vector<std::string> w = script_words(step);
    if (w.size() >= 3 && w[0] == "@menubar") {
        window* win = application::shared().find_window(w[1]);
        // Cut from the raw step, not from its words, so a title with spaces stays whole.
        const std::string path = step.substr(step.find(w[1]) + w[1].size() + 1);
        const auto slash = path.find('/');
        QMenu* q = win && slash != std::string::npos ? opened_entry(*win, path.substr(0, slash)) : nullptr;
        // Each title in turn (a title may hold "/": the longest that names an item).
        for (std::string rest = q ? path.substr(slash + 1) : ""; q && !rest.empty();) {
            QAction* found = nullptr;
            std::size_t used = 0;
            for (QAction* a : q->actions()) {
                const std::string t = shown_title(a);
                if (a->isSeparator() || rest.compare(0, t.size(), t) != 0) continue;
                // A match must end the path, or stand before "/" and have a submenu. With a
                // submenu "A" and an item "A/B", the rest "A/B" fits both and the longer title
                // wins, whatever their order.
                if ((rest.size() == t.size() || (rest[t.size()] == '/' && a->menu())) && t.size() > used) {
                    found = a;
                    used = t.size();
                }
            }
            if (!found) return false;
            rest = used < rest.size() ? rest.substr(used + 1) : "";
            if (!rest.empty()) {
                // Text is left over only after a "/" match, which asked for a submenu, so q is not
                // null.
                q = found->menu();
                continue;
            }
            if (found->menu()) return false;  // a submenu only opens
            // A disabled item is logged and not run, yet the step counts as done.
            if (!found->isEnabled()) log_line("script.log", "menubar " + path + ": disabled");
            else found->trigger();
            return true;
        }
        return false;
    }
    if (w.size() == 5 && w[0] == "@dump" && w[1] == "menubar_entry") {
        window* win = application::shared().find_window(w[2]);
        QMenu* q = win ? opened_entry(*win, w[3]) : nullptr;
        // Leaves before the file is opened, so an unknown window or title writes nothing.
        if (!q) return false;
        std::ofstream f(out_dir() + "/" + w[4]);
        write_actions(f, *q, 0);
        return bool(f);
    }
    return false;
}

bool dump_menu_bar(window& w, const std::string& file) {
    auto* bar = static_cast<menu_bar_widget*>(w.d->menu_bar);
    // Opened before the bar is checked, so a window without one gives an empty file.
    std::ofstream f(out_dir() + "/" + file);
    if (!bar) return bool(f);
    const QList<QAction*> acts = bar->actions();
    for (qsizetype k = 0; k < acts.size() && std::size_t(k) < bar->entries().size(); ++k) {
        const QRect r = bar->actionGeometry(acts[k]);
        const menu_bar_entry& e = bar->entries()[std::size_t(k)];
        const std::vector<menu*> menus = e.menus ? e.menus() : std::vector<menu*>{};
        const auto held = std::count_if(menus.begin(), menus.end(), [](const menu* m) { return m != nullptr; });
        // right() and bottom() name the last pixel inside, so 1 is added: left 10 and width 40
        // give 49, written as 50. The last column counts the menus that are not null.
        f << e.title << '\t' << r.left() << '\t' << r.right() + 1 << '\t' << r.top() << '\t' << r.bottom() + 1 << '\t'
          << held << '\n';
    }
    return bool(f);
}

}  // namespace tvkit
