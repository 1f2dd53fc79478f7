* The refinement ends at the maximum: an Efron fit of 500,000 subjects with
* few tied times, whose last Newton step changes the log likelihood by less
* than its rounding, agrees with coxph run to eps = 1e-12
* (tests/oracles/cox_converge.R) to 1e-9 and leaves a score whose
* quadratic form in the inverse Hessian is below 1e-8.
set memory 2000m
clear
quietly set obs 500000
local primes 7919 7927 7933 7937 7949
forvalues k = 1/5 {
	local p : word `k' of `primes'
	quietly generate double x`k' = mod(_n * `p', 1009) / 1009 - .5
}
quietly generate double u = (mod(_n * 104729, 999983) + .5) / 999983
quietly generate double e = -ln(u) * exp(-(.5*x1 - .3*x2 + .2*x3 + .1*x4 - .4*x5))
quietly generate double t = ceil(e * 4000000)
quietly generate byte d = mod(_n * 7, 10) >= 3
quietly cox t x1-x5, dead(d) efron
matrix b = e(b)
matrix r = (0.500643624598519, -0.300326664600197, 0.200638168651022, 0.100137311816096, -0.399621329890819)
assert mreldif(b, r) < 1e-9
assert reldif(e(ll), -4234943.21265837) < 1e-12
quietly cox t x1-x5, dead(d) efron matfrom(b) gradient(G) hessian(H)
matrix s = G * syminv(H) * G'
assert abs(s[1,1]) < 1e-8
