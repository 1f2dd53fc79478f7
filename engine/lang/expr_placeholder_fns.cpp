// Placeholders for the expression functions of subsystems not built yet:
// the string, regular-expression, calendar and clock families, the beta,
// hypergeometric and negative binomial variates, the programming functions other than cond(), and the expression
// faces of the class system and series sets. Each gives `.` or the empty
// string, and each opcode that reaches one is marked in
// expr_placeholder_marks.cpp, so the compiler refuses it (the by-group
// functions are the by prefix's, engine/core/by.cpp). Whoever builds a
// family replaces its group here with the real routines and removes the
// family's marks.
#include "engine/lang/expr_tables.h"

namespace talvo {

// --- Programming functions (cond() is built, in expr_tables.cpp).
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

// --- String functions.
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

// --- Regular expressions.
double stregexm(const char*, const char*) { return stmissing; }
void stregexr(char* out, const char*, const char*, const char*) { out[0] = '\0'; }
void stregexs(char* out, double) { out[0] = '\0'; }

// --- Calendar dates and clock values.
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

// --- Services of other subsystems seen as expression functions.
double ef_cls(const char*) { return stmissing; }
void ef_scls(char* out, const char*) { out[0] = '\0'; }
double ef_serset(double, double) { return stmissing; }
void ef_strserset(char* out, double, double) { out[0] = '\0'; }

// --- Random numbers: beta, hypergeometric and negative binomial variates.
double ef_rbeta(double, double) { return stmissing; }
double ef_rhypergeometric(double, double, double) { return stmissing; }
double ef_rnbinomial(double, double) { return stmissing; }

}  // namespace talvo
