* The dynamic-panel accumulators on three panels of five periods; the
* expected sums are those of Z_i built by hand from the lists (numpy).
quietly run fixtures/xtdpd3.do
local zv "y y y y y y"
local tm "3 4 4 5 5 5"
local lv "2 2 3 2 3 4"
_xtzv e, $ZI zvname(ZV)
matrix list ZV
capture matrix list Zi
assert _rc == 111
_xta2 e, $ZI a2name(A) hzname(h)
matrix list h
assert trace(A) == 107 & A[1,4] == -10 & A[4,1] == -10
local wv "y"
* with res1() the sum is that of the squared panel sums of e^2
_xtwhw e, $ZI res1(e) wvmac(wv) wwords(1) zhname(zh) wwname(ww) hwname(hw) wtname(wt)
assert r(wHw) == 81
* work matrices go, also when a matrix had their name before
matrix hw = (1)
matrix wt = (1)
_xtwhw e, $ZI wvmac(wv) wwords(1) zhname(zh) wwname(ww) hwname(hw) wtname(wt)
assert r(wHw) == 17
matrix E = (4.5 \ -3.5 \ -1.5 \ 2 \ 4 \ -.5)
assert mreldif(zh, E) == 0 & ww[1,1] == 18
foreach m in hw wt Zi {
    capture matrix list `m'
    assert _rc == 111
}
matrix hz = (1)
_xtzw y, $ZI wvmac(wv) wwords(1) aname(a) zwname(zw) zyname(zy) hzname(hz) hztname(hzt) zitname(zit)
matrix E = (5, -2, -2.5, 0, 0, 0 \ -2, 6, 4, -5.5, -3, -2 \ -2.5, 4, 5, -5.5, -2, -2.5 \ 0, -5.5, -5.5, 26, 11, 11 \ 0, -3, -2, 11, 6, 4 \ 0, -2, -2.5, 11, 4, 5)
assert mreldif(a, E) == 0
matrix E = (11 \ 13 \ 10 \ 42 \ 19 \ 17)
assert mreldif(zy, E) == 0 & mreldif(zw, E) == 0
foreach m in hz hzt zit {
    capture matrix list `m'
    assert _rc == 111
}
* a missing instrument value enters as 0 (y of panel 1, period 1, feeds
* columns 1, 3 and 6), and an observation without a panel number ahead of
* the first panel is passed over
preserve
replace y = . in 1
quietly set obs 16
generate long o = cond(_n == 16, 0, _n)
sort o
_xtzv e, $ZI zvname(ZV)
matrix E = (4 \ 0 \ 2 \ 3 \ 4 \ -2)
assert mreldif(ZV, E) == 0
restore
* a period out of use: its row of Z_i is zero, and _xtwhw joins the used
* periods around it (panel 1 keeps periods 3 and 5: e = (1, 2) gives 1 + 4 - 2)
replace touse = 0 in 4
_xtzv e, $ZI zvname(ZV)
matrix E = (5 \ 2 \ 2 \ 3 \ 4 \ 0)
assert mreldif(ZV, E) == 0
_xtwhw e, $ZI wvmac(wv) wwords(1) zhname(zh) wwname(ww) hwname(hw) wtname(wt)
assert r(wHw) == 3 + 5 + 3
* a panel with no period in use adds nothing
replace touse = 0 if id == 1
_xtwhw e, $ZI wvmac(wv) wwords(1) zhname(zh) wwname(ww) hwname(hw) wtname(wt)
assert r(wHw) == 5 + 3
_xtarm a b, c(1)
_xtmka
_xtmkz
