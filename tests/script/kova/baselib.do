* The base library loads on first use in a fresh run, without any library
* command first
kova: X = cholesky(I(2)); X
kova_describe cholesky(), all
quietly do fixtures/baselib
* Statistics of a 100000 x 5 matrix (the formula of the oracle script)
* against numpy, plain and with frequency weights
kova: i = (0::99999); j = (0..4); X = 10 :* (j :+ 1) :+ (j :+ 1) :* sin(0.37 :* ((i :+ 1) * (j :+ 1)) :+ 0.11 :* j); w = 1 :+ mod(i, 3)
kova: (mreldif(mean(X), Xmean) < 1e-13, mreldif(variance(X), Xvar) < 1e-13, mreldif(correlation(X), Xcorr) < 1e-13, mreldif(quadvariance(X), Xvar) < 1e-13)
kova: (mreldif(mean(X, w), Xwmean) < 1e-13, mreldif(variance(X, w), Xwvar) < 1e-13, meanvariance(X, w) == (mean(X, w) \ variance(X, w)))
* Rows with a missing value are left out; weights of another length stop
kova: Y = (1, 2 \ 3, . \ 5, 6); mean(Y); variance(Y)
kova: mean((1 \ 2), (1 \ 2 \ 3))
* Extremes ignore missing values unless asked
kova: Y = (1, 5 \ ., 2 \ -3, 4); (max(Y), min(Y), max(Y, 1)); colmax(Y); colmin(Y); (rowmax(Y), rowmin(Y))
* sort orders by column 2, then column 1 descending, keeping the first order
* of rows tied on both keys (numpy's stable lexsort); strings alike
kova: S = Z; (sort(S, (2, -1)) == Zsorted, S == Z)
kova: sort(("b", "2" \ "a", "1" \ "b", "1" \ "a", "0"), 1)
kova: S = Z; _sort(S, (2, -1)); S == Zsorted
kova: sort(Z, (1, 4))
kova: sort(Z, 0)
* Permutations and sets
kova: uniqrows(Q) == Quniq
kova: p = order(Z, (2, -1)); (invorder(p)[p] == (1::20), revorder(p) == p[20::1])
kova: invorder((1 \ 1 \ 3))
kova: J = jumble(Z); (sort(J, 3) == Z, rows(J))
kova: (selectindex((0, 3, 0, -1)), selectindex((1 \ 0 \ 1))', cols(selectindex(J(1, 0, .))), rows(selectindex(J(0, 1, .))))
* Matrix utilities
kova: A = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 10); (trace(A), vec(A)', vech(A)')
kova: (invvech(vech(makesymmetric(A))) == makesymmetric(A), Dmatrix(3) * vech(makesymmetric(A)) == vec(makesymmetric(A)), Lmatrix(3) * vec(A) == vech(A), Kmatrix(2, 3) * vec(A[1::2, .]) == vec(A[1::2, .]'))
kova: diag((1, 2)); diag(A); lowertriangle(A, 0); uppertriangle(A[1::2, .]); blockdiag(1, (2, 3 \ 4, 5))
kova: (e(2, 4), range(0, 1, 0.25)', range(3, 1, 1)', rangen(1, 2, 5)')
kova: e(5, 4)
kova: trace(J(2, 3, 1))
* Conversions and missing values; the argument is not changed
kova: s = ("1.5", "x", "", ".a"); (strtoreal(s), s == ("1.5", "x", "", ".a"))
kova: Y = (1, ., 3 \ .a, 5, 6); editmissing(Y, 0); editvalue(Y, 5, -5); (hasmissing(Y), hasmissing(editmissing(Y, 0)), Y == (1, ., 3 \ .a, 5, 6))
* Help: a function's topic opens its family's page, with or without ()
set loghelp on
foreach t in cholesky Kmatrix() mean sort() strtoreal editmissing() _sort {
    HELPCHK kova `t'
}
HELPCHK kova nosuch
