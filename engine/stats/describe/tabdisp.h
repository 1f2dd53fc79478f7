// tabdisp: the table description shared by the command (tabdisp_cmd.cpp:
// parse, sample, distinct values, formats, widths, value texts, cell
// lookup) and its layouts (tabdisp_layout.cpp: one, two and three
// dimension variables, panels, headers, by-groups).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace talvo {

class builtin_binder;
struct vallabdf;

// One dimension or cell variable.
struct tvardf {
    std::vector<std::int32_t> vals;  // one observation per distinct value, sorted
    std::int32_t var = 0;            // 0: not used
    const vallabdf* lab = nullptr;
    std::string fmt;                 // display format (numeric variables)
    bool isstr = false;
    std::int32_t count() const { return static_cast<std::int32_t>(vals.size()); }
};

// The text of one value.
struct tvaldf {
    double value = 0;
    std::string text;
    bool special = true;  // not a plain formatted number
    bool isstr = false;
    bool empty = true;    // shown blank
};

// A position in the table: indices into the distinct-value lists.
struct tposdf {
    std::int32_t row = 0, col = 0, scol = 0;
    std::int32_t by[4] = {0, 0, 0, 0};
};

struct tabdispdf {
    std::vector<std::int32_t> samp;  // observations of the sample, in order
    std::int32_t poolleft = 3000;    // distinct values still allowed
    int SW = 9, CW = 10, CS = 1, SS = 2;
    int ncell = 0, nby = 0;
    int mincellwid = 0, minstubwid = 0, widestcell = 0, A = 0;
    bool center = false, totals = false, missing = false, concise = false, left = false;
    bool cwdef = true, swdef = true, csdef = true, ssdef = true, dotz = false;
    tvardf row, col, scol, by[4];
    tvardf cell[5];
    std::string ufmt;
    // first sample observation of each combination of dimension indices
    std::map<std::vector<std::int32_t>, std::int32_t> cellindex;
};

// Value texts: kind 0 a cell, 1 a row, column, supercolumn or by() label.
tvaldf loadtvar(const tabdispdf& t, int kind, const tvardf& r, std::int32_t obs);
// An empty special label becomes "Total" (1) with totals, else "." (".z"
// for a number under dotz) (0).
int patchtotal(const tabdispdf& t, tvaldf& v);
// The observation of the cell at pos, or 0.
std::int32_t findcell(const tabdispdf& t, const tposdf& pos);
// True when cell variable k at pos is shown blank.
bool cellismiss(const tabdispdf& t, const tposdf& pos, int k);
// The minimum stub width from the row and by() labels (4..40).
void setminstubwid(tabdispdf& t);
// The cell index after the dimensions changed.
void buildcellindex(tabdispdf& t);

int table1(tabdispdf& t);
int table2(tabdispdf& t);
int table3(tabdispdf& t);

int sttable();
void register_builtins_tabdisp(builtin_binder& b);

}  // namespace talvo
