* anova against the values of tests/oracles/anova.R: partial sums of
* squares (a b a*b, written in either order), sequential ones, a
* covariate, no constant, frequency and analytic weights, and a term tested
* against a nested error term.
quietly insheet using fixtures/anova.csv, clear double
local stats rss mss df_r r2 r2_a rmse F
foreach c in full seq rev cov nocons fw aw nest {
  if "`c'" == "full" {
    quietly anova y a b a*b
  }
  if "`c'" == "seq" {
    quietly anova y a b a*b, sequential
  }
  if "`c'" == "rev" {
    quietly anova y a*b a b
  }
  if "`c'" == "cov" {
    quietly anova y a x, continuous(x)
  }
  if "`c'" == "nocons" {
    quietly anova y a, noconstant
  }
  if "`c'" == "fw" {
    quietly anova y a b a*b [fw=f]
  }
  if "`c'" == "aw" {
    quietly anova y a b a*b [aw=w]
  }
  if "`c'" == "nest" {
    quietly anova y a / b|a /
  }
  foreach s in `stats' N {
    scalar `c'_`s' = e(`s')
  }
  forvalues k = 1/3 {
    foreach s in ss df F ssdenom dfdenom {
      scalar `c'_`s'_`k' = e(`s'_`k')
    }
    scalar `c'_p_`k' = Ftail(e(df_`k'), e(df_r), e(F_`k'))
  }
}
* a*b a b posts the terms in its own order: the interaction first
foreach s in ss df F p {
  scalar rev_`s'_0 = rev_`s'_1
  scalar rev_`s'_1 = rev_`s'_2
  scalar rev_`s'_2 = rev_`s'_3
  scalar rev_`s'_3 = rev_`s'_0
  foreach k in 1 2 3 {
    assert reldif(rev_`s'_`k', full_`s'_`k') < 1e-9
  }
}
* predictions after a covariance model, the same under one and four
* processors
quietly anova y a b a*b x, continuous(x)
foreach p in 1 4 {
  quietly set processors `=min(`p', c(processors_max))'
  foreach s in xb r s h {
    local opt = cond("`s'" == "xb", "", cond("`s'" == "r", ", resid", cond("`s'" == "s", ", stdp", ", hat")))
    quietly _predict double `s'`p' `opt'
  }
}
quietly anova y a b a*b
forvalues k = 1/3 {
  assert e(ss_`k') == full_ss_`k' & e(F_`k') == full_F_`k'
}
quietly set processors 1
foreach s in xb r s h {
  assert `s'1 == `s'4
  forvalues i = 1/3 {
    scalar pred_`s'_`i' = `s'1[`i']
  }
}
quietly insheet using fixtures/anova_expected.csv, clear double
local bad 0
forvalues k = 1/`=_N' {
  local nm = case[`k'] + "_" + stat[`k']
  if abs(scalar(`nm') - value[`k']) > tol[`k'] * max(1, abs(value[`k'])) {
    display "`nm' " %20.0g scalar(`nm') " " %20.0g value[`k']
    local bad = `bad' + 1
  }
}
display "checked " _N ", mismatches `bad'"
