* Matrices made by expressions take the default names r# and c# of their
* positions; a join keeps each operand's own names (a stored matrix's
* default names are its own) and names a number by its position.
matrix K = (1,2\3,4)
local r : rownames K
local c : colnames K
display "`r' | `c'"
matrix K = (1,2,3) \ (4,5,6) \ (7,8,9)
local r : rownames K
local c : colnames K
display "`r' | `c'"
matrix D = diag((5,6,7))
local r : rownames D
local c : colnames D
display "`r' | `c'"
matrix D = diag((5\6))
local r : rownames D
local c : colnames D
display "`r' | `c'"
matrix input A = (1,2)
matrix colnames A = a b
matrix J = (A, 3, A)
local c : colnames J
display "`c'"
matrix J = (A \ (4,5) \ A)
local r : rownames J
local c : colnames J
display "`r' | `c'"
matrix D = diag(A)
local r : rownames D
local c : colnames D
display "`r' | `c'"
matrix input B = (1\2)
matrix rownames B = u v
matrix E = (B \ 3 \ B)
local r : rownames E
display "`r'"
matrix E = ((3,4) \ (B , (1\2)))
local r : rownames E
local c : colnames E
display "`r' | `c'"
matrix K = (1,2\3,4)
matrix L = K, K
local c : colnames L
display "`c'"
matrix L = K \ K
local r : rownames L
display "`r'"
matrix B = K'
local r : rownames B
local c : colnames B
display "`r' | `c'"
matrix rownames K = a b
matrix P = K*K
local r : rownames P
local c : colnames P
display "`r' | `c'"
matrix L = (K, (9\9))
local c : colnames L
display "`c'"
