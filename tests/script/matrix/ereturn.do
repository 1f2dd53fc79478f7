ereturn local cmd x
matrix input b = (3, 5)
matrix input V = (1,0\0,4)
matrix colnames b = x _cons
matrix colnames V = x _cons
matrix rownames V = x _cons
program define ep, eclass
    ereturn post b V, depname(y)
    ereturn local cmd "myest"
end
ep
local m : e(matrices)
display "`m'"
ereturn display
program define ec, eclass
    ereturn clear
end
ec
ereturn list
* esample() marks e(sample), also over the marker of earlier results;
* level() sets the intervals of the table
set obs 6
generate x = _n
generate s = cond(_n == 2, ., x > 3)
generate str1 t = "a"
quietly regress x x
program define es, eclass
    args v
    matrix input b = (3, 5)
    matrix input V = (1,0\0,4)
    matrix colnames b = x _cons
    matrix colnames V = x _cons
    matrix rownames V = x _cons
    ereturn post b V, esample(`v')
end
es s
count if e(sample)
ereturn display, level(90)
capture noisily es t
display _rc
capture noisily es nosuch
display _rc
capture noisily ereturn display, level(5)
display _rc
