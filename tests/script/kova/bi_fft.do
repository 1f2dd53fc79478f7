* Halton points continue the radical inverse from u0
kova: ghalton(4, 2, 0)
kova: mreldif(ghalton(3, 3, 1/3), (2/3 \ 1/9 \ 4/9)) < 1e-15
kova: mreldif(ghalton(2.9, 10, .5), (.6 \ .7)) < 1e-15
kova: ghalton(4, 2.5, 0)
kova: ghalton(4, 2, 1)
kova: ghalton(0, 2, 0)
kova: ghalton(4, 2, (0, 0))
kova: ghalton(4, "2", 0)
* Transforms in place: exact zeros after the way back
kova: z = C((1,0,0,0)); _fft(z); z
kova: _invfft(z); z == C((1,0,0,0))
kova: z = (1 \ 2i \ -1 \ 3-1i); y = z; _fft(y)
kova: mreldif(y, (3+1i \ -1-3i \ -3-1i \ 5+3i)) < 1e-15
kova: _invfft(y); mreldif(y, z) < 1e-15
kova: z = C((1, ., 3, 4)); _fft(z); z
kova: z = J(0, 1, 1i); _fft(z); rows(z)
kova: z = C(J(1,6,1)); _fft(z)
kova: z = C(J(2,2,1)); _invfft(z)
kova: z = (1,0,0,0); _fft(z)
* Chebyshev series on an interval
kova: chebyeval((2,0), -1, 1, (-1.5, -1, 0, .3, 1, 2))
kova: x = (-.5, 0 \ .25, 1); chebyeval((0,1), -1, 1, x) == x
kova: chebyeval((0,0,1), 0, 2, (0, .5, 2)) == (1, -.5, 1)
kova: chebyeval((1,.), -1, 1, (0, .5)) == (., .)
kova: chebyeval((2,0), 1, 1, 1)
kova: chebyeval((2,0), (0,1), 1, 1)
kova: chebyeval((2\0), 0, 1, 1)
kova: chebyeval(J(1,0,0), 0, 1, 1)
kova: chebyeval((2,0), 0, 1, J(0,0,0))
kova: chebyeval((2,0), 0, 1i, 1)
* The storage order LAPACK is given, under either kovafavor
kova: A = (1,2 \ 3,4 \ 5,6); B = A; _testflopin(A); A
kova: _testflopout(A); A == B
kova: C = (1+5i, 2+6i \ 3+7i, 4+8i); D = C; _testflopin(C)
kova: C == (1+2i, 5+6i \ 3+4i, 7+8i)
kova: _testflopout(C); C == D
set kovafavor speed
kova: A = (1,2 \ 3,4 \ 5,6); B = A; _testflopin(A); A == B'
kova: _testflopout(A); A == B
kova: C = (1+5i, 2+6i \ 3+7i, 4+8i); D = C; _testflopin(C)
kova: C == (1+2i, 5+6i \ 3+4i, 7+8i)
kova: _testflopout(C); C == D
set kovafavor space
kova: S = ("a", "b"); _testflopin(S)
kova: _testflopout(S)
kova: (rows(S), cols(S)) == (1, 2)
set kovafavor fast
