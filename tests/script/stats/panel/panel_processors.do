* The panel engines give the same bits at 1, 2 and 8 processors: xtgee
* (the panels of _GEEBT in fixed blocks; 36,000 panels make three),
* _XTLLCalc with adaptive quadrature, _GetAdap, and xtreg, mle (its
* panels in fixed blocks too: all of b, V and ll, with and without the
* constant, on a subsample of panels of one and two, and on panels of
* 1, 3, 5, 2, 9 and 4 in turn), the starting regress, and sorts on keys
* with many ties.
set memory 200m
clear
set obs 72000
generate long id = ceil(_n / 2)
generate t = 1 + mod(_n - 1, 2)
generate double x1 = mod(_n * 7919, 1009) / 1009 - .5
generate double x2 = mod(_n * 7927, 1013) / 1013 - .5
generate double u = (mod(id * 37, 11) - 5) / 5
generate byte y = mod(_n * 104729, 2003) / 2003 < 1 / (1 + exp(-(.3 + x1 - x2 + u)))
generate double yn = x1 - x2 + u + (mod(_n * 7907, 2003) / 2003 - .5) * 2
generate double xb = .2 + x1 - .5 * x2
generate byte w = 1
generate long p = mod(_n - 1, 24)
generate long idu = floor((_n - 1) / 24) * 6 + (p >= 1) + (p >= 4) + (p >= 9) + (p >= 11) + (p >= 20) + 1
generate double ll = .
generate double s = 1
generate double h = 0
matrix b = (.5, -.4, .2, .1)
* two lists the same word for word (a comparison of whole strings would
* see only their first 244 characters)
program define samebits
    args a b
    local n : word count `a'
    assert `n' == `: word count `b''
    forvalues i = 1/`n' {
        assert "`: word `i' of `a''" == "`: word `i' of `b''"
    }
end
program define fits, rclass
    local r
    quietly xtgee y x1 x2, i(id) family(binomial) link(logit) corr(exchangeable) robust
    local r `r' `=string(_b[x1], "%21x")' `=string(_se[x2], "%21x")' `=string(e(phi), "%21x")'
    quietly xtgee yn x1 x2, i(id) t(t) corr(ar 1)
    local r `r' `=string(_b[x2], "%21x")' `=string(_se[_cons], "%21x")'
    quietly _XTLLCalc y x1 x2, xbeta(xb) w(w) lnf(ll) b(b) g(g) negH(H) ivar(id) logit madapt quad(8) shat(s) hh(h) todo(2)
    local r `r' `=string(ll[_N], "%21x")' `=string(g[1,2], "%21x")' `=string(H[2,1], "%21x")' `=string(s[5], "%21x")'
    quietly _GetAdap y x1 x2, shat(s) hh(h) ivar(id) b(b) logit
    local r `r' `=string(s[7], "%21x")' `=string(h[9], "%21x")'
    forvalues f = 1/4 {
        if `f' == 1 quietly xtreg yn x1 x2, i(id) mle
        else if `f' == 2 quietly xtreg yn x1 x2 if mod(_n * 13, 7) != 0, i(id) mle noconstant
        else if `f' == 3 quietly xtreg yn x1 x2, i(idu) mle
        else quietly regress yn x1 x2
        tempname B V
        matrix `B' = e(b)
        matrix `V' = e(V)
        forvalues j = 1/`=colsof(`V')' {
            local x : display %21x `B'[1,`j']
            local r `r' `x'
            forvalues k = 1/`j' {
                local x : display %21x `V'[`j',`k']
                local r `r' `x'
            }
        }
        local x : display %21x e(ll)
        local r `r' `x' `e(N)' `e(N_g)'
        if `f' == 4 {
            local x : display %21x e(rmse)
            local r `r' `x'
        }
    }
    return local r `r'
end
quietly set processors 1
fits
local one `r(r)'
foreach p in 2 8 {
    quietly set processors `=min(`p', c(processors_max))'
    fits
    samebits `"`r(r)'"' `"`one'"'
}
local n : word count `one'
assert `n' == 11 + (5 + 15 + 3) + (4 + 10 + 3) + (5 + 15 + 3) + (3 + 6 + 2 + 1)
* Sorts from the same order on keys with many ties, which cross every
* share's border: the order of the tied observations (after the shuffle
* from the same sort seed without stable, as they were with it) is the
* same at 1, 2 and 8 processors
generate double r = mod(_n * 7919, 72001)
generate byte k3 = mod(_n, 3)
generate int k2 = floor(_n / 5000)
foreach p in 1 2 8 {
    quietly set processors `=min(`p', c(processors_max))'
    sort r
    set sortseed 7
    sort k3
    generate long a`p' = _n
    sort r
    sort k3, stable
    generate long b`p' = _n
    sort r
    set sortseed 7
    sort k2 k3
    generate long c`p' = _n
    sort r
    sort k2 k3, stable
    generate long d`p' = _n
}
foreach v in a b c d {
    assert `v'1 == `v'2 & `v'1 == `v'8
}
* stable keeps the order of the ties
sort r
sort k3, stable
assert r > r[_n - 1] if k3 == k3[_n - 1]
drop r k3 k2 a? b? c? d?
* Large counts (fixtures/long_panels.do), whose likelihoods the fits scale
* (logF()): 300 panels of 4, and 100 panels of 10 with counts near 10^4,
* whose posterior moments are not found and whose points come from
* _GetAdap's modes; the search deciding on log f
run fixtures/long_panels.do
program define fits2, rclass
    local r
    bigcounts 300 4 2 0
    quietly xtpoiss yc x, i(id) offset(off)
    local r `r' `=string(e(ll), "%21x")' `=string(_b[x], "%21x")' `=string(_b[lnsig2u:_cons], "%21x")'
    quietly xtpoiss yc x, i(id) offset(off) intmethod(aghermite)
    local r `r' `=string(e(ll), "%21x")' `=string(_b[_cons], "%21x")'
    generate double s = .
    generate double h = .
    matrix b = (0, .1, 0)
    quietly _GetAdap yc x, shat(s) hh(h) ivar(id) b(b) poisson offset(off)
    local r `r' `=string(s[101], "%21x")' `=string(h[1001], "%21x")'
    bigcounts 100 10 .5 9
    quietly xtpoiss yc x, i(id) offset(off)
    local r `r' `=string(e(ll), "%21x")' `=string(_b[x], "%21x")'
    return local r `r'
end
quietly set processors 1
fits2
local one `r(r)'
foreach p in 2 8 {
    quietly set processors `=min(`p', c(processors_max))'
    fits2
    samebits `"`r(r)'"' `"`one'"'
}
local n : word count `one'
assert `n' == 9
