* trace(), det() and mreldif() of matrices of the wrong shape end the
* command with 503, in every command that evaluates an expression, and the
* do-file goes on.
matrix input A = (1,2,3\4,5,6)
matrix input B = (1,2\3,4)
display trace(A)
display det(A)
display mreldif(A, B)
capture display trace(A)
display _rc
quietly set obs 3
generate x = trace(A)
capture confirm variable x
display _rc
count if det(A) > 0
scalar s = mreldif(A, B)
local l = trace(A)
display "[`l']"
display trace("A")
matrix C = trace(A)
matrix C = mreldif(A, B)
* a name made when the expression runs: `.` outside a matrix evaluation,
* its faults reported inside one
display trace("A" + "")
matrix C = trace("A" + "")
matrix C = det("N" + "o")
* right shapes
display trace(B), det(B), mreldif(B, B)
generate y = det(B)
count if y == -2
