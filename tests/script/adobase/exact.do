* exlogistic and expoisson over _exact_msa against R: every response
* vector enumerated, the conditional distribution of each statistic given
* the others, its conditional maximum-likelihood (or median unbiased)
* estimate, exact 95% limits and two-sided p-value
* (tests/oracles/userwords.R, fixtures/uwref.csv, exlfix.csv, expfix.csv,
* exgfix.csv)
run fixtures/near.do
readref fixtures/uwref.csv
program define chkex
  args p
  matrix b = e(b)
  matrix ci = e(ci)
  matrix pv = e(p_sufficient)
  matrix m = e(mue_indicators)
  forvalues j = 1/2 {
    near b[1,`j'] r_`p'_b`j' 1e-9
    near pv[1,`j'] r_`p'_p`j' 1e-9
    assert m[1,`j'] == r_`p'_mue`j'
    foreach l in lb ub {
      local row = cond("`l'" == "lb", 1, 2)
      if r_`p'_`l'`j' == . {
        assert ci[`row',`j'] == .
      }
      else {
        near ci[`row',`j'] r_`p'_`l'`j' 1e-9
      }
    }
  }
end
quietly insheet using fixtures/exlfix.csv, clear double
quietly summarize x1
scalar s0 = r(sum)
exlogistic y x1 x2
chkex exl
assert "`e(cmd)'" == "exlogistic" & e(N) == 12
* the data in memory stay as they were
quietly summarize x1
assert _N == 12 & r(sum) == s0
exlogistic
* strata: each group's number of successes held fixed; the groups need not
* be sorted
quietly insheet using fixtures/exgfix.csv, clear double
sort x2
exlogistic y x1 x2, group(g)
chkex exg
assert "`e(groupvar)'" == "g"
quietly insheet using fixtures/expfix.csv, clear double
expoisson y x1 x2, exposure(e)
chkex exp
assert "`e(cmd)'" == "expoisson" & _N == 7
* refusals
capture noisily exlogistic x1 x2
di _rc
capture noisily expoisson y x1 x2 [aw=e]
di _rc
capture noisily exlogistic
di _rc
