// The menus programs extend: the User menu with its three fixed submenus,
// the Data, Graphics, Statistics, Import and Export menus that the
// menu-definition files fill, the items and submenus the `window menu`
// (`wmenu`) command appends and clears, what an item does when chosen, and
// the `window fopen` / `window fsave` file-name commands.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvkit {
class menu;
}

namespace talvo::gui {

class TVUserMenu;

// An item of a managed menu: a command item, a submenu's item (action text
// "PoPoUt") or a separator.
struct TVUserMenuItem {
    std::string title;
    std::string action;  // at most 503 characters
    std::string name;    // at most 79 characters; a submenu's name
    bool separator = false;
    bool user = true;    // made by a command or a menu file (false: fixed)
    bool checked = false;
    std::unique_ptr<TVUserMenu> submenu;

    void handleXEQ();
    void handleDB();
    void handleCheck();
    // The item chosen.
    void handleUserMenu();
    // Enabled exactly when the engine is not modal.
    bool validateMenuItem() const;
};

// A managed menu; its items mirrored into a layer menu of the same title
// (a submenu's item there carries the selector "submenu:").
class TVUserMenu {
public:
    explicit TVUserMenu(std::string title);
    ~TVUserMenu();
    std::string title;
    std::vector<std::unique_ptr<TVUserMenuItem>> items;
    tvkit::menu& kit();
    // The mirror made again from items (after a change).
    void changed();

private:
    std::unique_ptr<tvkit::menu> kit_;
};

class TVUserMenuController {
public:
    static TVUserMenuController& sharedInstance();
    static void disableMenus(bool flag);
    static void clearMenu(TVUserMenu* m);
    static void clearUserMenu();
    static TVUserMenu* searchUsermenuWithCString(const char* name);
    static TVUserMenu* menu_withCString(TVUserMenu* m, const char* name);

    TVUserMenu* hMenuData() { return &data_; }
    TVUserMenu* hMenuGraphics() { return &graphics_; }
    TVUserMenu* hMenuStats() { return &stats_; }
    TVUserMenu* hMenuUser() { return &user_; }
    TVUserMenu* hMenuUserData() { return user_.items[0]->submenu.get(); }
    TVUserMenu* hMenuUserGraphics() { return user_.items[1]->submenu.get(); }
    TVUserMenu* hMenuUserStats() { return user_.items[2]->submenu.get(); }
    TVUserMenu* hMenuImport() { return &import_; }
    TVUserMenu* hMenuExport() { return &export_; }

private:
    TVUserMenuController();
    TVUserMenu data_{"Data"}, graphics_{"Graphics"}, stats_{"Statistics"}, user_{"User"}, import_{"Import"},
        export_{"Export"};
};

// The builders (also the menu-definition files').
void getmacmenuname(char* dst, const char* label);
char* stripquote(const char* src, char* dst, bool amp, int limit);
TVUserMenuItem* macadditem(const char* label, const char* name, const char* action, TVUserMenu* menu);
int additem(const char* label, const char* action, TVUserMenu* menu);
TVUserMenu* addmenu(const char* label, const char* name, TVUserMenu* parent);
// The dialog system's entries that a "DB" item uses (set by the dialogs;
// null: dialogs are not available).
struct usermenuhooksdf {
    int (*dialog_cr_and_run)(const char* name, const char* instance, int flag, const char* message, void* owner,
                             int mode) = nullptr;
    int (*dberror)(int rc, const char* name) = nullptr;
    // Reads the menu-definition files into the menus (maketalvomenus).
    int (*menupop)() = nullptr;
};
extern usermenuhooksdf usermenuhooks;

// The start-up menus from the menu-definition file (menupop's result).
int maketalvomenus();

// The commands: `window menu` / `wmenu`, and `window fopen` (save false)
// and `window fsave` (save true); each answers a return code.
int stcreatemenu();
int wfopen(bool save);

// "@dump menu user F" (with the submenus after their item, indented by a
// tab each) and "@menuitem user TITLE[ > TITLE...]"; true when handled.
bool usermenus_script_step(const std::string& step);

// Binds wmenu and makes the menus; called by the program's main before
// start-up.
void install_user_menus();

}  // namespace talvo::gui
