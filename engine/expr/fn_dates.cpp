// The calendar-date functions of expressions.
// Routines not built yet are placeholders that give `.` or ""; their opcodes
// are marked in expr_placeholder_marks.cpp, so the compiler refuses them as
// unknown functions. Whoever builds the family replaces them here and removes
// the family's marks.
#include "engine/expr/expr_tables.h"

namespace talvo {

double stedate(double, double, double) { return stmissing; }
double stdow(double) { return stmissing; }
double stmdy(int, double) { return stmissing; }
double exdoy(double) { return stmissing; }
double exweek(double) { return stmissing; }
double exquarter(double) { return stmissing; }
double exhalfyear(double) { return stmissing; }
double weekofd(double) { return stmissing; }
double monthofd(double) { return stmissing; }
double quarterofd(double) { return stmissing; }
double halfyearofd(double) { return stmissing; }
double dofhalfyear(double) { return stmissing; }
double dofquarter(double) { return stmissing; }
double dofmonth(double) { return stmissing; }
double dofweek(double) { return stmissing; }
double stything(int, double, double) { return stmissing; }
double stdate(const char*, const char*, double) { return stmissing; }
double styhqmwd(char, const char*, const char*, double) { return stmissing; }

}  // namespace talvo
