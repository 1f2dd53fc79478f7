// The legacy primitive layer: one legacy graph at a time on a fixed page of
// integer coordinates (rows 0-23063 from the top, columns 0-32000 from the
// left), drawn through the gdi workers. Points are (row, column) pairs.
// Whether a legacy graph is open is levelstate.gstate (engine/core/levels.h).
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

inline constexpr int kPageRows = 23063;
inline constexpr int kPageCols = 32000;

// A page position from a coordinate computed by a scale: truncated as a cast
// truncates, but a value beyond the int range (a huge value on a finite
// scale, or NaN) is held far off the page, where the offsets added to it
// later cannot overflow.
inline int gcipos(double v) noexcept {
    constexpr double kFar = 1e6;
    if (!(v > -kFar)) return -1000000;  // NaN too
    if (v > kFar) return 1000000;
    return static_cast<int>(v);
}

// The layer's state besides gstate and the legacy character size
// (fntstick, gcoord.h).
struct gcistatedf {
    std::int32_t curpen = 1;        // the pen selected last
    double xsqueeze = 0.01;         // page margins as fractions
    double ysqueeze = 0.01;
    unsigned char FMark = 0;        // gph open's saving(): 0 none, 1 given, 2 with replace
    std::string GPHname;            // the graph file a saving writes
    std::string GPHtmp;             // the new file beside it, renamed over it when the saving ends
};
extern gcistatedf gcistate;

// Opens the legacy graph unless one is open; *wasopen the former state.
void gciopen(unsigned char* wasopen, unsigned char usepens, double xsize, double ysize);
// Closes it unless flag is set (it was open before the caller opened it).
// A graph file saved while drawing that could not be written completely is
// deleted: 699; else 0.
int gciclose(unsigned char flag);
// Starts saving the graph being drawn into the graph file name (with the
// suffix .gph by default): the drawing is written into a new file beside
// it (GPHtmp) through the display list's save descriptor. 0, or the code
// of the name's check (602 without replace, 633, 608) or of the open (603),
// its message printed.
int gci_startsave(const char* name, bool replace);
// Ends the saving: with discard set the new file is removed; otherwise it
// is flushed, closed and renamed over the graph file. A write, the flush or
// the close that failed gives 699 (its message printed) and leaves the old
// graph file as it was; else 0.
int gci_endsave(bool discard);
void gcipen(int n);
void gcicera(int row0, int col0, int row1, int col1);
void gcitext(const char* text, int row, int col, int orientation, int alignment);
void gciline(int row0, int col0, int row1, int col1);
void gcibox(int row0, int col0, int row1, int col1, int fill);
void gcipt(int row, int col, int symbol);
void gcispt(int row, int col, int size, int symbol);
void gciarc(int row, int col, int radius, int a, int b, int fill);
void gcifontsize(int height, int width);

}  // namespace talvo
