quietly set processors 1
set obs 1000
generate double x = mod(_n*7919, 1009)/1009
generate double w = cond(x < .1, 0, x*3)
generate str1 s = cond(x < .2, "", "a")
mark m1 [aw=w] if x > .05
markout m1 x s, strok
markin if x > .5 & _n > 17 & _n < 990
local r1 "`in'"
quietly set processors `=min(4, c(processors_max))'
mark m2 [aw=w] if x > .05
markout m2 x s, strok
markin if x > .5 & _n > 17 & _n < 990
display "`r1'"
display "`in'"
generate byte bad = m1 != m2
generate nbad = sum(bad)
display nbad[_N]
generate n1 = sum(m1)
display n1[_N]
