// Stand-ins for the distribution functions of the statistical library
// (normal, gamma and chi-squared, Poisson, beta, t, F, binomial, noncentral,
// hypergeometric and special functions) until the issues that build them
// replace each group here. Every stand-in gives `.`.
#include "engine/lang/expr_tables.h"

namespace talvo {

// --- Normal distribution.
double stnormal(double) { return stmissing; }
double stlnnormal(double) { return stmissing; }
double inormal(double) { return stmissing; }
double normald(double) { return stmissing; }
double lnnormald(double) { return stmissing; }
double normalden(double, double, double) { return stmissing; }
double lnnormalden(double, double, double) { return stmissing; }
double binorm(double, double, double) { return stmissing; }
double eabsk(double, double, double) { return stmissing; }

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
double digamma(double) { return stmissing; }
double trigamma(double) { return stmissing; }
double gammaden(double, double, double, double) { return stmissing; }
double gammap2(double, double) { return stmissing; }
double gammaptail2(double, double) { return stmissing; }
double invgammap2(double, double) { return stmissing; }
double invgammaptail2(double, double) { return stmissing; }
double chi2cumm2(double, double) { return stmissing; }
double chi2tail2(double, double) { return stmissing; }
double invchi2cumm2(double, double) { return stmissing; }
double invchi2tail2(double, double) { return stmissing; }
double poisson(double, double) { return stmissing; }
double poissontail(double, double) { return stmissing; }
double poissonp(double, double) { return stmissing; }
double invpoisson(double, double) { return stmissing; }
double invpoissontail(double, double) { return stmissing; }

// --- Beta, t, F, binomial.
double ibeta(double, double, double) { return stmissing; }
double invibeta(double, double, double) { return stmissing; }
double fcumm(double, double, double) { return stmissing; }
double ftail(double, double, double) { return stmissing; }
double invfcumm(double, double, double) { return stmissing; }
double invftail(double, double, double) { return stmissing; }
double ttail(double, double) { return stmissing; }
double invttail(double, double) { return stmissing; }
double biprob(double, double, double) { return stmissing; }
double invbiprob(double, double, double) { return stmissing; }
double betaden(double, double, double) { return stmissing; }
double fden(double, double, double) { return stmissing; }
double tden(double, double) { return stmissing; }
double ibeta2(double, double, double) { return stmissing; }
double ibetatail2(double, double, double) { return stmissing; }
double invibeta2(double, double, double) { return stmissing; }
double invibetatail2(double, double, double) { return stmissing; }
double ttail2(double, double) { return stmissing; }
double ttest2(double, double) { return stmissing; }
double invttail2(double, double) { return stmissing; }
double invttest2(double, double) { return stmissing; }
double fcumm2(double, double, double) { return stmissing; }
double ftail2(double, double, double) { return stmissing; }
double invfcumm2(double, double, double) { return stmissing; }
double invftail2(double, double, double) { return stmissing; }
double biprobcumm2(double, double, double) { return stmissing; }
double biprob2(double, double, double) { return stmissing; }
double binomialp(double, double, double) { return stmissing; }
double invbiprobcumm2(double, double, double) { return stmissing; }
double invbiprob2(double, double, double) { return stmissing; }
double invbiprobtail2(double, double, double) { return stmissing; }
double nbinomial(double, double, double) { return stmissing; }
double nbinomialtail(double, double, double) { return stmissing; }
double nbinomialp(double, double, double) { return stmissing; }
double invnbinomial(double, double, double) { return stmissing; }
double invnbinomialtail(double, double, double) { return stmissing; }

// --- Noncentral distributions.
double nchi(double, double, double) { return stmissing; }
double invnchi2(double, double, double) { return stmissing; }
double invnchi(double, double, double) { return stmissing; }
double npnchi(double, double, double) { return stmissing; }
double npnchi2(double, double, double) { return stmissing; }
double nibeta(double, double, double, double) { return stmissing; }
double invnibeta2(double, double, double, double) { return stmissing; }
double invnibeta(double, double, double, double) { return stmissing; }
double nbetaden(double, double, double, double) { return stmissing; }
double nftail(double, double, double, double) { return stmissing; }
double invnftail2(double, double, double, double) { return stmissing; }
double invnftail(double, double, double, double) { return stmissing; }
double nfden(double, double, double, double) { return stmissing; }

// --- Hypergeometric, expected reciprocals, special functions.
double hypergeometric(double, double, double, double) { return stmissing; }
double hypergeometricp(double, double, double, double) { return stmissing; }
double E1overkBin(double, double, double) { return stmissing; }
double E1overkHyp(double, double, double) { return stmissing; }
double hyp2f1(double) { return stmissing; }
double lnbessk(double, double) { return stmissing; }
double dibessk(double, double) { return stmissing; }
double tribessk(double, double) { return stmissing; }

}  // namespace talvo
