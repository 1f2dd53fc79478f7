set obs 12
generate x = _n
list
keep in 1/3
generate w = cond(_n==2, ., _n)
list w, sum mean N
