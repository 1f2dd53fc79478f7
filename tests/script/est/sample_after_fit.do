* The sample of a fit never reads the work variables of the fit before it
drop _all
set obs 30
generate double x = sin(_n)
generate double y = mod(_n, 3) == 0
generate double g = 1 + mod(_n, 3)
quietly _regress y x
quietly _mlogit g x
assert e(N) == 30
quietly _probit y x
quietly _mlogit g x
assert e(N) == 30
quietly _regress y x if x > 0
quietly _mlogit g x
assert e(N) == 30
quietly _logit y x
quietly _mlogit g x
assert e(N) == 30
