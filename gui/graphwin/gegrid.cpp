// The Graph Editor's grid editing: grid lines, cells, the drag target and
// the grid's drawing, and the cell menus' and axis switch's commands.
#include "gui/graphwin/gegrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/lang/class/cls_access.h"
#include "gui/graphwin/grender.h"
#include "gui/kit/tvkit_base.h"

namespace talvo::gui::graphwin {

namespace {

constexpr tvkit::rgb kRed{255, 0, 0};

// The numbers of a class array, truncated; false when the array is missing.
bool read_positions(const char* path, std::vector<std::int32_t>* out) {
    // Fills the list with the positions followed by their smallest and largest value. Positions
    // 100, 300, 200 give 100, 300, 200, 100, 300. The list is left as it was when the name is
    // missing or is not an array.
    clskey k = cls_keyofnm(path);
    if (k == nullkey) return false;
    clsnode* a = cls_drill(&k);
    if (a == nullptr || a->type != cls_array) return false;
    out->clear();
    // The start values also bound the result: the stored maximum is never below 0, and an empty
    // array yields the pair 32000 and 0, which lines() counts as no lines.
    std::int32_t lo = 32000, hi = 0;
    for (std::int64_t i = 0; i <= a->maxdex; ++i) {
        // Numbers, or texts of numbers as the programs may push them.
        const double v = std::atof(cls_array_str(k, i).c_str());
        // The range is tested before the conversion because casting a value that does not fit an
        // int32 is undefined. Such values and non-finite ones become 0; 12.9 becomes 12.
        const std::int32_t p = std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<std::int32_t>(std::trunc(v)) : 0;
        out->push_back(p);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    out->push_back(lo);
    out->push_back(hi);
    return true;
}

int view_of(const ginfodf* gi, std::int32_t v, bool xaxis) { return xaxis ? get_x(gi, v) : get_y(gi, v); }

// Number of grid lines (the two extremes after them are not lines).
int lines(const std::vector<std::int32_t>& a) { return a.size() >= 2 ? static_cast<int>(a.size()) - 2 : 0; }

// Finds the nearest line strictly below or above v in view coordinates; a line exactly at v counts
// for neither side. With lines at 20, 60 and 100, v = 70 gives 60 and 100.
std::int32_t neighbour(const ginfodf* gi, int v, int n, const std::vector<std::int32_t>& a, bool xaxis, bool lower,
                       bool fallback) {
    bool found = false;
    std::int32_t best = 0;
    for (int i = 0; i < n && i < static_cast<int>(a.size()); ++i) {
        const int p = view_of(gi, a[static_cast<std::size_t>(i)], xaxis);
        if (lower ? p < v : p > v) {
            if (!found || (lower ? p > best : p < best)) best = p;
            found = true;
        }
    }
    if (found) return best;
    // With nothing on the wanted side the nearest line of the other side is used: v = 120 above
    // gives 100 as its upper neighbour too. Passing false stops a second reversal, so -1 means no
    // line on either side.
    return fallback ? neighbour(gi, v, n, a, xaxis, !lower, false) : -1;
}

}  // namespace

// Both lists are emptied first, so a failed load leaves no old lines. If only the rows were found,
// the columns count as none and the drawing functions return early.
int load_grid_lines(ginfodf* gi) {
    editstatedf& e = gi->editstate;
    e.rows.clear();
    e.cols.clear();
    if (!read_positions("_Gr_Global.grid_rowpos", &e.rows)) return 0;
    if (!read_positions("_Gr_Global.grid_colpos", &e.cols)) return 0;
    return 1;
}

int gr_edit_handle_gedigridinit(ginfodf* gi) {
    if (TVGraphOverlayView* ov = overlay_of(gi)) {
        // Direction 0 is never returned by get_grid_dir, so the next query after a reset is always
        // seen as a change.
        ov->griddir = 0;
        ov->gridrect = {};
    }
    return load_grid_lines(gi);
}

std::int32_t FindLowerNeighbor(const ginfodf* gi, int v, int n, const std::vector<std::int32_t>& a, bool xaxis) {
    return neighbour(gi, v, n, a, xaxis, true, true);
}
std::int32_t FindUpperNeighbor(const ginfodf* gi, int v, int n, const std::vector<std::int32_t>& a, bool xaxis) {
    return neighbour(gi, v, n, a, xaxis, false, true);
}

// Finds the cell around a view point. A point exactly on a line collapses the cell in that
// direction to zero height or width, which get_grid_dir takes as aiming at the line itself.
void gridrect_from_pt(const ginfodf* gi, int x, int y, gridrectdf* r) {
    const editstatedf& e = gi->editstate;
    const int nr = lines(e.rows), nc = lines(e.cols);
    bool onrow = false, oncol = false;
    for (int i = 0; i < nr; ++i) onrow = onrow || view_of(gi, e.rows[static_cast<std::size_t>(i)], false) == y;
    for (int i = 0; i < nc; ++i) oncol = oncol || view_of(gi, e.cols[static_cast<std::size_t>(i)], true) == x;
    if (onrow) {
        r->top = r->bottom = y;
    } else {
        r->top = FindLowerNeighbor(gi, y, nr, e.rows, false);
        r->bottom = FindUpperNeighbor(gi, y, nr, e.rows, false);
    }
    if (oncol) {
        r->left = r->right = x;
    } else {
        r->left = FindLowerNeighbor(gi, x, nc, e.cols, true);
        r->right = FindUpperNeighbor(gi, x, nc, e.cols, true);
    }
}

// Names the part of the cell aimed at: 1 bottom, 2 top, 3 right, 4 left, 5 the whole cell. A
// border counts within a quarter of the cell's size, and limit holds the best distance so far. In
// a cell 200 wide and 100 high from 0,0, point 197,95 first gives bottom at 5, then right at 3, so
// the result is 3.
int get_grid_dir(int x, int y, const gridrectdf& r) {
    const int height = r.bottom - r.top, width = r.right - r.left;
    int code = 5, limit = std::max(height, width);
    int d = std::abs(r.bottom - y);
    if ((d < limit && d < height / 4) || r.top == r.bottom) {
        code = 1;
        limit = d;
    }
    d = std::abs(r.top - y);
    const bool neartop = d < limit && d < height / 4;
    // The top's distance is noted now but its code is set after the left test, so a nearer left
    // border wins over it.
    if (neartop) limit = d;
    d = std::abs(r.left - x);
    if ((d < limit && d < width / 4) || r.left == r.right) {
        code = 4;
        limit = d;
    } else if (neartop) {
        code = 2;
    }
    d = std::abs(r.right - x);
    if (d < limit && d < width / 4) code = 3;
    return code;
}

// Returns 0 when there is no target, 1 when the target has changed or no overlay exists to
// remember it, and 2 when it is the same as before.
int query_draw_grid_target(ginfodf* gi, int x, int y) {
    const editstatedf& e = gi->editstate;
    // No lines in a direction: no cell to aim at.
    if (e.dragable == 0 || lines(e.rows) == 0 || lines(e.cols) == 0) return 0;
    TVGraphOverlayView* ov = overlay_of(gi);
    gridrectdf r;
    gridrect_from_pt(gi, x, y, &r);
    const int dir = get_grid_dir(x, y, r);
    if (ov == nullptr) return 1;
    if (dir == ov->griddir && r == ov->gridrect) return 2;
    // Kept at once, so that the next move compares with it even before
    // the overlay has been painted.
    ov->griddir = dir;
    ov->gridrect = r;
    return 1;
}

int draw_grid_target(ginfodf* gi, tvkit::overlay_pen& pen, int x, int y) {
    const editstatedf& e = gi->editstate;
    if (e.dragable == 0 || lines(e.rows) == 0 || lines(e.cols) == 0) return 0;
    gridrectdf r;
    gridrect_from_pt(gi, x, y, &r);
    const int dir = get_grid_dir(x, y, r);
    // The drawn target is stored as well, so a later query compares with what is on the screen.
    if (TVGraphOverlayView* ov = overlay_of(gi)) {
        ov->gridrect = r;
        ov->griddir = dir;
    }
    pen.set_rgba(kRed, 0.5);
    pen.set_width(5);
    pen.set_butt_caps(true);
    switch (dir) {
    case 1: pen.line(r.left, r.bottom, r.right, r.bottom); break;
    case 2: pen.line(r.left, r.top, r.right, r.top); break;
    case 3: pen.line(r.right, r.top, r.right, r.bottom); break;
    case 4: pen.line(r.left, r.top, r.left, r.bottom); break;
    case 5: pen.fill(r.left, r.top, r.right - r.left, r.bottom - r.top); break;
    default: break;
    }
    // Width and caps are put back before the grid is drawn, or its lines would come out as thick
    // as the target.
    pen.set_width(1);
    pen.set_butt_caps(false);
    draw_grid(gi, pen);
    return 1;
}

void draw_grid(ginfodf* gi, tvkit::overlay_pen& pen) {
    const editstatedf& e = gi->editstate;
    const int nr = lines(e.rows), nc = lines(e.cols);
    if (nr == 0 || nc == 0) return;
    pen.set_rgba(kRed, 1.0);
    // The two entries after the lines are the extremes: with three columns, indices 3 and 4. They
    // give every row line its ends, and the row extremes do the same for the columns.
    const int x0 = get_x(gi, e.cols[static_cast<std::size_t>(nc)]), x1 = get_x(gi, e.cols[static_cast<std::size_t>(nc) + 1]);
    const int y0 = get_y(gi, e.rows[static_cast<std::size_t>(nr)]), y1 = get_y(gi, e.rows[static_cast<std::size_t>(nr) + 1]);
    for (int i = 0; i < nr; ++i) {
        const int y = get_y(gi, e.rows[static_cast<std::size_t>(i)]);
        pen.line(x0, y, x1, y);
    }
    for (int i = 0; i < nc; ++i) {
        const int x = get_x(gi, e.cols[static_cast<std::size_t>(i)]);
        pen.line(x, y0, x, y1);
    }
    pen.set_rgba(kRed, 0.25);
    const int cx0 = get_x(gi, e.ep1.x), cy0 = get_y(gi, e.ep1.y), cx1 = get_x(gi, e.ep2.x), cy1 = get_y(gi, e.ep2.y);
    // The corners may come in either order once converted to view points, so the smaller one and
    // the absolute differences make the box.
    pen.fill(std::min(cx0, cx1), std::min(cy0, cy1), std::abs(cx1 - cx0), std::abs(cy1 - cy0));
}

const std::vector<cellmenuitem>& cell_menu_items(bool expand) {
    // Each entry pairs the menu text with the action for cell_menu_command. The tables are static,
    // so the returned reference stays valid after the call.
    static const std::vector<cellmenuitem> grow = {
        {"Left 1 cell", "Expand left 1"},   {"Right 1 cell", "Expand right 1"},
        {"Above 1 cell", "Expand above 1"}, {"Below 1 cell", "Expand below 1"},
        {"Span full horizontal", "Expand horizontal"}, {"Span full vertical", "Expand vertical"}};
    static const std::vector<cellmenuitem> shrink = {{"Left 1 cell", "Contract left 1"},
                                                     {"Right 1 cell", "Contract right 1"},
                                                     {"Above 1 cell", "Contract above 1"},
                                                     {"Below 1 cell", "Contract below 1"}};
    return expand ? grow : shrink;
}

// "Expand left 1" becomes "_gm_dlg_edits, gridedit(Expand left 1)", so the action texts in the
// tables above are command syntax and not just labels.
std::string cell_menu_command(const std::string& action) { return "_gm_dlg_edits, gridedit(" + action + ")"; }

std::string show_grid_command(const std::string& object, const std::string& axistype, bool on) {
    // An empty result means there is no command to run. For object yaxis1, type major and on, the
    // text is "_gm_dlg_edits, object(yaxis1) style(draw_major_grid(yes))".
    if (object.empty() || axistype.empty()) return "";
    return "_gm_dlg_edits, object(" + object + ") style(draw_" + axistype + "_grid(" + (on ? "yes" : "no") + "))";
}

}  // namespace talvo::gui::graphwin
