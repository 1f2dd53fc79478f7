// Posting the results of likelihood estimators: the e() items of a fit
// (ml_post), a replaced model test (ml_repost_chi2), the score variables
// (ml_post_score), the Wald statistic that coefficients are zero (tzero),
// the estimation header "gamma" (esthdr_save; its record esthdrdf is in
// est_state.h), the equation names of
// multinomial results (setusben) and the names of held results
// (estidir_one).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// Saves the header of the current results as "gamma" (N, k, the flags and
// the dependent variable). 0 or 950.
int esthdr_save(std::int32_t N, const char* depvar, const char* depop);

// wald: 1 Wald, 0 likelihood ratio. Posts e(N); e(ll_0) unless missing;
// e(ll); e(df_m); e(df_r) unless df_r is -1; e(chi2) (chi2, or 2(ll - ll_0)
// when chi2 is missing and both are known) and e(chi2type) "Wald" or "LR".
// e(r2_p) = 1 - ll/ll_0 when both are known and ll_0 != 0; e(offset) with
// an offset variable; the weight macros. 0 or 950.
int ml_post(int wald, double N, double df_m, double df_r, std::int32_t offset, double ll_0, double ll,
            double chi2);
// The stored objects of a fit with k coefficients, nreg of them the slopes
// of the parsed-list elements 1..nreg: "_b" and "VCE" from b and V (stride
// matsize), "mns" with the reduction's means of the slopes followed by
// tailmns, and the stripe "colnames" with the slopes' names followed by
// tail (k - nreg names and means). 0 or 950.
int ml_store_fit(int k, int nreg, const double* b, const double* V, const std::vector<std::string>& tail,
                 const std::vector<double>& tailmns);
// Keeps the context (its estimator pointer cleared) as "probit" and the
// estimator's record of size bytes as name (user length reclen, subtype
// recsubtype). 0 or 950.
int ml_save_ctx(const void* ctx, std::size_t ctxsize, int len, const char* name, const void* rec,
                std::size_t size, int reclen, int recsubtype);
// Replaces e(chi2), e(chi2type) (flag: Wald, else LR) and e(df_m). 0 or 950.
int ml_repost_chi2(int wald, double df, double chi2);
// e(scorevars): the names of count variables from first. 0 or 950.
int ml_post_score(std::int32_t first, int count);

// Wald statistic b'V^-1 b over coefficients 0..K-1 except the excluded
// positions (a list ended by -1; null for none). V has stride matsize. A
// restriction dependent on the others is dropped and lowers *df. flag -2
// (constraints in force) and -1 are accepted alike.
void tzero(double* df, double* chi2, int flag, int K, const int* excluded, const double* b, const double* V);

// Names the equations of multinomial results ("_bn") after the value
// labels of the outcome values "_bv" of variable depvar; values without a
// label are named by the number.
void setusben(std::int32_t depvar);

// The name under which held results sit in slot (0-300); "" for a free slot.
std::string estidir_one(int slot);

}  // namespace talvo
