set obs 10
generate g = 1 + (_n > 4)
generate x = _n
sort g
program bt, byable(recall)
tempvar t c
mark `t' if x != 6
markin if x > 2
generate `c' = sum(`t')
display "`in' " `c'[_N]
end
by g: bt
program bt2, byable(recall)
local _byindex "nosuch"
mark m
end
by g: bt2
