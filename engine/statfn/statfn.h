// The statistical function library as the rest of the system sees it:
// distribution functions, their inverses and densities, and the special
// functions of the expression language. Each routine takes its arguments in
// the order of the expression function it serves, is pure and reentrant,
// never prints or stops an evaluation, and gives `.` for a result that
// cannot be formed (a missing argument, one outside the domain, a pending
// break in a search or mixture sum).
#pragma once

namespace talvo {

// --- Normal distribution (normal.cpp).
double stnormal(double z);                      // normal(z)
double stlnnormal(double z);                    // lnnormal(z)
double old_lnnormal(double z);                  // ln normal(z) by series and continued fraction
double inormal(double p);                       // invnormal(p)
double normald(double z);                       // normalden(z)
double lnnormald(double z);                     // lnnormalden(z)
double normalden(double x, double m, double s);
double lnnormalden(double x, double m, double s);
double binorm(double h, double k, double rho);  // binormal()
double vhk(double h, double q);                 // Nicholson's V
double vhlam(double h, double a);               // Owen's T
double eabsk(double m, double s, double k);     // _Eabsk()

// --- Gamma, chi-squared, Poisson: current forms (gamma.cpp).
double gammap2(double a, double x);
double gammaptail2(double a, double x);
double invgammap2(double a, double p);
double invgammaptail2(double a, double q);
double chi2cumm2(double df, double x);
double chi2tail2(double df, double x);
double invchi2cumm2(double df, double p);
double invchi2tail2(double df, double q);
double poisson(double m, double k);
double poissontail(double m, double k);
double poissonp(double m, double k);
double invpoisson(double k, double p);
double invpoissontail(double k, double q);

// --- Gamma and chi-squared: earlier forms, derivatives, digamma, trigamma,
// gamma density (gamma_old.cpp, special.cpp).
double gammap(double a, double x);
double gammaptail(double a, double x);
double invgammap(double a, double p);
double invgammaptail(double a, double q);
double chi2cumm(double df, double x);
double chi2tail(double df, double x);
double invchi2cumm(double df, double p);
double invchi2tail(double df, double p);
double invchi(double df, double p);
double gammap_dx(double a, double x);
double gammap_dxdx(double a, double x);
double gammap_dadx(double a, double x);
double gammap_da(double a, double x);
double gammap_dada(double a, double x);
double digamma(double x);
double trigamma(double x);
double gammaden(double a, double b, double g, double x);

// --- Beta, t, F, binomial, negative binomial: current forms (beta.cpp).
double ibeta2(double a, double b, double x);
double ibetatail2(double a, double b, double x);
double invibeta2(double a, double b, double p);
double invibetatail2(double a, double b, double q);
double ttail2(double df, double t);
double ttest2(double df, double t);             // tprob()
double invttail2(double df, double p);
double invttest2(double df, double p);          // invt() under version 6
double fcumm2(double df1, double df2, double f);
double ftail2(double df1, double df2, double f);
double invfcumm2(double df1, double df2, double p);
double invftail2(double df1, double df2, double q);
double biprobcumm2(double n, double k, double p);
double biprob2(double n, double k, double p);
double binomialp(double n, double k, double p);
double invbiprobcumm2(double n, double k, double p);
double invbiprob2(double n, double k, double p);
double invbiprobtail2(double n, double k, double p);
double nbinomial(double n, double k, double p);
double nbinomialtail(double n, double k, double p);
double nbinomialp(double n, double k, double p);
double invnbinomial(double n, double k, double q);
double invnbinomialtail(double n, double k, double q);

// --- Beta, t, F, binomial: earlier forms; beta, F and t densities (beta_old.cpp).
double ibeta(double a, double b, double x);
double ibetatail(double a, double b, double x);
double invibeta(double a, double b, double p);
double fcumm(double df1, double df2, double f);
double ftail(double df1, double df2, double f);
double invfcumm(double df1, double df2, double p);
double invftail(double df1, double df2, double p);
double ttail(double df, double t);
double invttail(double df, double p);
double biprob(double n, double k, double p);
double invbiprob(double n, double k, double p);
double betaden(double a, double b, double x);
double fden(double df1, double df2, double f);
double tden(double df, double t);

// --- Noncentral chi-squared, beta and F (noncentral.cpp).
double nchi(double df, double lambda, double x);
double invnchi2(double df, double lambda, double p);
double invnchi(double df, double lambda, double p);
double npnchi(double df, double x, double p);
double npnchi2(double df, double x, double p);
double nibeta(double a, double b, double lambda, double x);
double invnibeta2(double a, double b, double lambda, double p);
double invnibeta(double a, double b, double lambda, double p);
double nbetaden(double a, double b, double lambda, double x);
double nftail(double df1, double df2, double lambda, double f);
double invnftail2(double df1, double df2, double lambda, double q);
double invnftail(double df1, double df2, double lambda, double q);
double nfden(double df1, double df2, double lambda, double f);

// --- Hypergeometric and expected reciprocal counts (hypergeom.cpp).
double hypergeometric(double N, double K, double n, double k);
double hypergeometricp(double N, double K, double n, double k);
double E1overkBin(double N, double K, double n);
double E1overkHyp(double N, double K, double n);

// --- Gauss hypergeometric function and Bessel polynomials (special.cpp).
double hyp2f1(double x);                        // 2F1(2/3, 1/3; 5/3; x)
double hypergm2f1(double a, double b, double c, double x);
double lnbessk(double x, double n);
double dibessk(double x, double n);
double tribessk(double x, double n);

}  // namespace talvo
