* Two-way tables: Fisher's exact test of 2 x 2 tables, the chi-squared
* lines, refusals, layout (panels, key, items), weights, subpop, matrices.
input a b n
1 1 3
1 2 1
2 1 1
2 2 3
end
tabulate a b [fw=n], exact
display r(p_exact), r(p1_exact)
* expected first cell equal to the observed one: the lesser tail
replace n = 2 in 1
replace n = 2 in 2
replace n = 2 in 3
replace n = 2 in 4
tabulate a b [fw=n], exact nofreq
* two tables of probability one half
replace n = 0 in 1
replace n = 1 in 2
replace n = 1 in 3
replace n = 0 in 4
tabulate a b [fw=n], exact nofreq
clear
input a b n
1 1 10
1 2 20
1 3 30
2 1 20
2 2 20
2 3 10
end
tabulate a b [fw=n], chi2 lrchi2 nofreq
display r(N), r(r), r(c), r(chi2), r(p), r(chi2_lr), r(p_lr)
tabulate b a [fw=n], chi2 lrchi2 nofreq
display r(chi2), r(chi2_lr)
tabulate a b [fw=n], row col
tabulate a b [fw=n], row nofreq
tabulate a b [fw=n], expected nofreq
* aweights: the grand total becomes the number of observations
tabulate a b [aw=n]
tabulate a b [aw=n], chi2
quietly tabulate a b [fw=n], matcell(F) matrow(R) matcol(C)
display r(N)
matrix list F
matrix list R
matrix list C
* subpop: zero rows stay in the table, the statistics drop them
generate s = a == 1 | b != 3
replace a = 3 in 6
tabulate a b [fw=n], subpop(s) chi2 V
tabulate a b [fw=n] if s, chi2 V
* refusals
replace n = 2.5 in 1
tabulate a b [fw=n]
replace n = -1 in 1
tabulate a b [iw=n]
replace n = 1 in 1
tabulate a b [aw=n], chi2
tabulate a b, exact(0)
tabulate a b, exact(1001)
generate str3 sa = "x" + string(a)
tabulate sa b, matrow(m)
tabulate a b c
tabulate a b if a > 5
display r(N), r(r), r(c)
display "`r(chi2)'"
tabulate a b, nofreq
clear
quietly set obs 300
generate a = mod(_n, 3)
generate b = _n
tabulate a b
tabulate b a, nofreq chi2
display r(r), r(c)
generate c = mod(_n, 81)
tabulate c a, exact
* panels: 12 columns at linesize 80 (stub width 10) in panels of 5, 5 and 2
clear
quietly set obs 24
generate r = mod(_n, 2)
generate col = mod(_n, 12) + 1
set linesize 80
tabulate r col
tabulate r col, wrap
