// correlate: correlation and covariance matrices of variables or of the
// coefficients of the last estimates.
#pragma once

namespace talvo {

class builtin_binder;

int correlat();
void register_builtins_correlate(builtin_binder& b);

}  // namespace talvo
