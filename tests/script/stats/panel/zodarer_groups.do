* zodarer with as many instruments as groups or more (the shipped firms
* data cut to 29, 30 and 31 firms, 30 instruments): the one-step Sargan
* statistic h'(sum h_i h_i')^-1 h is then the number of groups whatever the
* data, as plm's pgmm shows (tests/oracles/zodarer_firms.R), so it is
* missing (the note is checked by tests/shell/zodarer_notes.sh); one group
* more and it is reported. The estimates themselves agree with pgmm to 1e-8.
* pgmm's one-step Sargan statistic with 29 groups: 29.00000000008062
* pgmm's one-step Sargan statistic with 30 groups: 29.99999997752192
global b30 0.4444729109126605 0.2357821367539658 -0.537103029824775 0.1309819786816443 0.1707227471445997
global se30 0.0945903189178055 0.07036365064139569 0.1297201709662202 0.1340763093417055 0.04987194018268638
global b30t 0.4854545140434823 0.2120821262843569 -0.5731427615600744 0.1229767463118776 0.171881484224329
global sargan30t 25.60652928671731
global b31 0.4392183337453157 0.2399783390139656 -0.5384147286368546 0.112777839175688 0.168262145927252
global sargan31 29.0402777006482
program chk
  args b se
  matrix b = e(b)
  matrix V = e(V)
  forvalues j = 1/5 {
    assert reldif(b[1,`j'], real(word("`b'", `j'))) < 1e-8
    if "`se'" != "" {
      assert reldif(sqrt(V[`j',`j']), real(word("`se'", `j'))) < 1e-8
    }
  }
end
quietly exuse firms, clear
quietly zodarer n w L.w k if firm <= 30, lags(2) i(firm) t(year)
assert e(sargan) == . & e(df_sargan) == 25 & e(zrank) == 30 & e(N_g) == 30 & e(N) == 175
chk "$b30" "$se30"
quietly zodarer n w L.w k if firm <= 29, lags(2) i(firm) t(year)
assert e(sargan) == . & e(N_g) == 29
* one group more: reported
quietly zodarer n w L.w k if firm <= 31, lags(2) i(firm) t(year)
chk "$b31"
assert reldif(e(sargan), $sargan31) < 1e-8
* two-step: the statistic is the minimised criterion, reported; A2 of 30
* groups and 30 instruments is regular (the estimates are pgmm's), of 29
* groups singular, and the estimates then depend on the inverse chosen
quietly zodarer n w L.w k if firm <= 30, lags(2) i(firm) t(year) twostep
chk "$b30t"
assert reldif(e(sargan), $sargan30t) < 1e-8
quietly zodarer n w L.w k if firm <= 29, lags(2) i(firm) t(year) twostep
assert e(sargan) < .
