// The per-observation pieces of generalized estimating equations: the
// codes of the link, family and working-correlation words, the inverse
// link with its derivative, the variance function and the score factor.
#pragma once

namespace talvo {

// Link codes ("log" 1, "logit" 2, "recip" 3, "probit" 4, identity 5,
// "cloglog" 6, "nbinom" 7, "power" 8, "opower" 9; any other word is the
// identity), family codes ("poiss" 1, "binom" 2, "gamma" 3, "gauss" 4,
// "nbinom" 5, "igauss" 6; 0 for any other word) and correlation codes
// ("indep" 1, "exchan" 2, "statm" 3, "arm" 4, "nonst" 5, "unstr" 6,
// "fixed" 7; 0 otherwise), all compared exactly.
int gee_linkcode(const char* word);
int gee_famcode(const char* word);
int gee_corrcode(const char* word);

inline constexpr int kGeeIdentity = 5;
inline constexpr int kGeeGauss = 4;
inline constexpr int kGeeIndep = 1;

struct geelinkdf {
    int link = kGeeIdentity, family = kGeeGauss;
    double k = 0;  // the negative binomial's parameter (S_X_nba)
    double Q = 0;  // the power of the power links (S_X_pow)
};

// One observation at linear predictor eta with binomial denominator N: the
// mean *mu and dmu/deta *dmu; with score, the score factor *s. false when a
// value diverges (infinite, not a number or at least the missing value).
bool gee_link(const geelinkdf& L, double eta, double N, bool score, double* mu, double* dmu, double* s);

// The variance function at mu (1 for the Gaussian family).
double gee_variance(const geelinkdf& L, double mu, double N);

}  // namespace talvo
