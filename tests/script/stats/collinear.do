quietly set obs 6
generate x1 = _n
generate x2 = x1
generate y = mod(_n*7, 5) + x1
_regress y x1 x2, noheader
display _b[x2], _se[x2]
generate d1 = _n <= 3
generate d2 = 1 - d1
_regress y d1 d2, hascons noheader
display _b[d1], _b[d2], _b[_cons], e(df_m)
quietly _regress y x1 d1, bmat
scalar b1 = _b[x1]
scalar b2 = _b[d1]
scalar b3 = _b[_cons]
quietly _regress y x1 d1
display abs(b1 - _b[x1]) <= 1e-12*abs(b1), abs(b2 - _b[d1]) <= 1e-12*abs(b2)
display abs(b3 - _b[_cons]) <= 1e-12*abs(b3)
