// _tobit and _cnreg: censored normal regression, and the pieces of its
// likelihood that the tests reach.
#pragma once
#include <cstdint>

namespace talvo {

class builtin_binder;

// The censoring record, kept as the kind-5 object "tobit" (48 bytes).
struct tobcensdf {
    double upper;        // upper limit (missing until set)
    double lower;        // lower limit
    double count[3];     // left-censored, uncensored, right-censored
    std::int32_t censvar;  // censoring variable (0 for _tobit)
    unsigned char ulflag;
    unsigned char llflag;
    unsigned char pad[2];
};
static_assert(sizeof(tobcensdf) == 48, "the censoring record is 48 bytes");

// 0 left-censored, 1 uncensored, 2 right-censored.
int tobcat(const tobcensdf* rec, std::int32_t obs, double y);
// The asymptotic Mills ratio phi(K)/Phi(K) for K far below 0 (|K| > 10).
double tobit_mills(double K);
// One observation's log likelihood l (without -ln sigma_i) in the category
// cat at K = (censoring point - index)/sigma_i, with F = l'(K) and
// h = l''(K); *skip is set when it adds nothing (far in the tail where its
// probability is 1).
void tobit_obs(int cat, double K, double* l, double* F, double* h, int* skip);

int tobit(int which);
void register_builtins_tobit(builtin_binder& b);

}  // namespace talvo
