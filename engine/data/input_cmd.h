// input: data typed one observation per line.
#pragma once

#include <cstdint>
#include <vector>

namespace talvo {

class builtin_binder;
struct vallabdf;

// input [varlist of new variables with optional types] [, label automatic]
int input();
int input_u(std::vector<vallabdf*>& labels);
// Reads observation obs over the parsed variable list: 0 read, -1 "end"
// typed, else a return code (612 when the lines ran out).
int iline(std::int32_t obs, std::vector<vallabdf*>& labels, bool automatic);

void register_builtins_input(builtin_binder& b);

}  // namespace talvo
