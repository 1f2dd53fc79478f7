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
