// Stand-in for the recipe store of time-series operators until it lands:
// the distinct operator texts of the current command (at most 100) and the
// attachment of one to an element of the parsed variable list.
#pragma once

#include "engine/lang/tsops_standin.h"

namespace talvo {

// Recipes in use by the current command; the variable-list reader sets it
// to 0 at the start of every list.
extern int recipeheap_next;

// Attaches recipe to element i (0-based) of the parsed list, pointing its
// slot at an equal stored recipe or a new copy; an empty recipe clears the
// slot. 0, or 1000 after "too many time-series operators".
int rcpattach(const rcpdf* recipe, int i);

}  // namespace talvo
