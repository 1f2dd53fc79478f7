display e(sample)
quietly set obs 5
generate x = _n
generate y = 3*x + mod(_n,2)
quietly _regress y x
count if e(sample)
matrix V = e(V)*2
display V[1,1]
display _b[x], _se[x]
display e(V)
matrix b = e(b) + e(b)
display b[1,2]
local c : colnames V
display "`c'"
