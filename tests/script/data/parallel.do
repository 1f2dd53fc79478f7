quietly set processors 1
set obs 1000
generate double x = mod(_n*7919, 1009)/1009
generate double y1 = 2*x + 1 if x > .3
replace y1 = y1^2 if x > .5
generate float f1 = x*3 - 1 if x < .8
replace f1 = f1/7
quietly set processors `=min(4, c(processors_max))'
generate double y4 = 2*x + 1 if x > .3
replace y4 = y4^2 if x > .5
generate float f4 = x*3 - 1 if x < .8
replace f4 = f4/7
generate byte bad = 1 if y1 != y4
generate byte badf = 1 if f1 != f4
