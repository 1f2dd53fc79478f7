* Relative differences
kova: (reldif(1,1), reldif(.,.), reldif(2,1), reldif(.a,.a)) == (0,0,.5,0)
kova: reldif(1, .)
kova: reldif(3 + 4i, 0)
kova: reldif((1,2), (1,2,3))
kova: reldif("a", "a")
kova: mreldif(J(0,0,0), J(0,0,0))
kova: mreldif((1,2), (1,.))
kova: mreldif((1,2), (1,3))
kova: mreldifsym((0,1\2,0))
kova: mreldifsym((1,2i\-2i,1))
kova: mreldifsym((1,2,3))
kova: mreldifre((1,2))
kova: abs(mreldifre(3 + 4i) - 4/6) < 1e-15
* Symmetry: exact comparisons; Hermitian for the complex test
kova: issymmetric((1,2i\-2i,1))
kova: issymmetriconly((1,2i\-2i,1))
kova: issymmetric((1,2,3)); issymmetric(J(0,0,""))
kova: issymmetric(1 + 1i); issymmetriconly(1 + 1i)
kova: issymmetric(("a","b"\"b","c"))
kova: issymmetric(("a","b"\"c","c"))
kova: issymmetriconly((.,.a\.a,.)); issymmetriconly((.,.a\.b,.))
kova: x = 1; y = 2
kova: issymmetric((&x,&y\&y,&x)); issymmetric((&x,&y\&x,&x))
* Machine precision
kova: epsilon(1) == 2^(-52); epsilon(-8) == 2^(-49)
kova: epsilon(.)
kova: epsilon(J(0,0,0))
kova: epsilon("a")
* Changes in place
kova: A = (1,2\3,4); _makesymmetric(A); A == (1,3\3,4)
kova: A = (1+1i,2\3+3i,4); _makesymmetric(A); A == (1,3-3i\3+3i,4)
kova: _makesymmetric((1,2,3))
kova: A = (1,2,3\4,5,6); _transposeonly(A); A == (1,4\2,5\3,6)
kova: A = (1,2,3,4,5); _transposeonly(A); A == (1\2\3\4\5)
kova: _transposeonly(("a","b"))
kova: A = colshape(1..12, 4); B = A; _transposeonly(B); B == A'
kova: A = colshape(1..3000, 3); B = A; _transposeonly(B); B == A'
kova: A = C(colshape(1..3000, 6), colshape(3000..1, 6)); B = A
kova: _transposeonly(B); B == conj(A')
kova: A = (1+2i, 3-1i); _transpose(A); A == (1-2i\3+1i)
kova: A = (1+2i, 3); _conj(A); A == (1-2i, 3)
kova: A = (1,2\3,4); _conj(A); A == (1,2\3,4)
kova: _conj("a")
