* e(b) and e(V) after a built-in estimator come from the saved results
drop _all
set obs 5
generate x = _n
generate y = mod(3*_n, 5)
quietly _regress y x
kova: b = tv_matrix("e(b)"); b[1], b[2]
kova: V = tv_matrix("e(V)"); V[1,1], V[2,2]
kova: S = tv_matrixcolstripe("e(b)"); S[2,2]
kova: S = tv_matrixrowstripe("e(b)"); S[1,2]
kova: tv_matrixrowstripe("e(V)")
kova: tv_matrix("e(b)", (1,2))
kova: tv_matrixcolstripe("e(b)", ("","a"\"","b"))
kova: tv_replacematrix("e(V)", (1,2\3,4))
* Results posted by a program: the variance is not scaled, the names kept
program define mypost, eclass
    matrix b = (1,2)
    matrix colnames b = u v
    matrix V = (4,0\0,9)
    matrix colnames V = u v
    matrix rownames V = u v
    ereturn post b V
end
mypost
kova: tv_matrix("e(b)"), diagonal(tv_matrix("e(V)"))'
kova: tv_matrixcolstripe("e(V)")
kova: tv_matrixrowstripe("e(b)")
* A maximum-likelihood fit: e(V) is the saved variance, unscaled; after a
* multinomial fit e(b) is one row holding every equation
drop _all
set obs 30
generate double x = sin(_n)
generate double y = mod(_n, 3) == 0
quietly _probit y x
matrix V = e(V)
kova: V = tv_matrix("e(V)"); rows(V) + cols(V); V == tv_matrix("V")
generate double g = 1 + mod(_n, 3)
quietly _mlogit g x
matrix b = e(b)
kova: B = tv_matrix("e(b)"); rows(B); cols(B); B == tv_matrix("b")
