* Inverse in place: the flag, the blocked indicator (block size 64 > order)
kova: A = (2, 0 \ 0, 4); dm = 7; (_luinv_la(A, dm), dm); A == (.5, 0 \ 0, .25)
kova: A = J(0, 0, .); dm = 5; (_luinv_la(A, dm), dm)
kova: A = (1, 2 \ 2, 4); dm = 5; (_luinv_la(A, dm), dm); A
kova: A = (1, . \ 2, 4); dm = 5; (_luinv_la(A, dm), dm); A
kova: A = (4, 1 + 1i \ 2, 3); Ai = A; dm = .; (_luinv_la(Ai, dm), mreldif(Ai * A, I(2)) < 1e-15)
* Solving: B is replaced, A emptied
kova: A = I(2); B = (1 \ 2); _lusolve_la(A, B); B == (1 \ 2); (rows(A), cols(A), isreal(A))
kova: A = (4, 1 + 1i \ 2, 3); B = (1, 0 \ 2i, 1); X = B; (_lusolve_la(A, X), rows(A)); mreldif((4, 1 + 1i \ 2, 3) * X, B) < 1e-15
kova: A = (1, . \ 2, 4); B = (1 \ 1); _lusolve_la(A, B); B
* The singularity threshold: relative by default, none with 0, absolute when negative
kova: B = (1 \ 1); (_lusolve_la((1, 2 \ 2, 4 + 1e-14), B), B[1] == .)
kova: B = (1 \ 1); (_lusolve_la((1, 2 \ 2, 4 + 1e-14), B, 0), B[1] != .)
kova: B = (1 \ 1); (_lusolve_la((1e-6, 0 \ 0, 1), B, -1e-5), B[1] == .)
kova: B = (1 \ 1); (_lusolve_la((1e-6, 0 \ 0, 1), B, -1e-7), B == (1e6 \ 1))
kova: B = (1 \ 1); (_lusolve_la((1e-20, 0 \ 0, 1), B), B[1] == .)
* The factors and pivots of a tall matrix; a missing value gives p = 1
kova: A = (1, 2 \ 3, 4 \ 5, 6); p = .; dm = .; _lud2_la(A, p, dm); mreldif(A, (5, 6 \ .2, .8 \ .6, .5)) < 1e-15; p; dm
kova: A = (1, 2 \ 3, .); p = J(3, 3, 0); dm = 5; _lud2_la(A, p, dm); (A[1, 1] == ., p, dm)
kova: A = J(0, 3, .); p = .; dm = 5; _lud2_la(A, p, dm); (rows(p), cols(p), dm)
* Argument checks, in order, leave the operands alone
kova: A = I(2); B = C((1 \ 2)); _lusolve_la(A, B)
kova: B
kova: _lusolve_la(I(2), J(3, 1, 0))
kova: _lusolve_la(J(2, 3, 0), J(2, 1, 0))
kova: B = (1 \ 2); _lusolve_la(I(2), B, (1, 2))
kova: B = (1 \ 2); _lusolve_la(I(2), B, "a")
kova: A = I(2); _luinv_la(A, (1, 2))
kova: A = I(2); _luinv_la(A, 1 + 1i)
kova: A = I(2); p = .; _lud2_la(A, p, "a")
kova: A = I(2); _lusolve_la(A, A)
