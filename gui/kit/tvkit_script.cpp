// The script runner of the test hooks: steps played through the layer's own
// dispatch (keys, clicks, menus, answers, the clock, dumps and grabs).
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

std::string rest_after(const std::string& s, std::size_t nwords) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < nwords; ++k) {
        while (i < s.size() && s[i] == ' ') ++i;
        while (i < s.size() && s[i] != ' ') ++i;
    }
    if (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

window* front_window() {
    application& a = application::shared();
    if (window* k = a.key_window()) return k;
    return a.main_window();
}

QWidget* key_target(window* w) {
    if (!w) return nullptr;
    if (QWidget* f = w->d->widget->focusWidget()) return f;
    return w->d->content;
}

// Whether the view with the keyboard takes a key before any menu, as the
// toolkit asks it about a person's key before any shortcut: a text field
// keeps its standard editing keys (Control-A selects the field's text).
bool takes_before_menus(QWidget* t, const key_stroke& k, Qt::KeyboardModifiers mods) {
    if (!t || !k.command) return false;
    QKeyEvent over(QEvent::ShortcutOverride, k.qt_key, mods, QString::fromUtf8(k.text.c_str()));
    over.ignore();
    QCoreApplication::sendEvent(t, &over);
    return over.isAccepted();
}

void send_key(const key_stroke& k) {
    window* w = front_window();
    QWidget* t = key_target(w);
    Qt::KeyboardModifiers mods;
    if (k.command) mods |= Qt::ControlModifier;
    if (k.shift) mods |= Qt::ShiftModifier;
    if (k.option) mods |= Qt::AltModifier;
    if (w && !takes_before_menus(t, k, mods)) {
        bool refused = false;
        for (menu* m : w->menus())
            if (m->key_equivalent(k, &refused)) {
                if (refused) application::shared().beep();
                return;
            }
        // The application's menus a window answers the keys of: a key their
        // item refuses goes on to the view with the keyboard.
        for (menu* m : w->key_menus())
            if (m->key_equivalent(k, &refused) && !refused) return;
    }
    if (!t) return;
    QKeyEvent press(QEvent::KeyPress, k.qt_key, mods, QString::fromUtf8(k.text.c_str()));
    QCoreApplication::sendEvent(t, &press);
    QKeyEvent release(QEvent::KeyRelease, k.qt_key, mods, QString::fromUtf8(k.text.c_str()));
    QCoreApplication::sendEvent(t, &release);
}

void send_text(const std::string& text) {
    QWidget* t = key_target(front_window());
    if (!t) return;
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(text.c_str()));
    QCoreApplication::sendEvent(t, &press);
}

window* need_window(const std::string& name) {
    return application::shared().find_window(name);
}

// A mouse event at a point of the window's content (y up), delivered to the
// widget there as the window system would (a button, a table, the content).
void mouse(window* w, QEvent::Type type, double x, double y, Qt::MouseButton b, Qt::KeyboardModifiers mods) {
    const QPointF p(x, w->content_rect().h - y);
    QWidget* target = w->d->content->childAt(p.toPoint());
    if (!target) target = w->d->content;
    const QPointF local = target->mapFrom(w->d->content, p);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || (type == QEvent::MouseMove && b == Qt::NoButton)
                                      ? Qt::MouseButtons(Qt::NoButton)
                                      : Qt::MouseButtons(b);
    QMouseEvent e(type, local, w->d->content->mapToGlobal(p), b, held, mods);
    QCoreApplication::sendEvent(target, &e);
}

// The items of a menu in the dump format: per item title, enabled or
// disabled, checked or -, selector and tag; separators as ---.
// An item with a submenu is followed by the submenu's items, indented by
// two blanks a level.
void write_items(std::ostream& f, const menu& m, int depth) {
    const std::string indent(std::size_t(2 * depth), ' ');
    for (const menu_item& it : m.items) {
        if (it.title == "-") {
            f << indent << "---\n";
            continue;
        }
        const bool sub = it.submenu && it.submenu != &m && depth < 16;
        f << indent << it.title << '\t' << (it.enabled ? "enabled" : "disabled") << '\t'
          << (it.checked ? "checked" : "-") << '\t' << (sub ? "submenuAction:" : it.selector) << '\t' << it.tag
          << '\n';
        if (sub) write_items(f, *it.submenu, depth + 1);
    }
}

bool write_menu(menu& m, const std::string& file) {
    m.validate_all();
    std::ofstream f(out_dir() + "/" + file);
    write_items(f, m, 0);
    return bool(f);
}

double real_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string fmt(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

bool dump_windows(const std::string& file) {
    std::ofstream f(out_dir() + "/" + file);
    application& a = application::shared();
    for (window* w : a.windows_front_to_back()) {
        const rect r = w->frame();
        f << w->title() << '\t' << fmt(r.x) << ' ' << fmt(r.y) << ' ' << fmt(r.w) << ' ' << fmt(r.h) << '\t'
          << w->d->content->width() << ' ' << w->d->content->height() << '\t' << (w->is_key() ? "key" : "-") << '\t'
          << (a.main_window() == w ? "main" : "-") << '\n';
    }
    return bool(f);
}

// The controls of a window and of its child windows (sheets, panels), in
// the order made; a path names one by its identifier, or "tag.N" by tag.
std::vector<control*> controls_of(window* w) {
    std::vector<control*> out;
    for (control* c : all_controls()) {
        window* cw = window_of(*c);
        if (cw == w || (cw && parent_window(*cw) == w)) out.push_back(c);
    }
    return out;
}

control* find_control(window* w, const std::string& path) {
    for (control* c : controls_of(w))
        if (!c->identifier.empty() && c->identifier == path) return c;
    if (path.rfind("tag.", 0) == 0)
        for (control* c : controls_of(w))
            if (c->tag == std::atoi(path.c_str() + 4)) return c;
    return nullptr;
}

std::string number_text(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Per control, as the probe dumps its own: identifier (or tag.N), enabled
// or disabled, on or off, its text, value and chosen item.
bool dump_controls(window* w, const std::string& file) {
    std::ofstream f(out_dir() + "/" + file);
    for (control* c : controls_of(w))
        f << (c->identifier.empty() ? "tag." + std::to_string(c->tag) : c->identifier) << '\t'
          << (c->enabled() ? "enabled" : "disabled") << '\t' << (c->state() ? "on" : "off") << '\t' << c->text() << '\t'
          << number_text(c->value()) << '\t' << c->selected_index() << '\n';
    return bool(f);
}

// "[ID/]row/N [double|ctrl|shift]" of a table of w (or of its child
// windows) named by ID: a click on row N (from 1) as the user makes it; ctrl
// adds the row to a multiple selection (or takes it out), shift extends it.
bool press_row(window* w, const std::string& path, const std::string& how) {
    const std::size_t at = path.rfind("row/");
    if (at == std::string::npos || (at > 0 && path[at - 1] != '/')) return false;
    const std::string id = at == 0 ? std::string() : path.substr(0, at - 1);
    const long n = std::atol(path.c_str() + at + 4);
    for (table* t : all_tables()) {
        window* tw = window_of(*t);
        if (t->identifier != id || !(tw == w || (tw && parent_window(*tw) == w))) continue;
        if (n < 1 || n > t->row_count()) return false;
        const long row = n - 1;
        std::vector<long> rows{row};
        key_event held;
        held.command = how == "ctrl";
        held.shift = how == "shift";
        const std::vector<long> had = t->selected_rows();
        if (held.command && t->multiple_selection()) {
            rows = had;
            const auto it = std::find(rows.begin(), rows.end(), row);
            if (it == rows.end()) rows.push_back(row);
            else rows.erase(it);
            std::sort(rows.begin(), rows.end());
        } else if (held.shift && t->multiple_selection() && !had.empty()) {
            rows.clear();
            for (long r = std::min(had.front(), row); r <= std::max(had.front(), row); ++r) rows.push_back(r);
        }
        t->select_rows(rows);
        if (t->clicked) t->clicked(row, held);
        if (how == "double" && t->double_action) t->double_action(row);
        return true;
    }
    return false;
}

menu* find_menu(const std::string& title) {
    for (window* w : all_windows())
        for (menu* m : w->menus())
            if (m->title == title) return m;
    return nullptr;
}

}  // namespace

bool dump_menu(menu& m, const std::string& file) { return write_menu(m, file); }

void post_key(const key_stroke& k) {
    QWidget* t = key_target(front_window());
    if (!t) return;
    Qt::KeyboardModifiers mods;
    if (k.command) mods |= Qt::ControlModifier;
    if (k.shift) mods |= Qt::ShiftModifier;
    if (k.option) mods |= Qt::AltModifier;
    QCoreApplication::postEvent(t, new QKeyEvent(QEvent::KeyPress, k.qt_key, mods, QString::fromUtf8(k.text.c_str())));
}

namespace {
script_runner* the_runner = nullptr;
}

script_runner* script_runner::current() { return the_runner; }

script_runner::~script_runner() {
    if (the_runner == this) the_runner = nullptr;
}

void script_runner::hold_until(std::function<bool()> done, double ms) {
    hold_done_ = std::move(done);
    hold_limit_ = real_ms() + ms;
}

script_runner::script_runner(const std::string& path) {
    the_runner = this;
    std::ifstream in(path);
    if (!in) fail("@open " + path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        steps_.push_back(line);
    }
}

void script_runner::fail(const std::string& step) {
    log_line("script.log", "error: " + step);
    std::fflush(nullptr);
    std::_Exit(3);
}

bool script_runner::waiting() const {
    if (hold_done_ && !hold_done_() && real_ms() < hold_limit_) return true;
    // A sheet's answer still to run (the script's end waits for it too).
    if (pending_sheets() > 0) return true;
    if (!await_.empty()) {
        if (!QFileInfo::exists(QString::fromLocal8Bit(await_.c_str()))) return true;
        await_.clear();
    }
    return clock_ms() < resume_at_ && !step_clock();
}

bool script_runner::run(bool engine_waiting) {
    if (engine_waiting) {
        paused_ = false;
        idle_until_ = 0;
        async_until_ = 0;  // the command typed with @async has ended
    } else if (idle_until_ > 0 && real_ms() > idle_until_) {
        fail(idle_step_);
    }
    while (next_ < steps_.size()) {
        if (paused_ || waiting()) return false;
        const std::string& s = steps_[next_];
        if (s.empty() || s[0] != '@') {
            if (!engine_waiting) return false;
            ++next_;
            if (typed) typed(s);
            if (!async_) {
                paused_ = true;
                return false;
            }
            async_ = false;
            engine_waiting = false;
            async_until_ = real_ms() + kAsyncRetryMs;
            continue;
        }
        ++next_;
        if (step(s)) continue;
        // While the command typed with @async runs, a step that finds no
        // window (nor the view a program's step needs) waits for the
        // window the command opens: it is tried again at the next pass.
        if (async_until_ > 0 && real_ms() < async_until_) {
            --next_;
            return false;
        }
        fail(s);
    }
    return !waiting();
}

std::vector<std::string> script_words(const std::string& step) {
    std::istringstream in(step);
    std::vector<std::string> v;
    for (std::string w; in >> w;) v.push_back(w);
    return v;
}

bool script_runner::step(const std::string& s) {
    const std::vector<std::string> w = script_words(s);
    const std::string& op = w[0];
    const std::size_t n = w.size();
    if (op == "@async") {
        async_ = true;
        return true;
    }
    if (op == "@wait" && n == 2) {
        resume_at_ = clock_ms() + std::atof(w[1].c_str());
        return true;
    }
    // Until a file of the output folder exists (made by whoever drives the
    // program from outside, as a person would).
    if (op == "@await" && n == 2) {
        await_ = out_dir() + "/" + w[1];
        return true;
    }
    if (op == "@idle" && n <= 2) {
        // Until the engine next waits for input, at most S seconds of the
        // real clock (kIdleDefaultSecs by default): a longer wait fails the
        // step.
        const double secs = n == 2 ? std::atof(w[1].c_str()) : kIdleDefaultSecs;
        if (!(secs > 0)) return false;
        paused_ = true;
        idle_until_ = real_ms() + secs * 1000;
        idle_step_ = s;
        return true;
    }
    if (op == "@clock" && n == 2) {
        advance_clock(std::atof(w[1].c_str()));
        return true;
    }
    if (op == "@break") {
        if (on_break) on_break();
        return true;
    }
    if (op == "@answer" && n >= 2) {
        queue_answer(rest_after(s, 1));
        return true;
    }
    if (op == "@type" || op == "@paste") {
        const std::string text = rest_after(s, 1);
        if (op == "@paste") {
            send_text(text);
            return true;
        }
        // A key a character: one outside the Basic Multilingual Plane is a
        // pair of UTF-16 units, typed together.
        const QString q = QString::fromUtf8(text.c_str());
        for (qsizetype i = 0; i < q.size(); ++i) {
            const qsizetype len = q[i].isHighSurrogate() && i + 1 < q.size() && q[i + 1].isLowSurrogate() ? 2 : 1;
            send_text(q.mid(i, len).toUtf8().toStdString());
            i += len - 1;
        }
        return true;
    }
    if (op == "@key" && n == 2) {
        const key_stroke k = parse_key(w[1]);
        if (k.code < 0) return false;
        send_key(k);
        return true;
    }
    // A row of a table.
    if (op == "@press" && (n == 3 || n == 4) && w[2].find("row/") != std::string::npos)
        if (window* win = need_window(w[1]); win && press_row(win, w[2], n == 4 ? w[3] : std::string()))
            return true;
    // A control of a window (or of its sheets): pressed as by a click, or
    // given the keyboard.
    if ((op == "@press" || op == "@focus") && n == 3) {
        if (window* win = need_window(w[1]))
            if (control* c = find_control(win, w[2])) {
                if (op == "@press") {
                    if (!c->enabled()) log_line("script.log", "press " + w[2] + ": disabled");
                    c->perform_click();
                } else {
                    window* own = window_of(*c);
                    (own ? own : win)->make_key_and_order_front();
                    QWidget* wq = widget_of(*c);
                    wq->setFocus();
                    hold_until([p = QPointer<QWidget>(wq)] { return !p || p->hasFocus(); }, kFocusHoldMs);
                }
                return true;
            }
        // A program's own press or focus (views that are not controls).
        if (extra && extra(s)) return true;
        if (op == "@press") return false;
    }
    // The general pasteboard's text: set (\t, \n and \\ escapes) or dumped.
    if (op == "@clipboard" && n >= 2) {
        const std::string t = rest_after(s, 1);
        std::string text;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\\' && i + 1 < t.size()) {
                const char e = t[++i];
                text += e == 't' ? '\t' : e == 'n' ? '\n' : e;
            } else {
                text += t[i];
            }
        }
        pasteboard_write(board::general, {{"text/plain", text}});
        return true;
    }
    if (op == "@dump" && n == 3 && w[1] == "clipboard") {
        std::string text;
        pasteboard_read(board::general, "text/plain", &text);
        std::ofstream f(out_dir() + "/" + w[2], std::ios::binary);
        f << text;
        return bool(f);
    }
    // (A program's own dump of its windows' controls comes first.)
    if (op == "@dump" && n == 4 && w[1] == "controls") {
        if (extra && extra(s)) return true;
        window* win = need_window(w[2]);
        return win && dump_controls(win, w[3]);
    }
    if (op == "@focus" && n >= 2) {
        window* win = need_window(rest_after(s, 1));
        if (!win) return false;
        win->make_key_and_order_front();
        return true;
    }
    if (op == "@click" && n >= 4 && n <= 5) {
        window* win = need_window(w[1]);
        if (!win) return false;
        Qt::MouseButton b = Qt::LeftButton;
        Qt::KeyboardModifiers mods;
        bool dbl = false;
        if (n == 5) {
            if (w[4] == "right") b = Qt::RightButton;
            else if (w[4] == "middle") b = Qt::MiddleButton;
            else if (w[4] == "shift") mods = Qt::ShiftModifier;
            else if (w[4] == "double") dbl = true;
            else return false;
        }
        const double x = std::atof(w[2].c_str()), y = std::atof(w[3].c_str());
        mouse(win, QEvent::MouseButtonPress, x, y, b, mods);
        mouse(win, QEvent::MouseButtonRelease, x, y, b, mods);
        if (dbl) mouse(win, QEvent::MouseButtonDblClick, x, y, b, mods);
        return true;
    }
    // The wheel over a point of a window: notches across and down (a
    // negative number scrolls the other way).
    if (op == "@wheel" && n == 6) {
        window* win = need_window(w[1]);
        if (!win) return false;
        const QPointF p(std::atof(w[2].c_str()), win->content_rect().h - std::atof(w[3].c_str()));
        QWidget* target = win->d->content->childAt(p.toPoint());
        if (!target) target = win->d->content;
        const QPointF local = target->mapFrom(win->d->content, p);
        // Wheel motion down shows later lines: a negative angle.
        const QPoint angle(-std::atoi(w[4].c_str()) * 120, -std::atoi(w[5].c_str()) * 120);
        QWheelEvent e(local, win->d->content->mapToGlobal(p), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &e);
        return true;
    }
    if (op == "@drag" && n == 6) {
        window* win = need_window(w[1]);
        if (!win) return false;
        double v[4];
        for (int i = 0; i < 4; ++i) v[i] = std::atof(w[2 + i].c_str());
        mouse(win, QEvent::MouseButtonPress, v[0], v[1], Qt::LeftButton, {});
        mouse(win, QEvent::MouseMove, v[2], v[3], Qt::LeftButton, {});
        mouse(win, QEvent::MouseButtonRelease, v[2], v[3], Qt::LeftButton, {});
        return true;
    }
    if (op == "@resize" && n == 4) {
        window* win = need_window(w[1]);
        if (!win) return false;
        win->user_resize(std::atof(w[2].c_str()), std::atof(w[3].c_str()));
        return true;
    }
    if (op == "@close" && n >= 2) {
        window* win = need_window(rest_after(s, 1));
        if (!win) return false;
        win->user_close();
        return true;
    }
    if (op == "@menu" && n >= 2) {
        const std::string path = rest_after(s, 1);
        const auto slash = path.find('/');
        if (slash == std::string::npos) return false;
        menu* m = find_menu(path.substr(0, slash));
        if (!m) return false;
        // The rest names an item, through submenus when it holds more titles.
        menu* owner = nullptr;
        menu_item* it = m->item_at_path(path.substr(slash + 1), &owner);
        if (!it || it->submenu) return false;
        if (!owner->activate(it->title)) log_line("script.log", "menu " + path + ": disabled");
        return true;
    }
    if (op == "@action" && n >= 3) {
        window* win = need_window(w[1]);
        if (!win) return extra && extra(s);  // a target of the program's (the application, a menu)
        const int tag = n > 3 ? std::atoi(w[3].c_str()) : 0;
        for (menu* m : win->menus())
            for (menu_item& it : m->items)
                if (it.selector == w[2] && (n <= 3 || it.tag == tag)) {
                    if (!m->activate(it.title)) log_line("script.log", "action " + w[2] + ": disabled");
                    return true;
                }
        // Actions no menu item takes that the window answers itself.
        if (w[2] == "performZoom:") {
            win->zoom();
            return true;
        }
        return false;
    }
    // A press, a release or a move (no button held) on their own, so that a
    // script can hold the mouse over the clock.
    if ((op == "@down" || op == "@up" || op == "@move") && n >= 4) {
        window* win = need_window(w[1]);
        if (!win) return false;
        const double x = std::atof(w[2].c_str()), y = std::atof(w[3].c_str());
        const Qt::MouseButton b = n > 4 && w[4] == "right" ? Qt::RightButton : Qt::LeftButton;
        mouse(win, op == "@down" ? QEvent::MouseButtonPress : op == "@up" ? QEvent::MouseButtonRelease : QEvent::MouseMove,
              x, y, op == "@move" ? Qt::NoButton : b, {});
        return true;
    }
    // The user's choice of an item of the last pop-up menu shown.
    if (op == "@choose" && n >= 2) {
        bool known = false;
        const std::string title = rest_after(s, 1);
        if (!choose_pop_up_item(title, &known)) {
            if (!known) return false;
            log_line("script.log", "choose " + title + ": disabled");
        }
        return true;
    }
    // The user's colour in the shared colour panel.
    if (op == "@colour" && n == 4) {
        set_panel_colour({std::atoi(w[1].c_str()), std::atoi(w[2].c_str()), std::atoi(w[3].c_str())});
        return true;
    }
    if (op == "@dump" && n == 3 && w[1] == "popup") {
        const pop_up_record& p = last_pop_up();
        return p.m && write_menu(*p.m, w[2]);
    }
    if (op == "@dump" && n == 3 && w[1] == "windows") return dump_windows(w[2]);
    if (op == "@dump" && n == 4 && w[1] == "menubar") {
        window* win = need_window(w[2]);
        return win && dump_menu_bar(*win, w[3]);
    }
    if (op == "@dump" && n == 4 && w[1] == "toolbar_places") {
        window* win = need_window(w[2]);
        return win && dump_tool_bar(*win, w[3]);
    }
    // The title of the application-modal window shown, or none.
    if (op == "@dump" && n == 3 && w[1] == "modal") {
        QWidget* m = QApplication::activeModalWidget();
        window* win = m ? window_of_widget(m) : nullptr;
        std::ofstream f(out_dir() + "/" + w[2]);
        f << (win ? win->title() : std::string("none")) << '\n';
        return bool(f);
    }
    if (op == "@dump" && n == 4 && w[1] == "menu") {
        if (menu* m = find_menu(w[2])) return dump_menu(*m, w[3]);
        // A submenu by its path ("Window/Viewer").
        const auto slash = w[2].find('/');
        if (menu* m = slash == std::string::npos ? nullptr : find_menu(w[2].substr(0, slash)))
            if (menu_item* it = m->item_at_path(w[2].substr(slash + 1)); it && it->submenu)
                return dump_menu(*it->submenu, w[3]);
    }
    // Files dragged from another program onto a window: paths, or file URLs
    // ("file:///a%20b") for names a script cannot spell otherwise. A window
    // that takes no files goes to `extra`.
    if (op == "@drop" && n >= 3) {
        window* win = need_window(w[1]);
        if (win && win->d->drop_files) return deliver_file_drop(*win, {w.begin() + 2, w.end()});
        return extra && extra(s);
    }
    if (op == "@grab" && n == 3) {
        window* win = need_window(w[1]);
        return win && win->grab(out_dir() + "/" + w[2]);
    }
    return extra && extra(s);
}

}  // namespace tvkit
