* zodarer on the employment panel against plm's pgmm (tests/oracles/
* xtdpd_empluk.R): one-step robust and two-step coefficients, standard
* errors and Sargan statistics to 1e-8, and the GMM lags cut by maxldep().
insheet using fixtures/empluk.csv, clear double
run fixtures/empluk_ref.do
generate double n = ln(emp)
generate double w = ln(wage)
generate double k = ln(capital)
program chk
  args b se sargan df
  matrix b = e(b)
  matrix V = e(V)
  forvalues j = 1/5 {
    assert reldif(b[1,`j'], real(word("`b'", `j'))) < 1e-8
    if "`se'" != "" {
      assert reldif(sqrt(V[`j',`j']), real(word("`se'", `j'))) < 1e-8
    }
  }
  if "`sargan'" != "" {
    assert reldif(e(sargan), `sargan') < 1e-8
  }
  assert e(df_sargan) == `df' & e(N_g) == $ng & "`e(cmd)'" == "zodarer"
end
zodarer n w L.w k, lags(2) i(firm) t(year)
chk "$b1" "$se1" $sargan1 $df1
assert e(zrank) == 30
* e(sample): the 611 equations of 1979 to 1984 (plm's residuals)
count if e(sample)
assert r(N) == 611 & e(N) == 611
count if e(sample) & year < 1979
assert r(N) == 0
* the panel and time variables from the data's settings; replay
char _dta[_TSpanel] firm
char _dta[_TStvar] year
quietly zodarer n w L.w k, lags(2) twostep
chk "$b2" "$se2" $sargan2 $df1
zodarer
quietly zodarer n w L.w k, lags(2) maxldep(3)
chk "$b3" "" "" $df3
* refusals
char _dta[_TSpanel]
zodarer n w k, lags(2)
zodarer n w k, lags(0) i(firm) t(year)
zodarer n w k if year > 1990, lags(2) i(firm) t(year)
quietly regress n w
zodarer
