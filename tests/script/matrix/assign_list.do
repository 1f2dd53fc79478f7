* Names of matrices made by operators, element and block assignment, and
* the options of matrix list.
matrix K = (1,2\3,4)
matrix list K
matrix B = K'
local r : rownames B
local c : colnames B
display "`r' | `c'"
matrix rownames K = a b
matrix P = K*K
local r : rownames P
local c : colnames P
display "`r' | `c'"
* one element; subscripts are expressions
matrix A = (1,2,3\4,5,6)
matrix A[2,3] = 9
local i = 1
matrix A[`i'+0, `i'*2] = -A[1,1]
matrix list A
* out of range, or a block that does not fit: 503 and A unchanged
matrix A[3,4] = 1
matrix A[0,1] = 1
matrix A[2,2] = (7,8,9)
matrix A[1.5,1] = 1
matrix list A, noheader
* a block that starts at (i, j); the names stay
matrix colnames A = x y z
matrix A[1,2] = (10,11\12,13)
matrix list A
matrix nosuch[1,1] = 2
matrix A[1,1] = nosuch
matrix A[1,1 = 2
* list options: format and title, no names, the whole symmetric matrix
matrix list A, format(%6.2f) title(Two rows)
matrix list A, nonames format(%4.0f)
matrix list A, title("A quoted title") noheader
set obs 3
generate x = _n
matrix accum C = x
matrix list C
matrix list C, nohalf format(%3.0f)
matrix list A, format(%6.2)
matrix list A, bogus
