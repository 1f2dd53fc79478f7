* by-group generate without a condition: 1000 groups of 3, then one of 2600
* that spans several blocks of values: each group's _n and _N, the types
* the values are stored as, and the missing values generated.
quietly set processors `=min(4, c(processors_max))'
set obs 5600
generate long g = cond(_n <= 3000, ceil(_n/3), 1001)
sort g
generate double x = mod(_n, 7)
generate long n = cond(_n <= 3000, mod(_n - 1, 3) + 1, _n - 3000)
generate long N = cond(_n <= 3000, 3, 2600)
by g: generate double y = (_n + 100*_N) / (x != 3)
assert y == cond(mod(_n, 7) == 3, ., n + 100*N)
by g: generate z = x/10
assert z == float(mod(_n, 7)/10)
by g: generate byte c = x < 1
assert c == (mod(_n, 7) == 0)
by g: generate byte b = 100 + 50*(x > 5)
assert b == cond(mod(_n, 7) == 6, ., 100)
display "`: type y' `: type z' `: type b'"
