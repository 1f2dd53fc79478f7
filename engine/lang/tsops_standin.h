// Stand-in for the time-series operators of expressions until they land:
// no operated variable is ever found.
#pragma once

namespace talvo {

// A parsed operator list (its normalised text).
struct rcpdf {
    char text[64];
};

// Splits and normalises the operators of an operated name and finds the
// variable: 0, or a code whose message is printed (the stand-in: the name
// is not found, 111).
int rcpfindvar(rcpdf* recipe, int* var, const char* name);
// Reads the time and panel variables: 0 or a code.
int rcpxeqinit();
// The normalised operator text of a recipe.
const char* rcpstr(const rcpdf* recipe, int flag);
// Parses an operator text into a recipe.
void rcpnormalize(rcpdf* recipe, const char* text);
// The operated variable at an observation (`.` where it leaves the data).
double rcpxeq(const rcpdf* recipe, int var, int obs);

}  // namespace talvo
