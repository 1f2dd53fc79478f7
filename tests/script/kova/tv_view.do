* Kind 1 for one contiguous run without selection, kind 2 otherwise
set obs 4
generate byte b = _n
generate int i = 10 * _n
generate str3 s = "s" + string(_n)
kova: V = .
kova: tv_view(V, ., .)
kova: kova_representation(V)
kova: tv_viewobs(V)
kova: tv_viewvars(V)
kova: tv_view(V, (1\3), .)
kova: kova_representation(V)
kova: tv_viewobs(V)
kova: tv_view(V, (2,3), "b", "")
kova: kova_representation(V), kova_representation(1)
kova: tv_view(V, (2,3), "b", "b")
kova: kova_representation(V)
kova: tv_view(V, (2,3), "b", 0)
kova: kova_representation(V)
kova: tv_view(V, ((3,4)\(1,1)), "b")
kova: tv_viewobs(V)
kova: tv_view(V, J(0,1,.), "b")
kova: kova_representation(V)
kova: rows(V), cols(V), rows(tv_viewobs(V)), cols(tv_viewobs(V))
* Assignment and operators go through the view to the dataset
kova: tv_view(V, ., "i")
kova: V[1,1] = 9
display i[1]
kova: V :* 2
kova: tv_sview(S, (4\2), ("s", "b"))
kova: S
kova: S[1,1] = "new"
display s[4]
* Selection: a variable (missing selects), or 0 drops missing values
replace b = 0 in 2
replace i = . in 3
kova: tv_view(V, ., ("b", "i"), "b")
kova: tv_viewobs(V)
kova: tv_view(V, ., ("b", "i"), 0)
kova: tv_viewobs(V)
replace s = "" in 1
kova: tv_sview(S, ., "s", 0)
kova: tv_viewobs(S)
* Views see later changes of the dataset
kova: tv_view(V, (1,2), "b")
replace b = 7 in 1
kova: V
* Argument and range failures
kova: tv_viewvars(0)
kova: tv_viewobs(0)
kova: tv_view(V, 0, .)
kova: tv_view(V, ., "nosuch")
kova: tv_view(V, ., "L.b")
kova: tv_view(V, ., (1\2))
kova: tv_view(V, "1", 1)
kova: tv_view(V, 1, 1, (0,0))
* Subviews of views: kinds, rounding, missing and empty ranges
kova: tv_view(V, ., .)
kova: tv_subview(W, V, (2,3), 1)
kova: kova_representation(W)
kova: tv_viewobs(W)
kova: tv_subview(W, V, (2,3\1,1), 1)
kova: kova_representation(W)
kova: tv_viewobs(W)
kova: tv_subview(W, V, 2.5, (1\.))
kova: W, tv_viewvars(W)
kova: tv_subview(W, V, 1, .)
kova: tv_viewvars(W)
kova: tv_subview(W, V, (3,2), 1)
kova: rows(W), cols(W)
kova: W = 5
kova: tv_subview(W, V, 0.4, 1)
kova: tv_subview(W, V, (3,1), 1)
kova: tv_subview(W, V, 1, 4)
kova: W
kova: tv_view(V, (4\2\1), ("i", "b"))
kova: tv_subview(W, V, (3\1), (2,1))
kova: kova_representation(W)
kova: tv_viewobs(W), tv_viewvars(W)'
* Subviews of arrays agree with subviews of views over the same values
kova: A = tv_data((4\2\1), ("i", "b"))
kova: tv_subview(B, A, (3\1), (2,1))
kova: kova_representation(B)
kova: B == W
kova: tv_subview(B, A, (1,2), (1\2))
kova: B == A[(1,2), .]
kova: tv_subview(A, A, (2,3\1,1), (2,2\1,2))
kova: A
kova: T = ("a", "b", "c" \ "d", "e", "f")
kova: tv_subview(U, T, (2\1), (3, 1))
kova: U
kova: tv_subview(U, T, ., (2\3))
kova: U
kova: tv_subview(U, 1i, 1, 1)
kova: tv_subview(U, T, (1,2,3), 1)
kova: tv_subview(U, T, 1, (1\2\3))
* Colon operators read views of every conforming shape
clear
set obs 3
generate a = _n
generate b = 10 * _n
kova: tv_view(V, ., ("a", "b")); tv_view(R, 2, ("a", "b")); tv_view(C, ., "b"); A = tv_data(., ("a", "b"))
kova: ((V :+ R) == (A :+ A[2, .]), (C :- V) == (A[., 2] :- A), (V :* 2) == (2 :* A), ((1\2\3) :/ V) == ((1\2\3) :/ A))
kova: V :+ C
* List subscripts of a view, a run of indices or not
kova: V[2::3,.] == A[2::3,.] & V[(3,1),2] == (30\10) & V[.,2::2] == A[.,2]
