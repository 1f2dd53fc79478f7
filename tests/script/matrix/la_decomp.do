* symeigen, eigenvalues and svd against numpy (tests/oracles/matrix_subcmds.py:
* eigh, eigvals and svd, in the documented orders and signs), and inv() and
* det() of a well-conditioned 10 x 10 matrix.
matrix input R_symval = (5.660931620003374,4.373830125311807,2.1910729835707268,1.7741652711140898)
matrix input R_symvec = (0.32388937250703237,0.8249373628682238,-0.34271711214954087,-0.31163921890689533\0.4450610485221694,0.25970024143985976,0.8204174943379094,0.2477732484929147\0.185794103315623,0.09737239259112027,-0.40093450235596745,0.8917682956658628\0.8139391185085596,-0.49249644577517454,-0.22070713818261145,-0.2150319079010634)
matrix input R_re = (3.2278489904079857,0.9796088747045021,0.9796088747045021,1.8129332601830108)
matrix input R_im = (0.0,1.8200279126369585,-1.8200279126369585,0.0)
matrix input R_Tu = (0.21678389566179884,-0.938922878171111\0.4904541352657366,0.3414639048912723\0.8440731507295044,0.042734418251352234)
matrix input R_Tw = (10.191428257097224,0.36713768594389934)
matrix input R_Tv = (0.5797530930948657,0.814792213418204\0.814792213418204,-0.5797530930948657)
matrix input R_Wu = (0.16018224300696715,0.987087457637497\0.9870874576374967,-0.16018224300696718)
matrix input R_Ww = (3.340999500174817,2.1994822890470433)
matrix input R_Wv = (0.39133556996432317,0.8247362032880764\0.886340262175299,-0.2184817451879121\-0.24750234610548782,0.5216089742379943)
matrix input R_det = (2293.6316230058737)
matrix input S = (4,1,.5,0\1,3,.25,1\.5,.25,2,.5\0,1,.5,5)
matrix symeigen X v = S
assert mreldif(v, R_symval) < 1e-12
assert mreldif(X, R_symvec) < 1e-12
local c : colnames X
local r : colnames v
display "`c' | `r'"
* A = X*diag(v)*X'
matrix C = X*diag(v)*X'
assert mreldif(C, S) < 1e-12
matrix input G = (1,2,0,1\-2,1,1,0\0,0,3,1\1,0,0,2)
matrix eigenvalues re im = G
assert mreldif(re, R_re) < 1e-12
assert mreldif(im, R_im) < 1e-12
* svd of a 3 x 2 and of a 2 x 3 matrix
matrix input T = (1,2\3,4\5,7)
matrix rownames T = a b c
matrix colnames T = x y
matrix svd U w V = T
assert mreldif(U, R_Tu) < 1e-12 & mreldif(w, R_Tw) < 1e-12 & mreldif(V, R_Tv) < 1e-12
local r : rownames U
local c : rownames V
display "`r' | `c'"
matrix input W = (2,0,1\1,3,-1)
matrix svd U w V = W
assert mreldif(U, R_Wu) < 1e-12 & mreldif(w, R_Ww) < 1e-12 & mreldif(V, R_Wv) < 1e-12
display rowsof(U) " " colsof(U) " " rowsof(V) " " colsof(V)
* results read from e(): the posted variance
set obs 30
generate double x = mod(7*_n, 11)
generate double y = x/2 + mod(_n, 5)
quietly regress y x
matrix Vc = e(V)
matrix symeigen X v = e(V)
matrix symeigen X2 v2 = Vc
assert mreldif(v, v2) == 0 & mreldif(X, X2) == 0
* inverse and determinant of H = 2I + the Hilbert matrix of order 10
matrix H = 2*I(10)
forvalues i = 1/10 {
    forvalues j = 1/10 {
        matrix H[`i',`j'] = H[`i',`j'] + 1/(`i'+`j'-1)
    }
}
matrix C = inv(H)*H
matrix Id = I(10)
assert mreldif(C, Id) < 1e-12
assert reldif(det(H), R_det[1,1]) < 1e-12
* a singular matrix has an inverse of missing values
matrix Z = (1,2\2,4)
matrix Zi = inv(Z)
assert matmissing(Zi)
* errors: not symmetric, not square, missing values, an expression, unknown
matrix input N = (1,2\3,4)
matrix symeigen X v = N
matrix eigenvalues re im = T
matrix M = (1,.\.,1)
matrix svd U w V = M
matrix symeigen X v = M
matrix symeigen X v = (1,2\2,1)
matrix svd U w V = nosuch
matrix symeigen X = S
* the failed ones left the results of the last that worked
assert mreldif(v, v2) == 0
