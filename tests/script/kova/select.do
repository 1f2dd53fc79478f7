* Rows or columns by the shape of the selector; missing values select
kova: X = (1,2\3,4\5,6)
kova: select(X, (1\0\5))
kova: select(X, (0\.\0))
kova: S = select(X, (0\0\0))
kova: rows(S), cols(S)
kova: select(X, (0, 1))
kova: select(("a","b","c"), (1,.,0))
kova: select((1i, 2, 3i), (0, 1, 1))
* Scalar selectors: 1 by 1 and 1 by 3 sources by rows, columns otherwise
kova: S = select(5, 0)
kova: rows(S), cols(S)
kova: S = select((1,2,3), 0)
kova: rows(S), cols(S)
kova: select((1\2\3), 1)
kova: S = select((1\2\3), 0)
kova: rows(S), cols(S)
* Failures
kova: select(X, 1)
kova: select((1,2\3,4), (1,2\3,4))
kova: select(X, (1\0))
kova: select(X, ("a"\"b"\"c"))
* Selection out of a view gives an array, or a view by tv_select
set obs 12
generate k = _n
kova: tv_view(V, (10,12), "k")
kova: A = select(V, (1\0\1))
kova: kova_representation(A), kova_representation(select(V, (1\1\1)))
kova: A
kova: tv_select(P, V, (1\0\1))
kova: kova_representation(P)
kova: tv_viewobs(P)
kova: tv_select(P, V, (1\1\1))
kova: kova_representation(P)
kova: tv_viewobs(P)
kova: tv_view(V, (3\1\2), ("k", "k"))
kova: tv_select(P, V, (0\1\0))
kova: tv_viewobs(P)
kova: tv_select(P, V, (0, 1))
kova: kova_representation(P)
kova: tv_viewobs(P)
kova: tv_viewvars(P)
kova: tv_view(V, (1,2), "k")
kova: P = 7
kova: tv_select(P, V, (0, 1))
kova: P
kova: tv_select(P, V, 1)
kova: P
* tv_select of an array copies, also when everything is selected
kova: tv_select(P, X, (1\1\1))
kova: kova_representation(P)
kova: P == X
kova: tv_select(X, X, (0\1\0))
kova: X
