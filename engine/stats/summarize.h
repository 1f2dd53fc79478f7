// The summarize command: counts, means, standard deviations and extremes of
// a variable list, optionally weighted, by two compensated passes over the
// data on one thread or many; the observation and weight lists it builds
// once per command; the per-observation weight reader shared with the
// detailed summary and _pctile.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

class builtin_binder;

// `.` for x at or above `.`, an infinity or a NaN; else x.
double fixnan(double x) noexcept;

// The handler of summarize.
int summariz();
// Summarises the parsed variable list (flags: format, meanonly; the separator).
int stats1(int fmtflag, int meanonly, int separator);

// The observations first..last that the if qualifier selects, ascending.
std::vector<std::int32_t> buildobslist(std::int32_t first, std::int32_t last);

// The weight of observation obs into *w: -1 when it is missing or 0 (skip
// the observation); 402 "negative weights encountered" (not for iweights),
// 401 "may not use noninteger frequency weights" (fweights), message
// printed; else 0.
int sumgetwgt(double* w, std::int32_t obs);

// Evaluates the weight expression for each observation of a set (list, or
// the contiguous range first.. when list is null) into out; 0, 401/402 (no
// message yet) or the break code. Runs on several threads when allowed.
int buildweightlist(std::vector<double>& out, const std::int32_t* list, std::int64_t n, std::int32_t first);

// Clears r() and the numbered results.
void sum_clear_r();
// Posts r(name) and, when slot > 0, the numbered result slot.
void sum_post(const char* name, double value, int slot);

void register_builtins_summarize(builtin_binder& b);
// Binds every command of the summaries module (summarize, _pctile, count,
// _ktau, tabulate, inspect).
void register_builtins_summaries(builtin_binder& b);

}  // namespace talvo
