// Changing a variable's storage type in place (stand-in until compress,
// order and move are built).
#pragma once
#include <cstdint>

namespace talvo {

// Gives variable i storage type t over observations 1..n, keeping its
// position, name, labels and values (numeric to numeric, string to string).
// 0, 109 for a change between string and numeric, or the printed code of a
// failed widening.
int change_vartype(std::int32_t i, unsigned char t, std::int32_t n);

}  // namespace talvo
