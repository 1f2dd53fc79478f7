// Tables of summary statistics: the mean, standard deviation, frequency and
// number of observations of one variable over the values of one or two
// grouping variables (tabulate ..., summarize() and the table of oneway),
// kept in a sorted table of at most 375 cells.
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr int kTasMaxCells = 375;

// One cell's accumulator. The sums are of the values less the table's
// shift (the summarized value at the first used observation), so that a
// large common offset does not cancel the variance away. After the one-way
// report the first three fields hold the cell's mean, its sum of squared
// deviations and its observation count.
struct tascelldf {
    double sum;
    double ss;
    double w;
    std::int32_t count;
    std::int32_t obs;
};

struct tastabdf {
    double totw;
    std::int32_t N;
    std::int32_t rowv;
    unsigned char rowstr;
    std::int32_t colv;
    unsigned char colstr;
    std::int32_t sumv;
    std::int32_t ncells;
    unsigned char missing, weighted, aw;
    double shift;
    tascelldf cells[kTasMaxCells];
};

struct tasstatdf {
    double mean, sd, freq, ss;
    std::int32_t obs;
};

struct tasoptdf {
    unsigned char f[15];
};
enum : int {
    kTasShown = 0, kTasMeans, kTasStandard, kTasFreq, kTasObs, kTasAnova, kTasMissing, kTasWrap,
    kTasLabel, kTasAweight, kTasBonferroni, kTasSidak, kTasScheffe, kTasAnyMc, kTasRunAnova
};

// tabulate ..., summarize(name), or oneway with an empty name.
int tas(const char* name, unsigned char* resultsflag);

// The statistics of one accumulator (a cell or a pooled record).
void fillstat(tasstatdf* out, const tastabdf* tab, const tascelldf* acc);
void filltabm(tasstatdf* out, const tastabdf* tab);

}  // namespace talvo
