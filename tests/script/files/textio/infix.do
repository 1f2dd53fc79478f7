* infix: column specifications on the command line and in an infix
* dictionary, name ranges, storage types from the widths, several lines.
infix id 1-3 str name 4-13 using fixtures/fixed
assert "`: type id'" == "float" & "`: type name'" == "str10"
assert id[2] == 2 & name[1] == "12345678"
clear
infix x01-x03 1-3 using fixtures/fixed
confirm variable x01 x2 x3
assert "`: type x2'" == "byte" & x3[2] == 2
clear
capture noisily infix a b 1-5 using fixtures/fixed
assert _rc == 614 & c(k) == 0
infix v 7 double d 1 using fixtures/fixed
assert "`: type v'" == "byte" & "`: type d'" == "byte" & v[1] == 4 & d[1] == 0
clear
infix 2 lines 1: str a 1-2 2: b 1-3 using fixtures/twolines
assert _N == 2 & a[2] == "cd" & b[2] == 456
clear
infix str a 1-2 / b 1-3 using fixtures/twolines
assert _N == 2 & a[2] == "cd" & b[2] == 456
clear
infix using fixtures/two
assert _N == 2 & a[1] == "ab" & b[1] == 123
clear
capture noisily infix using fixtures/notinfix
assert _rc == 613
infix a 1-2 in 2 using fixtures/fixed
assert _N == 1 & a[1] == 0
capture noisily infix b 1 using fixtures/fixed
assert _rc == 18
