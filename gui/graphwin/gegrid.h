// The Graph Editor's grid editing: the grid lines loaded from the editor's
// class arrays, the cell under a point and the edge a drag would go to,
// the target and the grid drawn over the graph, and the expand and contract
// cell menus with the axis grid switch of the contextual toolbar.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graph/gdl.h"
#include "gui/graphwin/geoverlay.h"
#include "gui/kit/tvkit_overlay.h"

namespace talvo::gui::graphwin {

// Loads "._Gr_Global.grid_rowpos" and "grid_colpos" into the editor state
// (each followed by its minimum and maximum): 1 when both were loaded.
int load_grid_lines(ginfodf* gi);
// The "gridinit" hook: the target reset, the grid loaded.
int gr_edit_handle_gedigridinit(ginfodf* gi);
// The nearest line below (above) v among the first n entries in view
// pixels, else the nearest on the other side; -1 when there is no line.
std::int32_t FindLowerNeighbor(const ginfodf* gi, int v, int n, const std::vector<std::int32_t>& a, bool xaxis);
std::int32_t FindUpperNeighbor(const ginfodf* gi, int v, int n, const std::vector<std::int32_t>& a, bool xaxis);
void gridrect_from_pt(const ginfodf* gi, int x, int y, gridrectdf* r);
// 0 none, 1 bottom edge, 2 top, 3 right, 4 left, 5 the cell.
int get_grid_dir(int x, int y, const gridrectdf& r);
// 0 no grid, 1 a new target, 2 the target already drawn.
int query_draw_grid_target(ginfodf* gi, int x, int y);
int draw_grid_target(ginfodf* gi, tvkit::overlay_pen& pen, int x, int y);
void draw_grid(ginfodf* gi, tvkit::overlay_pen& pen);

// The cell menus: (title, action text) rows.
struct cellmenuitem {
    const char* title;
    const char* action;
};
const std::vector<cellmenuitem>& cell_menu_items(bool expand);
// The command a cell menu item sends.
std::string cell_menu_command(const std::string& action);
// The axis grid switch: the command for an axis object O whose tick set is
// A; "" when either is empty.
std::string show_grid_command(const std::string& object, const std::string& axistype, bool on);

}  // namespace talvo::gui::graphwin
