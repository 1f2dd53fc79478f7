// The sample space of an exact Poisson model conditioned on its total
// alone, event by event. Given the total n, the counts of the records are
// multinomial with probabilities proportional to their exposures (times
// their frequency weights), so the vector T = sum y x is the sum of n
// independent draws of a record's covariates: the distribution of T is the
// n-fold convolution of one draw's. On covariates that lie on a lattice
// (integers, or multiples of a common step) it is built in a table of the
// attainable sums, one event at a time, in far less memory and time than
// the network's stages of (events so far, partial sums) need.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/stats/ml/exact_net.h"

namespace talvo {

// The space found: one vector of k sums per attainable T (in the order of
// the table, the last covariate varying fastest), its weight, and the
// weight of the observed vector. The weights are those of the network
// (the sum over responses of prod E^y / y!) when they fit in a double,
// else relative to the largest.
struct exeventspace {
    std::vector<double> t;  // E x k
    std::vector<double> f;  // E
    double observed = 0;
};

// Not taken: the data do not suit the tables (weights or counts that are
// not whole, exposures that are not positive, covariates off a lattice, or
// tables past the memory limit); the network enumerates them instead.
inline constexpr int kExEventsNotTaken = -1;

// Builds the space of the observations of d (k covariates) with total
// events n and observed statistics T, its two tables within mem bytes.
// With log, a line per event. 0, kExEventsNotTaken, or a return code (a
// break; 909 when memory is refused).
int exPoissonEvents(const exdatadf& d, int k, double n, const std::vector<double>& T, std::uint64_t mem, int log,
                    exeventspace* out);

}  // namespace talvo
