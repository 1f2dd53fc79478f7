// The graph window records of the program with windows: one `ginfodf` per
// graph, the base record `gwnds` while graphics windows are off, the list of
// open graph windows (most recently activated first), the graph section of
// the Window menu, and the engine's graph-instance hooks in their windowed
// forms. The graph view a window holds is reached through `gview_hooks`,
// which the drawing views fill; each hook has a plain default, so the
// records and windows work before any view draws.
#pragma once
#include <cstdint>
#include <string>

#include "engine/graph/ginst.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::graphwin {

// What the records and the window controller ask of the graph view (the
// `TVGraphView` of a window, or another `TVGraphDrawView` bound to the
// record). Null hooks are not called.
struct gview_hooks {
    // Makes the graph view filling the window's content, bound to the record
    // (the view becomes the record's `drawview`); null for none.
    TVGraphDrawView* (*make_view)(tvkit::window& w, ginfodf* gi) = nullptr;
    // Unbinds the view from its record and frees it.
    void (*free_view)(TVGraphDrawView* v) = nullptr;
    // `gi_get_view_bounds`: the view's bounds (`viewBounds`): left = x,
    // top = y, right = x + width, bottom = y + height, truncated. Without a
    // hook or a view: the content of the record's window.
    void (*get_view_bounds)(ginfodf* gi, Rect* r) = nullptr;
    // The size of the view's frame in the window (not its image's); without
    // a hook the view fills the window's content.
    void (*get_view_frame)(ginfodf* gi, double* w, double* h) = nullptr;
    // Keeps the view's edges this far inside the window's content (flipped:
    // top is the upper edge); all 0 fills the content again.
    void (*set_view_insets)(ginfodf* gi, double left, double top, double right, double bottom) = nullptr;
    // `refreshImage`: drops the cached image and marks the view for redisplay.
    void (*refresh_image)(ginfodf* gi) = nullptr;
    // `setImage:` none: drops the cached image only.
    void (*drop_image)(ginfodf* gi) = nullptr;
    // `redrawGraph`: marks the window's graph view for redisplay.
    void (*redraw_graph)(ginfodf* gi) = nullptr;
};
gview_hooks& gviewhooks();

// Installs the windowed forms of the graph-instance hooks (and the graph
// window controller's): talvo-gui's main calls it before start-up. The
// renderer and the views (gwin_renderer, disp_graph, disp_graph_now) are
// installed by their own function; left unset they keep the console's.
void install_graph_windows();

// "Graphics windows on": the engine's `set graphics`.
bool graphics_on();

// --- the records ------------------------------------------------------------------
// Walks the open graph windows in list order under the list's lock; the
// first record for which the test answers non-null ends the walk.
ginfodf* loopgi(ginfodf* (*test)(ginfodf* gi, void* user), void* user);
// One more than the highest `instance` among open windows (1 when none).
std::int32_t topgiinstance();
void gi_reg_cleanup(ginfodf* gi);
// "Graph" for an empty name, else "Graph (name)".
std::string gi_create_winname(const char* name);
void gi_set_title(ginfodf* gi, const std::string& title);
void gi_addmenu(ginfodf* gi);
void gi_delmenu(ginfodf* gi);
// Renames an open graph: 0, or 198 when the new name is not a name (1-32
// characters of a name); nothing when no graph has the old name.
int gi_renamegraph(const char* oldname, const char* newname);
void show_graph(ginfodf* gi, bool show);
void gi_focus(ginfodf* gi);
void gi_onwm_size(ginfodf* gi);
ginfodf* gi_inval_win_proc(ginfodf* gi, void* user);
void gi_onwm_destroy(ginfodf* gi);

// --- the Window menu's graph section ------------------------------------------------
// The menu of the graph windows (the application delegate's
// `graphWindowMenu`): three fixed items; the graphs come in before the
// third behind a separator.
tvkit::menu& graphWindowMenu();
// Main-toolbar button 7 (the graph button) is enabled while a graph
// window is open.
bool graph_toolbar_button_enabled();

// The test hooks of the graph windows: "@dump menu graphs F" when no window
// holds the menu. True when the step was handled.
bool graph_script_step(const std::string& step);

}  // namespace talvo::gui::graphwin
