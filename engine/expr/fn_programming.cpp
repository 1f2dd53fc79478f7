// The programming functions of expressions: cond() and the list, range and
// recoding functions.
// Routines not built yet are placeholders that give `.` or ""; their opcodes
// are marked in expr_placeholder_marks.cpp, so the compiler refuses them as
// unknown functions. Whoever builds the family replaces them here and removes
// the family's marks.
#include "engine/expr/expr_tables.h"

namespace talvo {

// cond(c, a, b) and cond(c, a, b, m) on numbers: b when c is 0; with four
// arguments m when c is missing; a otherwise (a missing c counts as true).
double Xcond(int nargs, double c, double a, double b, double m) {
    if (c == 0) return b;
    if (nargs == 4 && c >= stmissing) return m;
    return a;
}

double xinrange(double, double, double) { return stmissing; }
double sinrange(const char*, const char*, const char*) { return stmissing; }
double xinlist(int, const double*) { return stmissing; }
double sinlist(int, const char* const*) { return stmissing; }
double xrecode(int, const double*) { return stmissing; }
double xirecode(int, const double*) { return stmissing; }
double stclip(double, double, double) { return stmissing; }
double stchop(double, double) { return stmissing; }
double streldif(double, double, int) { return stmissing; }
double streplay() { return stmissing; }

}  // namespace talvo
