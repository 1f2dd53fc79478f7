// Copying the selection of a text window (the Results window, a Viewer) as
// plain text, as a tab-separated table, or as an HTML table: the column
// finding over the blank columns all selected lines share, the rewriting of
// each line into cells, the HTML form with its offsets header, and the copy
// onto the clipboard. Also the copy's test steps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/textwin/wininfo.h"

namespace talvo::gui::textwin {

// Columns the table forms consult (lines are at most 254 characters long).
inline constexpr int kTableCols = 255;

// The copy's state: the flag that a copy is running. The vertical-bar
// option is the preference store's barflag (1 every "|" is a blank and
// removed, 2 "|" is text, 3 "|" never marks a column and one between blanks
// is removed; "tabcopy" of "general").
struct copytabledf {
    bool iscopying = false;
};
extern copytabledf copytable;

// The column map: ' ' where every line so far is blank, '.' where one has a
// mark. Boundaries: 0 a marked column, 1 the first blank column after a
// marked one, 2 another blank column of a gap (or a blank column 0).
using tablemap = std::string;  // kTableCols characters
using tabletabs = std::vector<std::uint8_t>;
void tableinitialize(tablemap& map);
void tablefindtabs(tablemap& map, const char* text, int length, int option);
void tablebuildtabs(const tablemap& map, tabletabs& tabs);
// Rewrites text[0, length) into cells in place; the new length.
int tablemaketabs(const tabletabs& tabs, char* text, int length, int option);

// The HTML form of a tab-separated text: a header of offsets (StartHTML,
// EndHTML, StartFragment, EndFragment), then one table row per line (a line
// ends at CR, LF or CR LF) and one cell per tab-separated field; "&", "<",
// ">" and '"' are escaped.
std::string texttohtml(const std::string& text);
// Overwrites the first occurrence of the ten-letter placeholder with the
// number as ten digits.
void replace_tok(std::string& text, const char* placeholder, long number);

// A selection of whole or partial lines: the texts of the lines from the
// first to the last (line drawing as "-", "|", "+"), the start column on
// the first line and the end column on the last (-1 or 256 and more: the
// whole line).
struct copyselection {
    std::vector<std::string> lines;
    int startcol = 0, endcol = -1;
};
// The text copied in a mode (0 text, 1 table, 2 HTML), lines ended by eol
// when there are more than one.
std::string copy_text(const copyselection& sel, int mode, int option, const std::string& eol);

// Copies the shown selection of the record in a mode; nothing without a
// selection or while a copy runs.
void wi_to_clipboard(wininfodf* wi, int mode);
// The clipboard gets the text: as HTML and plain text in mode 2, else as
// plain text; an empty text does nothing.
void copyCString(const std::string& text, int mode);

// The copy's test steps: "@select Results FIRST LAST" (whole held lines,
// from 1, or from the last held line as -1), "@dump clipboard TYPE F"
// (TYPE text/plain or text/html) and "@dump dragboard TYPE F" (the data of
// the last drag). False for any other step.
bool copytable_script_step(const std::string& step);

}  // namespace talvo::gui::textwin
