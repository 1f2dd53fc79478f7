// Entry of talvo-gui: the engine runs on the main thread with the layer's
// application underneath. main runs the start-up in the application's order
// (preferences, launching, the windows' set-up, the engine, the menus, the
// windows shown, the profiles, the first command, the command loop) and
// installs the front end: each window part adds its one install call to
// install_front_end. Until the text windows are in, the command lines come
// through the console's front-end hooks (standard input and output), and
// queued events are handled while the engine waits for input. With
// TALVO_GUI_SCRIPT the script's typed lines are the input.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "console/console_input.h"
#include "console/terminal.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/exit_signals.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/runstate.h"
#include "engine/core/builtin_table.h"
#include "engine/core/startup.h"
#include "engine/output/batchlog.h"
#include "engine/output/output.h"
#include "gui/graphwin/graphrec.h"
#include "gui/graphwin/graphview.h"
#include "gui/kit/tvkit.h"
#include "gui/shell/appdelegate.h"
#include "gui/shell/menu_tools.h"
#include "gui/shell/poll.h"

namespace {

// The program's front-end record: the layer's application, the script and
// the console functions the program wraps.
struct gui_front {
    std::unique_ptr<tvkit::application> app;
    std::unique_ptr<tvkit::script_runner> script;
    int script_fd = -1;  // write end of the pipe that is standard input
    int (*console_readcons)(int, int, int, int) = nullptr;
    void (*console_tinit)() = nullptr;
    int (*console_getc)() = nullptr;
};
gui_front front;

void terminate_on_signal() {
    // Ends as the signal would have, removing the temporary files first.
    talvo::install_exit_signals();
    std::raise(SIGTERM);
}

// SIGINT is the Break (in a batch run it cancels the run).
void watch_signals() { front.app->watch_signals(talvo_gui::handleBreak, terminate_on_signal); }

void end_script_input() {
    if (front.script_fd >= 0) close(front.script_fd);
    front.script_fd = -1;
}

bool input_pending() {
    int n = 0;
    return talvo::kbhooks.kbbuffered() || (ioctl(0, FIONREAD, &n) == 0 && n > 0);
}

// Plays the script until it has typed a line or ended.
void feed_script() {
    while (!input_pending()) {
        if (front.script->run(true)) {
            end_script_input();
            return;
        }
        if (input_pending()) return;
        front.app->pass(front.script->waiting() ? 1 : 5);
    }
}

// --- the interim console hooks -------------------------------------------------------

int gui_readcons(int length, int fromdo, int passhash, int nlprompt) {
    talvo_gui::EventLoop();
    const bool keyboard = !(fromdo && talvo::pgmrun.dofilep != nullptr);
    if (keyboard && front.script) feed_script();
    talvo_gui::pumpstate.talvo_busy = 0;
    const int n = front.console_readcons(length, fromdo, passhash, nlprompt);
    talvo_gui::pumpstate.talvo_busy = 1;
    return n;
}

// Bytes of standard input: while none has arrived the events are handled.
int gui_getc() {
    while (!input_pending()) {
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) break;
        front.app->pass(-1);
        if (front.script && !front.script->finished()) feed_script();
        if (talvo::breakpending()) break;
    }
    return front.console_getc();
}

void gui_tinit() {
    front.console_tinit();
    watch_signals();
}

void install_console_hooks() {
    talvo::install_console_frontend();
    auto& fe = talvo::frontend();
    front.console_readcons = fe.readcons;
    fe.readcons = gui_readcons;
    front.console_tinit = fe.tinit;
    fe.tinit = gui_tinit;
    front.console_getc = talvo::kbhooks.kbgetc;
    talvo::kbhooks.kbgetc = gui_getc;
    fe.beep = [] { front.app->beep(); };
}

// --- the test script ------------------------------------------------------------------

// Program steps of the script: "@action menu:Tools SELECTOR".
bool script_extra(const std::string& step) {
    std::istringstream in(step);
    std::string op, target, selector;
    in >> op >> target >> selector;
    if (op == "@action" && target == "menu:Tools") {
        tvkit::menu& m = talvo_gui::tools_menu();
        for (const tvkit::menu_item& it : m.items)
            if (it.selector == selector) {
                if (!m.activate(it.title)) tvkit::log_line("script.log", "action " + selector + ": disabled");
                return true;
            }
    }
    return talvo::graph_script_step(step);
}

bool start_script(const char* path) {
    front.script = std::make_unique<tvkit::script_runner>(path);
    int fds[2];
    if (pipe(fds) != 0 || dup2(fds[0], 0) < 0) return false;
    close(fds[0]);
    front.script_fd = fds[1];
    front.script->typed = [](const std::string& line) {
        const std::string l = line + "\n";
        if (front.script_fd < 0 || write(front.script_fd, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
            front.script->fail(line);
    };
    front.script->on_break = talvo_gui::handleBreak;
    front.script->extra = script_extra;
    talvo_gui::pumpstate.after_pump = [] {
        if (front.script && !front.script->finished()) front.script->run(false);
    };
    return true;
}

// The front end of this program: the pump, the sleep, and each window's
// hooks (one install call per window part).
void install_front_end() {
    talvo_gui::install_polling();
    install_console_hooks();
    talvo::install_graph_windows();
    talvo::install_graph_views();
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::string why = tvkit::display_problem(); !why.empty()) {
        std::fprintf(stderr, "talvo-gui: %s\n", why.c_str());
        return 1;
    }
    talvo::passive_wait_restart(argv);
    talvo::select_builtin_program(talvo::bb_app);
    // The toolkit sees the program's name only, so it takes none of the
    // program's own options.
    static int qt_argc = 1;
    static char* qt_argv[] = {argv[0], nullptr};
    front.app = std::make_unique<tvkit::application>(qt_argc, qt_argv);
    // The engine ends the program with exit: the application goes first,
    // before the toolkit's own statics it still uses.
    std::atexit([] {
        talvo_gui::apple_exit();
        front.script.reset();
        talvo_gui::morestate.menu.reset();
        front.app.reset();
    });
    install_front_end();
    if (const char* s = std::getenv("TALVO_GUI_SCRIPT"); s && *s && !start_script(s)) {
        std::fprintf(stderr, "talvo-gui: cannot make the script's input\n");
        return 1;
    }

    // 1. Temporary folder, preferences, the window records.
    talvo::startup_prepare();
    // 2. Options of its own: the first argument is not a session's.
    if (argc > 1) talvo_gui::appstate.maccmdopts = std::string(argv[1]).rfind("-psn", 0) != 0;
    // 3. Launching: the launch events are handled, the thread comes back.
    watch_signals();
    front.app->finish_launching();
    talvo_gui::EventLoop();
    // 4. The windows' set-up.
    talvo_gui::tinit();
    // 5. The engine.
    const int a = talvo::startup_engine(argc, argv);
    // 7. The menus.
    talvo_gui::appstate.talvoisup = 1;
    // 8. Batch runs stay hidden; otherwise the windows show.
    if (talvo::startup.batchmode != 0) {
        front.app->hide();
    } else {
        talvo_gui::ShowWindows();
        front.app->unhide();
    }
    // 9 - 11. The profiles, then the first command.
    talvo::runsysprofile(a);
    talvo::runprofile(a);
    gettimeofday(&talvo_gui::appstate.preupdatetime, nullptr);
    talvo::run_first_command(a);
    // 12. A batch run ends with its alert.
    if (talvo::startup.batchmode != 0) {
        talvo_gui::NotifyUser();
        const auto& b = talvo::batchrun;
        talvo_gui::batch_end_alert(b.batchfn.c_str(), b.batchlog.c_str(), talvo_gui::appstate.batchmodecanceled);
        talvo::sexit(0);
    }
    // 15, 16. The command loop.
    talvo::command_loop();
}
