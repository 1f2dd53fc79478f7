// The output of proportional-hazards results: header with the method for
// tied failures, coefficient table (hazard ratios with hr), strata line
// and the note on time-varying covariates. Reads only the posted results.
#pragma once

namespace talvo {

// 301 without Cox results; otherwise 0 or the break code.
int cox2out(int coef, int hr, int header);

}  // namespace talvo
