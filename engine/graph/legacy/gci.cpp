// The legacy primitive layer. Registers nothing.
#include "engine/graph/legacy/gci.h"

#include <cstdio>

#include "engine/core/levels.h"
#include "engine/data/file_open.h"
#include "engine/files/replace_file.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/gdi.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"

namespace talvo {

// Turns legacy (row, column) primitives into gdi calls, whose arguments go x first, so each call
// swaps the pair. gciopen starts the graph and sets the page mapping that the drawing functions
// rely on; gciclose ends it and finishes a pending save. gcistate carries the selected pen, the
// margins and the names of the file being saved between those calls. A save is started separately
// by gci_startsave, and gciclose completes it only when FMark is set.
gcistatedf gcistate;

namespace {

// A pen number outside 0-9 takes the colours of pen 1, so the index stays within the pen table.
const winpendf& pen_of(int n) { return gwnds.pens.rpen[n >= 0 && n <= 9 ? n : 1]; }

// The shade pattern of a legacy fill type (0-4); others leave it.
void fillpattern(int fill) {
    static constexpr unsigned char kPattern[] = {0, 1, 2, 8, 9};
    if (fill >= 0 && fill <= 4) gdishadepattern(kPattern[fill]);
}

}  // namespace

// The former state is stored before the early return, so a caller can hand it to gciclose, which
// then leaves a graph it did not open running.
void gciopen(unsigned char* wasopen, unsigned char usepens, double xsize, double ysize) {
    *wasopen = levelstate.gstate;
    if (levelstate.gstate != 0) return;
    const winpendf& bg = pen_of(0);
    gdiinit(static_cast<int>(bg.pred), static_cast<int>(bg.pgreen), static_cast<int>(bg.pblue), usepens, 0, xsize,
            ysize);
    const double xs = gcistate.xsqueeze, ys = gcistate.ysqueeze;
    // With a margin of 0.01 the width is split over 1.02 * 32000 = 32640 units; column 0 lies 320
    // units in and column 32000 ends 320 before the right edge.
    const double xbeta = CurGi->reg.x_metric / ((2.0 * xs + 1.0) * kPageCols);
    // Negative because rows count downward while y grows upward: row 23063 maps to 0 and row 0 to
    // the height divided by 1.01.
    const double ybeta = -CurGi->reg.y_metric / ((1.0 + ys) * kPageRows);
    gdixbeta(xbeta);
    gdixalpha(xs * xbeta * kPageCols);
    gdiybeta(ybeta);
    gdiyalpha(-kPageRows * ybeta);
    gdishadelevel(100);
    gdishadechange();
    levelstate.gstate = 1;
}

int gciclose(unsigned char flag) {
    if (flag != 0 || levelstate.gstate == 0) return 0;
    // Runs while the save descriptor is still set; gci_endsave closes the file only afterwards.
    gdiend();
    levelstate.gstate = 0;
    int rc = 0;
    if (gcistate.FMark != 0) {
        rc = gci_endsave(false);
        gcistate.FMark = 0;
    }
    return rc;
}

int gci_startsave(const char* name, bool replace) {
    // The name may already be the shared buffer, and snprintf must not copy a buffer onto itself.
    if (name != usingfile.filesp) std::snprintf(usingfile.filesp, sizeof usingfile.filesp, "%s", name);
    dflttype("gph");
    if (const int rc = replace_check(usingfile.filesp, replace, 0); rc != 0) return rc;
    replacefile out;
    const int fd = out.open(usingfile.filesp);
    if (fd < 0) return -fd;
    // The names are kept in gcistate because the save outlasts the local replacefile; gci_endsave
    // finishes from them.
    gcistate.GPHname = out.target();
    gcistate.GPHtmp = out.tmpname();
    out.release();
    gdl_clear_save_failed();
    gdl_set_savefd(fd);
    return 0;
}

int gci_endsave(bool discard) {
    int rc = 0;
    // A descriptor of 0 means no save is running, and then this only resets the state and returns
    // 0.
    if (const int fd = gdl_savefd(); fd != 0) {
        const bool failed = gdl_save_failed() != 0;
        rc = replace_finish(fd, gcistate.GPHtmp, gcistate.GPHname, !discard && !failed, false, 699);
        // A pipe or device written directly (no temporary file) is no full
        // disk when a write fails.
        if (!discard && failed) rc = fierr(gcistate.GPHtmp.empty() ? 693 : 699, gcistate.GPHname.c_str());
    }
    gcistate.GPHtmp.clear();
    gdl_set_savefd(0);
    gdl_clear_save_failed();
    return rc;
}

void gcipen(int n) {
    // Keeps the number as given, even one outside 0-9, whose colours come from pen 1.
    gcistate.curpen = n;
    gdipen(n);
    const winpendf& p = pen_of(n);
    const int r = static_cast<int>(p.pred), g = static_cast<int>(p.pgreen), b = static_cast<int>(p.pblue);
    gdilinergb(r, g, b);
    gdipenchange();
    gdishadergb(r, g, b);
    gdishadechange();
    gditextrgb(r, g, b);
    gditextchange();
}

void gcicera(int row0, int col0, int row1, int col1) {
    gdishadepattern(100);
    gdishadechange();
    // gcipen overwrites curpen, so the pen is remembered to restore it after filling with the
    // background pen.
    const int keep = gcistate.curpen;
    gcipen(0);
    gdirectangle(col0, row0, col1, row1);
    gcipen(keep);
}

void gcitext(const char* text, int row, int col, int orientation, int alignment) {
    gditextvalign(2);
    // Maps -1, 0 and 1 to 0, 1 and 2; another value leaves the alignment set before.
    if (alignment >= -1 && alignment <= 1) gditexthalign(static_cast<unsigned char>(alignment + 1));
    const double ysize = CurGi != nullptr ? CurGi->reg.ysize : 4.0;
    if (orientation == 0) {
        gditextangle(0);
        // A font height of 1000 on a 4-inch graph gives 1000 * 1.2 * 4 * 72 / 23063, about 15.
        gditextsize(fntstick.gci_fontheight * 1.2 * ysize * 72.0 / kPageRows);
    } else if (orientation == 1) {
        gditextangle(900);
        gditextsize(fntstick.gci_fontwidth * 1.2 * ysize * 72.0 / kPageRows);
    }
    gditextchange();
    gditext(text, col, row);
}

void gciline(int row0, int col0, int row1, int col1) { gdiline(col0, row0, col1, row1); }

void gcibox(int row0, int col0, int row1, int col1, int fill) {
    fillpattern(fill);
    gdishadechange();
    gdirectangle(col0, row0, col1, row1);
}

void gcipt(int row, int col, int symbol) { gcispt(row, col, 166, symbol); }

void gcispt(int row, int col, int size, int symbol) {
    gdishadepattern(99);
    gdishadechange();
    gdisymbol(static_cast<unsigned char>(symbol));
    gdisymbolsize(size);
    gdipoint(col, row);
}

void gciarc(int row, int col, int radius, int a, int b, int fill) {
    fillpattern(fill);
    gdishadechange();
    // 32767 units make a full turn. Subtracting reverses the direction, so b gives the start
    // angle: a = 0 and b = 8192 run from about 360 to 450 degrees.
    gdipieslice(col, row, radius, (32767.0 - b) * 360.0 / 32767.0 + 90.0, (32767.0 - a) * 360.0 / 32767.0 + 90.0);
}

void gcifontsize(int height, int width) {
    fntstick.gci_fontheight = height;
    fntstick.gci_fontwidth = width;
}

}  // namespace talvo
