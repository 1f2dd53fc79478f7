// Run-time look-up of the functions and externals compiled code names:
// the look-up opcodes with their use-clock cache, the resolution rule,
// cache cleaning, and the check of code that comes from files.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kova/compiler/kova_object.h"

namespace talvo {

// The function (kind ',') or value (kind '+') of that name, or null; a
// function not in memory is autoloaded (a refused one's file is left in
// refused when given).
mobjdf* emo_find(const char* name, int kind, std::string* refused = nullptr);
// Clears every look-up cache of one function's code.
void m_cleanpgm(std::int32_t* code, std::int32_t words);
// 0 when fn's code is safe to run (instructions known, targets, literals
// and names inside the code, built-in ids and counts in range, the operand
// stack kept inside the frame on every path), else 1.
int m_checkcode(const mobjdf* fn);
// Fills coplist slots 34, 120 and 138.
void kova_lookup_install();

}  // namespace talvo
