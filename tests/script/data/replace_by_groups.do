* 1000 groups of 3, then one of 2600 that spans several blocks of values:
* each group's _n and _N, and the counts of the replace reports.
quietly set processors `=min(4, c(processors_max))'
set obs 5600
generate long g = cond(_n <= 3000, ceil(_n/3), 1001)
sort g
generate double x = mod(_n, 7)
generate double y = 2*x + 1 if mod(_n, 5) == 0
by g: replace y = 2*x + 1
assert y == 2*mod(_n, 7) + 1
by g: replace y = x < 1
assert y == (mod(_n, 7) == 0)
by g: replace y = (_n + 100*_N) / (x != 3)
generate long n = cond(_n <= 3000, mod(_n - 1, 3) + 1, _n - 3000)
generate long N = cond(_n <= 3000, 3, 2600)
assert y == cond(mod(_n, 7) == 3, ., n + 100*N)
generate float f = 0
by g: replace f = x/10
assert f == float(mod(_n, 7)/10)
generate byte b = 0
by g: replace b = x/2, nopromote
assert b == floor(mod(_n, 7)/2)
by g: replace b = 100 + 50*(x > 5), nopromote
assert b == cond(mod(_n, 7) == 6, ., 100)
