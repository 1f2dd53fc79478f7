* xtreg, mle and xtgee on an outcome that does not vary: the likelihood has
* no maximum (sigma_e runs off to 0) and the estimating equations have no
* solution (the constant runs off, or the scale is 0), so both refuse
* before the fit and leave no results, as the other panel words do
clear
set obs 40
generate id = ceil(_n/4)
generate double x = sin(_n)
generate two = 2
generate one = 1
generate zero = 0
generate y = mod(_n*7, 5) < 2
generate n = 3
generate k = cond(_n <= 20, 1, 2)
quietly regress y x
capture noisily xtreg two x, mle i(id)
assert _rc == 2000 & "`e(cmd)'" == ""
capture noisily xtreg y x if y == 1, mle i(id)
assert _rc == 2000
foreach f in gaussian poisson binomial {
  foreach v in two one zero {
    if "`f'" != "binomial" | "`v'" != "two" {
      quietly regress y x
      capture noisily xtgee `v' x, i(id) family(`f')
      assert _rc == 2000 & "`e(cmd)'" == ""
    }
  }
}
* a binomial outcome is its proportion of the denominator: 1 of 3
* everywhere does not vary, 1 of 1 or 2 does
capture noisily xtgee one x, i(id) family(binomial n)
assert _rc == 2000
quietly xtgee one x, i(id) family(binomial k)
assert e(N) == 40 & e(converged) == 1
* a fit that does end posts whether it converged
quietly xtreg y x, mle i(id)
assert e(converged) == 1
quietly xtreg y x, mle i(id) iterate(1)
assert e(converged) == 0
