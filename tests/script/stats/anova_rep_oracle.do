* repeated-measures anova against the values of tests/oracles/anova_rep.R:
* one group of 8 subjects x 4 times, 12 subjects in 3 groups x 4 times,
* and two repeated variables a (2 levels) x b (3 levels). The epsilons,
* F and its df, the four p-values of each within row, the between-subjects
* counts and the pooled within-group covariance e(Srep).
quietly insheet using fixtures/anova_rep.csv, clear double
* case, model, then per within row: its term and its combination
local one_model "anova y subj time, repeated(time)"
local one_rows "2:1"
local grp_model "anova y group / subj|group time group*time, repeated(time)"
local grp_rows "3:1 4:1"
local two_model "anova y subj a / subj*a b / subj*b a*b, repeated(a b)"
local two_rows "2:1 4:2 6:3"
foreach c in one grp two {
  preserve
  quietly keep if case == "`c'"
  quietly ``c'_model'
  scalar `c'_Nbse = e(N_bse)
  scalar `c'_dfbse = e(df_bse)
  matrix S = e(Srep)
  assert rowsof(S) == 4 | "`c'" == "two"
  forvalues i = 1/`=rowsof(S)' {
    forvalues j = 1/`=rowsof(S)' {
      scalar `c'_S`i'`j' = S[`i',`j']
    }
  }
  local r 0
  foreach rc in ``c'_rows' {
    local r = `r' + 1
    gettoken t k : rc, parse(":")
    local k = substr("`k'", 2, .)
    foreach s in gg hf box {
      scalar `c'_`s'`k' = e(`s'`k')
    }
    scalar `c'_F`r' = e(F_`t')
    scalar `c'_df`r' = e(df_`t')
    scalar `c'_dfden`r' = cond(e(dfdenom_`t') < ., e(dfdenom_`t'), e(df_r))
    scalar `c'_p`r' = Ftail(`c'_df`r', `c'_dfden`r', `c'_F`r')
    foreach s in gg hf box {
      local e = min(e(`s'`k'), 1)
      scalar `c'_p`s'`r' = Ftail(`c'_df`r' * `e', `c'_dfden`r' * `e', `c'_F`r')
    }
  }
  display "`c': `e(repvars)' | `e(repvar1)' | `e(repvar2)' | `e(repvar3)'"
  restore
}
quietly insheet using fixtures/anova_rep_expected.csv, clear double
* p-values are compared absolutely, everything else relatively
local bad 0
forvalues k = 1/`=_N' {
  local nm = case[`k'] + "_" + stat[`k']
  local d = abs(scalar(`nm') - value[`k'])
  if `d' > tol[`k'] * cond(substr(stat[`k'], 1, 1) == "p", 1, abs(value[`k'])) {
    display "`nm' " %20.0g scalar(`nm') " " %20.0g value[`k']
    local bad = `bad' + 1
  }
}
display "checked " _N ", mismatches `bad'"
* Box's epsilon is exactly one over the df of the combination's own term
assert two_box2 == 1/2 & one_box1 == 1/3
