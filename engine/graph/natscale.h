// Nice axis scales: round minimum, maximum and step for a numeric range and
// a wanted number of ticks, and the same for time axes whose values are
// dates of a unit from daily to yearly (the ticks may then fall on a
// coarser unit or form an uneven list).
#pragma once

namespace talvo {

// Time units of the time scale.
inline constexpr int kTsDaily = 1;
inline constexpr int kTsWeekly = 2;
inline constexpr int kTsMonthly = 4;
inline constexpr int kTsQuarterly = 8;
inline constexpr int kTsHalfyearly = 16;
inline constexpr int kTsYearly = 32;
inline constexpr int kTsMaxValues = 200;

// The interval choice of CACM Algorithm 463 for count values over lo..hi,
// with multiples 1, 2, 5, 10, 20 of a power of ten and tolerance tol: the
// step, and min (at most lo) and max (at least hi) of the count values.
void al463(double lo, double hi, int count, double tol, double* min, double* max, double* step);

// The numeric nice scale for lo..hi with about n ticks: the tick count;
// min, max and step through the pointers.
int natscale2(int n, double* min, double* max, double* step, double lo, double hi);

// The time scale for lo..hi in unit `unit`: the tick count. values gets
// either a regular step (values[0], values[1] missing) or a tick list
// ended by the first missing value.
int tsnatscale2(int n, double* min, double* max, int unit, double* values, double lo, double hi);

// For direct callers: n above 1 runs natscale2, else n becomes 2 and the
// step is max - min.
void gdinatscale(double* min, double* max, int* n, double* step);

// The time scale for a unit named by its letter (d w m q h y); -1 for any
// other letter, else 0.
int gditsnatscale(double* min, double* max, int* n, char unit, double* values);

// The _tsnatscale command on the rest of the line (natscale_cmds.cpp);
// gdi tsnatscale runs it too.
int tsnatscalecmd();

// A value converted from one time unit to another.
double convert_scalar_date(int from, int to, double v);

}  // namespace talvo
