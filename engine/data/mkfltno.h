// Conversion of one typed or read field to a number, through value labels
// when the field is text.
#pragma once

#include <cstdint>
#include <vector>

namespace talvo {

struct vallabdf;

// Converts text (blanks trimmed) to *value: a number (decimal or hexadecimal,
// "." and .a-.z as missing values), else the code whose label text in the
// value label of list element listidx equals the text. With automatic a text
// not found is added to that variable's label under the next code (the
// variable's own name is used, and attached, when it has no label) and
// labels is refreshed. 0 with *value set, or -1 after printing that the text
// cannot be read (with " for var[obs]" when obs > 0).
int mkfltno(const char* text, double* value, std::vector<vallabdf*>& labels, int listidx, bool automatic,
            std::int32_t obs);

}  // namespace talvo
