// Stand-ins for the distribution functions of the statistical library
// (normal, gamma and chi-squared, Poisson, beta, t, F, binomial, noncentral,
// hypergeometric and special functions) until the issues that build them
// replace each group here. Every stand-in gives `.`.
#include "engine/lang/expr_tables.h"

namespace talvo {

// --- Gamma, chi-squared, Poisson.
double gammap(double, double) { return stmissing; }
double invgammap(double, double) { return stmissing; }
double chi2cumm(double, double) { return stmissing; }
double chi2tail(double, double) { return stmissing; }
double invchi2cumm(double, double) { return stmissing; }
double invchi2tail(double, double) { return stmissing; }
double invchi(double, double) { return stmissing; }
double gammap_dx(double, double) { return stmissing; }
double gammap_dxdx(double, double) { return stmissing; }
double gammap_dadx(double, double) { return stmissing; }
double gammap_da(double, double) { return stmissing; }
double gammap_dada(double, double) { return stmissing; }

}  // namespace talvo
