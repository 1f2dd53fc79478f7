* mlvecsum and mlmatsum may store their result under the name of b itself:
* b's column names are taken before it is replaced.
clear
set obs 4
generate x = _n
generate y = 2*_n
matrix b = (1, 1, 1)
matrix colnames b = eq1:x eq1:_cons eq2:_cons
mlvecsum b b = y
assert b[1,1] == 60 & b[1,2] == 20
assert "`: colnames b'" == "x _cons" & "`: coleq b'" == "eq1 eq1"
mlmatsum b b = y
assert b[1,1] == 200 & b[1,2] == 60 & b[2,1] == 60 & b[2,2] == 20
assert "`: colnames b'" == "x _cons" & "`: rownames b'" == "x _cons"
