set obs 20
generate y = _n*2 in 5/10
generate str = 5
replace str = "a"
generate s = "a" + "b"
replace s = "abc" in 1
version 7: generate t = "x"
generate a1 a2 = 1
generate str w = cond(_n == 1, "a", "abcde") if _n < 20
display y[4] " " y[5] " " y[10] " " str[1] " " s[2] " " w[1] " " w[2] w[20]
