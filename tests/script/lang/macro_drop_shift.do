global S_x 1
macro drop S_*
capture macro list S_ADO
display _rc
capture macro list S_x
display _rc
global S_y 1
global g 1
local l 1
macro drop _all
capture macro list S_y
display _rc
capture macro list S_ADO
display _rc
capture macro list g
display _rc
capture macro list _l
display _rc
macro drop S*
capture macro list S_ADO
display _rc
local a 1
global a 1
macro drop a 1b
display "`a' $a"
macro drop a nomatch*
display "[$a]"
macro drop _a
display "[`a']"
tokenize "a b c d e"
macro shift 2
display "`1' `2' `3'"
macro list _4
macro shift
display "`1' `2' `3'"
macro shift 0
display "`1'"
macro shift -1
macro shift 1 x
macro shift 5
display "[`1']"
