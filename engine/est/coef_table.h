// The coefficient table of estimation output. Layout (78 columns, the stub 13 wide):
//   {hline 13}{c TT}{hline 64}                                   oo_init
//   "             {c |}" e(vcetype) ending under "Std. Err."    oo_vcehdr
//   "%12s {c |}" dependent variable                               oo_depvar
//   "%11s   Std. Err.      t    P>|t|     [95% Conf. Interval]"   oo_chdr
//     (z and P>|z| when e(df_r) is absent; the level from set level, or
//     the command's level() in the regression table)
//   {hline 13}{c +}{hline 64}
//   "%-12s {c |}" equation stub                                    oo_stub
//   "%12s {c |}  %9.0g  %9.0g %8.2f   %5.3f    %9.0g   %9.0g"      coefficient rows
//   "%12s {c |}  (dropped)" when the coefficient and its variance are 0
//   {hline 13}{c BT}{hline 64}                                   oo_close
// With an exponentiated form the coefficient and interval are exp()'d and
// the standard error is exp(b)*se.
//
// Header of a likelihood fit (oo_ml1, oo_ml2), the labels from column 50,
// their "=" at column 66, the values "%10.0g"-wide after it:
//   ""                                                           (blank line)
//   "%-50s" title "Number of obs   = " "%10d" N                  oo_ml1
//   "%50s" "LR chi2(%d)" or "Wald chi2(%d)" padded to 16 "= " "%10.2f"
//   "%50s" "Prob > chi2     = " "%10.4f"
//   "Log likelihood = " "%10.0g" of -f (leading blanks cut) padded to 50, "Pseudo R2       = " "%10.4f"
//                     (the criterion title capitalised; the pseudo R2 only
//                     when e(r2_p) is posted)
//   ""
//   notes: "convergence not achieved" (code 3), "Hessian is singular;
//   the variance is a generalized inverse" (code 4)              oo_ml2
// The test line comes from e(chi2), e(df_m) and e(chi2type); with e(df_r)
// posted it reads "F(%d,%d)" with e(F) and "Prob > F".
#pragma once
#include <cstdint>
#include <string>

#include "engine/est/ml_context.h"

namespace talvo {

// A number under a display format; est_fmt_trim without leading blanks.
std::string est_fmt(const char* f, double v);
std::string est_fmt_trim(const char* f, double v);

int oo_ml1(const mlprobdf* ctx, const char* title);
int oo_ml2(const mlprobdf* ctx);
// The head of a likelihood fit's output: oo_ml1 and oo_ml2, the cluster
// note, the top rule, the variance label and the dependent variable (with
// its time-series operator) of ctx.
int oo_mlhead(const mlprobdf* ctx, const char* title);

// The name, abbreviated to width - 2 characters and right-aligned in that
// many columns, then " {c |}", at the text level.
int divarstub(const char* name, int width);
std::string abbrev_name(const std::string& name, std::size_t width);

int oo_init();
// The variance label (e(vcetype), such as "Robust") over the standard
// errors; nothing when e() has none.
int oo_vcehdr();
int oo_depvar(const char* name);
// Column header with the title ("Coef."); t with e(df_r), else z.
int oo_chdr(const char* title);
// The same given the degrees of freedom (-1 for z) and the title.
int oo_rchdr(double df_r, const char* title);
int old_oo_chdr(double df_r, const char* title);
int oo_stub(const char* eq);
// Rows first..last-1 of the posted coefficients (equation eq for the stubs;
// -1 none). usedfr: t with e(df_r). Nonzero after a break.
int oo_ccoef2(int eform, int first, int last, int eq, int usedfr);
int oo_ccoef(int eform);
int old_oo_ccoef(int eform, int ancillary);
int oo_close();
// One coefficient row: b, se, df (-1: normal); "(dropped)" when b and se
// are 0, unless kept (a coefficient of a perfect fit). Nonzero after a break.
int oo_row(const char* name, double b, double se, double df, int eform, bool kept = false);

// The regression table of the last linear regression or anova fit from
// "regress", "VCE", "_b", "s2" and "colnames". beta: the standardised
// column instead of the interval; header: the summary block first; eform:
// the label of the exponentiated coefficient (null for none); plus: end with
// a {c +} rule instead of the bottom rule. The cluster note and the
// variance label precede the table; the interval is at the level() the
// command read. 0, 301, or the break flag.
int reg3(int beta, int header, const char* eform, int plus);

// The table of the posted e(b) and e(V) (ereturn display), at the
// confidence level given, or the set level when 0.
int est_display(int eform, double level = 0);

}  // namespace talvo
