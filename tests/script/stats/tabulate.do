quietly set obs 8
generate x = cond(_n<=2, 1, cond(_n==3, 2, 3))
replace x = . in 7
replace x = .a in 8
tabulate x
display r(N), r(r)
tabulate x, missing
tabulate x, sort
tabulate x, plot
tabulate x if x > 5
display r(N), r(r)
tabulate x, sort generate(d) cgen(c) matcell(F) matrow(V) nofreq
display d1[1], d1[4], d2[1], d3[3], c[1], c[3], c[4], c[7]
matrix list F
matrix list V
generate w = cond(_n==1, 106, cond(_n==3, 53, 0))
tabulate x [fw=w], plot
replace w = 1234567 in 1
tabulate x [fw=w]
replace w = 2.5 in 1
tabulate x [fw=w]
display r(N)
quietly tabulate x [aw=w]
display r(N), r(r)
quietly tabulate x [iw=w]
display r(N)
replace w = -1 in 2
tabulate x [iw=w]
tabulate x x x
oneway x
tabulate x, matrow(1bad)
generate str5 s = cond(_n < 3, "b", "a")
tabulate s
quietly set obs 12001
generate v = _n
tabulate v
