// The display layout of list: every observation as a box whose variables
// are wrapped into rows that fit the line. The rows are chosen here, each
// box is drawn once as lines over a small alphabet of border pieces, bars,
// blanks and fields, adjacent lines are merged so that borders meet in tees
// and crosses, and the result is compiled into a compact program of
// one-byte operations that is then run once per observation, with names or
// values in its fields.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvo {

// One row of a box: the columns first..last (0-based, inclusive) and the
// width the row needs (observation width + first width + 5 + the others'
// widths + 3 each).
struct listrowdf {
    int first = 0;
    int last = 0;
    int sum = 0;
};

// Splits columns of the given widths into rows fitting linesize; *boxwidth
// receives the widest row's sum, at most 255.
std::vector<listrowdf> topci(const std::vector<int>& widths, int obswidth, int linesize, int* boxwidth);

// The lines of one box before translation, over the alphabet
//   ( ) [ ]  corners     < >  left/right tees   T =  top/bottom tees
//   +  cross  |  bar      -  horizontal          _  blank
//   B  first place of a field (the rest of it " ")
//   #  the observation field  %  blanks of the observation width
// with, for each field, its column and whether it shows the name ('N') or
// the value ('V').
struct listlinedf {
    std::string s;
    std::vector<int> col;    // per place: the field's column, -1 elsewhere
    std::vector<char> kind;  // per place: 'N' or 'V' at a field's first place
};
listlinedf border_line(int obswidth, int boxwidth, char left, char right);
// A row's cell line: the room the row lacks against the box width is shared
// over its cells in order. obsfield: the observation field stands in front.
listlinedf fill_line1_adj0(const std::vector<int>& widths, const listrowdf& row, int obswidth, int boxwidth,
                           char kind, bool obsfield);
// Merges the new line below into the pending line above, both in place.
void join_lines(listlinedf& above, listlinedf& below);
// The shape a bar takes from its neighbours, applied to the whole line.
void trans_line0(std::string& s);

// The operations of the display program.
enum : unsigned char {
    lop_end = 0,
    lop_nl = 1,
    lop_hline = 2,  // n
    lop_blank = 3,  // n
    lop_obs = 4,    // the observation field
    lop_name = 5,   // column (two bytes)
    lop_value = 6,  // column (two bytes)
    lop_piece = 10, // 10..19: TLC TRC BLC BRC LT RT TT BT + |
};

// Compiles the box: without names-only rows (headrep false) each row shows
// a names line above a values line, otherwise only the values line. The
// program goes into code; when it needs more than area bytes the paragraph
// about ALLOC2 is printed and 1000 returned.
int list_compile(const std::vector<int>& widths, int obswidth, int linesize, bool headrep, int area, bool debug,
                 std::vector<unsigned char>& code);
// The default program area for k columns.
int list_default_area(int k, bool headrep);

// What the program's fields show when it runs: text exactly `width` places
// wide (markup-safe), for column k; the observation field's text.
struct listfieldsdf {
    std::function<std::string(int k)> name;
    std::function<std::string(int k)> value;
    std::function<std::string()> obs;
};
// Runs the program once: a blank line, then the box. With namesonly the
// value fields show the names and the observation field is blank. Returns
// 0, the break code, or 9999 for an unknown operation.
int list_run(const std::vector<unsigned char>& code, const listfieldsdf& f, int obswidth, bool namesonly);
// The same, the lines returned as markup instead of printed (tests).
int list_run_text(const std::vector<unsigned char>& code, const listfieldsdf& f, int obswidth, bool namesonly,
                  std::vector<std::string>& lines);

}  // namespace talvo
