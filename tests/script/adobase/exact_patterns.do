* expoisson takes the records of one covariate pattern in one stage of its
* enumeration: 36 records in six patterns with 54 events fit in the default
* memory, with R's fits (tests/oracles/expoisson_patterns.R); a record of
* frequency weight w counts as w records; 36 records in eight patterns with
* 93 events (a space of 94 x 280 vectors) fit in the default memory too
run fixtures/near.do
clear
set obs 36
generate x1 = mod(_n, 2)
generate x2 = mod(floor((_n - 1)/2), 3)
generate y = mod(_n*7, 3) + x1
expoisson y x1 x2
matrix b = e(b)
matrix ci = e(ci)
matrix pv = e(p_sufficient)
matrix T = e(sufficient)
assert T[1,1] == 36 & T[1,2] == 48 & e(sum_y) == 54 & e(N) == 36
near b[1,1] 0.69314718055994584 1e-9
near ci[1,1] 0.10110618220726991 1e-9
near ci[2,1] 1.3193893638601206 1e-9
near pv[1,1] 0.019834326728068286 1e-9
near b[1,2] -0.16744440049377166 1e-9
near ci[1,2] -0.51397459195821149 1e-9
near ci[2,2] 0.17388326771130164 1e-9
near pv[1,2] 0.35997238407600024 1e-9
* frequency weights: the fit of the records repeated
clear
input y x w
0 0 2
1 0 1
2 1 1
1 1 3
3 2 1
end
quietly expoisson y x [fw=w]
scalar bw = _b[x]
matrix ciw = e(ci)
assert e(N) == 8
expand w
quietly expoisson y x
matrix ci = e(ci)
assert reldif(_b[x], scalar(bw)) < 1e-12 & mreldif(ci, ciw) < 1e-12
* eight patterns, 93 events: the space given the total is every (T1, T2)
* with T1 <= 93 and T2 <= 279, T1 binomial(93, 1/2)
clear
set obs 36
generate x1 = mod(_n, 2)
generate x2 = mod(floor((_n - 1)/2), 4)
generate y = mod(_n*7, 5) + x1 + (_n <= 3)
expoisson y x1 x2
matrix b = e(b)
matrix ci = e(ci)
matrix pv = e(p_sufficient)
matrix T = e(sufficient)
assert T[1,1] == 53 & T[1,2] == 127 & e(sum_y) == 93 & e(N) == 36
near b[1,1] 0.28141245943818566 1e-9
near ci[1,1] -0.14804559712619533 1e-9
near ci[2,1] 0.71794013244227162 1e-9
near pv[1,1] 0.21315300096890802 1e-9
near b[1,2] -0.018857260641441199 1e-9
near ci[1,2] -0.20745971436513702 1e-9
near ci[2,2] 0.16785912938709704 1e-9
near pv[1,2] 0.87884999629415839 1e-9
quietly _exact_msa y x1 x2, f(f) condcons poisson nolog
assert _N == 94*280
quietly summarize f
generate double p = f/r(sum)
sort x1
by x1: generate double px = sum(p)
quietly by x1: keep if _n == _N
assert _N == 94 & abs(px - binomialp(93, x1, .5)) < 1e-12
* the space itself: a record of frequency weight w counts as w records
clear
input y x w
0 0 2
1 0 1
2 1 1
1 1 3
3 2 1
end
preserve
expand w
quietly _exact_msa y x, f(f) condcons poisson nolog
quietly summarize f
generate double pe = f/r(sum)
keep x pe
sort x
tempfile e
quietly save `e'
restore
quietly _exact_msa y x [fw=w], f(f) condcons poisson nolog
quietly summarize f
generate double p = f/r(sum)
sort x
quietly merge x using `e'
assert _merge == 3 & _N == 19 & abs(p - pe) < 1e-14
