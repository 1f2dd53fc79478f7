// The install function of the Results window: the masters zapped, the
// results stream bound to the renderer (the window made then), the services
// of the key ring and the Command window joined, and the test steps added
// to the script runner's.
#include "engine/core/base/frontend.h"
#include "gui/base/basehooks.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/resultswin.h"

namespace talvo::gui::textwin {

void install_results_window(tvkit::script_runner* script) {
    gui::basehooks.results_window = []() -> tvkit::window* {
        TVResultsWindowController* r = TVResultsWindowController::sharedInstance();
        return r ? &r->window() : nullptr;
    };
    wi_zap_wins();
    wiservices.keywait = [](int seconds) { return keywait(seconds); };
    // Lines of standard input are typed input waiting as well.
    wiservices.keys_waiting = [] { return keys_waiting() || typed_from_stdin() ? 1 : 0; };
    wiservices.len_command_text = len_command_text;
    wilinkhooks.type_command = [](const std::string& command) {
        MyEnterCommand(command.c_str());
        edit_enter();
    };
    wilinkhooks.command_key = [](const tvkit::key_event& k) {
        if (TVCommandView* c = TVCommandView::sharedInstance()) c->commandViewKeyDown(k);
    };
    frontend().setstatwintext = [](int field, const char* text) {
        wi_setstatwintext(&textwins.wins[0], text, -1, field);
    };
    frontend().bind_results = [](tmldf* stream) {
        bind_results_renderer(stream);
        setupResultsWindow();
    };
    if (script) {
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) { return results_script_step(s) || (prev && prev(s)); };
    }
}

}  // namespace talvo::gui::textwin
