* A start where the likelihood is not concave: with zero slopes and the
* constant-only fit, the Hessian of these data is indefinite, and the fit
* must still reach the optimum (reference values from R's survreg).
set obs 300
generate double x1 = mod(_n*7919, 10007)/10007
generate double x2 = mod(_n*104729, 1009)/1009 - .5
generate double yc = max(1, 2*x1 - x2 + mod(_n*31, 97)/97)
quietly _tobit yc x1 x2, ll(1)
assert reldif(_b[x1], 1.976706152135192) < 1e-6
assert reldif(_b[x2], -.966168885419938) < 1e-6
assert reldif(_b[_cons], .508457531031823) < 1e-6
assert reldif(_b[_se], .287517089354785) < 1e-6
assert reldif(_se[x1], .0710683643383891) < 1e-5
assert reldif(e(ll), -71.8560325361537) < 1e-9
assert reldif(e(ll_0), -311.4118166970491) < 1e-9
