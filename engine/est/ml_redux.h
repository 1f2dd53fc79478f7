// The reduction of an estimator's variable list before a likelihood fit:
// the perfect-prediction rules of the binary models, the collinearity step,
// the sample counts and means (qdvredux); the rule records kept as the
// kind-5 object "rules", posted as e(rules) (erulesmat) and listed on replay
// (pr_rules).
//
// Rules, for the probit and logit codes 3 and 4 over the sample (outcome
// codes of fastaccess1: 1 failure, 2 success), each regressor x in list
// order, tried in this order:
//   kind 1  every observation with x != v has one outcome (all observations
//           of the other outcome have x == v);
//   kind 2  x > v only successes and x < v only failures (v the largest x
//           of the failures, which is at most the smallest of the successes);
//   kind 3  the reverse.
// The observations with x != v leave the sample, x leaves the list, and the
// rule is recorded with the number of observations that left and noted:
//   "note: %s != %s predicts %s perfectly"             kind 1
//   "note: %s > %s predicts success perfectly"         kind 2 (failure for kind 3)
//   "      %s dropped and %d obs not used"
// Collinearity: the moment matrix of the list (about the means with a
// constant, raw without one) is swept over the regressors in list order; a
// regressor whose pivot drops (collinear with those before it) leaves the list with "note: %s dropped because of
// collinearity" and a kind-4 record.
#pragma once
#include <cstdint>

#include "engine/est/ml_context.h"

namespace talvo {

struct rulesdf {
    double value;
    std::uint32_t count;
    char name[33];
    char op[25];               // the variable's time-series operator text
    unsigned char kind;        // 1 x != v, 2 x > v success, 3 x > v failure, 4 collinear
    unsigned char outcome;     // kind 1: the outcome of x != v; kinds 2 and 3: that of x > v
};
static_assert(sizeof(rulesdf) == 72, "a rule record is 72 bytes");

// clear: e() is cleared first ("_b" and "colnames" stay, for starting
// values); announce: the notes are printed. Codes 21 and 22 become 3 and 4
// without rules. Fills N (fweights: the weight sum), N1, N0, ymean, ysd,
// nkept, k, noreg, weighted, nonfw and collin; stores "mns" and "rules".
// 0, 908 (matsize - 2 below the list length), 102 (nothing left), 909,
// 950, the break code, or -2000 after "no observations".
int qdvredux(int clear, mlprobdf* ctx, int announce);

// The collinearity step alone over parsed-list elements first..lnvar-1
// (first 0 when the list has no outcome): with cons about the means, else
// raw. Dropped elements leave the list with their notes when announce is
// set; their count into *ndropped. 0, -2000 (no observations) or a code.
int rmcollwrk(int first, int cons, int announce, int* ndropped);

// The rules of the current estimates as e(rules): one row per rule named
// after its variable, columns "kind value outcome count". 0 or 950.
int erulesmat();
// Prints the notes of the recorded rules. The break flag.
int pr_rules();

}  // namespace talvo
