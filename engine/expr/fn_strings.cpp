// The string functions of expressions.
// Routines not built yet are placeholders that give `.` or ""; their opcodes
// are marked in expr_placeholder_marks.cpp, so the compiler refuses them as
// unknown functions. Whoever builds the family replaces them here and removes
// the family's marks.
#include "engine/expr/expr_tables.h"

namespace talvo {

void stlower(char* out, const char*) { out[0] = '\0'; }
void stupper(char* out, const char*) { out[0] = '\0'; }
void stproper(char* out, const char*) { out[0] = '\0'; }
void st_ltrim(char* out, const char*) { out[0] = '\0'; }
void st_rtrim(char* out, const char*) { out[0] = '\0'; }
void st_trim(char* out, const char*) { out[0] = '\0'; }
void st_itrim(char* out, const char*) { out[0] = '\0'; }
void streverse(char* out, const char*) { out[0] = '\0'; }
void strsubdp(char* out, const char*) { out[0] = '\0'; }
double tv_strindex(const char*, const char*) { return stmissing; }
double tv_strindexnot(const char*, const char*) { return stmissing; }
double dmatchfcn(const char*, const char*) { return stmissing; }
double lcl_wordcntfcn(const char*) { return stmissing; }
void stsubstr(char* out, const char*, double, double) { out[0] = '\0'; }
void lcl_wordfcn(char* out, const char*, double) { out[0] = '\0'; }
void abvarfcn(char* out, const char*, double) { out[0] = '\0'; }
void stsubinstr(char* out, const char*, const char*, const char*, double) { out[0] = '\0'; }
void stsubinword(char* out, const char*, const char*, const char*, double) { out[0] = '\0'; }
void stplural(char* out, double, const char*, const char*) { out[0] = '\0'; }

}  // namespace talvo
