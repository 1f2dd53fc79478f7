* xtgee's e() and header name the family, the link and the working
* correlation in full words, with the lag, the power or k where one is given
* (the header itself is in gee.out)
run fixtures/fixture_f.do
generate t8 = mod(_n - 1, 8) + 1
generate double yp = yc + 1
program define words
  args y fam link corr wf wl wc
  quietly xtgee `y' x, i(id) t(t8) family(`fam') link(`link') corr(`corr') nolog
  if "`e(family)'" != "`wf'" | "`e(link)'" != "`wl'" | "`e(corr)'" != "`wc'" {
    di as err "`fam' `link' `corr': `e(family)' | `e(link)' | `e(corr)'"
    exit 9
  }
end
words yn gaussian "" "" "Gaussian" "identity" "independent"
words yn "" identity exchangeable "Gaussian" "identity" "exchangeable"
words y binomial "" "ar 2" "binomial" "logit" "AR(2)"
words y binomial probit "stationary 2" "binomial" "probit" "stationary(2)"
words y binomial cloglog "nonstationary 1" "binomial" "cloglog" "nonstationary(1)"
words y binomial "opower 1" unstructured "binomial" "odds power(1)" "unstructured"
words yc poisson "" "" "Poisson" "log" "independent"
words yp gamma "" "" "gamma" "reciprocal" "independent"
words yp gamma "power .5" "" "gamma" "power(.5)" "independent"
words yc "nbinomial 2" "" "" "negative binomial(k=2)" "log" "independent"
words yp igaussian "" "" "inverse Gaussian" "power(-2)" "independent"
matrix F = I(8)
words y binomial "" "fixed F" "binomial" "logit" "fixed (specified)"
