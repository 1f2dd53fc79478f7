// The application delegate: the windows' set-up and showing, files opened
// from the command line, the desktop's socket or a drop, quitting and the
// program's end, the user notice and sound, and starting other programs.
#include "gui/base/appdelegate.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/pathlayer.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/version_state.h"
#include "engine/core/startup.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/lang/tempnames.h"
#include "gui/base/alerts.h"
#include "gui/base/basehooks.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/records.h"
#include "gui/base/usermenus.h"
#include "gui/base/winctl.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

appstatedf appstate;

namespace {

// The listening socket of the open requests and its idle hook.
struct opensockdf {
    int fd = -1;
    int idle = -1;
    std::string path;
};
opensockdf opensock;

bool regular_file(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Starts argv[0] with its arguments, detached (a grandchild, so no zombie
// is left): no shell ever sees the texts. True when the program started.
bool spawn_detached(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        const pid_t grand = ::fork();
        if (grand == 0) {
            ::execvp(argv[0], argv.data());
            const char bad = 1;
            (void)!::write(pipefd[1], &bad, 1);
            ::_exit(127);
        }
        ::_exit(grand < 0 ? 1 : 0);
    }
    ::close(pipefd[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The write end closes on a successful exec: nothing comes.
    char bad = 0;
    ssize_t n;
    while ((n = ::read(pipefd[0], &bad, 1)) < 0 && errno == EINTR) {
    }
    ::close(pipefd[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

bool on_path(const char* program) {
    const char* p = std::getenv("PATH");
    std::stringstream ss(p ? p : "");
    std::string dir;
    while (std::getline(ss, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

void alert0(const char* message, const char* info) {
    TVAlertPanels::sharedInstance().bigalert(kAlertStop, message, info);
}

// Reads one request of the socket: paths each ended by a NUL.
void take_open_request() {
    for (;;) {
        const int c = ::accept4(opensock.fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;
        timeval tv{2, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        std::string bytes;
        char buf[4096];
        for (ssize_t n; (n = ::read(c, buf, sizeof buf)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            bytes.append(buf, static_cast<std::size_t>(n));
            if (bytes.size() > (1u << 20)) break;  // no request is this long
        }
        ::close(c);
        std::vector<std::string> paths;
        std::size_t at = 0;
        for (std::size_t z; (z = bytes.find('\0', at)) != std::string::npos; at = z + 1)
            if (z > at) paths.push_back(bytes.substr(at, z - at));
        if (!paths.empty()) application_openFiles(paths);
    }
}

// The documents with unsaved changes, each asked about as its close box
// asks; false when one answered Cancel.
bool review_documents() {
    for (const auto& review : basehooks.review_unsaved)
        if (review && !review()) return false;
    return true;
}

}  // namespace

void tinit() {
    talvo::frontend().apple_sysver = apple_sysver;
    for (const auto& setup : appstate.window_setups) setup();
}

void ShowWindows() {
    // The toolbar window never takes the keys from the window that holds
    // them (the Command window, shown when it was made).
    tvkit::application& app = tvkit::application::shared();
    tvkit::window* key = app.key_window();
    for (TVWindowController* c : appstate.controllers)
        if (c->visibility() == 1) c->showWindow(true);
    app.pass(-1);
    tvkit::window* toolbar = basehooks.toolbar_window ? basehooks.toolbar_window() : nullptr;
    if (key && toolbar && app.key_window() == toolbar) key->make_key_and_order_front();
}

bool is_talvo_modal() {
    return talvo::polling.sstate != 0 && !(appstate.graph_editor_debug_level && appstate.graph_editor_debug_level() != 0);
}

void makeModal(bool modal, bool usingEditor) {
    appstate.modal_for_editor = modal && usingEditor;
    if (basehooks.toolbar_enable) {
        for (int tag : {1, 2, 4, 12}) basehooks.toolbar_enable(tag, !modal);
        if (!usingEditor)
            for (int tag : {9, 10}) basehooks.toolbar_enable(tag, !modal);
    }
    // The user menus and the Command window's input follow through their hooks.
    for (const auto& h : appstate.modal_hooks) h(modal, usingEditor);
}

void closeProgrammableDialogSheets() {
    if (appstate.close_dialog_sheets) appstate.close_dialog_sheets();
}

// exit at the keyboard: the documents with unsaved changes are asked about
// as Quit asks (unless the exit is the one Quit submitted, which asked
// already); Cancel keeps the program running.
bool terminateTalvo() {
    if (appstate.quit_reviewed == 0 && !review_documents()) return false;
    appstate.quit_reviewed = 0;
    closeProgrammableDialogSheets();
    return true;
}

int playsnd() {
    static const char* const kSound = "/usr/share/sounds/freedesktop/stereo/complete.oga";
    if (!regular_file(kSound)) return 691;
    if (tvkit::test_mode()) {
        tvkit::log_line("script.log", "sound complete");
        return 0;
    }
    if (on_path("paplay")) spawn_detached({"paplay", kSound});
    return 0;
}

void applicationDidChangeActive(bool active) {
    appstate.bInBackground = active ? 0 : 1;
    if (active && gPrefs.bringToFront) tvkit::application::shared().arrange_in_front();
}

void applicationDidUnhide() {
    if (basehooks.show_hidden_graphs) basehooks.show_hidden_graphs();
}

void NotifyUser() {
    // A batch run keeps the windows hidden: the program is in the background.
    const bool background = appstate.bInBackground || talvo::startup.batchmode != 0;
    if (!background || talvo::polling.sstate == 3 || !appstate.notifyuser) return;
    if (appstate.playsound) (void)playsnd();
    // The urgency hint of the main window, else the Results window, else
    // the Command window (a batch run has no Results window).
    tvkit::application& a = tvkit::application::shared();
    tvkit::window* w = a.main_window();
    if (w == nullptr && basehooks.results_window) w = basehooks.results_window();
    if (w == nullptr && basehooks.command_window) w = basehooks.command_window();
    if (w != nullptr) a.request_attention(*w);
    else a.beep();
}

void apple_exit() {
    // Once, before the engine writes the preference store.
    static bool done = false;
    if (done) return;
    done = true;
    if (talvo::startup.batchmode == 0 && basehooks.save_preferences) basehooks.save_preferences();
    stop_listening();
    // The program's own temporary file goes with it.
    char tmp[talvo::kTmpfnSize];
    talvo::gettmpfn(tmp, 'D', 0);
    (void)talvo::apple_erase(tmp);
}

void apple_sysver(char* buf, int size) {
    if (size <= 0) return;
    utsname u{};
    std::snprintf(buf, static_cast<std::size_t>(size), "%s", ::uname(&u) == 0 ? u.release : "");
}

void get_username(char* buf) {
    // The full name is the first field of the password entry's comment;
    // the login name stands in when it is empty.
    std::string name;
    std::vector<char> scratch(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, scratch.data(), scratch.size(), &found) == 0 && found) {
        if (found->pw_gecos) name = std::string(found->pw_gecos).substr(0, std::string(found->pw_gecos).find(','));
        if (name.empty() && found->pw_name) name = found->pw_name;
    }
    const std::size_t n = std::min<std::size_t>(name.size(), kUserNameSize - 1);
    std::memcpy(buf, name.data(), n);
    buf[n] = '\0';
}

void quit_application() { talvo::sexit(0); }

void batch_end_alert(const char* dofile, const char* logname, bool canceled) {
    const std::string head = std::string(dofile) + " has " + (canceled ? "been canceled" : "completed") + ".";
    auto show = appstate.bigalert ? appstate.bigalert : [](int t, const char* a, const char* b, const char* c,
                                                            const char* d) { return bigalert(t, a, b, c, d); };
    show(canceled ? kAlertStop : kAlertNote, head.c_str(), "\rOutput has been saved in the file", logname, "");
}

// --- opening files ------------------------------------------------------------------------
void application_openFiles(const std::vector<std::string>& paths) {
    if (!appstate.talvoisup) {
        appstate.startupFilenames.insert(appstate.startupFilenames.end(), paths.begin(), paths.end());
        return;
    }
    for (const std::string& p : paths) application_openFile(p);
}

bool application_openFile(const std::string& path) {
    if (talvo::polling.sstate == 1) {
        alert0("Unable to open file!", "You must exit the data editor first.");
        return false;
    }
    bool done = false;
    if (basehooks.open_file) {
        done = basehooks.open_file(path);
        if (done) {
            if (const auto slash = path.rfind('/'); slash != std::string::npos && slash > 0)
                (void)!::chdir(path.substr(0, slash).c_str());
        }
    }
    if (done && talvo::frontend().drawstatus) talvo::frontend().drawstatus(nullptr);
    return true;
}

void application_dropFiles(const std::vector<std::string>& paths) {
    // Dropped on a window: never the launch request that options of the
    // program's own stand for, so each file opens as from the desktop.
    if (!appstate.talvoisup) {
        appstate.startupFilenames.insert(appstate.startupFilenames.end(), paths.begin(), paths.end());
        return;
    }
    for (const std::string& p : paths) application_openFile(p);
}

void accept_dropped_files() {
    if (tvkit::window* r = basehooks.results_window ? basehooks.results_window() : nullptr)
        r->accept_file_drops(application_dropFiles);
    if (tvkit::window* c = basehooks.command_window ? basehooks.command_window() : nullptr)
        c->accept_file_drops(application_dropFiles);
}

void openStartupFile() {
    std::vector<std::string> files;
    files.swap(appstate.startupFilenames);
    if (!files.empty()) application_openFiles(files);
}

std::vector<std::string> command_line_files(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' || !regular_file(argv[i])) return {};
        files.emplace_back(argv[i]);
    }
    return files;
}

// --- the open-files socket -------------------------------------------------------------------
std::string open_socket_path() {
    if (tvkit::test_mode()) return tvkit::out_dir() + "/talvo-gui.sock";
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = run && *run ? run : "/tmp";
    return dir + "/talvo-gui-" + std::to_string(::getuid()) + ".sock";
}

namespace {
bool socket_address(const std::string& path, sockaddr_un* a) {
    std::memset(a, 0, sizeof *a);
    a->sun_family = AF_UNIX;
    if (path.size() >= sizeof a->sun_path) return false;
    std::memcpy(a->sun_path, path.c_str(), path.size());
    return true;
}
}  // namespace

bool forward_to_running(const std::vector<std::string>& paths) {
    sockaddr_un a;
    if (!socket_address(open_socket_path(), &a)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    for (std::size_t i = 0; ok && i < paths.size(); ++i) {
        // Absolute, so the running program finds them from its own folder.
        std::string p = paths[i];
        if (p.empty() || p[0] != '/') {
            char cwd[4096];
            if (::getcwd(cwd, sizeof cwd)) p = std::string(cwd) + "/" + p;
        }
        p.push_back('\0');
        ok = ::send(fd, p.data(), p.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(p.size());
    }
    ::close(fd);
    return ok;
}

void listen_for_opens() {
    if (opensock.fd >= 0) return;
    sockaddr_un a;
    const std::string path = open_socket_path();
    if (!socket_address(path, &a)) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // A socket left by a program that ended: nobody answers on it.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool alive = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (probe >= 0) ::close(probe);
        if (alive || ::unlink(path.c_str()) != 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return;
        }
    }
    ::chmod(path.c_str(), 0600);
    if (::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return;
    }
    opensock.fd = fd;
    opensock.path = path;
    opensock.idle = tvkit::add_idle_hook(take_open_request);
}

void stop_listening() {
    if (opensock.fd < 0) return;
    tvkit::remove_idle_hook(opensock.idle);
    ::close(opensock.fd);
    ::unlink(opensock.path.c_str());
    opensock.fd = -1;
}

// --- quitting -----------------------------------------------------------------------------------
void quitTalvo() {
    const int s = talvo::polling.sstate;
    if (s == 1 || s == 3) {
        const std::string info =
            std::string("You must close the ") + (s == 1 ? "Data" : "Graph") + " Editor before exiting Talvo.";
        alert0("Unable to exit Talvo.", info.c_str());
        return;
    }
    // The documents first, each as its close box asks: Cancel stops the quit.
    if (!review_documents()) return;
    int answer = -1;  // Don't Save
    if (talvo::datastate.updata != 0) {
        answer = TVAlertPanels::sharedInstance().askSaveChanges(
            "Do you want to save the changes you made to your data?");
        if (answer == 0) return;
    }
    auto& f = talvo::breakflags;
    f.stopflag.store(1, std::memory_order_relaxed);
    f.altstopflag.store(1, std::memory_order_relaxed);
    const auto& submit = basehooks.submit_command;
    if (!submit) return;
    if (talvo::kovarun.kova_state > 0) submit("end");
    if (answer == 1 && !(basehooks.save_document && basehooks.save_document(true))) return;
    closeProgrammableDialogSheets();
    appstate.quit_reviewed = 1;
    submit(talvo::datastate.updata != 0 && answer != 1 ? "exit, clear" : "exit");
}

// --- the About panel, the web pages and the copy-table options ----------------------------------
std::vector<std::string> about_lines() {
    return {"Talvo 10.1   PX - Parallel Edition", "Interactive statistical data analysis",
            std::string("Born ") + talvo::borndate};
}

void aboutTalvo() {
    const std::vector<std::string> lines = about_lines();
    if (tvkit::test_mode()) {
        std::string a;
        (void)tvkit::take_answer(&a);
        tvkit::log_line("dialogs.txt", "About Talvo\t" + lines[0] + "\t" + lines[1] + "\t" + lines[2]);
        return;
    }
    tvkit::application& app = tvkit::application::shared();
    tvkit::window w("About Talvo", {320, 300, 380, 150});
    std::vector<std::unique_ptr<tvkit::control>> texts;
    for (std::size_t k = 0; k < lines.size(); ++k)
        texts.push_back(std::make_unique<tvkit::control>(w, tvkit::control_kind::label,
                                                         tvkit::rect{20, 16 + 24.0 * double(k), 340, 20}, lines[k]));
    tvkit::control close(w, tvkit::control_kind::button, {274, 108, 86, 26}, "Close");
    close.action = [&app](tvkit::control&) { app.stop_modal(0); };
    w.should_close = [&app] {
        app.stop_modal(0);
        return false;
    };
    w.make_key_and_order_front();
    (void)app.run_modal();
    w.order_out();
}

std::string maker_page(int tag) {
    if (tag == 2) return "https://www.talvo.org/support/";
    if (tag == 3) return "https://www.talvo.org/support/faqs/";
    return "https://www.talvo.org/";
}

void handleURL(int tag) { (void)browseropen(maker_page(tag)); }

void copyTableOptions() {
    static const char* const kRows[3] = {"Remove all vertical bars", "Keep all vertical bars",
                                         "Remove vertical bars between blanks only"};
    int row = std::clamp(storeprefs.barflag, 1, 3) - 1;
    int code = 0;
    if (tvkit::test_mode()) {
        std::string a;
        const bool answered = tvkit::take_answer(&a);
        tvkit::log_line("dialogs.txt", "Copy Table Options\t" + std::to_string(row + 1) + "\t" +
                                           (answered ? a : "default"));
        // The answer is the row chosen, 1 to 3, confirmed with OK.
        if (answered && a.size() == 1 && a[0] >= '1' && a[0] <= '3') {
            row = a[0] - '1';
            code = 1;
        }
    } else {
        tvkit::application& app = tvkit::application::shared();
        tvkit::window w("Copy Table Options", {320, 300, 400, 170});
        std::vector<std::unique_ptr<tvkit::control>> radios;
        std::vector<tvkit::control*> group;
        for (int k = 0; k < 3; ++k) {
            radios.push_back(std::make_unique<tvkit::control>(w, tvkit::control_kind::radio,
                                                              tvkit::rect{20, 16 + 26.0 * k, 360, 22}, kRows[k]));
            group.push_back(radios.back().get());
        }
        tvkit::group_radios(group);
        radios[std::size_t(row)]->set_state(true);
        tvkit::control cancel(w, tvkit::control_kind::button, {198, 128, 86, 26}, "Cancel");
        tvkit::control ok(w, tvkit::control_kind::button, {294, 128, 86, 26}, "OK");
        cancel.action = [&app](tvkit::control&) { app.stop_modal(0); };
        ok.action = [&app](tvkit::control&) { app.stop_modal(1); };
        w.should_close = [&app] {
            app.stop_modal(0);
            return false;
        };
        w.make_key_and_order_front();
        code = app.run_modal();
        for (int k = 0; k < 3; ++k)
            if (radios[std::size_t(k)]->state()) row = k;
        w.order_out();
    }
    if (code == 1) storeprefs.barflag = row + 1;
}

// --- starting programs ----------------------------------------------------------------------------
bool cocoa_open_application(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    if (tvkit::test_mode() && std::getenv("TALVO_GUI_SPAWN") == nullptr) {
        std::string line = "launch";
        for (const std::string& a : argv) line += "\t" + a;
        tvkit::log_line("script.log", line);
        return true;
    }
    return spawn_detached(argv);
}

int browseropen(const std::string& what) {
    const bool url = what.rfind("http://", 0) == 0 || what.rfind("https://", 0) == 0;
    if (!url && !regular_file(what)) return 198;
    return cocoa_open_application("xdg-open", {what}) ? 0 : 691;
}

// --- script steps ------------------------------------------------------------------------------------
bool appdelegate_script_step(const std::string& step) {
    if (tvkit::menu_bar_step(step)) return true;  // the menu bars as clicks open them
    std::istringstream in(step);
    std::string op;
    in >> op;
    if (op == "@openfile") {
        std::vector<std::string> paths;
        for (std::string p; in >> p;) paths.push_back(p);
        if (paths.empty()) return false;
        application_openFiles(paths);
        return true;
    }
    if (op == "@action") {
        std::string target, selector;
        in >> target >> selector;
        if (target != "app") return false;
        if (selector == "quitTalvo:") quitTalvo();
        else if (selector == "openDocument:") { if (basehooks.open_document) basehooks.open_document(); }
        else if (selector == "saveDocument:") { if (basehooks.save_document) basehooks.save_document(false); }
        else if (selector == "saveDocumentAs:") { if (basehooks.save_document) basehooks.save_document(true); }
        else if (selector == "translateAction:") { if (basehooks.translate) basehooks.translate(); }
        else if (selector == "aboutTalvo:") aboutTalvo();
        else if (selector == "copyTableOptions:") copyTableOptions();
        else return false;
        return true;
    }
    return false;
}

}  // namespace talvo::gui
