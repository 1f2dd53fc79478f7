* Running sums: missing values skipped, or ending the sums with the flag
kova: runningsum((1,.,2)) == (1,1,3)
kova: runningsum((1,.,2), 1) == (1,.,.)
kova: runningsum((1 \ .a \ 2), 0) == (1 \ 1 \ 3)
kova: runningsum((.z, 2, 3), 1) == (., ., .)
kova: cols(runningsum(J(1, 0, .)))
kova: runningsum((1+2i, 3-1i, 2)) == (1+2i, 4+1i, 6+1i)
* Overflow: from the first sum that is not finite, missing
kova: runningsum((-8e307, -8e307, -8e307, 1)) == (-8e307, 2 * -8e307, ., .)
kova: runningsum((1, -8e307, -8e307, -8e307, 8e307)) == (1, -8e307, 2 * -8e307, ., .)
kova: runningsum((-8e307, -8e307, -8e307, 1), 1) == (-8e307, 2 * -8e307, ., .)
* A sum past the largest number is missing too, also when later sums come
* back below it or a missing value ends the sums
kova: runningsum((8e307, 8e307, 1)) == (8e307, ., .)
kova: runningsum((8e307, 8e307, -8e307)) == (8e307, ., .)
kova: m = -8e307; runningsum((m, m, m, ., 2), 1) == (m, 2 * m, ., ., .)
kova: y = J(1, 3, 0); _quadrunningsum(y, (8e307, 8e307, 1)); y == (8e307, ., .)
* Compensated sums keep what plain sums lose
kova: x = (1, 1e100, 1, -1e100); q = quadrunningsum(x); r = runningsum(x); (q[4], r[4])
kova: q = quadrunningsum((1e100 + 0i, 1i, -1e100)); q[3] == 1i
* Into the caller's matrix
kova: y = J(3, 1, 0); _runningsum(y, (1 \ 2 \ 3)); y == (1 \ 3 \ 6)
kova: y = J(1, 4, 0); _quadrunningsum(y, (1, 1e100, 1, -1e100)); y[4]
kova: y = J(1, 2, 5); _runningsum(y, (., 2), 1); y == (., .)
* Argument failures
kova: runningsum(("a", "b"))
kova: runningsum((1, 2 \ 3, 4))
kova: runningsum((1, 2), (1, 1))
kova: quadrunningsum((1, 2), "1")
kova: y = J(1, 3, ""); _runningsum(y, (1, 2, 3))
kova: y = J(1, 2, 0); _quadrunningsum(y, (1, 2, 3))
kova: y = J(3, 1, 0); _runningsum(y, (1, 2, 3))
* Diagonal replacement: a scalar, a row or a column, and mixed types
kova: A = J(2, 3, 0); _diag(A, 5); A == (5, 0, 0 \ 0, 5, 0)
kova: A = J(2, 3, 0); B = A; _diag(A, (1, 2)); _diag(B, (1 \ 2)); (A == B) + (A == (1, 0, 0 \ 0, 2, 0))
kova: A = J(2, 3, 0); _diag(A, (1, 2, 3))
kova: A = J(2, 2, 0); _diag(A, (1, 2 \ 3, 4))
kova: A = (1, 2 \ 3, 4); _diag(A, 1+2i); eltype(A)
kova: A == (1+2i, 2 \ 3, 1+2i)
kova: C = (1i, 3i \ 0, 1i); _diag(C, (7, 8)); C == (7, 3i \ 0, 8)
kova: C = (1i, 3i \ 0, 1i); _diag(C, 2-1i); C == (2-1i, 3i \ 0, 2-1i)
kova: A = J(0, 3, 0); _diag(A, 5); rows(A)
kova: S = ("a", "b" \ "c", "d"); _diag(S, 1)
kova: A = I(2); _diag(A, "x")
kova: A = I(2); _diag(A, "x"); A == I(2)
* Trace products
kova: trace_ABBAV(I(2), I(2), (1 \ 2))
kova: A = (1, 2 \ 3, 4); B = (0, 1 \ 1, 1); trace_ABBAV(A, B, (2 \ 3))
kova: trace_ABBAV((1, . \ 0, 1), I(2), (1 \ 2))
kova: trace_ABBAV(J(0, 0, .), J(0, 0, .), J(0, 1, .))
kova: trace_AVBV(I(2), I(2), (1 \ 2))
kova: trace_AVBV(J(2, 2, 1), J(2, 2, 1), (1 \ 1))
kova: A = (1, 2 \ 3, 4); B = (0, 1 \ 1, 1); trace_AVBV(A, B, (2 \ 3))
kova: trace_ABBAV(I(2), I(3), (1 \ 2))
kova: trace_AVBV(I(2), I(2), (1, 2))
kova: trace_AVBV(I(2), I(2), ("a" \ "b"))
kova: trace_ABBAV(("a", "b"), I(2), (1 \ 2))
