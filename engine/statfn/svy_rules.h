// The rules of survey designs that the survey-variance commands and Kova's
// survey built-ins share: what a finite population correction means (a
// sampling rate when at most 1, else a count of population units that must
// reach the number of sampled units), the tolerance of the constancy tests,
// and the return codes of the design errors, whose texts are the system's
// return-code table's (460-467).
#pragma once

namespace talvo {

inline constexpr int kRcFpcNegative = 460;       // "fpc must be >= 0"
inline constexpr int kRcFpcNotConstant = 461;    // "fpc for all observations within a stratum must be the same"
inline constexpr int kRcFpcBelowUnits = 462;     // "fpc must be <= 1 if a rate, or >= no. sampled units ..."
inline constexpr int kRcPostNotConstant = 464;   // "poststratum weights must be constant within poststrata"
inline constexpr int kRcPostNegative = 465;      // "poststratum weights must be >= 0"
inline constexpr int kRcStdNotConstant = 466;    // "standardization weights must be constant within standard strata"
inline constexpr int kRcStdNegative = 467;       // "standardization weights must be >= 0"

// Two values of what must be one constant per stratum (fpc, poststratum
// size, standardization weight) differ when |a - b| / (b + 1) > 1e-7.
inline bool svy_differs(double a, double b) {
    const double d = a - b;
    return (d < 0 ? -d : d) / (b + 1.0) > 1e-7;
}

// The sampling rate of a stratum of nh sampled units whose fpc is fpc: fpc
// itself when at most 1, else nh / fpc, which needs fpc >= nh. 0, or 460
// (negative) or 462 (a count below nh).
inline int svy_fpc_rate(double fpc, double nh, double* rate) {
    if (fpc < 0) return kRcFpcNegative;
    if (fpc <= 1) {
        *rate = fpc;
        return 0;
    }
    if (fpc < nh) return kRcFpcBelowUnits;
    *rate = nh / fpc;
    return 0;
}

// A certainty stratum: every unit was sampled (a rate of 1 or a count equal
// to the sampled units).
inline bool svy_fpc_certain(double fpc, double nh) { return fpc == 1.0 || fpc == nh; }

}  // namespace talvo
