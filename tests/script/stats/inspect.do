quietly set obs 5
generate x = cond(_n==1, -1, cond(_n<=3, 0, cond(_n==4, 2.5, .)))
inspect x
display r(N_neg), r(N_negint), r(N_0), r(N_pos), r(N_posint)
display r(N), r(N_unique), r(N_undoc)
generate k = 7
inspect k in 1/2
inspect x if x > 10
replace k = 0.1 + 1e-12 in 2
replace k = 0.1 in 1
quietly inspect k in 1/2
display r(N_unique)
inspect x, nonsense
quietly set obs 150
generate u = _n
quietly inspect u
display r(N_unique), r(N)
