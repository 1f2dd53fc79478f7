quietly set obs 8
generate x = _n
generate y = mod(_n*7, 5) + x
quietly _regress y x, score(s)
display "`e(scorevars)'", s[1], s[8]
_regress, noheader
_regress y x, depname(abcdefghijabcdefghijabcdefghijabc)
quietly _regress y x, depname(abcdefghijabcdefghijabcdefghijab)
display "`e(depvar)'"
_regress y x, depname(LLLLLLLLLLLLLLLLLLLL.y)
quietly _regress y x, depname(L2.y)
display "`e(depvar)'"
quietly _regress y x, hc2
display "`e(vcetype)'", e(df_r)
quietly _regress y x, hc3
display "`e(vcetype)'"
quietly _regress y x, robust
display "`e(vcetype)'", e(df_r), e(F) < .
quietly _regress y, robust
display e(F), e(df_m)
quietly _regress y x, noconstant
display e(df_m), e(df_r), "[`e(ll_0)']"
quietly _regress y x, noconstant tsscons
display e(df_m), e(mss) < .
