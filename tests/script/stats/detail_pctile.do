quietly set obs 5
generate x = _n
summarize x in 1/4, detail
display r(p50), r(p10), r(p90), r(p25)
display r(N), r(skewness), r(kurtosis), r(sum)
summarize x in 1, detail
display r(Var), r(sd), r(skewness), r(kurtosis)
display r(p1), r(p99), r(min), r(max)
summarize x if x > 10, detail
display r(N), r(sum_w), r(sum), r(mean)
summarize x [iw=x], detail
_pctile x, p(25 50)
display r(r1), r(r2)
_pctile x in 1/4, p(25 90 10) altdef
display r(r1)
_pctile x in 1/4, p(10 25 90) altdef
display r(r1), r(r2), r(r3)
_pctile x in 1/4, nquantiles(4)
display r(r1), r(r2), r(r3)
_pctile x in 1/4
display r(r1)
_pctile x, p(10 10 20)
display r(r1), r(r2), r(r3)
_pctile x, p(0)
_pctile x, p(100)
_pctile x, nquantiles(1)
_pctile x x
generate w = 1
_pctile x [fw=w] in 1/2, p(50)
display r(r1)
_pctile x [fw=w], p(50) altdef
replace w = 3 in 1
_pctile x [aw=w], p(50 99.9999999999)
display r(r1), r(r2)
replace w = cond(_n == 1, 1e16, 1)
_pctile x [fw=w], p(50 99.99999999999999)
display r(r1), r(r2)
drop _all
quietly set obs 3
generate x = _n
generate y = cond(_n==1, 1, 5 - _n)
generate t = 1
_ktau x y t t
display r(score), r(xt), r(yt), r(xt2), r(yt2), r(xt3), r(yt3)
replace x = cond(_n < 3, 1, 2)
replace y = _n
generate tx = cond(_n < 3, 2, 1)
_ktau x y tx t
display r(score), r(xt), r(xt2), r(xt3), r(yt)
_ktau x y tx
_ktau x y tx t t
count
_ktau x y tx t, N(0)
display r(score)
