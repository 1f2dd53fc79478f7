// Clock values (milliseconds since 01jan1960 00:00:00.000) on the %tc scale
// and on the %tC scale that counts leap seconds, and the leap-second tables
// read from the system file leapseconds.maint. The routines of the clock
// functions of expressions are declared in expr_tables.h.
#pragma once
#include <cstdint>

namespace talvo {

// A clock value taken apart.
struct clockdecompdf {
    double day;
    std::int32_t hour, minute, second, millisecond;
};

// Decomposes t of kind 'c' or 'C' (second 60 inside a leap second); false
// for a missing t, a day outside the calendar or (kind C) leap-second tables
// that cannot be built.
bool clockdecomp(clockdecompdf* out, char kind, double t);
// Whether the day (its integer part) ends with a leap second.
bool isleapsecday(double d);
// Builds the leap-second tables when they are not built yet: 0 when they are
// usable, 1 when reading the file failed (its message printed). Safe to call
// from several threads: one builds under a lock, and the tables are
// published only when complete.
int make_leapsectabs();
// Whether the tables are built (an expression that needs them while they are
// not is evaluated serially, so that the build and its messages happen on
// the interpreter's thread).
bool leapsectabs_ready() noexcept;
// Forgets the tables so that the next use reads the file again (tests only).
void reset_leapsectabs();

}  // namespace talvo
