// The symbolic form of test after anova: the estimable functions of the
// model, or those that a term list tests, written in the model's terms and
// levels over free parameters.
#pragma once
#include <string>
#include <vector>

#include "engine/stats/anova/anova_fit.h"

namespace talvo {

// Lists, coefficient by coefficient (each under its term and levels), the
// general estimable function of the fitted model (sel null) or of the
// hypothesis of the terms in sel. The functions are spanned by the rows of
// the estimable-function matrix "L" (the terms' hypothesis "H"), reduced so
// that each free parameter r# stands alone at the coefficient # it is named
// after (0-based, the constant first); every other coefficient shows its
// combination of them. 0, or a code with its message.
int anova_symbolic(const anovadf& rec, const std::vector<std::string>& names, const anotdf* sel);

// A coefficient of the listing as a short fraction when it is one (2,
// -1/2, 3/4), else in %9.0g.
std::string symcoef(double c);

}  // namespace talvo
