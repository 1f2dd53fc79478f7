// The application of the layer: the toolkit's application object, the single
// event pass, modal runs, key and main windows, screens, beep, the display
// test and the self-pipe that brings SIGINT and SIGTERM into the loop.
#include "gui/kit/tvkit_impl.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace tvkit {

namespace {
application* the_app = nullptr;
// Read end, then write end. -1 marks the pipe as not made, and to_pipe, watch_signals and the
// destructor test for it before using either end.
int signal_pipe[2] = {-1, -1};

// Runs in signal context, where little is allowed: it writes the signal number as one byte and
// leaves the callbacks to the notifier set up in watch_signals.
extern "C" void to_pipe(int sig) {
    // The interrupted code may be about to read errno after a failed call, and write can change
    // it.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    if (signal_pipe[1] >= 0) (void)!write(signal_pipe[1], &b, 1);
    errno = saved;
}
}  // namespace

// Counts the events delivered, so that a pass knows whether it handled one.
class counting_app : public QApplication {
public:
    using QApplication::QApplication;
    long delivered = 0;
    // The one receiver whose events do not count. pass() puts its limit timer here, so that
    // running out of time is not taken for an event.
    QObject* ignore = nullptr;
    bool notify(QObject* r, QEvent* e) override {
        if (r != ignore) ++delivered;
        return QApplication::notify(r, e);
    }
};

struct application::impl {
    std::unique_ptr<counting_app> qapp;
    // The innermost run is last, and stop_modal acts on that one alone.
    std::vector<std::pair<QEventLoop*, int>> modal;  // nested modal runs and their codes
    std::unique_ptr<QSocketNotifier> sig;
    std::function<void()> on_int, on_term;
    std::vector<window*> hidden;  // the windows hide() took away
    bool is_hidden = false;
};

// An empty result means that a display can be tried. QT_QPA_PLATFORM decides first, and a variable
// set to nothing counts as unset. No connection is made.
std::string display_problem() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return {};
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (w && *w)) return {};
    return "no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen)";
}

application::application(int& argc, char** argv) : d(std::make_unique<impl>()) {
    // Qt keeps references to argc and argv, so both must outlive this object.
    d->qapp = std::make_unique<counting_app>(argc, argv);
    d->qapp->setQuitOnLastWindowClosed(false);
    the_app = this;
    QObject::connect(d->qapp.get(), &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState st) {
        if (st != Qt::ApplicationActive && st != Qt::ApplicationInactive) return;
        if (on_activation) on_activation(st == Qt::ApplicationActive);
    });
}

// Raises from back to front, so that the order among the windows survives. With A (key), B, C from
// the front, it raises C, B, then A. The key window is noted first because raising others may
// change it.
void application::arrange_in_front() {
    window* key = key_window();
    std::vector<window*> ws = windows_front_to_back();
    for (auto it = ws.rbegin(); it != ws.rend(); ++it)
        if ((*it)->visible() && *it != key) (*it)->make_key_and_order_front();
    if (key) key->make_key_and_order_front();
}

application::~application() {
    // The default actions return before the pipe closes, so a late signal cannot write to a closed
    // descriptor. The notifier goes before its descriptor and before the application object it
    // depends on.
    if (signal_pipe[0] >= 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        d->sig.reset();
        close(signal_pipe[0]);
        close(signal_pipe[1]);
        signal_pipe[0] = signal_pipe[1] = -1;
    }
    d->qapp.reset();
    the_app = nullptr;
}

// Valid only while an application object exists.
application& application::shared() { return *the_app; }

// --- idle hooks -------------------------------------------------------------------
namespace {
struct idle_hooks {
    std::vector<std::pair<int, std::function<void()>>> hooks;
    int next_id = 0;
    bool running = false;
};
// Never destroyed: controllers held in statics remove their hooks while the
// program's statics are destroyed, in whatever order that happens.
idle_hooks& idle() {
    static idle_hooks* h = new idle_hooks;
    return *h;
}
}  // namespace

int add_idle_hook(std::function<void()> f) {
    idle().hooks.emplace_back(++idle().next_id, std::move(f));
    return idle().next_id;
}

// A hook may call this during a round, since run_idle_hooks walks its own copy. An unknown id
// changes nothing.
void remove_idle_hook(int id) {
    std::erase_if(idle().hooks, [id](const auto& h) { return h.first == id; });
}

void run_idle_hooks() {
    idle_hooks& h = idle();
    if (h.running || h.hooks.empty()) return;  // a hook that pumps does not run the hooks again
    h.running = true;
    // A hook may remove hooks: run a copy of the list.
    const auto hooks = h.hooks;
    // The copy still holds hooks removed during this round, so each id is looked up in the live
    // list before its call. If hook 1 removes hook 2, hook 2 is skipped; a hook added now waits
    // for the next round.
    for (const auto& [id, f] : hooks)
        if (std::any_of(h.hooks.begin(), h.hooks.end(), [id = id](const auto& k) { return k.first == id; })) f();
    h.running = false;
}

// With ms negative it handles what is waiting, returns at once and runs the idle hooks only if
// something was handled. Otherwise it waits up to ms for a first event and runs the hooks either
// way.
bool application::pass(double ms) {
    QAbstractEventDispatcher* disp = QAbstractEventDispatcher::instance();
    const long before = d->qapp->delivered;
    if (ms < 0) {
        QCoreApplication::sendPostedEvents();
        disp->processEvents(QEventLoop::AllEvents);
        const bool handled = d->qapp->delivered != before;
        if (handled) run_idle_hooks();
        return handled;
    }
    QTimer limit;
    limit.setTimerType(Qt::PreciseTimer);
    limit.setSingleShot(true);
    bool expired = false;
    QObject::connect(&limit, &QTimer::timeout, [&] { expired = true; });
    d->qapp->ignore = &limit;
    limit.start(static_cast<int>(ms));
    // Posted events may already end the wait, in which case the loop is not entered.
    QCoreApplication::sendPostedEvents();
    while (d->qapp->delivered == before && !expired) disp->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    d->qapp->ignore = nullptr;
    const bool handled = d->qapp->delivered != before;
    run_idle_hooks();
    return handled;
}

// Blocks until stop_modal ends this run. The loop is pushed before exec because stop_modal finds
// it there.
int application::run_modal() {
    QEventLoop loop;
    d->modal.push_back({&loop, 0});
    loop.exec();
    const int code = d->modal.back().second;
    d->modal.pop_back();
    return code;
}

// Polls instead of blocking: open() is asked again at least about every 20 ms when nothing
// happens. This form is not on the modal stack, so stop_modal does not end it.
void application::run_modal(const std::function<bool()>& open, const std::function<void()>& between) {
    while (open()) {
        pass(20);
        while (open() && pass(-1)) {
        }
        if (between) between();
    }
}

void application::stop_modal(int code) {
    if (d->modal.empty()) return;
    // The code is stored before the loop is told to quit, as run_modal reads it on return. With
    // two nested runs, a code of 5 goes to the inner one and the outer keeps running.
    d->modal.back().second = code;
    d->modal.back().first->quit();
}

void application::beep() {
    if (test_mode()) log_line("script.log", "beep");
    else QApplication::beep();
}

void application::request_attention(window& w) {
    if (test_mode()) log_line("script.log", "attention " + w.title());
    QApplication::alert(w.d->widget.get());
}

void application::hide() {
    d->is_hidden = true;
    // Only visible windows are listed, so one already out of sight is not remembered and unhide
    // does not bring it up.
    for (window* w : windows_front_to_back()) {
        d->hidden.push_back(w);
        w->d->widget->hide();
    }
}
void application::unhide() {
    // Only the windows hide took away, and only those still there.
    for (window* w : d->hidden)
        if (std::find(all_windows().begin(), all_windows().end(), w) != all_windows().end()) w->d->widget->show();
    d->hidden.clear();
    // Read before it is cleared, so on_unhide runs only after a real hide and already sees
    // hidden() as false.
    const bool was = d->is_hidden;
    d->is_hidden = false;
    if (was && on_unhide) on_unhide();
}
bool application::hidden() const { return d->is_hidden; }

void application::finish_launching() {
    if (on_launch) on_launch();
}

// Does not return. std::exit destroys statics but does not unwind the stack, so locals of the
// callers are not destroyed.
void application::terminate(int status) {
    if (on_terminate) on_terminate();
    std::exit(status);
}

window* application::key_window() const {
    for (window* w : all_windows())
        if (w->is_key()) return w;
    return nullptr;
}

window* application::main_window() const {
    window* k = key_window();
    if (k) return k;
    auto v = windows_front_to_back();
    return v.empty() ? nullptr : v.front();
}

std::vector<window*> application::windows_front_to_back() const {
    std::vector<window*> v;
    for (window* w : all_windows())
        if (w->visible()) v.push_back(w);
    // A higher order is nearer the front; equal ones keep their place from all_windows().
    std::stable_sort(v.begin(), v.end(), [](window* a, window* b) { return a->d->order > b->d->order; });
    return v;
}

window* application::find_window(const std::string& title) const {
    for (window* w : all_windows())
        if (w->title() == title || w->d->name == title) return w;
    return nullptr;
}

rect application::screen_frame() const {
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    return {0, 0, static_cast<double>(g.width()), static_cast<double>(g.height())};
}

rect application::visible_screen_frame() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect g = s->geometry(), a = s->availableGeometry();
    // y counts up from the foot of the screen. On a screen 1080 high with a 40 pixel panel at the
    // bottom, 1079 - 1039 gives y = 40 and the height is 1040.
    return {static_cast<double>(a.x() - g.x()), static_cast<double>(g.bottom() - a.bottom()),
            static_cast<double>(a.width()), static_cast<double>(a.height())};
}

// A later call replaces the callbacks but keeps the pipe and notifier of the first.
void application::watch_signals(std::function<void()> on_interrupt, std::function<void()> on_term) {
    d->on_int = std::move(on_interrupt);
    d->on_term = std::move(on_term);
    if (signal_pipe[0] < 0) {
        // Non-blocking, so that the read loop ends on an empty pipe and the handler never waits on
        // a full one. If the pipe fails, the signals keep their former actions.
        if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        d->sig = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
        QObject::connect(d->sig.get(), &QSocketNotifier::activated, [this] {
            unsigned char b = 0;
            while (read(signal_pipe[0], &b, 1) == 1) {
                if (b == SIGINT && d->on_int) d->on_int();
                if (b == SIGTERM && d->on_term) d->on_term();
            }
        });
    }
    struct sigaction sa{};
    sa.sa_handler = to_pipe;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a blocked read returns
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace tvkit
