// The Tools menu: Break and More.
#pragma once
#include <memory>

namespace tvkit {
class menu;
}

namespace talvo::gui {

// Break: the engine's break request; in a batch run it cancels the run.
void handleBreak();
// More: the next page at --more--.
void handleMore();
// The Tools menu (made once); windows add it to their menus.
tvkit::menu& tools_menu();
// More is enabled only while the engine waits at --more-- (at_more, from
// the key ring); handleMore then calls more_action.
struct moredf {
    bool (*at_more)() = nullptr;
    void (*more_action)() = nullptr;
    // The menu; dropped before the application at the end.
    std::unique_ptr<tvkit::menu> menu;
};
extern moredf morestate;

}  // namespace talvo::gui
