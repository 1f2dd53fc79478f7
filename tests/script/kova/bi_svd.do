* The own decomposition in place: U, s and V
kova: A = (1,2 \ 3,4 \ 5,6); B = A; _svd_2(A, s, V); (rows(A), cols(A))
kova: mreldif(A' * A, I(2)) < 1e-14 && mreldif(V' * V, I(2)) < 1e-14
kova: all(s :>= 0) && mreldif((A :* s) * V', B) < 1e-14
kova: A = J(3, 0, .); _svd_2(A, s, V); (rows(A), cols(A), cols(s), rows(V))
kova: A = I(2); _svd_2(A, A, V)
kova: A = J(2, 3, 1); _svd_2(A, s, V)
kova: A = ("a" \ "b"); _svd_2(A, s, V)
kova: A = (1 \ .); _svd_2(A, s, V)
* The generalised inverse
kova: ginvr((1,0 \ 0,0))
kova: A = (1,2 \ 3,4 \ 5,6); X = ginvr(A); (rows(X), cols(X))
kova: mreldif(X * A, I(2)) < 1e-14 && mreldif(A * X * A, A) < 1e-14
kova: A = (1,1 \ 1,1 \ 0,0); mreldif(ginvr(A), (1,1,0 \ 1,1,0) / 4) < 1e-15
kova: rows(ginvr(J(0, 0, .)))
* A global _ginvEditVal changes the relative cut-off
kova: mreldif(ginvr((1,0 \ 0,.4)), (1,0 \ 0,2.5)) < 1e-15
kova: _ginvEditVal = .5; ginvr((1,0 \ 0,.4)) == (1,0 \ 0,0)
kova: _ginvEditVal = (.5, .5); ginvr((1,0 \ 0,.4)) == (1,0 \ 0,0)
kova: rmexternal("_ginvEditVal")
kova: ginvr(J(2, 3, 1))
kova: ginvr((1,0 \ 0,1i))
kova: ginvr((1,0 \ 0,.))
