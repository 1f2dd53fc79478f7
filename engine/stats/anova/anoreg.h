// The regression finish of the analysis of variance (see anoreg.cpp).
#pragma once

namespace talvo {

// Before the call the current results hold "regress" (a regsumdf whose
// object integer is the number of design columns k, with the sum and sum of
// squares of y, N and the constant, weight and centred flags), "xTy" (1 x k)
// and "VCE" (the k x k swept inverse, zero rows for dropped columns).
// Computes and posts the fit; a is added to the first coefficient. 0, 909,
// 301, the break code, or the code of a failed store (results abandoned).
int anoreg2(double a);

}  // namespace talvo
