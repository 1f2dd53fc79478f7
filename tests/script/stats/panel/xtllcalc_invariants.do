* _XTLLCalc invariants on fixture F for every family: adaptive quadrature at
* shat 1 and hh 0 is ordinary quadrature; one processor and several give the
* same bits (50 panels take the parallel path); madapt writes one shat and
* hh per panel; todo(0) stores zeros; lnf() is 0 but at each panel's last
* observation, which holds the running total
run fixtures/fixture_f.do
replace s = 1
replace h = 0
generate double xbi = x + .5
generate double ll2 = .
generate double s2 = .
generate double h2 = .
matrix b = (.7,.5,.3)
matrix bi = (1,.5,1.2,.5)
local pmax = min(4, c(processors_max))
program same
  args fam out xbv bm
  local cv = cond("`fam'" == "intreg", "cvar(c1)", "")
  local com `out' x, xbeta(`xbv') w(one) b(`bm') ivar(id) `fam' `cv'
  quietly set processors 1
  quietly _XTLLCalc `com' lnf(ll) g(g0) negH(H0) noadapt
  quietly _XTLLCalc `com' lnf(ll2) g(g1) negH(H1) shat(s) hh(h)
  assert ll == ll2
  assert mreldif(g0, g1) == 0 & mreldif(H0, H1) == 0
  quietly _XTLLCalc `com' lnf(ll) g(g0) negH(H0) shat(s2) hh(h2) madapt
  quietly set processors `pmax'
  quietly _XTLLCalc `com' lnf(ll2) g(g1) negH(H1) shat(s2) hh(h2) madapt
  assert ll == ll2
  assert mreldif(g0, g1) == 0 & mreldif(H0, H1) == 0
  quietly _XTLLCalc `com' lnf(ll2) g(g1) negH(H1) noadapt
  quietly set processors 1
  quietly _XTLLCalc `com' lnf(ll) g(g0) negH(H0) noadapt
  assert ll == ll2
  assert mreldif(g0, g1) == 0 & mreldif(H0, H1) == 0
  assert s2 < . & h2 < .
  assert s2 == s2[_n-1] & h2 == h2[_n-1] if id == id[_n-1]
end
same logit y xb b
same probit y xb b
same cloglog y xb b
same poisson yc xb b
same intreg "yn yn" xbi bi
* todo(0): zeros; lnf() over an in range; the sample is the range, also
* where an earlier command had marked it
quietly regress y x
replace ll = -9
_XTLLCalc y x in 9/40, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) logit noadapt todo(0)
matrix z = J(1,3,0)
matrix Z = J(3,3,0)
assert mreldif(g, z) == 0 & mreldif(H, Z) == 0
assert ll == -9 if _n < 9 | _n > 40
assert ll == 0 if _n >= 9 & _n <= 40 & mod(_n, 8) != 0
assert ll[16] < 0 & ll[24] < ll[16] & ll[40] < ll[32]
assert e(sample) == (_n >= 9 & _n <= 40)
* the running total of the whole range equals the sum of its parts
quietly _XTLLCalc y x in 1/16, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) logit noadapt
scalar a = ll[16]
quietly _XTLLCalc y x in 17/400, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) logit noadapt
scalar a = a + ll[400]
quietly _XTLLCalc y x, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) logit noadapt
assert reldif(ll[400], a) < 1e-13 & ll[16] < 0
* b without names gives c1 ... cK and r1; g(b) replaces b, labelled from it
assert "`: colnames g'" == "c1 c2 c3" & "`: rownames g'" == "r1"
assert "`: colnames H'" == "c1 c2 c3" & "`: rownames H'" == "c1 c2 c3"
matrix g0 = g
matrix colnames b = x _cons lnsig2u
_XTLLCalc y x, xbeta(xb) w(one) lnf(ll) b(b) g(b) negH(H) ivar(id) logit noadapt
assert "`: colnames b'" == "x _cons lnsig2u" & "`: rownames b'" == "r1"
assert "`: rownames H'" == "x _cons lnsig2u" & mreldif(b, g0) == 0
* one node (0, sqrt(pi)): the Poisson log likelihood without the effect
matrix b = (.7,.5,.3)
_XTLLCalc yc x, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) poisson noadapt quad(1)
generate double lp = xb*yc - exp(xb) - lngamma(yc+1)
summarize lp, meanonly
assert reldif(ll[400], r(sum)) < 1e-12
