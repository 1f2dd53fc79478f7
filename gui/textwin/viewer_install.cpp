// The install function of the Viewers: the view and inviewer commands of the
// program with windows bound, every clicked link sent to donewtopic, the
// Viewers' services joined (alerts, the Command window, the busy flag) and
// the Viewers' test steps added to the script runner's.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/frontend.h"
#include "engine/core/builtin_table.h"
#include "engine/core/startup.h"
#include "engine/net/net_site.h"
#include "gui/base/alerts.h"
#include "gui/base/basehooks.h"
#include "gui/base/menu_delegates.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/textview.h"
#include "gui/textwin/viewer.h"
#include "gui/textwin/viewerwin.h"

extern char** environ;

namespace talvo::gui::textwin {

namespace {

wininfodf* viewer_of(const std::string& name) {
    tvkit::window* w = tvkit::application::shared().find_window(name);
    if (!w) return nullptr;
    for (wininfodf* wi : viewer_records())
        if (wi->controller && &wi->controller->window() == w) return wi;
    return nullptr;
}

bool dump_viewer(wininfodf* wi, const std::string& file) {
    std::ofstream f(tvkit::out_dir() + "/" + file);
    for (int n = 1; n <= wi->nlines; ++n) {
        int len = 0;
        if (const unsigned char* tpl = wi_findline(wi, n, &len)) f << wi_linetext(tpl) << '\n';
    }
    return bool(f);
}

bool dump_viewer_status(wininfodf* wi, const std::string& file) {
    std::ofstream f(tvkit::out_dir() + "/" + file);
    auto* c = static_cast<TVViewerWindowController*>(wi->controller);
    f << (c ? c->view().status(0) : std::string()) << '\n';
    // The find field's colour, the buttons' states and the Entry text.
    if (c) {
        f << "title " << c->window().title() << '\n';
        f << "find " << (c->findBarShown() ? "shown" : "hidden") << (c->findFieldRed() ? " red" : "") << '\n';
        f << "next " << (c->nextEnabled() ? "enabled" : "disabled") << '\n';
        f << "back " << (wi->btn.btnon[kBtnBack] ? "enabled" : "disabled") << '\n';
        f << "forward " << (wi->btn.btnon[kBtnForward] ? "enabled" : "disabled") << '\n';
        f << "entry " << c->entryText() << '\n';
        f << "selection " << (wi->hasselection ? std::to_string(wi->selanchor + 1) + " " + std::to_string(wi->selanchorcol) : "none") << '\n';
    }
    return bool(f);
}

// "@dump selection W F": the selected text (lines joined by "\n"), the text
// of the line it starts on and its start column, tab-separated; an empty
// selection gives two empty fields and -1.
bool dump_selection(wininfodf* wi, const std::string& file) {
    std::ofstream f(tvkit::out_dir() + "/" + file);
    if (!wi->hasselection) {
        f << "\t\t-1\n";
        return bool(f);
    }
    int l0 = wi->selanchor, c0 = wi->selanchorcol, l1 = wi->selend, c1 = wi->selendcol;
    if (l0 > l1 || (l0 == l1 && c0 > c1 && c1 >= 0)) {
        std::swap(l0, l1);
        std::swap(c0, c1);
    }
    auto text_of = [wi](int index) {
        int len = 0;
        const unsigned char* tpl = wi_findline(wi, index + 1, &len);
        return tpl ? wi_linetext(tpl) : std::string();
    };
    std::string sel;
    for (int l = l0; l <= l1; ++l) {
        const std::string t = text_of(l);
        const std::size_t from = l == l0 ? std::size_t(std::max(0, c0)) : 0;
        const std::size_t to = l == l1 && c1 >= 0 ? std::size_t(c1) + 1 : t.size();
        if (l > l0) sel += "\\n";
        if (from < t.size()) sel += t.substr(from, std::min(to, t.size()) - from);
    }
    f << sel << '\t' << text_of(l0) << '\t' << std::max(0, c0) << '\n';
    return bool(f);
}

// Press and release on the last link showing text in a Viewer.
bool click_viewer_link(wininfodf* wi, const std::string& text, bool newviewer) {
    if (!wi->view || wi->charwidth <= 0 || wi->lineheight <= 0) return false;
    for (int n = wi->nlines; n >= 1; --n) {
        int len = 0;
        const unsigned char* tpl = wi_findline(wi, n, &len);
        if (!tpl) continue;
        const unsigned char* found = wi_linkshowing(tpl, text);
        if (!found) continue;
        // Bring the line into view, then click it where it is shown.
        wi->view->scrollTo(double(n - 1) * wi->lineheight);
        const double top = wi->view->visibleRect().y;
        const int x = wi->leftmargin + found[0] * wi->charwidth + wi->charwidth / 2;
        const int y = int((n - 1) * wi->lineheight - top) + wi->lineheight / 2;
        wi->view->mouseDown(x, y);
        wi->view->mouseUp(x, y, newviewer);
        return true;
    }
    return false;
}

// "@find W TEXT" (typed into the find field, the bar shown first),
// "@findnext W", "@findprevious W", "@viewerbutton W Back", "@findbutton W
// Match Case" (a button of the find bar) and "@dump findbar W F".
bool viewer_step(const std::string& step) {
    std::istringstream in(step);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    if (w.empty()) return false;
    if (w.size() == 4 && w[0] == "@dump" && (w[1] == "viewer" || w[1] == "status")) {
        wininfodf* wi = viewer_of(w[2]);
        if (!wi) return false;
        return w[1] == "viewer" ? dump_viewer(wi, w[3]) : dump_viewer_status(wi, w[3]);
    }
    if (w.size() >= 3 && w[0] == "@clicklink") {
        wininfodf* wi = viewer_of(w[1]);
        if (!wi) return false;
        std::string text = step.substr(step.find(w[1], step.find("@clicklink") + 10) + w[1].size());
        while (!text.empty() && text.front() == ' ') text.erase(0, 1);
        bool newviewer = false;
        for (const std::string m : {" shift", " middle"})
            if (text.size() > m.size() && text.compare(text.size() - m.size(), m.size(), m) == 0) {
                text.erase(text.size() - m.size());
                newviewer = true;
            }
        return click_viewer_link(wi, text, newviewer);
    }
    if (w.size() == 4 && w[0] == "@dump" && w[1] == "selection") {
        wininfodf* wi = viewer_of(w[2]);
        return wi && dump_selection(wi, w[3]);
    }
    if (w.size() == 4 && w[0] == "@dump" && w[1] == "findbar") {
        wininfodf* wi = viewer_of(w[2]);
        auto* c = wi ? static_cast<TVViewerWindowController*>(wi->controller) : nullptr;
        if (!c) return false;
        std::ofstream f(tvkit::out_dir() + "/" + w[3]);
        f << c->findBarState();
        return bool(f);
    }
    if (w.size() >= 2 && (w[0] == "@find" || w[0] == "@findnext" || w[0] == "@findprevious" || w[0] == "@viewerbutton" ||
                          w[0] == "@entry" || w[0] == "@findbutton")) {
        wininfodf* wi = viewer_of(w[1]);
        auto* c = wi ? static_cast<TVViewerWindowController*>(wi->controller) : nullptr;
        if (!c) return false;
        std::string rest = step.substr(step.find(w[1], w[0].size()) + w[1].size());
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        if (w[0] == "@find") {
            if (!c->findBarShown()) c->showFindPanelAction();
            c->findTextChanged(rest);
        } else if (w[0] == "@findnext") {
            c->findNextAction();
        } else if (w[0] == "@findprevious") {
            c->findPreviousAction();
        } else if (w[0] == "@findbutton") {
            if (!c->clickFindBarButton(rest)) tvkit::log_line("script.log", "findbutton " + rest + ": disabled");
        } else if (w[0] == "@entry") {
            c->setEntryText(rest);
            c->entryReturn();
        } else if (!c->toolbar() || !c->toolbar()->click(rest)) {
            tvkit::log_line("script.log", "viewerbutton " + rest + ": disabled");
        }
        return true;
    }
    return false;
}

void launch(const std::vector<std::string>& argv) {
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, a[0], nullptr, nullptr, a.data(), environ) == 0) {
        int st = 0;
        waitpid(pid, &st, WNOHANG);
    }
}

// Runs a text-field dialog modally: the field starts with the text, OK is
// enabled while it holds text and Return in it accepts. True when accepted.
bool run_text_field_modal(tvkit::window& w, tvkit::control& field, tvkit::control& ok, tvkit::control& cancel,
                          const std::string& text) {
    tvkit::application& app = tvkit::application::shared();
    field.set_text(text);
    ok.set_enabled(!text.empty());
    field.action = [&](tvkit::control& f) {
        ok.set_enabled(!f.text().empty());
        if (!f.text().empty()) app.stop_modal(1);
    };
    ok.action = [&](tvkit::control&) { app.stop_modal(1); };
    cancel.action = [&](tvkit::control&) { app.stop_modal(0); };
    w.should_close = [&] {
        app.stop_modal(0);
        return false;
    };
    w.make_key_and_order_front();
    return app.run_modal() == 1;
}

// The one-line dialog: a title, a label, a text field holding the
// remembered text, OK (enabled while the field holds text) and Cancel; run
// modally. In a test the queued answer is the text typed ("Cancel"
// cancels), and the dialog is logged to dialogs.txt.
bool oneline_dialog_box(const std::string& title, const std::string& label, std::string& text) {
    if (tvkit::test_mode()) {
        std::string a;
        const bool ok = tvkit::take_answer(&a) && a != "Cancel";
        tvkit::log_line("dialogs.txt", title + "\t" + label + "\t" + text + "\t" + (ok ? a : "Cancel"));
        if (ok) text = a;
        return ok;
    }
    tvkit::window w(title, {300, 400, 420, 110});
    tvkit::control lab(w, tvkit::control_kind::label, {20, 16, 380, 20}, label);
    tvkit::control field(w, tvkit::control_kind::text_field, {20, 40, 380, 22}, "");
    tvkit::control cancel(w, tvkit::control_kind::button, {220, 76, 80, 24}, "Cancel");
    tvkit::control ok(w, tvkit::control_kind::button, {320, 76, 80, 24}, "OK");
    const bool accepted = run_text_field_modal(w, field, ok, cancel, text);
    w.order_out();
    if (accepted) text = field.text();
    return accepted;
}

// The keyword-search dialog: the keywords and three scope rows, the third
// selected at each opening. A test's answer is the keywords, optionally
// followed by "|" and the row.
bool srch_dialog_box(const std::string& title, const std::string& label, std::string& text, int& row) {
    static const char* const kRows[3] = {"Search documentation and FAQs", "Search net resources", "Search all"};
    row = 2;
    if (tvkit::test_mode()) {
        std::string a;
        const bool ok = tvkit::take_answer(&a) && a != "Cancel";
        tvkit::log_line("dialogs.txt", title + "\t" + label + "\t" + text + "\t" + (ok ? a : "Cancel"));
        if (!ok) return false;
        const auto bar = a.rfind('|');
        if (bar != std::string::npos && bar + 2 == a.size() && a[bar + 1] >= '0' && a[bar + 1] <= '2') {
            row = a[bar + 1] - '0';
            a.resize(bar);
        }
        text = a;
        return true;
    }
    tvkit::window w(title, {300, 400, 420, 190});
    tvkit::control lab(w, tvkit::control_kind::label, {20, 16, 380, 20}, label);
    tvkit::control field(w, tvkit::control_kind::text_field, {20, 40, 380, 22}, "");
    std::vector<std::unique_ptr<tvkit::control>> radios;
    std::vector<tvkit::control*> group;
    for (int k = 0; k < 3; ++k) {
        radios.push_back(std::make_unique<tvkit::control>(w, tvkit::control_kind::radio,
                                                          tvkit::rect{20, 72 + 24.0 * k, 380, 22}, kRows[k]));
        radios.back()->tag = k;
        group.push_back(radios.back().get());
    }
    tvkit::group_radios(group);
    radios[2]->set_state(true);
    tvkit::control cancel(w, tvkit::control_kind::button, {220, 152, 80, 24}, "Cancel");
    tvkit::control ok(w, tvkit::control_kind::button, {320, 152, 80, 24}, "OK");
    const bool accepted = run_text_field_modal(w, field, ok, cancel, text);
    for (int k = 0; k < 3; ++k)
        if (radios[std::size_t(k)]->state()) row = k;
    w.order_out();
    if (accepted) text = field.text();
    return accepted;
}

// The end of the program: the Viewers' page files go (tstop of the front
// end, the one before kept).
void (*prev_tstop)() = nullptr;
void viewers_tstop() {
    for (wininfodf* wi : viewer_records()) wh_onwm_close(wi);
    if (prev_tstop) prev_tstop();
}

}  // namespace

void install_viewer_windows(tvkit::script_runner* script) {
    gui::basehooks.help_item = HandleHelpMenu;
    // net, ado and update pages carry the Viewer's own headings and links.
    netstate.viewer_pages = true;
    // The Print menu lists the Viewers of the Window menu.
    gui::printmenu.viewer_window_titles = viewer_menu_titles;
    // help shows its page in the front Viewer (or a new one), as "view help"
    // does; in a batch run, or while a Viewer request runs, the page goes to
    // the results.
    frontend().show_help = [](const char* topic) {
        if (startup.batchmode != 0 || startup.nokbrd || viewerstate.clicksysbusy) return false;
        // Not refused as coming from a busy engine (the command runs).
        auto& busy = viewerhooks.set_engine_busy;
        const bool was = busy ? busy(false) : false;
        wininfodf* wi = getawi();
        donewtopic(&wi, topic, vk_help);
        if (busy) busy(was);
        return true;
    };
    viewerhooks.alert = [](int type, const char* a, const char* b, const char* c) {
        return gui::bigalert(type, a, b, c);
    };
    viewerhooks.ask_again = [](const std::string& m, const std::string& i, std::uint8_t* flag) {
        return gui::TVAlertPanels::sharedInstance().dontAskAgainWithMessage(m, i, flag);
    };
    viewerhooks.type_command = [](const std::string& text) {
        MyEnterCommand(text.c_str());
        edit_enter();
    };
    viewerhooks.launch = launch;
    viewerhooks.oneline = oneline_dialog_box;
    viewerhooks.search = srch_dialog_box;
    viewerhooks.engine_busy = [] { return keyring.talvo_busy != 0 || keyring.talvo_waiting != 0; };
    viewerhooks.set_engine_busy = [](bool on) {
        const bool was = keyring.talvo_busy != 0;
        keyring.talvo_busy = on ? 1 : 0;
        return was;
    };
    wilinkhooks.open_link = [](wininfodf* wi, const std::string& action, int kind, bool newviewer) {
        wininfodf* target = newviewer ? newwi() : (wi && wi->wintype == 1 ? wi : getawi());
        donewtopic(&target, action.c_str(), kind);
        return true;
    };
    prev_tstop = frontend().tstop;
    frontend().tstop = viewers_tstop;
    builtin_binder b;
    b.bind("whelp", whelp);
    b.bind("inviewer_app", inviewer_app);
    if (script) {
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) { return viewer_step(s) || (prev && prev(s)); };
    }
}

}  // namespace talvo::gui::textwin
