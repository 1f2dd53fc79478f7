* intmethod(aghermite) of the random-intercept words on fixture F: points
* at each panel's mode and curvature reach R's maximum likelihood
* (tests/oracles/re_fits.R) as the posterior-moment points do
run fixtures/fixture_f.do
quietly xtlogit y x, i(id) intmethod(aghermite) quad(30)
assert reldif(e(ll), -253.07273595390672) < 1e-7 & "`e(intmethod)'" == "aghermite"
matrix eb = e(b)
assert reldif(eb[1,1], .74507869) < 1e-5 & reldif(eb[1,3], -.10500919) < 1e-5
quietly xtpoiss yc x, i(id) intmethod(aghermite) quad(30)
assert reldif(e(ll), -547.52987354712616) < 1e-7
quietly xtprobit y x, i(id) intmethod(aghermite) quad(30)
assert reldif(e(ll), -253.30861914863632) < 1e-7
quietly xtintreg yn yn x, i(id) intmethod(aghermite)
assert reldif(e(ll), -391.30593999371217) < 1e-7
xtlogit y x, i(id) intmethod(laplace)
