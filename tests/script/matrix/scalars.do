scalar a = 2+3
display a*2
scalar s = "abc"
display s + "d"
scalar list
set obs 1
generate a = 7
display a
scalar drop a
scalar list
scalar drop nosuch
scalar 1x = 3
