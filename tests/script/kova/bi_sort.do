* One key, ascending and descending; missing values after all numbers
kova: order((3 \ 1 \ 2), 1) == (2 \ 3 \ 1)
kova: order((3 \ 1 \ 2), -1) == (1 \ 3 \ 2)
kova: X = (3, 0 \ 1, 0 \ 2, 0); (order(X, 1.9), order(X, -1.5)) == (2, 1 \ 3, 3 \ 1, 2)
kova: order((. \ 1 \ .a), 1) == (2 \ 1 \ 3)
kova: order((.b \ -1 \ . \ .a), -1) == (1 \ 4 \ 3 \ 2)
* Several keys: later keys order the rows equal on the earlier ones
kova: X = (1, 5 \ 2, 1 \ 1, 7 \ 2, 3 \ 1, 6); _collate(X, order(X, (1, -2))); X == (1, 7 \ 1, 6 \ 1, 5 \ 2, 3 \ 2, 1)
kova: X = (2, 1 \ 1, 2 \ 2, 3 \ 1, 4); p = order(X, 1); (X[p[1], 1], X[p[2], 1], X[p[3], 1], X[p[4], 1])
* Complex keys compare by modulus; strings byte by byte, shorter first
kova: p = order((-2 \ 1i \ 1), 1); (p[3], p[1] + p[2])
kova: order(("" \ "b" \ "ab"), 1) == (1 \ 3 \ 2)
kova: order(("b" \ "B" \ "ab" \ "a" \ "a b" \ "~"), 1) == (2 \ 4 \ 5 \ 3 \ 1 \ 6)
kova: X = ("x", "2" \ "y", "1" \ "x", "1"); order(X, (1, 2)) == (3 \ 1 \ 2)
* Empty matrices and an empty key list
kova: p = order(J(0, 2, .), 1); (rows(p), cols(p))
kova: order((3 \ 1 \ 2), J(1, 0, .)) == (1 \ 2 \ 3)
* A sorted result for many rows, and the inverse permutation undoing it
kova: n = 100000; x = runiform(n, 1); p = order(x, 1); y = x; _collate(y, p); sum(y[|2 \ n|] :< y[|1 \ n - 1|])
kova: X = (1::n); _collate(X, p); X == p
kova: _collate(X, order(p, 1)); X == (1::n)
kova: p = (2::n \ 1); X = (1::n); _collate(X, p); X == p
* Argument failures
kova: order((3 \ 1 \ 2), 0)
kova: order((1, 2), 3)
kova: order((1, 2), -3)
kova: order((1, 2), (1, 2, 1))
kova: order((1, 2), (1 \ 2))
kova: order((1, 2), "1")
kova: x = 1; order(&x, 1)
* Collating: whole rows, every cell type, checked before any row moves
kova: X = (1, 10 \ 2, 20 \ 3, 30); _collate(X, (2 \ 3 \ 1)); X == (2, 20 \ 3, 30 \ 1, 10)
kova: X = ("c" \ "a" \ "b"); _collate(X, order(X, 1)); X == ("a" \ "b" \ "c")
kova: Z = (1+1i, 5 \ 2, 6i \ 3i, 7); _collate(Z, (3 \ 1 \ 2)); Z == (3i, 7 \ 1+1i, 5 \ 2, 6i)
kova: X = (1 \ 2 \ 3); _collate(X, (1 \ 1 \ 3))
kova: X == (1 \ 2 \ 3)
kova: _collate(X, (0 \ 1 \ 2))
kova: _collate(X, (2 \ 1 \ 4))
kova: _collate(X, (2, 3, 1))
kova: _collate(X, (2 \ 1))
kova: _collate(X, ("2" \ "1" \ "3"))
kova: X == (1 \ 2 \ 3)
kova: _collate(X, (2.9 \ 1 \ 3.5)); X == (2 \ 1 \ 3)
