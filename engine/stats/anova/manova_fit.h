// The manova fit after the design build: the generalised inverse shared by
// every dependent variable, the estimable functions, B, E, the stacked
// coefficients and their variance (see manova_fit.cpp); the multivariate
// tests of the model and its terms (manova_hypo.cpp); the table
// (manova_tab.cpp).
#pragma once
#include <string>
#include <vector>

#include "engine/stats/anova/anova_rec.h"

namespace talvo {

// The fit of the permuted design X: "mvn", "_bn", "manova", "mns", "xTy",
// "Sigma", e(xpxinv), "mL", e(B), e(E). 0 or a code (e() cleared).
int manohermi(manovadf& r, std::vector<double>& X);
// The intercepts back to the data's origin, "_b" and "VCE".
int fixvandb(const manovadf& r);
// Renames the column (columns 1) or row (0) stripe of the matrix name of
// family kind with the dependent variables' names; 9326, 950.
int matstripeyvars(const manovadf& r, const char* name, int kind, int columns);
// The names of the dependent variables (stripe "_bn", else the dataset's).
std::vector<std::string> mano_ynames(const manovadf& r);

// The results of one multivariate test.
struct mvtestdf {
    int df = 0, neig = 0, rankEH = 0, errdf = 0;
    std::vector<double> eig;
};
// The hypothesis whose contrasts are "mH" against the residual: its SSCP
// saved as name in family kind, and with dostats the eigenvalues of E^-1 H
// (E and H transformed by "ytransform" when present). printdrop reports
// dropped constraints.
int justdotest(const manovadf& r, mvtestdf& o, const char* name, int kind, bool dostats, bool printdrop);
// The same against the term whose contrasts are "mH2"; errname (or null)
// receives the error term's SSCP.
int jdo2(const manovadf& r, mvtestdf& o, const char* name, const char* errname, int kind);
// The residual SSCP (transformed by "ytransform" when one is installed)
// saved as name in family kind with its stripes; 0, 950 or 9322.
int save_errsscp(const manovadf& r, const char* name, int kind);
// The statistics of the whole model and of every term into e(); 0 or a code.
int manoextrabld(const manovadf& r);

// The table of the current results; 0, 909, 9325 or the break value.
int manotab(const manovadf& r);
// The legend and the header with stub width w; the break flag.
int mprtot(int w);
// One source: with show, the four lines of the statistics matrix name
// (family kind) beside the stub pieces; without, the stub and df.
void mline(const char* name, int kind, const std::string s[4], int df, bool show);
void tseperat();
void bseperat(int w);

}  // namespace talvo
