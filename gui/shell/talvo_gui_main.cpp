// Entry of talvo-gui: the engine runs on the main thread with the layer's
// application underneath, its polling hooks pumping the layer's events. The
// command lines still come through the console's front-end hooks (standard
// input and output); while the engine waits for input, queued events are
// handled. With TALVO_GUI_SCRIPT the script's typed lines are the input.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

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
#include "gui/kit/tvkit.h"
#include "gui/shell/alerts.h"
#include "gui/shell/pathlayer.h"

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

// A break, as the Break key makes it.
void request_break() {
    talvo::breakflags.altstopflag.store(talvo::breakflags.altstopflag_val.load(std::memory_order_relaxed),
                                        std::memory_order_relaxed);
    talvo::breakflags.stopflag.store(
        static_cast<std::uint32_t>(talvo::breakflags.stopflag_val.load(std::memory_order_relaxed)),
        std::memory_order_relaxed);
}

void terminate_on_signal() {
    // Ends as the signal would have, removing the temporary files first.
    talvo::install_exit_signals();
    std::raise(SIGTERM);
}

void watch_signals() { front.app->watch_signals(request_break, terminate_on_signal); }

void end_script_input() {
    if (front.script_fd >= 0) close(front.script_fd);
    front.script_fd = -1;
}

// The engine's pump: what is queued, then the script's steps that do not
// need the engine to wait.
void pump() {
    front.app->pass(-1);
    if (front.script && !front.script->finished()) front.script->run(false);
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

int gui_readcons(int length, int fromdo, int passhash, int nlprompt) {
    front.app->pass(-1);
    const bool keyboard = !(fromdo && talvo::pgmrun.dofilep != nullptr);
    if (keyboard && front.script) feed_script();
    return front.console_readcons(length, fromdo, passhash, nlprompt);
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

}  // namespace

int main(int argc, char** argv) {
    if (const std::string why = tvkit::display_problem(); !why.empty()) {
        std::fprintf(stderr, "talvo-gui: %s\n", why.c_str());
        return 1;
    }
    talvo::passive_wait_restart(argv);
    // The toolkit sees the program's name only, so it takes none of the
    // program's own options.
    static int qt_argc = 1;
    static char* qt_argv[] = {argv[0], nullptr};
    front.app = std::make_unique<tvkit::application>(qt_argc, qt_argv);
    // The engine ends the program with exit: the application goes first,
    // before the toolkit's own statics it still uses.
    std::atexit([] {
        front.script.reset();
        front.app.reset();
    });

    talvo::select_builtin_program(talvo::bb_app);
    talvo::install_alerts();
    talvo::gui::install_pathlayer();
    talvo::install_console_frontend();
    auto& fe = talvo::frontend();
    front.console_readcons = fe.readcons;
    fe.readcons = gui_readcons;
    front.console_tinit = fe.tinit;
    fe.tinit = gui_tinit;
    front.console_getc = talvo::kbhooks.kbgetc;
    talvo::kbhooks.kbgetc = gui_getc;
    talvo::polling.pump = pump;

    if (const char* s = std::getenv("TALVO_GUI_SCRIPT"); s && *s) {
        front.script = std::make_unique<tvkit::script_runner>(s);
        int fds[2];
        if (pipe(fds) != 0 || dup2(fds[0], 0) < 0) {
            std::fprintf(stderr, "talvo-gui: cannot make the script's input\n");
            return 1;
        }
        close(fds[0]);
        front.script_fd = fds[1];
        front.script->typed = [](const std::string& line) {
            const std::string l = line + "\n";
            if (front.script_fd < 0 || write(front.script_fd, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
                front.script->fail(line);
        };
        front.script->on_break = request_break;
        // The script's typed lines are the keyboard: this is no batch run.
        fe.stdin_is_terminal = [] { return 1; };
    }
    watch_signals();
    front.app->finish_launching();
    talvo::talvo_main(argc, argv);
}
