// Entry of talvo-gui: the engine runs on the main thread with the layer's
// application underneath. main runs the start-up in the application's order
// (preferences, launching, the windows' set-up, the engine, the menus, the
// windows shown, the profiles, the first command, the command loop) and
// installs the front end: each window part adds its one install call to
// install_front_end. The command lines come from the Command window through
// the key ring; with TALVO_GUI_SCRIPT the script's typed lines are entered
// there.
#include <sys/time.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/batchlog.h"
#include "console/console_input.h"
#include "engine/core/base/exit_signals.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/processors.h"
#include "engine/core/builtin_table.h"
#include "engine/core/startup.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/basehooks.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/menubar.h"
#include "gui/base/pathlayer.h"
#include "gui/base/poll.h"
#include "gui/dataeditor/editview.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/notes_dlg.h"
#include "gui/doeditor/doedit_doc.h"
#include "gui/graphwin/geditor.h"
#include "gui/graphwin/graphrec.h"
#include "gui/graphwin/graphview.h"
#include "gui/graphwin/gsave.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_text.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/print/trprint.h"
#include "gui/shell/bubble.h"
#include "gui/shell/guiset.h"
#include "gui/shell/maintoolbar.h"
#include "gui/shell/menu_tools.h"
#include "gui/shell/prefstore.h"
#include "gui/shell/prefswin.h"
#include "gui/shell/recentfiles.h"
#include "gui/shell/sessionbus.h"
#include "gui/shell/toolpanels.h"
#include "gui/shell/update_gui.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/printset.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/reviewwin.h"
#include "gui/textwin/varwin.h"
#include "gui/textwin/viewer.h"

namespace {

// The program's front-end record: the layer's application and the script.
struct gui_front {
    std::unique_ptr<tvkit::application> app;
    std::unique_ptr<tvkit::script_runner> script;
};
gui_front front;

void terminate_on_signal() {
    // Ends as the signal would have, removing the temporary files first.
    talvo::install_exit_signals();
    std::raise(SIGTERM);
}

// SIGINT is the Break (in a batch run it cancels the run).
void watch_signals() { front.app->watch_signals(talvo::gui::handleBreak, terminate_on_signal); }

// The engine's hooks that are not a window's: the terminal's are the
// console's (set subcommands, shell escapes, the batch log), but this
// program always has a keyboard, has no terminal to set up, and beeps
// through the layer.
void install_application_hooks() {
    talvo::install_console_frontend();
    auto& fe = talvo::frontend();
    fe.stdin_is_terminal = [] { return 1; };
    fe.qterm0 = nullptr;
    fe.qterm = [] { return 1; };
    fe.tinit = watch_signals;
    // The controllers' preferences go into the store before the engine
    // writes it.
    fe.tstop = talvo::gui::apple_exit;
    fe.terminate = talvo::gui::terminateTalvo;
    fe.beep = [] { front.app->beep(); };
    fe.getlinegap = talvo::gui::textwin::getlinegap;
    talvo::gui::pumpstate.computing = [] {
        return talvo::gui::textwin::keyring.talvo_busy != 0 && talvo::gui::textwin::keyring.talvo_waiting == 0;
    };
    talvo::gui::morestate.at_more = [] { return talvo::gui::textwin::keyring.talvo_waiting != 0; };
    talvo::gui::morestate.more_action = [] { talvo::gui::textwin::keyring.morebtnpush = 1; };
    // What the windows' base reaches of the application: its menus, the
    // toolbar, the File menu's documents and the preferences.
    auto& h = talvo::gui::basehooks;
    h.menus = {.file = talvo::gui::file_menu,
               .print = talvo::gui::print_menu,
               .tools = talvo::gui::tools_menu,
               .window = talvo::gui::window_menu,
               .help = talvo::gui::help_menu,
               .log = talvo::gui::log_menu};
    h.toolbar_window = []() -> tvkit::window* {
        auto* c = talvo::gui::TVMainToolbarController::sharedInstance();
        return c ? &c->window() : nullptr;
    };
    h.toolbar_enable = talvo::gui::TVMainToolbarController::viewWithTagSetEnabled;
    h.open_document = [] { (void)talvo::gui::TVFileMenuDelegate::openDocument(); };
    h.save_document = talvo::gui::TVFileMenuDelegate::saveAndOutputFilename;
    h.save_preferences = talvo::gui::TVPreferencesObject::savePreferences;
    h.open_preferences = [](int pane) {
        talvo::gui::TVPrefsWindowController::sharedInstance()->runWithPreferenceIndex(pane);
    };
    h.add_recentfiles = talvo::gui::add_recentfiles_cmd;
}

// The test script: typed lines go to the Command window (its install sets
// that), steps the layer does not know to the windows' own.
bool start_script(const char* path) {
    front.script = std::make_unique<tvkit::script_runner>(path);
    front.script->on_break = talvo::gui::handleBreak;
    // The script begins when the command loop first waits for a line;
    // from then on its steps that need no input run at every pump too.
    talvo::startup.before_command = [] {
        talvo::gui::pumpstate.after_pump = [] {
            if (front.script && !front.script->finished()) front.script->run(false);
        };
    };
    return true;
}

// The front end of this program: the pump, the sleep, and each window's
// hooks (one install call per window part).
void install_front_end() {
    talvo::gui::install_polling();
    install_application_hooks();
    talvo::gui::textwin::install_results_window(front.script.get());
    talvo::gui::textwin::install_viewer_windows(front.script.get());
    talvo::gui::textwin::install_review_window(front.script.get());
    talvo::gui::textwin::install_variables_window(front.script.get());
    talvo::gui::textwin::install_text_printing(front.script.get());
    talvo::gui::install_alerts();
    talvo::gui::install_playsnd_command();
    talvo::gui::install_pathlayer();
    talvo::gui::install_gui_settings();
    talvo::gui::install_status_bubble(front.script.get());
    talvo::gui::install_tool_panels(front.script.get());
    talvo::gui::install_update_check();
    talvo::gui::install_preferences_window(front.script.get());
    talvo::gui::install_preference_store(front.script.get());
    // The layer's user defaults (recent documents …) are the section
    // "UserDefaults" of the preference file.
    tvkit::user_defaults& ud = tvkit::shared_user_defaults();
    ud.get = [](const std::string& key) {
        char v[talvo::kPrefMaxValue + 1] = {};
        if (talvo::preffiles.prefH == nullptr) return std::string();
        talvo::prefget(talvo::preffiles.prefH, "UserDefaults", key.c_str(), "", v, sizeof v);
        return std::string(v);
    };
    ud.set = [](const std::string& key, const std::string& value) {
        if (talvo::preffiles.prefH != nullptr)
            talvo::prefsave(talvo::preffiles.prefH, "UserDefaults", key.c_str(), value.c_str());
    };
    talvo::gui::dataeditor::install_data_editor(front.script.get());
    talvo::gui::graphwin::install_graph_windows();
    talvo::gui::graphwin::install_graph_views();
    talvo::gui::dialogs::install_dialogs(front.script.get());
    talvo::gui::dialogs::install_notes_dialog(front.script.get());
    talvo::gui::doeditor::install_doeditor(front.script.get());
    talvo::gui::print::install_print_translators();
    // Commands a graph window's Save types go through the key ring.
    talvo::gui::graphwin::gsavehooks().type_command = [](const std::string& line) {
        talvo::gui::textwin::pkline(line);
    };
    if (front.script) {
        auto prev = front.script->extra;
        front.script->extra = [prev](const std::string& s) {
            if (talvo::gui::graphwin::graph_script_step(s) || talvo::gui::appdelegate_script_step(s) ||
                talvo::gui::menu_script_step(s) || talvo::gui::toolbar_script_step(s))
                return true;
            const bool done = prev && prev(s);
            if (done) talvo::gui::append_toolbar_status(s);
            return done;
        };
    }
    talvo::gui::graphwin::install_graph_editor(front.script.get());
}

// The end of the process once the engine has ended in order (the windows'
// preferences were saved at the front end's stop): the output flushed, the
// open-files socket removed, and no static destructor run, since the
// windows' would run after the toolkit's own statics they use.
void end_process() {
    talvo::gui::stop_listening();
    talvo::gui::end_session_bus();
    std::fflush(nullptr);
    std::_Exit(talvo::startup.exit_status);
}

// The application's menus in the windows that are up: Results holds them
// (its bar shows them), the Command, Review and Variables windows and the
// toolbar answer their keys.
void add_menus() {
    if (auto* r = talvo::gui::textwin::TVResultsWindowController::sharedInstance())
        for (tvkit::menu* m : {&talvo::gui::file_menu(), &talvo::gui::window_menu(), &talvo::gui::log_menu(),
                               &talvo::gui::print_menu(), &talvo::gui::tools_menu(), &talvo::gui::help_menu()})
            r->window().add_menu(*m);
    if (auto* c = talvo::gui::textwin::TVCommandView::sharedInstance())
        if (tvkit::window* w = c->window()) {
            w->add_menu(talvo::gui::tools_menu());
            talvo::gui::add_menu_keys(*w);
        }
    for (const char* title : {"Review", "Variables", "Toolbar"})
        if (tvkit::window* w = front.app->find_window(title)) talvo::gui::add_menu_keys(*w);
}

}  // namespace

int main(int argc, char** argv) {
    // Files alone on the command line (the desktop's open): a running
    // program takes them; else this one opens them once it is up.
    std::vector<std::string> files = talvo::gui::command_line_files(argc, argv);
    if (!files.empty()) {
        if (talvo::gui::forward_to_running(files)) return 0;
        talvo::gui::appstate.startupFilenames = files;
        argc = 1;
    }
    if (const std::string why = tvkit::display_problem(); !why.empty()) {
        std::fprintf(stderr, "talvo-gui: %s\n", why.c_str());
        return 1;
    }
    talvo::passive_wait_restart(argv);
    talvo::select_builtin_program(talvo::bb_app);
    // A display without a session bus gets the program's own, before the
    // toolkit would start one that outlives the program.
    talvo::gui::start_session_bus();
    // The toolkit sees the program's name only, so it takes none of the
    // program's own options.
    static int qt_argc = 1;
    static char* qt_argv[] = {argv[0], nullptr};
    front.app = std::make_unique<tvkit::application>(qt_argc, qt_argv);
    front.app->on_activation = talvo::gui::applicationDidChangeActive;
    front.app->on_unhide = talvo::gui::applicationDidUnhide;
    // The engine ends the program with exit, after its own orderly end.
    std::atexit(end_process);
    if (const char* s = std::getenv("TALVO_GUI_SCRIPT"); s && *s) start_script(s);
    install_front_end();
    talvo::gui::update_at_start(argc, argv);
    talvo::gui::listen_for_opens();

    // 1. Temporary folder, preferences, the window records; a new
    // installation's date.
    talvo::startup_prepare();
    talvo::gui::record_installation_date();
    // 2. Options of its own change no open request of the desktop: its
    // files come apart from the command line's (above), so each is opened.
    // 3. Launching: the launch events are handled, the thread comes back.
    watch_signals();
    front.app->finish_launching();
    talvo::gui::EventLoop();
    // 4. The windows' set-up: the Command window and its key ring.
    talvo::gui::appstate.window_setups.push_back([] {
        talvo::gui::textwin::install_command_window({front.script.get(), talvo::gui::EventLoop});
    });
    talvo::gui::appstate.window_setups.push_back(talvo::gui::setupMainToolbar);
    talvo::gui::tinit();
    // Again after the windows' own exit handlers (the last registered runs
    // first), so that the process ends before any window goes.
    std::atexit(end_process);
    // 5. The engine (the Results window comes with its results stream);
    // the images found along the ado path it set.
    const int a = talvo::startup_engine(argc, argv);
    talvo::gui::setMainToolbarImages();
    // 7. The menus.
    add_menus();
    talvo::gui::accept_dropped_files();
    talvo::gui::appstate.talvoisup = 1;
    // 8. Batch runs stay hidden; otherwise the windows show.
    if (talvo::startup.batchmode != 0) {
        front.app->hide();
    } else {
        talvo::gui::ShowWindows();
        front.app->unhide();
    }
    // Handlers run in the reverse order of their registration: registered
    // again after the windows' set-up, the end comes before any handler the
    // windows or the toolkit's statics registered since.
    std::atexit(end_process);
    // 9 - 11. The profiles, then the first command.
    talvo::runsysprofile(a);
    talvo::runprofile(a);
    gettimeofday(&talvo::gui::appstate.preupdatetime, nullptr);
    talvo::run_first_command(a);
    talvo::gui::stupdate_startup_query(nullptr);
    talvo::gui::openStartupFile();
    // 12. A batch run ends with its alert.
    if (talvo::startup.batchmode != 0) {
        talvo::gui::NotifyUser();
        const auto& b = talvo::batchrun;
        talvo::gui::batch_end_alert(b.batchfn.c_str(), b.batchlog.c_str(), talvo::gui::appstate.batchmodecanceled);
        talvo::sexit(0);
    }
    // 15, 16. The command loop.
    talvo::command_loop();
}
