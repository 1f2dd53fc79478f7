program checkvals
  sort id
  do check d ". . . . . .a -1.5e308"
  do check f ". . . . . .a -2"
  do check b ". 1 .a .z 0 -1 100"
  do check i ". 2 .a .z 0 -1 32740"
  do check l ". 2 .a .z 0 -1 2147483620"
end
use vals
checkvals
sort d
assert d[1] == -1.5e308 & d[2] == .a & d[_N] == .
sort f
assert f[1] == -2 & f[2] == .a & f[_N] == .
use id f using vals
assert f == . in 1/5
clear
set obs 1
generate double id = 0
append using vals
drop in 1
checkvals
clear
set obs 7
generate double id = _n
_merge id using vals
checkvals
use valsold
sort id
assert d == . in 1/2
assert f == . in 1/2
assert d == 5 & f == 2 in 3
display "all checked"
