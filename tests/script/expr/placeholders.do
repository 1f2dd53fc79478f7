quietly set obs 4
generate double x = _n
generate str3 s = cond(_n < 3, "ab", "cd")
generate double z = x + sin(x)
quietly _regress z x
display has_eprop(b), has_eprop(V), has_eprop(nosuch)
display nosuch[1,1]
matrix Q = 3
confirm matrix Q
