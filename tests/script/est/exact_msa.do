* Exact logistic and Poisson sample spaces against an enumeration of every
* response vector in R (tests/data/exact, written by tests/oracles/exact_msa.R).
quietly insheet using fixtures/exspace.csv, clear double
quietly save exspace, replace
quietly insheet using fixtures/exrvals.csv, clear double
forvalues k = 1/9 {
  foreach v in rn nobs sy yx1 yx2 {
    scalar r`k'_`v' = `v'[`k']
  }
}
* case k with the options; Poisson frequencies are compared normalised
program define chkspace
  args k opts
  quietly insheet using fixtures/exdata.csv, clear double
  quietly keep if case == `k'
  quietly _exact_msa y x1 x2 `opts' nolog
  assert r(N) == r`k'_nobs & r(sy) == r`k'_sy
  matrix T = r(yx)
  assert T[1,1] == r`k'_yx1 & T[1,2] == r`k'_yx2
  scalar gotn = r(n)
  quietly summarize f
  scalar tot = r(sum)
  local poisson = strpos("`opts'", "poisson") > 0
  if `poisson' {
    assert reldif(gotn/tot, r`k'_rn) < 1e-12
    quietly replace f = f/tot
  }
  else assert gotn == r`k'_rn
  rename f fgot
  sort x1 x2
  quietly save got, replace
  use exspace if case == `k', clear
  sort x1 x2
  quietly merge x1 x2 using got
  assert _merge == 3
  if `poisson' assert reldif(fgot, f) < 1e-12
  else assert fgot == f
  di "case `k': " _N " vectors"
end
chkspace 1 "[fw=w], f(f)"
chkspace 2 ", f(f) condcons"
chkspace 3 ", f(f) group(g)"
* the group totals of case 3 (groups of five)
quietly insheet using fixtures/exdata.csv, clear double
quietly keep if case == 3
gen double yw = y * w
quietly summarize yw in 1/5
scalar g0 = r(sum)
quietly summarize yw in 6/10
scalar g1 = r(sum)
quietly _exact_msa y x1 x2, f(f) group(g) nolog
matrix S = r(gsy)
matrix G = r(gn)
assert colsof(S) == 2 & S[1,1] == g0 & S[1,2] == g1 & G[1,1] == 5 & G[1,2] == 5
chkspace 4 ", f(f) condcons condvars(x1)"
chkspace 5 "[fw=w], f(f) condcons"
chkspace 6 ", f(f) condcons poisson exposure(e)"
chkspace 7 ", f(f) group(g) poisson exposure(e)"
chkspace 8 ", f(f) group(g) condvars(x1)"
chkspace 9 ", f(f) condcons condvars(x2 x1)"
* three observations of weight 1: at most 8 vectors whose counts sum to 8
clear
input y x
1 1
0 2
1 4
end
_exact_msa y x, f(f)
assert _N == 8 & r(n) == 1
quietly summarize f
assert r(sum) == 8
* condcons with a binary x: C(n1, t) C(n0, SY - t)
clear
input y x
1 1
0 1
1 0
0 0
1 1
0 0
0 1
end
quietly _exact_msa y x, f(f) condcons
assert r(n) == comb(4, 2) * comb(3, 1)
sort x
assert _N == 4 & f == comb(4, x) * comb(3, 3 - x)
* Poisson with a binary x and exposures: binomial(SY, E1/(E1 + E0))
clear
input y x e
2 1 1.5
0 1 .5
1 0 1
3 0 2
end
quietly _exact_msa y x, f(f) condcons poisson exposure(e)
quietly summarize f
quietly replace f = f/r(sum)
sort x
assert reldif(f, binomialp(6, x, 2/5)) < 1e-12
* options and refusals; a refusal leaves the data as they were
clear
input y x
1 1
0 2
1 4
end
scalar e1 = 1
capture noisily _exact_msa y x, eps(nosuch)
di _rc
capture noisily _exact_msa y x, f(f) eps(e1)
di _rc
capture _exact_msa y x, f(x)
di _rc
capture noisily _exact_msa y x, f(1f)
di _rc
capture noisily _exact_msa y x, f(f) condvars(y)
di _rc
replace y = . in 2
capture noisily _exact_msa y x, f(f)
di _rc
assert _N == 3 & y[1] == 1 & x[3] == 4
replace y = 0 in 2
_exact_msa y x, f(f) hashsize(3) blocksize(1024) nolog
assert _N == 8
* a block size outside 1024 ... 32768 is ignored silently
rename f y
gen x2 = x
_exact_msa y x x2, f(f) blocksize(1000) nolog
* more nodes than the memory limit allows: 2^17 distinct vectors of 10
clear
set obs 17
gen y = mod(_n, 2)
forvalues j = 1/10 {
  gen double x`j' = sqrt(_n + `j'/11)
}
capture noisily _exact_msa y x1-x10, f(f) nolog
di _rc
assert _N == 17
