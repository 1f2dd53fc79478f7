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
