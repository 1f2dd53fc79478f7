// The sequence steps shared by ghalton() and the GHK simulator.
#pragma once

#include "engine/kova/compiler/kova_object.h"

namespace talvo {

// The point after u in the radical-inverse sequence of base, by the
// incremental rule: h = 1, divided by base while it is above 1 - u - 100 eps
// (and, with ties, while it equals that bound), then u + (base + 1) h - 1.
double halton_next(double u, double base, bool ties);
// True when a real matrix holds a missing value (never for other types).
bool anymiss(const mobjdf* m);

}  // namespace talvo
