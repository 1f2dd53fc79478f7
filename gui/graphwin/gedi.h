// The graph editor's command bridge: the _gedi command and the _gedi()
// macro function with which the editor's class programs set and read the
// editor state of a graph window (`editstate` in the graph record) and drive
// its widgets; the object-type tables; the editor's debug level; and the
// GUI entry points the bridge calls, which the editor's parts (window
// controller, overlay, grid, contextual toolbar, object browser) fill.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/graph/gdl.h"
#include "gui/kit/tvkit_overlay.h"

namespace talvo::gui::graphwin {

// Process-wide state of the editor bridge.
struct gedibridgedf {
    std::int32_t ge_level = 0;  // the editor's debug level, 0..4
};
extern gedibridgedf gedibridge;

// Codes of object-type words: the empty word and "none" give 0, an unknown
// word -1.
int gedi_objtype2tbt(const char* word);
int gedi_objtype2et(const char* word);
// 0 for null, 1 for "" or all decimal digits, else 0.
int isUnsignedInteger(const char* text);

// The record's editor state at its start, the selection reset (the GUI is
// told that the extent changed), and whether an object is selected.
void gedi_init_record(ginfodf* gi);
void _gedi_clear_selection(ginfodf* gi);
int _gedi_has_selection(const ginfodf* gi);

// The _gedi command on the rest of the line, and the macro function.
int gedi_run();
char* gedi_get_string(const char* text, char* out, std::size_t size);

// The GUI entry points of the bridge. Unset ones do nothing (the browser's
// nameof answers "").
struct gedi_gui_hooks {
    std::function<void(ginfodf*)> extent_changed;
    std::function<void(ginfodf*, int x, int y)> point_on_object;
    std::function<void(ginfodf*)> toolbar_changed;  // t_objtype, t_objname, t_objindex are set
    std::function<void(ginfodf*)> grid_init;
    std::function<void(ginfodf*)> show;
    std::function<void(ginfodf*, bool busy)> cursor;
    std::function<void(ginfodf*, bool redo, bool enabled, const std::string& title)> undo_redo;
    std::function<void(ginfodf*, bool on)> start_stop;
    std::function<void(ginfodf*)> dirty_changed;
    // The contextual menu: clear, add (index from 0, label, action, command), show.
    std::function<void(ginfodf*)> menu_clear, menu_show;
    std::function<void(ginfodf*, int, const std::string&, const std::string&, const std::string&)> menu_add;
    // The contextual menu is being made for a click at (x, y) of the
    // overlay: false when one is already being made.
    std::function<bool(ginfodf*, double x, double y)> menu_prepare;
    // No contextual menu is being made any more (a press, the editor's stop).
    std::function<void(ginfodf*)> menu_reset;
    // The grid editor: the target at a view point (0 none, 1 new, 2 the
    // same as before) and its drawing.
    std::function<int(ginfodf*, int x, int y)> grid_target;
    std::function<void(ginfodf*, tvkit::overlay_pen&, bool dragging)> grid_draw;
    // The object browser: present while the editor is on.
    std::function<bool(ginfodf*)> has_browser;
    std::function<void(ginfodf*, const std::string& label, const std::string& object, int hide, int lock)> browser_append;
    std::function<void(ginfodf*, const std::string& object, const std::string& action, int value)> browser_modify;
    std::function<void(ginfodf*, const std::string& object)> browser_delete, browser_select;
    std::function<void(ginfodf*)> browser_reinit, browser_refresh;
    std::function<std::string(ginfodf*, const std::string& object)> browser_nameof;
};
gedi_gui_hooks& gedigui();

// The programmable dialogs' entry (the dialog system's, bound by the dialogs;
// 1000 without it) and the busy cursor.
int dialog_cr_and_run(const std::string& name, const std::string& alt, int flag, const std::string& text,
                      void* owner, int mode);
void tv_setBusyCursor(bool busy);
bool busy_cursor_shown();

// Binds the bridge into the engine's editor hooks (talvo-gui's main, through
// install_graph_editor).
void install_gedi_bridge();

// "@dump editstate graph:NAME F": the record's editor state, a line a field
// (name, tab, value). True when the step was handled.
bool gedi_script_step(const std::string& step);
// The lines of that dump.
std::string gedi_dump_editstate(const ginfodf* gi);

}  // namespace talvo::gui::graphwin
