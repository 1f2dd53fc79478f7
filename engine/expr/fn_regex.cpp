// The regular-expression functions of expressions.
// Routines not built yet are placeholders that give `.` or ""; their opcodes
// are marked in expr_placeholder_marks.cpp, so the compiler refuses them as
// unknown functions. Whoever builds the family replaces them here and removes
// the family's marks.
#include "engine/expr/expr_tables.h"

namespace talvo {

double stregexm(const char*, const char*) { return stmissing; }
void stregexr(char* out, const char*, const char*, const char*) { out[0] = '\0'; }
void stregexs(char* out, double) { out[0] = '\0'; }

}  // namespace talvo
