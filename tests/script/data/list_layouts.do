set obs 4
generate g = _n > 2
generate x = _n
list x, sepby(g) noobs
list x g in 1/3, header(2) divider
list x in 1/2, display
