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

void register_builtins_outsheet(builtin_binder& b);

}  // namespace talvo
