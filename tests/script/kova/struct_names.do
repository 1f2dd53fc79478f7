* A compiled program keeps each structure name once, in a 4000-byte area:
* 121 distinct names of 32 characters (33 bytes with the terminator) fit,
* 99 names that each name two types (matrix and rowvector) take their bytes
* once, and a 122nd distinct name does not fit. Matrices of structures keep
* the symbol count low (a structure scalar also takes its maker's symbol).
* The Kova code is written to names.do first.
file open h using names.do, write replace
file write h "kova" _n
forvalues i = 1/122 {
    file write h "struct s" %03.0f (`i') "_" _dup(27) "x" " {" _n "    real scalar v" _n "}" _n
}
file write h "void function fits()" _n "{" _n
forvalues i = 1/121 {
    file write h "    struct s" %03.0f (`i') "_" _dup(27) "x" " matrix a`i'" _n
}
file write h "}" _n "void function shared()" _n "{" _n
forvalues i = 1/99 {
    file write h "    struct s" %03.0f (`i') "_" _dup(27) "x" " matrix a`i'" _n
    file write h "    struct s" %03.0f (`i') "_" _dup(27) "x" " rowvector b`i'" _n
}
file write h "}" _n "void function full()" _n "{" _n
forvalues i = 1/122 {
    file write h "    struct s" %03.0f (`i') "_" _dup(27) "x" " matrix a`i'" _n
}
file write h "}" _n "end" _n
file close h
run names
kova: fits()
kova: shared()
capture noisily kova: full()
assert _rc == 3499
