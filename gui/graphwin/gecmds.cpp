// The Graph Editor's event commands: the command lines a click, a release,
// a choice in the browser or a menu, or a change of tool sends to the
// editor's class programs, typed into the key ring or run at once.
#include <cstdio>
#include <string>

#include "engine/core/base/poll.h"
#include "engine/graph/gdi.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geditor.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/keyring.h"

namespace talvo::gui::graphwin {

namespace {

std::string graph_cmd(const ginfodf* gi, const char* member) { return std::string(".") + gi->gname + "." + member; }

std::string click_text(const ginfodf* gi, const char* member, int x, int y, int w, int h) {
    char b[96];
    std::snprintf(b, sizeof b, " %d %d %d %d", x, y, w, h);
    return graph_cmd(gi, member) + b;
}

}  // namespace

bool ge_echo() { return gedibridge.ge_level > 2; }

void ge_type(const std::string& text) { textwin::tv_exec_cmd(text.c_str(), ge_echo()); }

bool ge_run(const std::string& text, int* rc) { return textwin::tv_exec_cmd_blocking(text.c_str(), rc, ge_echo()); }

void ge_alert(const std::string& headline, const std::string& text) {
    tvkit::alert a;
    a.style = "critical";
    a.headline = headline;
    a.text = text;
    a.buttons = {{"OK", 1, true}};
    tvkit::run_alert(a);
}

void send_openobjectdialog_cmd(ginfodf*, const std::string& text, bool echo) {
    textwin::tv_exec_cmd(("gr_ed_db " + text).c_str(), echo);
}

void send_clearselection_cmd(ginfodf* gi, bool echo) {
    if (has_live_graph(gi)) textwin::tv_exec_cmd(graph_cmd(gi, "ClearSelection").c_str(), echo);
}
void send_browseropen_cmd(ginfodf* gi, bool echo) {
    if (has_live_graph(gi)) textwin::tv_exec_cmd(graph_cmd(gi, "BrowserOpen").c_str(), echo);
}
void send_modechange_cmd(ginfodf* gi, bool echo) {
    if (has_live_graph(gi)) textwin::tv_exec_cmd(graph_cmd(gi, "ModeChange").c_str(), echo);
}
void send_doubleclick_cmd(ginfodf* gi, bool echo) {
    if (has_live_graph(gi)) textwin::tv_exec_cmd(graph_cmd(gi, "DoubleClick").c_str(), echo);
}

int send_browserselect_cmd(ginfodf* gi, const std::string& object, bool echo) {
    if (!has_live_graph(gi)) return 0;
    textwin::tv_exec_cmd(browserselect_text(gi, object).c_str(), echo);
    return 0;
}

void send_rightclick_browser_cmd(ginfodf* gi, const std::string& object, bool echo) {
    if (has_live_graph(gi)) textwin::tv_exec_cmd((graph_cmd(gi, "RightClick") + " " + object).c_str(), echo);
}

void send_setrightmenu_cmd(ginfodf* gi, bool echo) {
    if (has_live_graph(gi)) textwin::tv_exec_cmd_blocking(graph_cmd(gi, "SetRightMenu").c_str(), nullptr, echo);
}

void send_rightclick_cmd(ginfodf* gi, int x, int y, int w, int h, bool echo) {
    if (has_live_graph(gi))
        textwin::tv_exec_cmd_blocking(click_text(gi, "RightClick", x, y, w, h).c_str(), nullptr, echo);
}

std::string leftclick_text(const ginfodf* gi, int x, int y, int w, int h, bool alt) {
    return click_text(gi, "LeftClick", x, y, w, h) + " " + (alt ? "AltLeftClick" : "");
}

std::string browserselect_text(const ginfodf* gi, const std::string& object) {
    return graph_cmd(gi, "BrowserSelect") + " " + (object == "." ? "" : object);
}

void send_leftclick_cmd(ginfodf* gi, int x, int y, int w, int h, bool alt, bool echo, bool wait) {
    if (!has_live_graph(gi)) return;
    const std::string t = leftclick_text(gi, x, y, w, h, alt);
    if (wait) textwin::tv_exec_cmd_blocking(t.c_str(), nullptr, echo);
    else textwin::tv_exec_cmd(t.c_str(), echo);
}

void send_buttonup_cmd(ginfodf* gi, int x, int y, int w, int h, bool echo, bool wait) {
    if (!has_live_graph(gi)) return;
    const std::string t = click_text(gi, "ButtonUp", x, y, w, h);
    if (wait) textwin::tv_exec_cmd_blocking(t.c_str(), nullptr, echo);
    else textwin::tv_exec_cmd(t.c_str(), echo);
}

bool send_openeditor_cmd(ginfodf* gi, bool echo) {
    if (!has_live_graph(gi)) return true;
    const std::string t = graph_cmd(gi, "OpenEditor");
    if (polling.sstate == 3 || gedibridge.ge_level != 0) {
        textwin::tv_exec_cmd(t.c_str(), echo);
        return true;
    }
    tv_setBusyCursor(true);
    const bool ran = textwin::tv_exec_cmd_blocking(t.c_str(), nullptr, echo);
    tv_setBusyCursor(false);
    if (ran) return true;
    ge_alert("The Graph Editor cannot be started at this time because Talvo is busy.",
             "Wait until Talvo has completed the current command and make sure all \"more\" conditions have been "
             "cleared.");
    return false;
}

}  // namespace talvo::gui::graphwin
