display _b[x]
display _b[a[x]]
quietly set obs 5
generate weight = _n
generate y = 3*weight + mod(_n,2)
quietly _regress y weight
display _b[wei], _se[wei], _coef[weight], _b[_cons]
display [#1]_b[weight], [#1][weight], [#1]weight, [#1]_se[weight]
display [#2]_b[weight]
display _b[#2:weight]
display [#1]_b[#1:weight]
display _b[nosuch]
display _b[weight
set varabbrev off
display _b[wei]
display _se[wei]
