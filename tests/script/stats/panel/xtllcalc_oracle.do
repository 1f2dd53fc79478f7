* _XTLLCalc on fixture F against tests/oracles/re_panels.R: the 12-node
* sums of each family to 1e-11, gradient and negative Hessian against
* numerical derivatives of the same sum to 1e-6 (relative to the diagonal
* entries of the row and column; labelled from b and
* symmetric), adaptive quadrature against the integral itself and the
* interval-regression likelihood in closed form
run fixtures/fixture_f.do
matrix b = (.7,.5,0)
matrix colnames b = x _cons lnsig2u
program chk
  args fam out
  quietly _XTLLCalc `out' x, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) `fam' noadapt quad(12)
  assert reldif(ll[400], ${`fam'_ll}) < 1e-11
  forvalues j = 1/3 {
    assert reldif(g[1,`j'], ${`fam'_g`j'}) < 1e-6
    forvalues k = `j'/3 {
      assert abs(H[`j',`k'] - ${`fam'_H`j'`k'}) < 1e-6*max(abs(H[`j',`j']), abs(H[`k',`k']))
      assert H[`j',`k'] == H[`k',`j']
    }
  }
  assert "`: colnames H'" == "x _cons lnsig2u" & "`: rownames H'" == "x _cons lnsig2u"
  assert "`: colnames g'" == "x _cons lnsig2u" & "`: rownames g'" == "r1"
end
global logit_ll = -253.2027558701636
global logit_g1 = 0.31461894989704314
global logit_g2 = 2.2923458826444061
global logit_g3 = -0.80567070684386033
global logit_H11 = 6.3232481621188334
global logit_H12 = -0.26200658805390459
global logit_H13 = -0.46740345158772512
global logit_H22 = 30.334423047650745
global logit_H23 = -0.22399061464993836
global logit_H33 = 7.0072742572631679
global logit_integral = -253.20785096051557
chk logit y
global probit_ll = -259.42850603389564
global probit_g1 = -3.272333027945308
global probit_g2 = -6.4871484460367848
global probit_g3 = -8.9569745765712927
global probit_H11 = 16.216916583539646
global probit_H12 = -1.1692504913944572
global probit_H13 = -0.52326441477857732
global probit_H22 = 43.180901206184934
global probit_H23 = -1.0967437123348955
global probit_H33 = 7.5808496590022854
chk probit y
global cloglog_ll = -266.71070412854095
global cloglog_g1 = -3.3072306912504343
global cloglog_g2 = -24.612685123741585
global cloglog_g3 = -5.2333889299592116
global cloglog_H11 = 15.465562335260264
global cloglog_H12 = -1.3702412728708993
global cloglog_H13 = -1.9513888264964518
global cloglog_H22 = 34.208975865844444
global cloglog_H23 = -13.082401019933977
global cloglog_H33 = 13.101615692060397
chk cloglog y
global poisson_ll = -558.85436592975066
global poisson_g1 = -5.1894217091417936
global poisson_g2 = -15.931390621320999
global poisson_g3 = 8.5770142805728096
global poisson_H11 = 38.880093566456907
global poisson_H12 = 7.7380126162707636
global poisson_H13 = -0.12714308406521158
global poisson_H22 = 180.41917392648648
global poisson_H23 = -1.1273727389861374
global poisson_H33 = 22.037876935555531
chk poisson yc
_XTLLCalc y x, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) logit madapt quad(30) shat(s) hh(h)
assert reldif(ll[400], -253.20785096051557) < 1e-9
replace xb = x + .5
matrix b = (1,.5,1.2,.5)
matrix colnames b = x _cons sigma_u sigma_e
_XTLLCalc yn yn x, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) intreg cvar(c1) madapt shat(s) hh(h)
assert reldif(ll[400], -391.50312301091014) < 1e-9
matrix g0 = g
matrix H0 = H
forvalues j = 1/4 {
  global g1 = 1.5327124733609574
  global H1 = 127.42967335891015
  global g2 = -0.47471697083105857
  global H2 = 33.984722186528302
  global g3 = 5.0282797899457474
  global H3 = 78.740403247901739
  global g4 = 7.4936280633597896
  global H4 = 2843.0916151176789
  assert reldif(g[1,`j'], ${g`j'}) < 1e-6 & reldif(H[`j',`j'], ${H`j'}) < 1e-6
}
* a negative sigma_u: the same likelihood, its gradient and the covariate
* entries of its column change sign, its diagonal does not
matrix b = (1,.5,-1.2,.5)
_XTLLCalc yn yn x, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) intreg cvar(c1) madapt shat(s) hh(h)
assert reldif(ll[400], -391.50312301091014) < 1e-9
assert reldif(g[1,3], -g0[1,3]) < 1e-12 & reldif(g[1,4], g0[1,4]) < 1e-12
assert reldif(H[1,3], -H0[1,3]) < 1e-12 & reldif(H[3,3], H0[3,3]) < 1e-12 & reldif(H[3,4], -H0[3,4]) < 1e-12
