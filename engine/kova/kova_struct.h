// Kova structures: compiling a definition into its member directory,
// member look-up for the expression compiler, and making instances when
// the structure's name is called.
#pragma once
#include <cstdint>

#include "engine/kova/kova_object.h"

namespace talvo {

// The index of member in struct sname and, in *type, its type rebuilt in
// the current type table; a compile error when either is unknown.
int struct_member(const char* sname, const char* member, int* type);

}  // namespace talvo
