_datasignature
_datasignature, nonames
set obs 5
generate x = _n
quietly _datasignature x
local s1 "`r(datasignature)'"
* observation order does not matter; a value does
generate y = -x
sort y
quietly _datasignature x
display ("`s1'" == "`r(datasignature)'")
replace x = 9 in 1
quietly _datasignature x
display ("`s1'" == "`r(datasignature)'")
_datasignature, nodefault
_datasignature if x > 2, nodefault nonames
* fast changes only the second sum
quietly _datasignature x y
local full "`r(datasignature)'"
quietly _datasignature x y, fast
local fast "`r(datasignature)'"
tokenize "`full'", parse(":")
local f1 "`1'`3'`5'"
tokenize "`fast'", parse(":")
display ("`f1'" == "`1'`3'`5'")
display ("`full'" == "`fast'")
* names count only with names
rename y z
quietly _datasignature x z, nonames
local a "`r(datasignature)'"
rename z y
quietly _datasignature x y, nonames
display ("`a'" == "`r(datasignature)'")
_datasignature if x > 1, esample
_datasignature, esample
