// The clock (date-time) functions of expressions.
// Routines not built yet are placeholders that give `.` or ""; their opcodes
// are marked in expr_placeholder_marks.cpp, so the compiler refuses them as
// unknown functions. Whoever builds the family replaces them here and removes
// the family's marks.
#include "engine/expr/expr_tables.h"

namespace talvo {

double stclock(const char*, const char*, char, double) { return stmissing; }
double c1ofc0(double) { return stmissing; }
double c0ofc1(double) { return stmissing; }
double stclock_dhms(double, double, double, double) { return stmissing; }
double stclock_Cdhms(double, double, double, double) { return stmissing; }
double sthh(char, double) { return stmissing; }
double stmm(char, double) { return stmissing; }
double stss(char, double) { return stmissing; }
double stdof_(char, double) { return stmissing; }
double tv_ofd(char, double) { return stmissing; }
double sthours(double) { return stmissing; }
double stminutes(double) { return stmissing; }
double stseconds(double) { return stmissing; }
double stmsofhours(double) { return stmissing; }
double stmsofminutes(double) { return stmissing; }
double stmsofseconds(double) { return stmissing; }

}  // namespace talvo
