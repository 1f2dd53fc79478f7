* The steps of generalized estimating equations on fixture F: _GEEBT's
* Fisher-scoring matrices (least squares under the identity link), its
* refusals; _GEERC's structures and size checks; _GEEUC's sums and bad
* time slots. Then xtgee against geepack's geeglm (tests/oracles/re_gee.R)
run fixtures/fixture_f.do
global S_X_link ident
global S_X_mvar gauss
global S_X_corr indep
global S_X_con 1
matrix b = (0,0)
matrix R = I(8)
generate double eta = 0
_GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(XX) xy(XY) b1(b) R(R) n(8)
matrix bb = invsym(XX)*XY
quietly regress yn x
assert reldif(bb[1,1], _b[x]) < 1e-12 & reldif(bb[2,1], _b[_cons]) < 1e-12
assert rowsof(XY) == 2 & colsof(XY) == 1 & eta[1] == 0
scalar p = 0
_GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(XX) xy(XY) b1(b) R(R) n(8) phi(p)
assert rowsof(XY) == 2 & colsof(XY) == 2
* with phi() the scale adds each panel's mean squared residual
generate double yn2 = yn^2
quietly summarize yn2
assert reldif(p, r(sum)/8) < 1e-12
* each observation's own weight, but with phi() the panel's first one
generate w2 = 1 + mod(_n, 2)
_GEEBT x, mui(eta) N(one) by(id) wvar(w2) depv(yn) xx(XX) xy(XY) b1(b) R(R) n(8)
matrix bb = invsym(XX)*XY
quietly regress yn x [aw = w2]
assert reldif(bb[1,1], _b[x]) < 1e-12 & reldif(bb[2,1], _b[_cons]) < 1e-12
scalar p = 0
_GEEBT x, mui(eta) N(one) by(id) wvar(w2) depv(yn) xx(XX) xy(XY) b1(b) R(R) n(8) phi(p)
quietly _GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(X1) xy(XY) b1(b) R(R) n(8)
matrix X1 = 2*X1
assert mreldif(XX, X1) < 1e-15
matrix R7 = I(7)
_GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(XX) xy(XY) b1(b) R(R7) n(7)
_GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(XX) xy(XY) b1(b) R(R7) n(8)
_GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(XX) xy(XY) b1(b) R(R) n(0)
* no regressors: the constant alone, D the column of dmu/deta
matrix b0 = (0)
_GEEBT, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(X0) xy(Y0) b1(b0) R(R) n(8)
quietly summarize yn
assert X0[1,1] == 400 & reldif(Y0[1,1], r(sum)) < 1e-12
global S_X_link log
replace eta = 800
_GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(XX) xy(XY) b1(b) R(R) n(8)
global S_X_mvar foo
_GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(XX) xy(XY) b1(b) R(R) n(8)
* time slots outside 1..8 or repeated in a panel end the pass with 9651
global S_X_mvar gauss
global S_X_link ident
global S_X_corr exchan
replace eta = 0
generate t = mod(_n - 1, 8) + 1
replace t = 9 in 5
_GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(XX) xy(XY) b1(b) R(R) n(8) th(t)
replace t = 3 in 5
_GEEBT x, mui(eta) N(one) by(id) wvar(one) depv(yn) xx(XX) xy(XY) b1(b) R(R) n(8) th(t)
replace t = 5 in 5
* _GEERC
scalar rho = .3
matrix R3 = J(3,3,0)
_GEERC, c(exchan) a(rho) r(R3) n(3)
matrix W = (1, .3, .3 \ .3, 1, .3 \ .3, .3, 1)
assert mreldif(R3, W) == 0
matrix A = (.5, .4, .3)
_GEERC, c(statm) a(A) r(R3) n(3) b(1)
matrix W = I(3)
assert mreldif(R3, W) == 0
_GEERC, c(arm) a(A) r(R3) n(3) b(1)
matrix W = (1, .4, .3 \ .4, 1, .4 \ .3, .4, 1)
assert mreldif(R3, W) == 0
matrix A = (1, 1.5, -2 \ 0, 1, .2 \ 0, 0, 1)
_GEERC, c(unstr) a(A) r(R3) n(3)
matrix W = (1, 1, -1 \ 1, 1, .2 \ -1, .2, 1)
assert mreldif(R3, W) == 0
_GEERC, c(nonst) a(A) r(R3) n(3)
matrix W = I(3)
assert mreldif(R3, W) == 0
_GEERC, c(unstr) a(A) r(R3) n(4)
matrix A2 = (.5, .4)
_GEERC, c(arm) a(A2) r(R3) n(3)
_GEERC, c(exchan) a(rho) r(nosuch) n(3)
* _GEEUC
generate double e = yn - .5
_GEEUC e one, a(A) ty(nonst) l(x) by(id) b(1) n(8)
replace t = 9 in 5
capture matrix drop AA
_GEEUC e one, a(AA) ty(nonst) l(x) by(id) b(1) n(8) th(t)
capture confirm matrix AA
assert _rc
replace t = 5 in 5
* exchangeable: a panel of one observation adds nothing
generate idd = cond(_n > 392, 100 + _n, id)
_GEEUC e one, a(s1) ty(exchan) l(x) by(idd) b(1) n(8) fixsing
generate double pp = .
quietly by id, sort: generate double sp = sum(e)
quietly by id: generate double sq = sum(e^2)
quietly by id: replace pp = (sp[_N]^2 - sq[_N])/2 if _n == _N & id < 50
quietly summarize pp
assert reldif(s1, r(sum)) < 1e-12
* lags as long as the panel add nothing (the panels of one observation)
_GEEUC e one, a(L) ty(statm) l(x) by(idd) b(7) n(8)
assert L[1,2] < . & L[1,8] < . & colsof(L) == 8
* pairwise: the products of each pair of times summed over the panels
_GEEUC e one, a(U) ty(unstr) l(x) by(id) b(1) n(8) th(t)
generate double p12 = e*e[_n+1] if t == 1
quietly summarize p12
assert reldif(U[2,1], r(sum)) < 1e-12 & rowsof(U) == 8
* the user word
xtgee y x, i(id) family(binomial) link(logit) corr(exchangeable) robust tolerance(1e-10) nolog
matrix Ve = e(V)
matrix Re = e(R)
assert abs(_b[_cons] - 0.48119385915529306) < 1e-7 & abs(_b[x] - 0.62930209297738471) < 1e-7
assert abs(Re[1,2] - 0.16208972722864662) < 1e-7
assert abs(Ve[1,1] - 0.12150075499889712) < 1e-7 & abs(Ve[2,2] - 0.022723562955358611) < 1e-7
assert "`e(cmd)'" == "xtgee" & e(N) == 400 & e(N_g) == 50 & abs(e(phi) - 1.00026717034) < 1e-7
* without robust, phi times the inverse information (geepack's naive variance)
quietly xtgee y x, i(id) family(binomial) corr(exchangeable) tolerance(1e-10) nolog
matrix Ve = e(V)
assert abs(Ve[1,1] - 0.11139642346421179) < 1e-7 & "`e(vcetype)'" == ""
xtgee yn x, i(id) corr(independent) robust nolog
matrix Ve = e(V)
matrix Re = e(R)
assert abs(_b[x] - 0.98386175561544376) < 1e-9 & abs(Ve[1,1] - 0.020827832073014287) < 1e-9
xtgee yn x, i(id) corr(exchangeable) robust tolerance(1e-10) nolog
matrix Ve = e(V)
matrix Re = e(R)
assert abs(_b[x] - 1.0120998058370225) < 1e-7 & abs(Ve[1,1] - 0.0093829915051111545) < 1e-7
assert abs(Re[1,2] - 0.86518990139101204) < 1e-7
* the log and reciprocal links with their variance functions
quietly xtgee yc x, i(id) family(poisson) corr(exchangeable) robust tolerance(1e-10) nolog
matrix Ve = e(V)
matrix Re = e(R)
assert abs(_b[x] - 0.59490570914892904) < 1e-7 & abs(Re[1,2] - 0.38434805099282865) < 1e-7
assert abs(Ve[1,1] - 0.026941136584254712) < 1e-7 & "`e(link)'" == "log"
generate yg = yc + 1
quietly xtgee yg x, i(id) family(gamma) robust tolerance(1e-10) nolog
matrix Ve = e(V)
assert abs(_b[x] - (-0.13930404928227491)) < 1e-7 & abs(Ve[1,1] - 0.0018459210941848144) < 1e-8
quietly xtgee y x, i(id) family(binomial 1) link(probit) corr(exchangeable) tolerance(1e-10) nolog
matrix Ve = e(V)
assert abs(_b[x] - 0.38932616610621845) < 1e-7 & abs(Ve[1,1] - 0.0424233217329174) < 1e-7
quietly xtgee y x, i(id) family(binomial one) link(cloglog) tolerance(1e-10) nolog
assert abs(_b[x] - 0.39674298987821116) < 1e-7 & abs(_b[_cons] - (-0.040829081399851946)) < 1e-7
* a fixed working correlation .5^|j - k| (geepack's corstr = "fixed")
generate t8 = mod(_n - 1, 8) + 1
matrix F = J(8, 8, 0)
forvalues i = 1/8 {
  forvalues j = 1/8 {
    matrix F[`i', `j'] = .5^abs(`i' - `j')
  }
}
xtgee y x, i(id) t(t8) family(binomial) corr(fixed F) robust tolerance(1e-10) nolog
matrix Ve = e(V)
assert abs(_b[x] - 0.76820243368947383) < 1e-7 & abs(_b[_cons] - 0.46346827476364982) < 1e-7
assert abs(Ve[1,1] - 0.16674590471587949) < 1e-7
* ar 2: the first two lags are the moments of the residuals at the estimates
* (over the pairs at each lag, divided by phi = sum e^2/N)
quietly xtgee yn x, i(id) t(t8) corr(ar 2) tolerance(1e-10) nolog
matrix Re = e(R)
generate double ea = yn - (_b[x]*x + _b[_cons])
generate double ea2 = ea^2
quietly summarize ea2
scalar phia = r(sum)/400
sort id t8
quietly by id: generate double la1 = ea*ea[_n-1] if _n > 1
quietly by id: generate double la2 = ea*ea[_n-2] if _n > 2
quietly summarize la1
assert reldif(Re[1,2], r(sum)/r(N)/phia) < 1e-12 & reldif(Re[3,4], Re[1,2]) < 1e-15
quietly summarize la2
assert reldif(Re[1,3], r(sum)/r(N)/phia) < 1e-12
* refusals of the user word
xtgee y x, i(id) family(binomial) corr(fixed nosuch)
* ar and stationary take their lag sums over neighbouring observations: a
* panel with a gap in time is refused, exchangeable still fits it
preserve
quietly drop if id == 3 & t8 == 4
xtgee yn x, i(id) t(t8) corr(ar 1) nolog
xtgee yn x, i(id) t(t8) corr(stationary 2) nolog
quietly xtgee yn x, i(id) t(t8) corr(exchangeable) nolog
assert e(N) == 399
restore
xtgee y x, i(id) link(logit)
xtgee y x, family(binomial)
* On data in panel and time order, all in the sample, the fit runs on the
* data in memory, else on a sorted copy of the sample: the same bits either
* way, and the data are left as they were (no variable, order or sort
* marker changed)
quietly sort id t8
program define fitbits, rclass
    quietly xtgee yn x, i(id) t(t8) corr(ar 1) robust tolerance(1e-10) nolog
    matrix R = e(R)
    return local s `=string(_b[x], "%21x")' `=string(_se[_cons], "%21x")' `=string(R[1,2], "%21x")' `=string(e(phi), "%21x")' `e(N)'
end
generate long order = _n
local k = c(k)
fitbits
local inmem `r(s)'
assert c(k) == `k' & order == _n & "`: sortedby'" == "id t8"
generate double shuffle = mod(_n * 7907, 401)
sort shuffle
fitbits
assert "`r(s)'" == "`inmem'" & order[1] != 1 & "`: sortedby'" == "shuffle"
* out of order and not marked as sorted, and a refusal after the sort
generate long now = _n
quietly sort now
drop now
generate long now = _n
fitbits
assert "`r(s)'" == "`inmem'" & now == _n & "`: sortedby'" == ""
quietly replace t8 = 2 if order == 9
capture xtgee yn x, i(id) t(t8) corr(ar 1)
assert _rc == 451 & now == _n & "`: sortedby'" == ""
quietly replace t8 = 1 if order == 9
* an observation out of the sample: the copy
quietly sort id t8
quietly replace yn = . in 8
fitbits
assert "`r(s)'" != "`inmem'" & word("`r(s)'", 5) == "399"
