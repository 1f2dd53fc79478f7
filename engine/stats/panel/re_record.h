// The random-effects working record: the set-up of a random-effects command
// fills it and makes it current through redf_p; the node routine, the
// evaluators and the adaptive step read it.
#pragma once
#include <cstdint>

namespace talvo {

// Family codes.
inline constexpr std::int32_t kReProbit = 1;
inline constexpr std::int32_t kReLogit = 2;
inline constexpr std::int32_t kReCloglog = 3;
inline constexpr std::int32_t kRePoisson = 4;
inline constexpr std::int32_t kReRegress = 5;
inline constexpr std::int32_t kReIntreg = 6;

struct redf {
    std::int32_t ivar = 0;       // panel identifier
    std::int32_t depvar = 0;     // response (interval regression: lower bound)
    std::int32_t wvar = 0;       // panel weights, read at each panel's first observation
    std::int32_t offset = 0;     // 0 none
    std::int32_t cvar = 0;       // censoring type (interval regression)
    std::int32_t logfvar = -1;   // per-panel log-scale offset; -1 none
    std::int32_t dvar[9] = {};   // derivative work variables
    std::int32_t v = 0;          // index of the first ancillary parameter
    std::int32_t signvar = 0;    // +1 response not 0, -1 response 0
    std::int32_t nodeprod = 0;   // node values of the current panel
    std::int32_t xbvar = 0;      // linear predictor
    std::int32_t nquad = 0;      // number of quadrature points
    std::int32_t qwvar = 0;      // weights in observations 1..n
    std::int32_t qavar = 0;      // nodes in observations 1..n
    std::int32_t family = 0;     // kReProbit ... kReIntreg
    std::int32_t ncov = 0;
    std::int32_t ncd = 0;        // floored panels of the last evaluation
    std::int32_t nobs = 0;
    unsigned char rebuild = 0, display = 0, ll0given = 0, cons = 1, refine = 0;
    double ll0 = 0;
    std::int32_t neq = 2;
    char bname[33] = {};
};

// The record of the running random-effects command.
extern redf* redf_p;

}  // namespace talvo
