// The text-mode plot: the character grid, its marks, grid lines and frame,
// written line by line through the output layer. Registers nothing.
#include "engine/graph/legacy/textplot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/dataset_rec.h"
#include "engine/data/sample.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/legacy/legacy_opts.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// Draws a scatter plot in characters: plotng checks the variables and options, maps data values to
// grid cells, stores the marks through goset, then lays grid lines over cells still blank and
// writes the rows. In vlist the first ny entries are the y variables and the last is x. Grid row 0
// holds the lowest y, so the rows are written from the highest index down.
constexpr int kMaxY = 3;

bool tsops_in_list() {
    for (std::size_t i = 0; i < vlist.varlist_rcp.size() && i < static_cast<std::size_t>(vlist.lnvar); ++i)
        if (vlist.varlist_rcp[i].recipe != nullptr) return true;
    return false;
}

std::string fmt8(double z) { return sreforms("%8.0g", z); }

// Writes text at output level lev; the break flag.
int put(unsigned char lev, const std::string& text) {
    outlevs.c_outlev = lev;
    return spout21(text.c_str());
}

}  // namespace

void goset(std::vector<std::string>& grid, int row, int col, bool encode, int i, int ny) {
    char& c = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    if (encode) {
        // The count runs * for 1, 2 to 9, 0 for 10, A for 11 and so on to Z for 36, where it stays
        // however many points follow.
        if (c == ' ') c = '*';
        else if (c == '*') c = '2';
        else if (c >= '2' && c <= '8') ++c;
        else if (c == '9') c = '0';
        else if (c == '0') c = 'A';
        else if (c >= 'A' && c < 'Z') ++c;
    } else if (ny == 1) {
        c = '*';
    } else {
        // Variables 0, 1 and 2 mark A, B and C. A cell reached by two of them turns to * and stays
        // so, since * is neither a blank nor a letter.
        const char mark = static_cast<char>('A' + i);
        c = c == ' ' ? mark : c == mark ? mark : '*';
    }
}

int plotng() {
    if (tsops_in_list()) return error(6101);
    if (const int rc = spout20("\n"); rc != 0) return rc;
    const int ny = vlist.lnvar - 1;
    if (ny < 1) return error(102);
    // kMaxY is the length of the range and slope arrays below, so a longer list has to be refused
    // before they are filled.
    if (ny > kMaxY) return error(103);
    for (int i = 0; i <= ny; ++i)
        if (isstrtype(dataset.typlist[vlist.varlist_vr[static_cast<std::size_t>(i)] - 1])) return error(109);

    const bool rescale = findopt("rescale", 1, 0) == 1 && ny > 1;
    const int columns = findopta("columns", 1, 75);
    if (const int rc = chkrange("columns()", columns, 30, 133); rc != 0) return rc;
    const int lines = findopta("lines", 1, 23);
    if (const int rc = chkrange("lines()", lines, 13, 83); rc != 0) return rc;
    const int vlines = findopta("vlines", 2, 0);
    if (const int rc = chkrange("vlines()", vlines, 0, columns); rc != 0) return rc;
    const int hlines = findopta("hlines", 2, 0);
    if (const int rc = chkrange("hlines()", hlines, 0, lines - 3); rc != 0) return rc;
    const bool encode = findopt("encode", 1, 0) == 1 && ny == 1;
    if (const int rc = chkopt(); rc != 0) return rc;

    // Ranges and maps: y minimum to row 0, maximum to row lines - 4; x
    // minimum to column 0, maximum to column columns - 11.
    const std::int32_t xvar = vlist.varlist_vr[static_cast<std::size_t>(ny)];
    double ymin[kMaxY], ymax[kMaxY], xmin = 0, xmax = 0;
    if (const int rc = pltrnge(ifin.nobs1, ifin.nobs2, ny, xvar, ymin, ymax, &xmin, &xmax); rc != 0) return rc;
    if (rescale) pltcln(ny, ymin, ymax);
    else pltclps(ny, ymin, ymax);
    double ys[kMaxY], yi[kMaxY], xs = 0, xi = 0;
    // With lines = 23 and y from 0 to 100 the slope is 0.19 and the intercept 0, so a value of 50
    // gives 9.5 and lands in row 9.
    for (int i = 0; i < ny; ++i) scpscal(ymax[i], ymin[i], lines - 4, 0, &ys[i], &yi[i]);
    scpscal(xmax, xmin, columns - 11, 0, &xs, &xi);

    // A cell of the grid from a value, held inside the grid.
    const auto cell = [](double v, double slope, double icpt, int top) {
        const double p = std::trunc(slope * v + icpt);
        // The negated test also sends a NaN to 0, ahead of the conversion to int.
        if (!(p > 0)) return 0;
        return p < top ? static_cast<int>(p) : top;
    };
    // One row more than the marks use: 23 lines give rows 0 to 20, with marks no higher than row
    // 19.
    std::vector<std::string> grid(static_cast<std::size_t>(lines - 2), std::string(static_cast<std::size_t>(columns) + 1, ' '));
    const int rc = for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
        const double x = talvo_data(xvar, j);
        if (!(x < stmissing)) return;
        const int col = cell(x, xs, xi, columns - 11);
        for (int i = 0; i < ny; ++i) {
            const double y = talvo_data(vlist.varlist_vr[static_cast<std::size_t>(i)], j);
            if (!(y < stmissing)) continue;
            goset(grid, cell(y, ys[i], yi[i], lines - 4), col, encode, i, ny);
        }
    });
    if (rc != 0) return rc;

    // Line k lies in row k * hlines - 1: 23 lines with hlines = 5 give rows 4, 9, 14 and 19.
    if (hlines != 0 && hlines - 1 <= lines - 3)
        for (int k = 1; k <= (lines - 2) / hlines; ++k)
            for (int c = 0; c <= columns - 12; ++c) {
                char& ch = grid[static_cast<std::size_t>(k * hlines - 1)][static_cast<std::size_t>(c)];
                if (ch == ' ') ch = '-';
            }
    if (vlines != 0 && vlines <= columns - 11)
        for (int k = 1; k <= (columns - 11) / vlines; ++k)
            for (auto& row : grid) {
                // Has to follow the horizontal lines, whose - becomes + at a crossing. Column 0
                // gets no line: vlines = 20 at 75 columns gives 20, 40 and 60.
                char& ch = row[static_cast<std::size_t>(k * vlines)];
                if (ch == ' ') ch = '|';
                else if (ch == '-') ch = '+';
            }

    // The y label runs down the middle lines (rows lines - 4 ... 1).
    std::string ylab;
    int labstart = 0;
    if (ny == 1) {
        const std::size_t room = static_cast<std::size_t>(lines - 4);
        // The second cut matters for a variable without a label, whose name scplab returns at full
        // length.
        ylab = scplab(vlist.varlist_vr[0], room).substr(0, room);
        if (ylab.size() < room) labstart = static_cast<int>((room - ylab.size()) / 2);
    }

    outlev_keeper keep;
    for (int row = lines - 3; row >= 0; --row) {
        std::string margin;
        if (row == lines - 3 || row == 0) {
            margin = rescale ? std::string(9, ' ') : fmt8(row == 0 ? ymin[0] : ymax[0]) + " ";
        } else {
            const int k = lines - 4 - row - labstart;  // position in the label
            margin = k >= 0 && k < static_cast<int>(ylab.size()) ? "    " + ylab.substr(static_cast<std::size_t>(k), 1) + "    "
                                                                 : std::string(9, ' ');
        }
        std::string body = grid[static_cast<std::size_t>(row)];
        // For a blank row find_last_not_of gives npos, npos + 1 wraps to 0 and the whole string is
        // erased.
        body.erase(body.find_last_not_of(' ') + 1);
        if (put(0, margin) != 0 || put(1, row == lines - 3 || row == 0 ? "+ " : "| ") != 0 || put(1, body) != 0 ||
            newline() != 0)
            return 1;
    }
    // Rows put 11 characters before the body, so the first dash stands under grid column 0 and the
    // closing + under column columns - 11.
    put(1, std::string(10, ' ') + "+" + std::string(static_cast<std::size_t>(columns - 11), '-') + "+");
    if (newline() != 0) return 1;
    std::string xlab = scplab(xvar, 40);
    int p = (columns - static_cast<int>(xlab.size()) - 26) / 2;
    // At 30 columns a 10-letter label gives p = -3 and the variable name replaces it; at 75
    // columns even 40 letters leave p = 4.
    if (p < 1) {
        xlab = dataset.varlist[xvar - 1];
        p = (columns - static_cast<int>(xlab.size()) - 26) / 2;
    }
    // A long name can still make p negative, which as a size_t would ask for an enormous string.
    const std::string pad(static_cast<std::size_t>(std::max(p, 0)), ' ');
    put(1, std::string(9, ' '));
    put(0, fmt8(xmin));
    put(1, pad + xlab + pad);
    put(0, fmt8(xmax));
    if (newline() != 0 || newline() != 0) return 1;
    return 0;
}

}  // namespace talvo
