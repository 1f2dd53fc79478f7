* One-way tables of whole-number keys are counted by value; tables with a
* weight walk the observations one by one. The two must agree on every
* count, value, row order and generated variable, and the counts must not
* depend on the number of processors.
quietly set obs 200000
generate g = mod(_n*7919, 1000) - 300
replace g = . if mod(_n, 997) == 0
replace g = .b if mod(_n, 1999) == 0
replace g = .a if mod(_n, 3001) == 0
generate byte s = mod(_n, 3) > 0
generate byte one = 1
generate int k = 30*g - 1
generate double h = mod(_n, 7) + .5
program define same
    args v opts gen
    local q = cond(strpos(`"`opts'"', ","), "", ",")
    if "`gen'" != "" local ga generate(_a)
    if "`gen'" != "" local gb generate(_b)
    quietly tabulate `v' `opts' `q' matcell(A) matrow(B) `ga' cgen(_c)
    local n = r(N)
    local r = r(r)
    quietly tabulate `v' [fw=one] `opts' `q' matcell(C) matrow(D) `gb' cgen(_d)
    assert r(N) == `n' & r(r) == `r'
    assert rowsof(A) == `r' & rowsof(C) == `r'
    forvalues i = 1/`r' {
        assert A[`i', 1] == C[`i', 1] & B[`i', 1] == D[`i', 1]
        if "`gen'" != "" assert _a`i' == _b`i'
    }
    assert _c == _d
    capture drop _a* _b*
    drop _c _d
end
same g
same g ", missing"
same g ", missing sort"
same g "if s, missing subpop(s)"
same g "in 5/150001 if g < 200"
same h "" gen
same k ", missing"
* long and whole double keys are read in their own storage
generate long l = 1000*g - 7
generate double d = g + 1
same l ", missing"
same d ", missing"
same d "if s"
drop l d
same s ", subpop(s)" gen
* keys that are not small whole numbers are counted by hashing: fractions,
* signed zeros, missing codes, wide ranges, and the limit on values
generate double f = cond(mod(_n,5) == 0, -0*_n, mod(_n*7919,1000)/8 - 20)
replace f = .c if mod(_n, 1009) == 0
same f ", missing"
same f "if s, missing subpop(s)"
same f ", sort"
generate double big = _n * 1e6
same big "in 1/12000"
capture tabulate big in 1/12001
assert _rc == 134
capture tabulate big in 1/12001 [fw=one]
assert _rc == 134
* the counts of the values by hand
quietly tabulate g, matcell(A) matrow(B)
assert rowsof(A) == 1000 & B[1, 1] == -300 & B[1000, 1] == 699
quietly count if g == -300
assert A[1, 1] == r(N)
quietly tabulate g, missing matcell(A) matrow(B)
assert rowsof(A) == 1003 & B[1001, 1] == . & B[1002, 1] == .a & B[1003, 1] == .b
quietly count if g == .a
assert A[1002, 1] == r(N)
quietly set processors 1
quietly tabulate g, missing matcell(A)
local n1 = r(N)
quietly set processors `=min(8, c(processors_max))'
quietly tabulate g, missing matcell(C)
assert r(N) == `n1' & r(N) == 200000
assert mreldif(A, C) == 0
quietly set processors 1
quietly tabulate f, missing matcell(A) matrow(B)
quietly set processors `=min(8, c(processors_max))'
quietly tabulate f, missing matcell(C) matrow(D)
assert mreldif(A, C) == 0 & mreldif(B, D) == 0
