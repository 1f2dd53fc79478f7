// The summarize command: counts, means, standard deviations and extremes of
// a variable list, optionally weighted, by two compensated passes over the
// sample of the command on one thread or many.
#pragma once
#include <cstdint>

#include "engine/data/sample.h"

namespace talvo {

class builtin_binder;

// `.` for x at or above `.`, an infinity or a NaN; else x.
double fixnan(double x) noexcept;

// The handler of summarize.
int summariz();
// Summarises the parsed variable list (flags: format, meanonly; the separator).
int stats1(int fmtflag, int meanonly, int separator);

// The observation list, the weights and the weight reader sumgetwgt are
// those of the sample module (engine/data/sample.h).

// Clears r() and the numbered results.
void sum_clear_r();
// Posts r(name) and, when slot > 0, the numbered result slot.
void sum_post(const char* name, double value, int slot);

void register_builtins_summarize(builtin_binder& b);

}  // namespace talvo
