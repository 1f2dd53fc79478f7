// The lines shared by the describe command and the describing of dataset
// files: the header lines with a label, a count and an optional maximum and
// text, the heading of the variable table and one row of it.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

// label (text level), number with commas in 14 columns (result level); with
// detail " (max=" maximum ")"; then, when text is given, blanks up to column
// 47 (45 for a text that begins with "*", shown in text colour) and the
// text. Ends the line.
void descline(const char* label, std::int64_t number, int detail, std::int64_t maximum, const char* text);
// The two heading lines of the variable table; mode 1: with numbers.
void descheader(int mode);
// One row: mode 0 names abbreviated to 15, 1 with numbers, 2 full names.
// Returns the break flag.
int descrvar(int mode, int number, const char* name, const char* type, const char* format,
             const char* vlname, const char* varlabel, int hasnotes);
// The display format as it shows in the 11 columns of a row.
std::string display_format(const char* format);
// Text made safe for markup: braces become their character directives.
std::string tmclsafe(const char* text);
// A number with thousands commas.
std::string commas(std::int64_t n);

}  // namespace talvo
