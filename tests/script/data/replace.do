set obs 3
generate byte b = 1
generate byte c = 1
generate int i = 0
replace b = 1000 in 1
replace c = 200 in 2, nopromote
replace i = 1.5 in 1, nopromote
replace i = i
replace b = .a in 3
quietly replace b = 5
display b[1] " " b[3] " " c[2] " " i[1]
replace b c = 1
replace b = 1, foo
