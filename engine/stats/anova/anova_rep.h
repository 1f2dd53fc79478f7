// Repeated-measures anova: the sphericity corrections computed after the
// fit (the between-subjects error term, the subjects, the pooled
// within-group covariance of the repeated measurements and the Box,
// Greenhouse-Geisser and Huynh-Feldt epsilons) and the tables that follow
// the anova table.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/stats/anova/anova_fit.h"

namespace talvo {

// The step after the fit when the model has repeated variables: the named
// objects "repeated", "gg", "hf", "box", "subv", "gpvnm", "beto", the e()
// matrix Srep and the e() results. 0 or a code (9126, 9128, 9129, 9131,
// 421, 422, 407, 909, 950, the break value).
int dorep(const anovadf& r, const anovaopts& o);

// One term of the anova table as the repeated-measures tables need it.
struct reprow {
    int df = 0, dfden = 0;
    double F = 0;
};

// The between-subjects block and one table per tested combination of the
// repeated variables; rows holds every term's numbers in list order and w
// is the stub width of the anova table. 0, a record code (9120-9132), 301,
// 1 on a break while printing a head, or the break value.
int reptab(const anovadf& r, int w, const std::vector<reprow>& rows);

}  // namespace talvo
