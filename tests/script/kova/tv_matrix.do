* Reading and writing user matrices
matrix input A = (1,2\2,1)
kova: tv_matrix("A") == (1,2\2,1)
kova: S = tv_matrixrowstripe("A"); S[2,2]
kova: tv_replacematrix("A", J(2,3,0))
kova: tv_replacematrix("A", (5,6\7,8)); tv_matrix("A")
kova: tv_matrix("e(b)", (1,2))
kova: rows(tv_matrix("nosuch")), rows(tv_matrix("s(x)"))
kova: rows(tv_matrix("c(os)")), rows(tv_matrix("_dta[a]"))
kova: S = tv_matrixrowstripe("nosuch"); rows(S), cols(S)
* Stripes: equations, operators, defaults; a failure keeps the old stripe
kova: tv_matrixcolstripe("A", ("eq1","L.x" \ "","y"))
kova: S = tv_matrixcolstripe("A"); S[1,2]
kova: S
matrix list A
kova: tv_replacematrix("A", (1,2\3,4))
matrix list A
kova: tv_matrixcolstripe("A", ("eq1","a" \ "",""))
kova: tv_matrixcolstripe("A", ("eq1","a" \ "","b" \ "", "c"))
kova: tv_matrixcolstripe("A", ("a","b","c"))
kova: tv_matrixcolstripe("A")
kova: tv_matrixcolstripe("A", J(0,2,"")); tv_matrixcolstripe("A")
kova: tv_matrixrowstripe("nosuch", ("", "a"))
* Symmetric storage round trip; a 0 by 0 value deletes
kova: tv_matrix("B", (4,1,2\1,5,3\2,3,6)); tv_matrix("B")
kova: tv_matrixrowstripe("B")
kova: tv_matrix("B", J(0,0,.)); rows(tv_matrix("B"))
capture matrix list B
display _rc
* r() and e() matrices
kova: tv_matrix("r(M)", (1,2,3)); tv_matrix("r(M)")
matrix list r(M)
kova: tv_matrix("e(M)", (9\8)); tv_matrixcolstripe("e(M)")
kova: tv_matrixcolstripe("e(V)", ("","a"))
* Argument checks in order
kova: tv_matrix("A", "x")
kova: tv_matrix(1, "x")
kova: tv_matrixcolstripe("A", ("a","b","c"))
kova: tv_matrixcolstripe("A", (1,2))
kova: tv_replacematrix("A", "x")
