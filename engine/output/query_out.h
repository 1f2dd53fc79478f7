// Rows of the settings tables that query commands print: a name
// right-aligned in 22 columns, " | " and its value, optionally a second
// name and value in the right half; every value is also stored in r()
// under its name.
#pragma once
#include <string>

namespace talvo {

// One row; a second name of " " prints a blank right half label without
// storing anything. Returns the break flag of the line end.
int query_out(const std::string& n1, const std::string& v1, const std::string& n2 = "",
              const std::string& v2 = "");
// A rule line of markup (such as "{hline 23}{c +}{hline 49}") at output
// level 1; the break flag of the line end.
int query_rule(const char* markup);

}  // namespace talvo
