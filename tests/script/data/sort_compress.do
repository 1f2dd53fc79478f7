set obs 4
generate x = 1
replace x = 3 in 1
replace x = .a in 2
replace x = . in 3
sort x
display x[1] " " x[2] " " x[3] " " x[4]
generate s = "ab"
replace s = "B" in 2
replace s = "a" in 3
sort s in 1/3
display s[1] " " s[2] " " s[3]
generate id = _n
generate y = 1 + mod(_n, 2)
sort y, stable
display id[1] " " id[2] " " id[3] " " id[4]
sort y, index(ix) stable
sort y in 1/2, index(ix)
sort y if y > 1
rename y id
rename y
generate f = _n
replace f = .a in 3
replace f = . in 4
generate double d = 1.5
generate str20 t = "abcde"
compress f d t
display f[3]
_move f
