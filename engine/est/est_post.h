// Posting estimation results and the ereturn command (argument 2 of the
// handler estimate):
//   ereturn post [b [V]] [, depname(name) obs(#) dof(#)]
//       clears e(), moves b (1 x k) to e(b) and V (k x k) to e(V) with b's
//       column names; the code of the last estimates becomes 18, or 19
//       when the names carry equations
//   ereturn scalar name = exp
//   ereturn local name ...
//   ereturn matrix name [=] matname [, copy]
//   ereturn list [names]
//   ereturn clear
//   ereturn display [, eform]
// post, scalar, local and matrix refuse outside e-class programs (152).
#pragma once
#include <cstdint>


namespace talvo {

class builtin_binder;

int estimate(int which);
int ereturn_cmd();

// e(wtype) and e(wexp) from the current weight clause.
int post_weight();
// e(cmd) and e(depvar) (and the globals S_E_cmd, S_E_depv for postcmds).
int postcmd(const char* cmdname, std::int32_t depvar);
int postcmds(const char* cmdname, const char* depvar);
// Refreshes the legacy globals S_E_nobs and S_E_cmd from e().
int set_old_usresult();
// Wald test that the first m coefficients (the constant at index cons, or
// -1, excluded) are zero; df lowered for dependent rows of V. b has m or
// more entries; V has leading dimension matsize.
void tzerocons(double* df, double* chi2, int cons, int m, int flag, const double* b, const double* V);

// Binds the estimate handler (ereturn_cmd.cpp).
void register_builtins_ereturn(builtin_binder& b);

}  // namespace talvo
