* cox gives the same bits at 1, 2 and 8 processors: the risk-set sums run
* over fixed blocks of the records (several blocks here, strata and entry
* times crossing them), with tied failures under both methods, weights,
* strata with delayed entry, and the robust variance. With the times cut
* to 15 values (tq) one group of 44,400 tied failures spans several
* blocks; those fits, with strata and an if subsample, also meet the
* reference values of tests/oracles/cox_processors.R.
set memory 200m
clear
set obs 120000
generate double x1 = mod(_n * 7919, 1009) / 1009 - .5
generate double x2 = mod(_n * 7927, 1013) / 1013 - .5
generate double u = (mod(_n * 104729, 999983) + .5) / 999983
generate double t = round(-ln(u) * exp(-(.5*x1 - .3*x2)) * 10, 1) + 1
generate double t0 = cond(mod(_n, 3) == 0, floor(t / 2), 0)
generate byte d = mod(_n * 7, 10) >= 3
generate s = mod(floor(_n / 7), 5)
generate w = 1 + mod(_n, 4)
generate double tq = ceil(t / 8)
program define near
    args a b
    if abs(`a' - `b') > 1e-8 * abs(`b') {
        display as error "`a' differs from `b'"
        exit 9
    }
end
program define fits, rclass
    local r
    foreach opt in breslow efron "t0(t0) strata(s)" "t0(t0) strata(s) efron" robust {
        quietly cox t x1 x2, dead(d) `opt'
        local r `r' `=string(_b[x1], "%21x")' `=string(_se[x2], "%21x")' `=string(e(ll), "%21x")'
    }
    quietly cox t x1 x2 [fw=w], dead(d)
    local r `r' `=string(_b[x2], "%21x")' `=string(e(ll), "%21x")'
    * the coefficients, a standard error and ll of the tq fits, as numbers
    * (the reference check) and as bits
    local q
    foreach opt in breslow efron "efron strata(s)" "if: efron strata(s)" "if: breslow" {
        local if
        if substr("`opt'", 1, 3) == "if:" local if if mod(_n, 3) != 1
        quietly cox tq x1 x2 `if', dead(d) `=subinstr("`opt'", "if:", "", 1)'
        local q `q' `=string(_b[x1], "%21.0g")' `=string(_b[x2], "%21.0g")' `=string(_se[x2], "%21.0g")' `=string(e(ll), "%21.0g")'
        local r `r' `=string(_b[x1], "%21x")' `=string(_b[x2], "%21x")' `=string(_se[x2], "%21x")' `=string(e(ll), "%21x")'
    }
    return local q `q'
    return local r `r'
end
quietly set processors 1
fits
local one `r(r)'
local q `r(q)'
local ref .331629510046734 -.195627984749465 .0119876346615746 -925885.630979156
local ref `ref' .416169414911335 -.246006574989789 .011989143647271 -907470.210238741
local ref `ref' .415950388850511 -.246305042048575 .011990527480681 -772254.803824816
local ref `ref' .415202177549738 -.246827259294807 .0146906286425673 -492193.375559727
local ref `ref' .332698874544071 -.19518500067595 .0146814952062485 -594595.945496169
forvalues i = 1/20 {
    local a : word `i' of `q'
    local b : word `i' of `ref'
    near `a' `b'
}
foreach p in 2 8 {
    quietly set processors `=min(`p', c(processors_max))'
    fits
    assert "`r(r)'" == "`one'"
}
local n : word count `one'
assert `n' == 37
* The sample is tested, listed and marked by shares: an if subsample gives
* the same members and e(sample) at any count, and of two refusals the one
* first in observation order is reported (a negative weight before an
* entry at or after its exit, then the other way round).
generate long n = _n
generate w2 = w
replace w2 = -1 in 50000
replace t0 = t in 100000
foreach p in 1 2 8 {
    quietly set processors `=min(`p', c(processors_max))'
    quietly cox t x1 x2 if mod(_n, 3) != 1, dead(d)
    quietly summarize n if e(sample)
    local s`p' `e(N)' `r(N)' `=string(r(sum), "%21x")' `=string(_b[x1], "%21x")'
    capture cox t x1 x2 [fw=w2], dead(d) t0(t0)
    assert _rc == 402
    quietly replace w2 = cond(_n == 110000, -1, w)
    capture cox t x1 x2 [fw=w2], dead(d) t0(t0)
    assert _rc == 498
    quietly replace w2 = cond(_n == 50000, -1, w)
}
assert "`s1'" == "`s2'" & "`s1'" == "`s8'"
assert word("`s1'", 1) == "80000" & word("`s1'", 2) == "80000"
