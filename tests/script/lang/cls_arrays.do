.arr = {1,,"three"}
display "`.arr.arrnels' [`.arr[1]'] [`.arr[2]'] [`.arr[3]']"
.arr[5] = 7
.arr.Arrpush "six"
display "`.arr.arrnels' [`.arr[6]'] [`.arr[4]'] [`.arr[5]']"
.arr[2] = "two"
.arr[1] = 10
display "[`.arr[1]'] [`.arr[2]']"
.bad = {1
_cls toplevel
display "`r(list)'"
.big = {}
.big[1000000001] = 2
display "`.big.arrnels'"
.big[0] = 1
.c = .arr
.c[1] = 99
display "`.arr[1]' `.c[1]' `.c.arrnels'"
.arr.Arrpop
display "`.arr.arrnels'"
.nested = {1, {2}
display "[`.nested.isa']"
local t 1
forvalues i = 1/500 {
    local t {[`t']}
}
.deep = `t'
display "`.deep.arrnels' `.deep[1].arrnels'"
.deeper = {[`t']}
display "[`.deeper.isa']"
