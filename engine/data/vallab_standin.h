// Stand-in for the value-label tables until they land: no table exists.
#pragma once

namespace talvo {

struct vallabdf;  // a value-label table

// The table of that name, or null.
vallabdf* vlfind(const char* name);
// The value whose label is text, `.` when there is none (or no table).
double vlsearch(const vallabdf* table, const char* text);

}  // namespace talvo
