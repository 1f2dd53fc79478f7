// outsheet: variables written to a delimited text file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

class builtin_binder;
struct vallabdf;

// outsheet [varlist] using filename [if] [in] [, nolabel comma
// delimiter(char) nonames noquote replace]
int outsheet();
int outsheet_u(std::vector<vallabdf*>& labels);
// The text of one cell (leading blanks dropped) into out; true for an empty
// cell (the system missing value).
bool lreforml(int var, std::int32_t obs, bool quote, const vallabdf* vl, std::string& out);

void register_builtins_outsheet(builtin_binder& b);

}  // namespace talvo
