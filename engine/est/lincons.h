// Linear restrictions on the posted coefficients, as test and constraint
// lines write them: classes of a line (constrcl), the reading of one
// restriction into a row of R b = q, the constraint matrix Cns of the
// defined constraints (mkconstr, constrcl's owner) and its display
// (diconstr).
//
// A restriction is exp = exp, each side a sum of terms that are linear in
// the coefficients: numbers, coefficient references name, _b[name],
// _b[eq:name], _coef[...], [eq]name, [#n]name, products with and quotients
// by numbers, and parentheses. A coefficient list without "=" restricts
// each coefficient to 0. Texts are read within bounds and never run.
#pragma once
#include <string>
#include <vector>

namespace talvo {

// Classes of a test line.
inline constexpr int kConsEquation = 1;    // exp = exp
inline constexpr int kConsList = 2;        // coefficient names, each 0
inline constexpr int kConsParens = 3;      // (exp = exp) (exp = exp) ...
inline constexpr int kConsEqEqual = 4;     // [eq1 = eq2]
inline constexpr int kConsEqZero = 5;      // [eq]: every coefficient of eq but _cons is 0
inline constexpr int kConsEmpty = 7;       // nothing, or options only
int constrcl(const char* text);

// One restriction row: R (K coefficients) and q, and its display text.
struct consrow {
    std::vector<double> R;
    double q = 0;
};

// The coefficient names of the current results (e(b)'s columns).
struct coefnames {
    std::vector<std::string> eq;    // equation of each column ("" none)
    std::vector<std::string> name;  // operator.name of each column
    std::vector<std::string> eqs;   // distinct equations in order
    int K = 0;
    // Column of [eq]name (eq "" the first equation, "#n" the n-th); -1 none.
    int find(const std::string& eqname, const std::string& name) const;
};
// 0, or 301 when there are no posted coefficients.
int load_coefnames(coefnames* c);

// Reads the restrictions of text (any class but kConsEmpty) into rows.
// Errors are reported: 111 (an unknown coefficient: its name and "not
// found"), 303 (an unknown equation), 198 (syntax, or not linear).
int parse_restrictions(const char* text, const coefnames& c, std::vector<consrow>* rows);

// " ( %d)  " and the row as text: "x1 - x2 = 0", "2 x1 + .5 [eq2]x3 = 1".
std::string consrow_text(const consrow& r, const coefnames& c, int n);

// Cns (r x (K + 1): R, then q) from the defined constraints numbered in
// numlist, over the current coefficient names; stored as the kind-5 matrix
// "Cns". 0, 908 (K + 1 above matsize), 111 (a constraint not defined) or
// the code of a restriction.
int mkconstr(int model, const char* numlist, std::vector<double>* cns, int* r);
// Prints the rows of "Cns". 0 or the break flag.
int diconstr(int model, const void* unused);

}  // namespace talvo
