// Kova structures: compiling a definition into its member directory,
// member look-up for the expression compiler, and making instances when
// the structure's name is called.
#pragma once
#include <cstdint>

#include "engine/kova/compiler/kova_object.h"

namespace talvo {

// The index of member in struct sname and, in *type, its type rebuilt in
// the current type table; a compile error when either is unknown.
int struct_member(const char* sname, const char* member, int* type);

// Compiles `struct name { declarations }` into the unit being built.
void cc_structdef_real();
// The definition of a structure at run time, or null after 3499.
const mobjdf* rt_findstruct(const char* name);
// One instance with every member at its default; null with m_xrc set
// (3304 when structures nest more than 500 deep).
mobjdf* m_mkstruct(const mobjdf* def);
// Runs a structure's name as a function: nargs 0 (1x1), 1 (1xn) or 2 (rxc).
void m_xeqstruct(mobjdf* def, int nargs);

}  // namespace talvo
