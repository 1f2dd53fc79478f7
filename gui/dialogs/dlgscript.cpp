// The test steps of the menus that the menu-definition file fills:
// "@dump filemenu NAME F" writes the items of the Data, Graphics,
// Statistics, User, Import or Export menu (submenus indented by a tab,
// "title<TAB>action", "---" for a separator) and "@filemenu NAME >
// TITLE[ > TITLE…]" chooses an item. "@dlgcopy INAME" takes a backup copy
// of a created dialog and logs "dlgcopy NAME MICROSECONDS" to script.log.
// "@dlgprogram INAME PGM [noalert]" runs a PROGRAM of a created dialog as
// OK does (the alert of a required field shown unless noalert) and logs
// "dlgprogram RC |COMMAND| ERRNAME" to script.log.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/lang/class/cls_access.h"
#include "gui/base/usermenus.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgcopy.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/dlgwin.h"
#include "gui/kit/tvkit_test_hooks.h"

namespace talvo::gui::dialogs {

namespace {

using gui::TVUserMenu;

TVUserMenu* menu_named(const std::string& name) {
    auto& c = gui::TVUserMenuController::sharedInstance();
    if (name == "Data") return c.hMenuData();
    if (name == "Graphics") return c.hMenuGraphics();
    if (name == "Statistics") return c.hMenuStats();
    if (name == "User") return c.hMenuUser();
    if (name == "Import") return c.hMenuImport();
    if (name == "Export") return c.hMenuExport();
    return nullptr;
}

void dump(const TVUserMenu& m, std::ofstream& f, int depth) {
    for (const auto& it : m.items) {
        f << std::string(static_cast<std::size_t>(depth), '\t');
        if (it->separator) {
            f << "---\n";
            continue;
        }
        f << it->title << '\t' << it->action << '\n';
        if (it->submenu) dump(*it->submenu, f, depth + 1);
    }
}

}  // namespace

bool dialogs_script_step(const std::string& step) {
    if (dialog_window_script_step(step)) return true;
    static const std::string d = "@dump filemenu ", c = "@filemenu ", k = "@dlgcopy ", p = "@dlgprogram ";
    if (step.rfind(p, 0) == 0) {
        std::istringstream in(step.substr(p.size()));
        std::string iname, pgm, flag;
        in >> iname >> pgm >> flag;
        const talvo::clskey obj = dialog_object(iname);
        if (obj == talvo::nullkey || pgm.empty() || (!flag.empty() && flag != "noalert")) return false;
        const talvo::clskey a = drilled(talvo::cls_keyofnm_inclass(obj, pgm));
        if (a == talvo::nullkey || talvo::cls_type(a) != talvo::cls_array) return false;
        std::string cmd, errname;
        const int rc = runguipgm(cmd, 5000, a, obj, true, errname, flag.empty());
        tvkit::log_line("script.log", "dlgprogram " + std::to_string(rc) + " |" + cmd + "| " + errname);
        return true;
    }
    if (step.rfind(k, 0) == 0) {
        const talvo::clskey obj = dialog_object(step.substr(k.size()));
        if (obj == talvo::nullkey) return false;
        std::string name;
        const auto t0 = std::chrono::steady_clock::now();
        const talvo::clskey copy = dlg_copy_resource(obj, name);
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
        if (copy == talvo::nullkey) return false;
        tvkit::log_line("script.log", "dlgcopy " + name + " " + std::to_string(us));
        return true;
    }
    if (step.rfind(d, 0) == 0) {
        const std::string rest = step.substr(d.size());
        const auto sp = rest.find(' ');
        TVUserMenu* m = menu_named(rest.substr(0, sp));
        if (!m || sp == std::string::npos) return false;
        std::ofstream f(tvkit::out_dir() + "/" + rest.substr(sp + 1));
        dump(*m, f, 0);
        return bool(f);
    }
    if (step.rfind(c, 0) != 0) return false;
    std::string path = step.substr(c.size());
    auto sep = path.find(" > ");
    TVUserMenu* m = menu_named(path.substr(0, sep));
    if (!m || sep == std::string::npos) return false;
    path = path.substr(sep + 3);
    for (;;) {
        sep = path.find(" > ");
        const std::string title = path.substr(0, sep);
        gui::TVUserMenuItem* found = nullptr;
        for (const auto& it : m->items)
            if (!it->separator && it->title == title) found = it.get();
        if (!found) return false;
        if (sep == std::string::npos) {
            if (found->submenu) return false;
            found->handleUserMenu();
            return true;
        }
        if (!found->submenu) return false;
        m = found->submenu.get();
        path = path.substr(sep + 3);
    }
}

}  // namespace talvo::gui::dialogs
