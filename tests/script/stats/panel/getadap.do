* _GetAdap on fixture F against tests/oracles/re_gee.R: the mode of each
* panel's logit integrand and (-(log f)'')^(-1/2) there, constant within
* panels; the same bits on one and on several processors; the refusals
run fixtures/fixture_f.do
matrix b = (.7, .5, 0)
_GetAdap y x, shat(s) hh(h) ivar(id) b(b) logit
assert abs(h[1] - 0.34249279164718283) < 1e-5 & abs(s[1] - 0.61513342731761056) < 1e-5
assert abs(h[17] - (-1.017285063786906)) < 1e-5 & abs(s[17] - 0.59090347908405194) < 1e-5
quietly by id, sort: assert s == s[1] & h == h[1]
* every panel's search ends inside its bracket here
assert s > 0 & s < 1 & abs(h) < 15
generate double s1 = s
generate double h1 = h
quietly set processors 1
_GetAdap y x, shat(s) hh(h) ivar(id) b(b) logit
assert s == s1 & h == h1
quietly set processors `=min(2, c(processors_max))'
_GetAdap y x, shat(s) hh(h) ivar(id) b(b) logit
assert s == s1 & h == h1
* without the constant the last column is still the variance parameter
_GetAdap y x, shat(s) hh(h) ivar(id) b(b) logit noconstant
assert s != s1 | h != h1
* refusals
_GetAdap y x, shat(s) hh(h) ivar(id) b(b) logit probit
_GetAdap y x, shat(s) hh(h) ivar(id) b(b)
_GetAdap y x, shat(s) hh(h) ivar(id) b(b) intreg
_GetAdap y x, shat(s) ivar(id) b(b) logit
_GetAdap y x, shat(s) hh(h) ivar(id) logit
_GetAdap y x if x > 0, shat(s) hh(h) ivar(id) b(b) logit
* Long panels and large counts (fixtures/long_panels.do), modes and scales
* against tests/oracles/re_long.R (to 1e-6 of the scale): where the normaliser lets the integrand
* underflow (four logit panels of 1,500 without one) or overflow (counts in
* the thousands with each panel's log likelihood at the effect 0) the
* search decides on log f; every panel is found, none left at (1, 0)
run fixtures/long_panels.do
longlogit 4 1500
generate double s = .
generate double h = .
matrix b = (1, .3, 0)
_GetAdap y x, shat(s) hh(h) ivar(id) b(b) logit
assert !(s == 1 & h == 0)
assert abs(h[1501] - 0.61132433308054979) < 1e-6 * s[1501] & reldif(s[1501], 0.057267105948438347) < 1e-6
bigcounts 40 5 3 0
generate double lp = yc*(.1 + off) - exp(.1 + off) - lngamma(yc + 1)
by id: generate double lf = sum(lp)
by id: replace lf = lf[_N]
generate double s = .
generate double h = .
matrix b = (0, .1, ln(.1/.9))
foreach f in "" "logF(lf)" {
  _GetAdap yc x, shat(s) hh(h) ivar(id) b(b) poisson offset(off) `f'
  assert !(s == 1 & h == 0)
  assert abs(h[41] - (-0.21193565130408168)) < 1e-6 * s[41] & reldif(s[41], 0.21365072664892906) < 1e-6
}
* a mode at an end of the bisection's bracket (panel 383 of 20,000 logit
* panels of 10): the Newton step lands a rounding beyond the end, lowers
* |f'| and stands
longlogit 20000 10
quietly keep if id == 383
generate double s = .
generate double h = .
matrix b = (`=1 - 4e-6', .3, -1)
_GetAdap y x, shat(s) hh(h) ivar(id) b(b) logit
assert abs(h - 0.043457033641906159) < 1e-6 * s & reldif(s, 0.44266136495386271) < 1e-6
