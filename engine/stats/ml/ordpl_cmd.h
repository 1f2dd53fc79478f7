// _ologit and _oprobit: ordered logit and probit models, and the pieces of
// their likelihood that the tests reach.
#pragma once
#include <cstdint>

namespace talvo {

class builtin_binder;

inline constexpr int kOrdMaxCat = 50;

// The outcome categories of a fit, kept as the kind-5 object "oprobit":
// the values ascending, their weighted proportions and their count.
struct ordcatdf {
    double val[kOrdMaxCat];
    double prop[kOrdMaxCat];
    std::int32_t J;
};

// Index of y among the values (exact equality); the highest when absent.
int ordcat_index(const ordcatdf* cat, double y);
// Adds weight w to the category of y, inserting a new value in order:
// 0, or 149 "too many categories" for a 51st value.
int ordcat_add(ordcatdf* cat, double y, double w);
// The scores of one observation with index xb and outcome y at cut points
// kap: *sxb the derivative of log L_i by xb, scut[i] that by the cut point
// numbered which[i] (0-based; -1 when unused).
void ordpl_scores(int logit, const ordcatdf* cat, double xb, double y, const double* kap, double* sxb,
                  double* scut, int* which);

int ordpl(int which);
void register_builtins_ordpl(builtin_binder& b);

}  // namespace talvo
