* Proportional-hazards fits against the reference values of
* tests/oracles/cox.R (cox.txt): coefficients, variances, log likelihoods
* under each method for ties, strata, tvc(), delayed entry, weights,
* frailty, residuals, baselines and the robust and clustered variance.
clear
input t d double x1 x2 g s
2 1 .5 1 1 1
3 1 -1.2 0 1 2
3 1 .3 1 2 1
5 0 1.1 1 2 2
5 1 -.4 0 3 1
5 1 .8 0 3 2
7 1 -.9 1 4 1
8 0 .2 0 4 2
8 1 1.5 1 5 1
10 1 -.3 1 5 2
12 1 .7 0 6 1
12 0 -1.1 1 6 2
14 1 .4 0 7 1
15 1 -.6 0 7 2
18 0 .9 1 8 1
end
program define near
    args a b tol
    if abs(`a' - `b') > `tol' {
        display as error "`a' differs from `b'"
        exit 9
    }
end
* Fits: coefficients, variance, log likelihoods.
quietly cox t x1 x2, dead(d)
matrix V = e(V)
near _b[x1] -.0898659630609 1e-7
near _b[x2] -.100987146165 1e-7
near V[1,1] .153435270573 1e-7
near V[2,1] -.0278452044725 1e-7
near V[2,2] .377592989245 1e-7
near e(ll) -22.3802032400052 1e-9
near e(ll_0) -22.4256011298150 1e-9
assert e(N) == 15 & e(df_m) == 2 & e(chi2type) == "LR"
assert "`e(cmd)'" == "cox" & "`e(predict)'" == "cox_p" & "`e(properties)'" == "b V"
assert "`e(ties)'" == "breslow" & "`e(method)'" == "breslow" & "`e(depvar)'" == "t"
* A start far from the optimum: its steps are halved (each halved point
* valued alone), and the fit is the same.
matrix s = (4, -4)
quietly cox t x1 x2, dead(d) matfrom(s)
matrix V = e(V)
near _b[x1] -.0898659630609 1e-7
near _b[x2] -.100987146165 1e-7
near V[1,1] .153435270573 1e-7
near V[2,1] -.0278452044725 1e-7
near V[2,2] .377592989245 1e-7
near e(ll) -22.3802032400052 1e-9
quietly cox t x1 x2, dead(d) efron
matrix V = e(V)
near _b[x1] -.0952586129654 1e-7
near _b[x2] -.117902011159 1e-7
near V[1,1] .15351788396 1e-7
near e(ll) -22.2100459361 1e-9
quietly cox t x1 x2, dead(d) exactp
matrix V = e(V)
near _b[x1] -.0927704019699 1e-7
near _b[x2] -.103808308955 1e-7
near V[2,2] .390182396161 1e-7
near e(ll) -20.8313841826 1e-9
assert "`e(ties)'" == "partial"
quietly cox t x1, dead(d) tvc(x2)
matrix V = e(V)
near _b[rh:x1] -.0551494088574 1e-7
near _b[t:x2] -.0439531401418 1e-7
near V[2,2] .00572686551694 1e-7
near e(ll) -22.2164992599 1e-9
assert "`e(texp)'" == "t"
quietly cox t x1 x2, dead(d) strata(s) efron
matrix V = e(V)
near _b[x1] -.397138338432 1e-7
near _b[x2] -.0472428707809 1e-7
near V[1,1] .252253511631 1e-7
near e(ll) -15.118482072 1e-9
assert "`e(strata)'" == "s"
quietly cox t x1, dead(d) tvc(x2) texp(ln(t))
matrix V = e(V)
near _b[t:x2] -.136622572372 1e-7
near V[2,2] .105394047131 1e-7
near e(ll) -22.3034297883 1e-9
assert "`e(texp)'" == "ln(t)"
gen double o = x2 / 2
quietly cox t x1, dead(d) offset(o)
near _b[x1] -.131524767928 1e-7
near e(ll) -22.859904537 1e-9
near e(ll_0) -22.9234850693 1e-9
* Delayed entry, and an fweight of 2 equal to a duplicated observation.
gen t0 = cond(_n <= 9, max(t - 2, 0), 0)
quietly cox t x1 x2, dead(d) t0(t0)
matrix V = e(V)
near _b[x1] .00630129274417 1e-7
near _b[x2] -.087895689221 1e-7
near V[1,1] .167727798396 1e-7
near e(ll) -20.2099624316 1e-9
near e(ll_0) -20.2201797853 1e-9
assert "`e(t0)'" == "t0"
gen fw = cond(_n == 4, 2, 1)
quietly cox t x1 x2 [fw=fw], dead(d)
matrix V = e(V)
near _b[x1] -.132077581751 1e-7
near _b[x2] -.151289920515 1e-7
near V[2,2] .381215554601 1e-7
near e(ll) -22.6863643916 1e-9
assert e(N) == 16
* Exact marginal: an fweight of 2 on a tied failure equals its duplicate.
preserve
gen fw2 = cond(_n == 5, 2, 1)
quietly cox t x1 x2 [fw=fw2], dead(d) exactm
matrix bw = e(b)
scalar llw = e(ll)
expand fw2
quietly cox t x1 x2, dead(d) exactm
assert reldif(bw[1,1], _b[x1]) < 1e-8 & reldif(bw[1,2], _b[x2]) < 1e-8 & reldif(llw, e(ll)) < 1e-10
restore
* Breslow with that fweight: the residuals of each observation are those of
* each of its copies in the expanded data.
preserve
gen fw2 = cond(_n == 5, 2, 1)
quietly cox t x1 x2 [fw=fw2], dead(d) mgale(mw) esr(ew*)
expand fw2
quietly cox t x1 x2, dead(d) mgale(mx) esr(ex*)
assert abs(mw - mx) < 1e-10 & abs(ew1 - ex1) < 1e-10 & abs(ew2 - ex2) < 1e-10
restore
* Gamma frailty with theta 1: the covariates and the group terms.
quietly cox t x1 x2, dead(d) theta(1) gampen(g)
matrix V = e(V)
near _b[x1] .00181500395425 1e-6
near _b[x2] -.0180405168417 1e-6
near _b[__w_1] .855249310316 1e-6
near _b[__w_8] -1.77134134186 1e-6
* Residuals and baselines of the Breslow fit.
quietly cox t x1 x2, dead(d) mgale(m) esr(e*) schoenfeld(c*) scaledsch(z*) basechazard(H) basesurv(S) basehc(h)
matrix V = e(V)
near m[1] .938775358541 1e-7
near m[12] -1.03233013325 1e-7
near m[15] -1.5959716323 1e-7
near e1[15] -1.31238964716 1e-7
near e2[12] -.55182911421 1e-7
near c1[2] -1.23329982301 1e-7
near c2[9] .526105260711 1e-7
assert c1[4] == . & c2[15] == . & z1[12] == .
near z1[2] -2.02743513299 1e-7
near z2[1] 1.83115385215 1e-7
near H[13] 1.38494552966 1e-7
near H[15] 1.91429467247 1e-7
near S[14] .0978562031165 1e-7
near S[4] .649247946317 1e-7
near h[14] .5393131507 1e-7
assert h[4] == . & h[15] == .
quietly summarize m
near r(sum) 0 1e-10
quietly cox t x1 x2, dead(d) efron mgale(me) esr(f*) schoenfeld(k*)
matrix V = e(V)
near me[2] .788461634102 1e-7
near me[12] -1.04404433513 1e-7
near f1[2] -.987960252688 1e-7
near k1[2] -1.25236366021 1e-7
near k1[6] .670362977348 1e-7
* Time-varying terms constant in time (texp(1)) give the fit and residuals
* of the plain model, through the walks that rebuild the risk sets.
foreach m in breslow efron {
    quietly cox t x1 x2, dead(d) `m' mgale(pm) esr(pe*) schoenfeld(pc*) basechazard(pH) basesurv(pS)
    matrix bp = e(b)
    quietly cox t x1, dead(d) `m' tvc(x2) texp(1) mgale(tm) esr(te*) schoenfeld(tc*) basechazard(tH) basesurv(tS)
    assert reldif(bp[1,1], _b[rh:x1]) < 1e-8 & reldif(bp[1,2], _b[t:x2]) < 1e-8
    foreach v in m e1 e2 c1 c2 H S {
        assert abs(p`v' - t`v') < 1e-8 | (p`v' == . & t`v' == .)
    }
    drop pm pe1 pe2 pc1 pc2 pH pS tm te1 te2 tc1 tc2 tH tS
}
* A string strata variable: the same strata as s.
gen str1 ss = cond(s == 1, "B", "a")
quietly cox t x1 x2, dead(d) strata(ss) efron
near _b[x1] -.397138338432 1e-7
near e(ll) -15.118482072 1e-9
* Robust and clustered variance.
quietly cox t x1 x2, dead(d) robust noadjust
matrix V = e(V)
near V[1,1] .123766509824 1e-7
near V[2,1] .0380840687039 1e-7
near V[2,2] .306948086388 1e-7
assert "`e(vcetype)'" == "Robust" & e(chi2type) == "Wald"
quietly cox t x1 x2, dead(d) cluster(g) noadjust
matrix V = e(V)
near V[1,1] .100529457799 1e-7
near V[2,2] .325400322563 1e-7
assert e(N_clust) == 8
quietly cox t x1 x2, dead(d) cluster(g)
matrix V = e(V)
near V[1,1] .100529457799*8/7 1e-7
* predict after a fit: the relative hazard and the index.
quietly cox t x1 x2, dead(d)
matrix V = e(V)
predict rh
predict xb, xb
assert reldif(rh, exp(_b[x1]*x1 + _b[x2]*x2)) < 1e-6
assert reldif(xb, _b[x1]*x1 + _b[x2]*x2) < 1e-6
* Evaluation only: minus the log partial likelihood at the start.
clear
input t d x
1 1 .5
1 1 -1
2 1 2
3 1 0
end
ereturn clear
cox t x, dead(d) breslow lnf(L) gradient(G) hessian(H)
near L 3.4657359027997265 1e-12
assert colsof(G) == 1 & rowsof(H) == 1 & issymmetric(H)
assert "`e(cmd)'" == ""
cox t x, dead(d) efron lnf(L)
near L 3.1780538303479458 1e-12
cox t x, dead(d) exactp lnf(L)
near L 2.4849066497880004 1e-12
cox t x, dead(d) exactm lnf(L)
near L ln(12) 1e-12
