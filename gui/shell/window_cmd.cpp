// The commands of the program with windows that drive its windows: window
// (stopbox, fopen, fsave, menu, manage, push), subwin (window manage: close,
// rename, bring forward, hide and show, reload the Variables window,
// preference sets, print), the built-in dialog words (about_dlg, do_dlg,
// ...) and touch; their binding with the alerts' install.
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/version_state.h"
#include "engine/core/builtin_table.h"
#include "engine/core/review.h"
#include "engine/core/startup.h"
#include "engine/graph/gdl.h"
#include "engine/graph/ginst.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/usermenus.h"
#include "gui/dialogs/labeldefine_dlg.h"
#include "gui/dialogs/notes_dlg.h"
#include "gui/graphwin/gexport.h"
#include "gui/graphwin/graphrec.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/shell/maintoolbar.h"
#include "gui/shell/prefstore.h"
#include "gui/shell/window_cmd.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/keyring.h"
#include "gui/textwin/printset.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/viewer.h"
#include "gui/textwin/wininfo.h"

namespace talvo::gui {

namespace {

using talvo::cmdcmp;
using talvo::gettok;
using talvo::prsestd;

// The next word; a leading double quote dropped (names of windows and sets).
std::string nameword() {
    std::string w = gettok(prsestd);
    if (!w.empty() && w[0] == '"') w.erase(0, 1);
    return w;
}

// Nothing may follow: 0, or the word that did, not allowed.
int nomore() {
    const std::string w = gettok(prsestd);
    return w.empty() ? 0 : talvo::notalow(w.c_str());
}

// An optional name and nothing after it; 0 or the refusal.
int optname(std::string& name) {
    name = nameword();
    return name.empty() ? 0 : nomore();
}

bool is_viewer_word(const std::string& w) { return w == "log" || w == "help" || w == "viewer"; }

// A window that another part owns, by its title (Review, Variables).
tvkit::window* titled(const char* title) { return tvkit::application::shared().find_window(title); }

}  // namespace

int subwin_close_graph() {
    std::string name;
    if (const int rc = optname(name); rc != 0) return rc;
    talvo::gi_closegraph(name.c_str());
    return 0;
}

int subwin_close_viewer() {
    std::string name;
    if (const int rc = optname(name); rc != 0) return rc;
    if (name.empty()) {
        // The front Viewer, by its name or, unnamed, by its number.
        textwin::wininfodf* wi = textwin::topwi();
        if (!wi) return 0;
        name = wi->viewname[0] ? wi->viewname : "#" + std::to_string(wi->instance);
    }
    textwin::wi_closeviewer(name.c_str());
    return 0;
}

int subwin_forward_graph() {
    std::string name;
    if (const int rc = optname(name); rc != 0) return rc;
    talvo::ginfodf* gi = name.empty() ? talvo::topgi() : talvo::gifromname(name.c_str());
    if (gi) graphwin::gi_focus(gi);
    return 0;
}

int subwin_forward_viewer() {
    std::string name;
    if (const int rc = optname(name); rc != 0) return rc;
    textwin::wininfodf* wi = name.empty() ? textwin::topwi() : textwin::wifromname(name.c_str());
    if (wi && wi->controller) textwin::show_lookup(1, wi);
    return 0;
}

int subwin_rename_graph() {
    const std::string oldname = nameword();
    if (oldname.empty()) return talvo::required("current graph name");
    const std::string newname = nameword();
    if (newname.empty()) return talvo::required("new graph name");
    if (const int rc = nomore(); rc != 0) return rc;
    // The new name goes into graph commands later: the renaming takes a
    // name of 1 to 32 characters, nothing else (198 with its message).
    return graphwin::gi_renamegraph(oldname.c_str(), newname.c_str());
}

namespace {

// A preference set's name: at most 34 characters; 198 (no message) when
// missing.
int setname(std::string& name) {
    name = nameword();
    if (name.empty()) return 198;
    if (name.size() > 34) name.resize(34);
    return nomore();
}

}  // namespace

int subwin_load_prefs() {
    std::string name;
    if (const int rc = setname(name); rc != 0) return rc;
    if (load_prefs(name.c_str()) != 0) return talvo::fierr(601, name.c_str());
    return 0;
}

int subwin_save_prefs() {
    std::string name;
    if (const int rc = setname(name); rc != 0) return rc;
    if (save_prefs(nullptr, name.c_str()) != 0) return talvo::fierr(693, name.c_str());
    return 0;
}

namespace {

int subwin_close() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return talvo::error(198);
    if (w == "graph") return subwin_close_graph();
    if (is_viewer_word(w)) return subwin_close_viewer();
    if (w == "review" || w == "variables") {
        if (const int rc = nomore(); rc != 0) return rc;
        if (tvkit::window* win = titled(w == "review" ? "Review" : "Variables")) win->user_close();
        return 0;
    }
    if (w == "doeditor") return nomore();  // no Do-file Editor document is open
    return talvo::notalow(w.c_str());
}

int subwin_forward() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return talvo::error(198);
    if (w == "graph") return subwin_forward_graph();
    if (is_viewer_word(w)) return subwin_forward_viewer();
    if (const int rc = nomore(); rc != 0) return rc;
    if (w == "results") {
        textwin::selectResultsWindow();
    } else if (w == "command") {
        textwin::select_command_window();
    } else if (w == "review" || cmdcmp(w.c_str(), "variables", 8)) {
        if (tvkit::window* win = titled(w == "review" ? "Review" : "Variables")) win->make_key_and_order_front();
    } else if (w != "doeditor") {
        return talvo::notalow(w.c_str());
    }
    return 0;
}

int subwin_prefs() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return talvo::error(198);
    if (w == "load") return subwin_load_prefs();
    if (w == "save") return subwin_save_prefs();
    if (w == "default") {
        if (const int rc = nomore(); rc != 0) return rc;
        TVPreferencesObject::sharedInstance()->restoreDefaults();
        return 0;
    }
    return talvo::notalow(w.c_str());
}

int subwin_print() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return talvo::error(198);
    if (w == "graph") {
        if (const int rc = nomore(); rc != 0) return rc;
        talvo::ginfodf* gi = talvo::topgi();
        if (gi && gi->controller) graphwin::printDocumentShowDialog(gi, true);
        return 0;
    }
    const bool viewer = cmdcmp(w.c_str(), "viewer", 4) || (w == "log" && talvo::verstate.vernum < 601);
    const bool results = cmdcmp(w.c_str(), "results", 4);
    if (!viewer && !results) return talvo::notalow(w.c_str());
    if (const int rc = nomore(); rc != 0) return rc;
    // The front Viewer (none open: nothing) or the Results window, without a
    // print panel.
    return textwin::wi_print(viewer ? textwin::topwi() : &textwin::results_record());
}

}  // namespace

int subwin() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return talvo::error(198);
    if (w == "close") return subwin_close();
    if (w == "rename") {
        const std::string what = gettok(prsestd);
        if (what.empty()) return talvo::error(198);
        if (what != "graph") return talvo::notalow(what.c_str());
        return subwin_rename_graph();
    }
    if (w == "forward") return subwin_forward();
    if (w == "maintitle") return 0;
    if (w == "prefs") return subwin_prefs();
    if (w == "print") return subwin_print();
    if (w == "minimize" || w == "restore") {
        if (const int rc = nomore(); rc != 0) return rc;
        if (w == "minimize")
            tvkit::application::shared().hide();
        else
            tvkit::application::shared().unhide();
        return 0;
    }
    if (w == "update") {
        const std::string what = gettok(prsestd);
        if (what.empty()) return talvo::error(198);
        if (what != "variable") return talvo::notalow(what.c_str());
        if (const int rc = nomore(); rc != 0) return rc;
        tvkit::window* win = titled("Variables");
        if (win && win->visible() && talvo::frontend().repaint_variable) {
            const auto changed = talvo::datastate.updata;
            talvo::frontend().repaint_variable(1);
            talvo::datastate.updata = changed;
        }
        return 0;
    }
    return talvo::notalow(w.c_str());
}

int tv_push() {
    const char* p = talvo::wheretok();
    while (p && (*p == ' ' || *p == '\t')) ++p;
    // A line of the history, not a command waiting for its return code.
    talvo::rollin(p ? p : "", 0);
    return 0;
}

int window_cmd() {
    struct word {
        const char* full;
        int minimum;
    };
    // In the order they are tried.
    static constexpr word words[] = {
        {"stopbox", 4}, {"fopen", 2}, {"fsave", 2}, {"menu", 1}, {"manage", 3}, {"push", 4},
    };
    const std::string w = gettok(prsestd);
    if (w.empty()) return talvo::error(198);
    for (const word& k : words) {
        if (!cmdcmp(w.c_str(), k.full, k.minimum)) continue;
        const std::string full = k.full;
        if (full == "stopbox") return tv_dialog_stopbox(1);
        if (full == "manage") return subwin();
        if (full == "push") return tv_push();
        if (full == "menu") return stcreatemenu();
        return wfopen(full == "fsave");
    }
    return talvo::notalow(w.c_str());
}

int dbcmd_wrk(const char* name) {
    const std::string n = name;
    if (n == "about_dlg") {
        aboutTalvo();
    } else if (n == "do_dlg") {
        TVFileMenuDelegate::doFile();
    } else if (n == "search_dlg") {
        textwin::HandleHelpMenu(1003);
    } else if (n == "use_dlg") {
        TVFileMenuDelegate::openDocument();
    } else if (n == "save_dlg") {
        TVFileMenuDelegate::saveAndOutputFilename(true);
    } else if (n == "log_dlg") {
        // The log button's menu, usable while a command runs.
        auto* tb = TVMainToolbarController::sharedInstance();
        if (!tb) return 0;
        auto& ring = textwin::keyring;
        const auto busy = ring.talvo_busy;
        const auto clicks = textwin::viewerstate.clicksysbusy;
        ring.talvo_busy = 0;
        textwin::viewerstate.clicksysbusy = 0;
        tb->button(4).pop_up_menu();
        ring.talvo_busy = busy;
        textwin::viewerstate.clicksysbusy = clicks;
        if (!busy) enablecmdbtns();
    } else if (n == "labeldefine_dlg") {
        return dialogs::labeldefine_dlg();
    } else if (n == "notes_dlg") {
        if (talvo::dataset.nvar == 0) {
            talvo::outlev_keeper keep;
            talvo::outlevs.c_outlev = 3;
            talvo::spout21("no variables defined\n");
            return 111;
        }
        return dialogs::notes_dlg_wrk(0);
    } else {
        return 1;
    }
    return 0;
}

namespace {

int dbcmd() {
    if (talvo::startup.nokbrd) return talvo::error(8002);
    if (*gettok(prsestd) != 0) return talvo::error(198);
    return dbcmd_wrk(talvo::curcmd.cmd);
}

int apple_touch() {
    talvo::spout21("The touch command has been deprecated.\n");
    talvo::spoutflush();
    return static_cast<int>(talvo::breakflags.stopflag.load(std::memory_order_relaxed));
}

}  // namespace

void install_alerts() {
    talvo::builtin_binder b;
    b.bind("window_cmd", window_cmd);
    b.bind("subwin", subwin);
    b.bind("tv_push", tv_push);
    b.bind("dbcmd", dbcmd);
    b.bind("apple_touch", apple_touch);
    // A Viewer's dialog link tries the built-in dialogs first.
    textwin::viewerhooks.dbcmd_wrk = [](const std::string& topic) { return dbcmd_wrk(topic.c_str()); };
    appstate.bigalert = [](int type, const char* t1, const char* t2, const char* t3, const char* t4) {
        return bigalert(type, t1, t2, t3, t4);
    };
}

}  // namespace talvo::gui
