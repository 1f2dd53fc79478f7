quietly set obs 4
quietly generate a = 3 in 1
quietly replace a = 1 in 2
quietly replace a = 3 in 3
quietly replace a = 2 in 4
quietly generate w = 1 in 1/2
quietly replace w = 2 in 3
quietly replace w = 4 in 4
quietly fvdescribe i(a)
display r(term1_nlevels) " " r(term1_level1) r(term1_level2) r(term1_level3) " " r(term1_mean1) " " r(term1_mean2) " " r(term1_mean3) " " r(N)
quietly fvdescribe i(a) [fw=w]
display r(term1_mean1) " " r(term1_mean2) " " r(term1_mean3) " " r(sum_w)
fvdescribe i(a
testfv a, huh
testfv a
testfv int a
quietly replace a = 2.5 in 4
fvdescribe i(a)
