quietly set obs 5
generate x = 2*_n - 1
generate y = 10
generate a = 1
generate b = 2
generate w = 1
summarize x y in 1/3
display r(N), r(sum_w), r(mean), r(Var), r(sd), r(min), r(max), r(sum)
summarize x if x > 100
display r(N), r(sum_w), r(sum), r(mean)
summarize x in 1, meanonly
display r(N), r(mean), r(min), r(max), r(Var)
summarize x in 1
summarize x, meanonly detail
display r(N)
summarize x y a b w, separator(2)
summarize x y a, separator(0)
replace w = _n + 1 in 1/2
summarize a [fw=w] in 1/2
replace a = _n in 1/2
quietly summarize a [fw=w] in 1/2
display r(N), r(sum_w), r(mean), r(Var), r(sum)
summarize a [aw=w] in 1/2
display r(N), r(sum_w), r(Var)
replace w = 2.5 in 1
summarize a [fw=w]
display r(N)
quietly summarize a [iw=w] in 1/2
display r(N), r(sum_w)
replace w = -1 in 1
summarize a [iw=w] in 1/2
summarize a [aw=w]
replace w = 0 in 1
replace w = . in 2
quietly summarize a [aw=w]
display r(N), r(sum_w), r(mean)
generate str3 s = "ab"
summarize s
count
count if x > 5
replace x = . in 1
count if x > 5
display r(N)
count, foo
drop _all
count
