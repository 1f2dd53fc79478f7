set obs 6
generate g = cond(_n<=3,1,2)
generate x = _n - 2
sort g x
by g: assert x > 0
by g: assert 0
by g, rc0: assert 0
by x: assert 1
bysort x: assert 1
by g (x): assert 1
sort g x
by g (x): assert 1
by g x, sort: assert 1
by (x) g: assert 1
by g (x) (x): assert 1
by g: by g: assert 1
by g: confirm e x
by g, bogus: assert 1
by g assert 1
by g: generate s = sum(x)
assert s == cond(_n<4, -1 + (_n==3), cond(_n==4, 2, cond(_n==5, 5, 9)))
by g: replace x = x + 1
assert x == _n - 1
