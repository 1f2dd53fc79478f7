* The random-intercept words at the edges of their models: an outcome the
* likelihood cannot fit is refused as the cross-section fits refuse it; a
* binary outcome with other values than 0 and 1 is fitted as nonzero; a
* single panel, where the variance of the effect runs off towards 0, ends
* at the fit without the effect (R, tests/oracles/re_edges.R); the Newton
* loop converges while the adaptive points move with the coefficients
clear
set obs 40
generate id = ceil(_n/4)
generate double x = sin(_n)
generate one = 1
generate zero = 0
generate y = mod(_n*7, 5) < 2
generate yc = mod(_n*_n, 3)
* refusals, which leave no results, as logit's do: every observation 1,
* every one 0, one outcome in the sample; a count of zeros; intervals with
* no bound on either side
foreach c in xtlogit xtprobit xtclog {
  foreach v in one zero {
    quietly xtlogit y x, i(id)
    capture noisily `c' `v' x, i(id)
    assert _rc == 2000 & "`e(cmd)'" == ""
  }
  capture noisily `c' y x if y == 1, i(id)
  assert _rc == 2000
}
capture noisily xtpoiss zero x, i(id)
assert _rc == 2000
generate lo = cond(y, 1, .)
generate hi = cond(y, ., 0)
capture noisily xtintreg lo hi x, i(id)
assert _rc == 2000
replace lo = hi - 1 if hi < . in 1/20
quietly xtintreg lo hi x, i(id)
assert e(N) == 40
* the values of a count taken as 0 and nonzero, with a note
xtlogit yc x, i(id) nolog
scalar l1 = e(ll)
generate yb = yc != 0
quietly xtlogit yb x, i(id)
assert reldif(e(ll), scalar(l1)) < 1e-13
* a single panel with an offset: the fits without the effect
quietly insheet using fixtures/single_panel.csv, clear double
generate id = 1
program define chk1
  args cmd y x ll bx bc
  quietly `cmd' `y' `x', i(id) offset(off)
  assert e(converged) & e(ic) < 100
  assert reldif(e(ll), `ll') < 1e-8 & reldif(_b[`x'], `bx') < 1e-8 & reldif(_b[_cons], `bc') < 1e-8
end
rename offr off
chk1 xtlogit y xr -12.769087339968106 1.788606986480793 -0.054531133320117192
chk1 xtprobit y xr -15.236778577847257 1.0745244632073916 -0.29535157249318778
chk1 xtclog y xr -13.737154859876924 1.4043735445969525 -0.97798364917322078
clear
set obs 30
generate id = 1
generate double x = sin(_n)
generate double off = 3*cos(1.7*_n)
generate yc = round(exp(.5*x + off + .3*cos(5*_n)))
chk1 xtpoiss yc x -36.036877131236167 0.43773524477081743 0.0081102030600659313
* four points at each panel's mode: the likelihood with points recomputed
* at each step carries a noise that no test of its change gets under, and
* its gradient ignores how the points move
clear
set obs 300
set seed 1
generate id = ceil(_n/10)
generate x = rnormal()
quietly by id, sort: generate u = 1.5*rnormal() if _n == 1
quietly by id: replace u = u[1]
generate y = runiform() < invlogit(-.5 + x + u)
quietly xtlogit y x, i(id) intmethod(aghermite) quad(4)
assert e(converged) & e(ic) <= 10
