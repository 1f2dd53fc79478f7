matrix input A = (1,2\3,4)
local r : rownames A
local c : colnames A
display "`r' | `c'"
matrix colnames A = x _cons
local c : colnames A
display "`c'"
matrix list A
matrix rownames A = one
matrix colnames A = abcdefghijabcdefghijabcdefghijabc y
matrix input B = (1,2\3)
* blanks may surround an element but not split one
matrix input W = (1 2\3 4)
matrix input W = ( 1 , -2 \ 3,4 )
matrix list W
matrix drop W
program define rp, rclass
    return matrix M = A
end
rp
local m : r(matrices)
display "`m'"
return list
matrix dir
