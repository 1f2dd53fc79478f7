* _logit and _probit on 400 observations against R (tests/oracles/
* predict.R: glm finished by Newton steps on the observed
* information): coefficients, log likelihoods and variances, plain,
* under frequency weights, robust, clustered and with an offset; and
* _predict's probability, index and stdp for every observation.
quietly insheet using fixtures/bin400.csv, clear double
program define chk
  args v want
  tempvar d
  quietly gen double `d' = reldif(`v', `want')
  quietly summarize `d'
  if r(max) > 1e-9 | r(N) != _N {
    display as error "`v' differs from `want' by " r(max)
    exit 9
  }
end
program define keepfit
  args tag withV
  scalar `tag'_b1 = _b[x1]
  scalar `tag'_b2 = _b[x2]
  scalar `tag'_b3 = _b[_cons]
  scalar `tag'_ll = e(ll)
  if "`withV'" != "" {
    matrix V = e(V)
    forvalues i = 1/3 {
      forvalues j = 1/`i' {
        scalar `tag'_V`i'`j' = V[`i', `j']
      }
    }
  }
end
foreach m in l p {
  local cmd = cond("`m'" == "l", "_logit", "_probit")
  quietly `cmd' y x1 x2, tol(1e-10)
  keepfit `m' V
  scalar `m'_ll0 = e(ll_0)
  assert e(chi2) == 2 * (e(ll) - e(ll_0))
  quietly _predict double P`m'
  quietly _predict double X`m', xb
  quietly _predict double S`m', stdp
  chk P`m' `m'p
  chk X`m' `m'xb
  chk S`m' `m'stdp
  quietly `cmd' y x1 x2 [fw=w], tol(1e-10)
  keepfit `m'fw V
  quietly `cmd' y x1 x2, tol(1e-10) robust
  matrix R = e(V)
  quietly `cmd' y x1 x2, tol(1e-10) cluster(g)
  matrix C = e(V)
  assert e(N_clust) == 20
  forvalues i = 1/3 {
    forvalues j = 1/`i' {
      scalar `m'rob_V`i'`j' = R[`i', `j']
      scalar `m'cl_V`i'`j' = C[`i', `j']
    }
  }
  quietly `cmd' y x1 x2, tol(1e-10) offset(o)
  keepfit `m'off
  assert "`e(chi2type)'" == "Wald" & e(ll_0) == .
}
quietly insheet using fixtures/bin400_expected.csv, clear double
local bad 0
forvalues k = 1/`=_N' {
  local nm = name[`k']
  if reldif(scalar(`nm'), value[`k']) > tol[`k'] {
    display "`nm' " %20.0g scalar(`nm') " " %20.0g value[`k']
    local bad = `bad' + 1
  }
}
display "checked " _N ", mismatches `bad'"
