set obs 3
generate x = _n
generate g = 1
generate str2 s = "a"
list, fast compress
list, sep(2) sepby(g)
list, sum(s)
list x, labvar(g)
list x, constant(x)
list, abbreviate(40)
list, clean display
list, table display
list x, mean(g)
