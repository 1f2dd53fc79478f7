// The random-number functions of expressions not built yet (the built
// generators and variates are in engine/statfn).
// Routines not built yet are placeholders that give `.` or ""; their opcodes
// are marked in expr_placeholder_marks.cpp, so the compiler refuses them as
// unknown functions. Whoever builds the family replaces them here and removes
// the family's marks.
#include "engine/expr/expr_tables.h"

namespace talvo {

double ef_rbeta(double, double) { return stmissing; }
double ef_rhypergeometric(double, double, double) { return stmissing; }
double ef_rnbinomial(double, double) { return stmissing; }

}  // namespace talvo
