* An outcome with one value throughout is refused before the fit.
set obs 40
generate x = _n
generate yc = 3
capture tobit yc x, ll(0)
assert _rc == 2000
generate cv = 0
capture cnreg yc x, censored(cv)
assert _rc == 2000
