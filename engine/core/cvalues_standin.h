// Stand-in for the c() values until they land: no c() value exists yet.
#pragma once
#include <cstddef>

namespace talvo {

// The c() value of that name: 1 a number (in *num), 2 a string (in text,
// size bytes, terminated), anything else when there is no such value.
int cfcn(const char* name, char* text, std::size_t size, double* num);

}  // namespace talvo
