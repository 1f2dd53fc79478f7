* post and postclose refuse by; the post file stays open
set obs 4
generate g = _n > 2
sort g
postfile h a using f
by g: post h (1)
by g: postclose h
postutil dir
postclose h
use f, clear
display _N
* a record of 32766 bytes is the widest allowed
local l
forvalues i = 1/134 {
local l `l' v`i'
}
postfile w1 str244(`l') str70 z using wide1
postfile w2 str244(`l') str71 z using wide2
capture confirm file wide2.dta
display _rc
postutil dir
* plain numbers are stored as their values
postfile n a b c d e f g using nums, double
post n (007) (1.50) (.5) (123456789012345) (1234567890123456789) ( 12 ) (.1)
postclose n
use nums, clear
display a == 7 & b == 1.5 & c == .5 & d == 123456789012345
display e == 1234567890123456789 & f == 12 & g == .1
