// The prediction request of _predict (predreqdf) and the kernels that fill
// the new variable from it: the single-equation kernel (regression, the
// binary and other one-index models, results posted without equations), the
// multi-equation kernel (multinomial logit, results posted with equation
// names), and the analysis-of-variance kernels (anova, manova), each with a
// serial form and a form that splits the observations over threads through
// the work split. The per-observation arithmetic is one routine shared by
// both forms, so results do not depend on the thread count.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/lang/tsops.h"

namespace talvo {

// Statistic codes.
enum predstat : std::int32_t {
    kPredXb = 0,
    kPredResid = 1,
    kPredStdp = 2,
    kPredStdr = 3,
    kPredHat = 4,
    kPredRstandard = 5,
    kPredCooksd = 6,
    kPredProb = 7,
    kPredRstudent = 8,
    kPredStdf = 9,
    kPredStddp = 10,
};

// A perfect-prediction rule as the kernel applies it.
struct predruledf {
    double value;
    std::uint32_t var;
    unsigned char kind;     // 1 x != v, 2 x > v success, 3 x > v failure
    unsigned char outcome;  // kind 1: the outcome of x != v
};

// The equation index that stands for the base outcome of a multinomial model.
inline constexpr std::int32_t kBaseOutcome = 32767;

struct predreqdf {
    std::int32_t stat = 0;       // the statistic the kernel computes
    std::int32_t reqstat = 0;    // the statistic the options chose (label)
    std::int32_t k = 0;          // coefficients used by the kernel
    std::int32_t depvar = 0;     // dependent variable (residual statistics)
    const recipedf* deprcp = nullptr;  // its operator recipe, or null
    std::int32_t offvar = 0;     // offset variable, 0 none
    std::int32_t consvar = 0;    // variable replacing the constant 1, 0 none
    std::int64_t nmiss = 0;      // missing values generated
    std::int32_t studentizable = 0;
    std::int32_t nrules = 0;
    std::int32_t ncols = 0;      // columns per equation (multi-equation kernel)
    std::int32_t neq = 0;        // equations
    std::int32_t eq1 = -1;       // first and second equation, -1 none
    std::int32_t eq2 = -1;
    std::int32_t model = 0;      // the last-estimates code
    std::int32_t ldv = 0;        // leading dimension of V (matsize)
    std::vector<double> V, x, b;
    std::vector<predruledf> rules;
    double offval = 0, depval = 0;
    double s2 = 0, s = 1, rank = 0, dfr1 = 0, dfrs2 = 0;
    unsigned char needxb = 0, needdep = 0, needV = 0, notcomp = 0;
    unsigned char asif = 0, userules = 0, lnoffset = 0, statgiven = 0;
    recipedf deprecipe{};
};

// The column map of a stripe: per column, the variable number, 0 for the
// constant, -1 for a column left out; and the recipes of operated columns.
struct predcolsdf {
    std::vector<std::int32_t> var;
    std::vector<recipedf> rcp;
    std::vector<unsigned char> hasrcp;
    bool anyrcp = false;
    // Field offset and storage type of each mapped variable, read once by
    // lookup (no variable is added while a kernel runs): a column is then
    // read from the observation's record without the per-cell look-ups.
    std::vector<std::int32_t> field;
    std::vector<unsigned char> typ;
};

// Maps columns first..last of the stripe "colnames" (simple names and
// operator texts) to variables: "_cons" 0, any other name looked up with
// abbreviations as set varabbrev allows. 0 or the finder's code.
int lookup(predcolsdf* cols, std::int32_t first, std::int32_t last);

// The statistic of one observation from its loaded regressors x and the
// not-computable flag, offset value and dependent value; missing when the
// observation is not computable. ruleobs is the observation, for the rules.
double docalc_smp(const predreqdf& rq, const double* x, bool notcomp, double offval, double depval,
                  std::int32_t ruleobs);

// Loads observation obs into x (the first ncols columns by the map, all k
// when ncols is negative): true when it is computable. With ifsel the if
// qualifier is tested first.
bool regload_smp(const predreqdf& rq, const predcolsdf& cols, std::int32_t obs, double* x, double* offval,
                 double* depval, bool ifsel, std::int32_t ncols = -1);

// The kernels: fill variable v over ifin.nobs1..nobs2, adding the missing
// values produced to rq->nmiss. 0 or a return code (908, 909, 301, the
// finder's code, the break code).
int regpred_smp(std::int32_t v, predreqdf* rq);
int ml2pred_smp(std::int32_t v, predreqdf* rq, int cls);
// After anova: the design row of each observation from the saved model
// "anova" (the cell its categorical values select, valued by the product of
// the term's continuous variables); an observation in no fitted cell gets
// missing.
int anopred_smp(std::int32_t v, predreqdf* rq);
// After manova: the same design row; equation eq1 of the stacked
// coefficients gives the prediction and its residual (the dependent
// variable named by element eq1 of "_bn"), block (eq1, eq1) of the variance
// its standard error, and with stddp the blocks of eq1 and eq2 that of the
// difference.
int manopred_smp(std::int32_t v, predreqdf* rq);

// The multinomial probability of equation eq (kBaseOutcome for the base)
// from the first block of c columns of x: missing when an exponential is.
double muprob_smp(const predreqdf& rq, double* x, std::int32_t eq, double offval);

}  // namespace talvo
