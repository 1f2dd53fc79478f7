set obs 5
generate x = _n
generate y = 2*x + 1 + mod(_n,2)
quietly _regress y x
matrix c = e(b)
matrix list c
matrix V = e(V)
matrix list V
matrix list e(V)
matrix z = nosuch
