* The mixed-model built-ins: assembly, the quadrature counter, working
* weights, the log-likelihood kernel, the random-effects products, against
* values worked by hand or by numpy (tests/oracles/xtgm.txt)
program define expect
    gettoken code 0 : 0
    capture kova: `0'
    assert _rc == `code'
end
* the counter steps the last digit fastest; node and weight follow T's rows
kova: T = (-1,.1 \ 1,.9); idx = (1,1); nv = (-1,-1); wv = (.1,.1)
kova: r = i_xtgm_increment_index(idx, 2, 2, &nv, &wv, T); (r, idx, nv, wv) == (0, 1,2, -1,1, .1,.9)
kova: r = i_xtgm_increment_index(idx, 2, 2, &nv, &wv, T); (r, idx, nv, wv) == (0, 2,1, 1,-1, .9,.1)
kova: r = i_xtgm_increment_index(idx, 2, 2, &nv, &wv, T); (r, idx, nv, wv) == (0, 2,2, 1,1, .9,.9)
kova: r = i_xtgm_increment_index(idx, 2, 2, &nv, &wv, T); (r, idx, nv, wv) == (1, 1,1, -1,-1, .1,.1)
kova: r = i_xtgm_increment_index(idx, 0, 2, &nv, &wv, T); (r, idx, nv, wv) == (1, 1,1, -1,-1, .1,.1)
* block copies: [B C] from row 2; the computed column wins over Q's copy
kova: A = J(3,3,0); B = (1,2\3,4); C = (5\6); i_xtgm_cpyin(A, 2, B, C); A == (0,0,0\1,2,5\3,4,6)
kova: P = J(4,3,0); L = .; R = .; i_xtgm_finishZaug(L, R, P, (1,2\3,4), (1,1), 1, 3); P == (0,0,0\1,2,-3\3,4,-7\0,0,0)
kova: L == P[.,1..2], R == P[.,3]
kova: P = J(4,3,0); i_xtgm_finishZaug(L, R, P, (1,2\3,4), (1,1), 1, 2); P[2..3,.] == (1,-3,0\3,-7,0)
* the group's augmented matrix from a dataset view and from an array
clear
set obs 3
generate double z1 = 2*_n - 1
generate double z2 = 2*_n
kova: Z = (1,2\3,4\5,6); V = .; tv_view(V, ., ("z1","z2")); b = (1\10)
kova: Za = .; Zb = .; i_xtgm_setZaugZb(Za, Zb, 1, 2, 2, 3, Z, b); (rows(Za), cols(Za)), Za[.,1..2] == (3,4\5,6\0,0), Za[3,3] == 0, Zb == (43\65)
kova: Wa = .; Wb = .; i_xtgm_setZaugZb(Wa, Wb, 1, 2, 2, 3, V, b); Wa[.,1..2] == Za[.,1..2], Wb == Zb
kova: i_xtgm_setZaugZb(Za, Zb, 0, 1, 2, 2, Z, b); Za == (3,4), Zb == 43
* a row of each level's table: the last pointer cell is level 1
kova: T1 = (1,2\3,4\5,6); T2 = (10,20,30\40,50,60); o = J(1,3,0)
kova: i_xtgm_bbsetup(o, (2,1), (&T2\&T1), (3,2), 2, 1); o == (5,6,40)
kova: o = J(1,3,0); i_xtgm_bbsetup(o, (2,1), (&T2\&T1), (3,2), 0, 1); o == J(1,3,0)
* working weights and residuals: logistic (Bernoulli, binomial) and, for
* any other family text, Poisson
kova: A = (2,4,1\6,8,1); i_xtgm_get_mu_and_V(A, 1, 2, (1\0), (0\0), (0\0), "logistic", .); A == (1,2,1\3,4,-1)
kova: A = (2,4,1\6,8,1); i_xtgm_get_mu_and_V(A, 1, 2, (3\8), (0\ln(4)), (0\0), "Logistic", .); mreldif(A, (2,4,2\12,16,2)) < 1e-15
kova: A = (2,4,1\6,8,1); i_xtgm_get_mu_and_V(A, 1, 2, (2\0), (0\0), (0\0), "logistic", (2\4)); mreldif(A, (2*sqrt(.5),4*sqrt(.5),1/sqrt(.5)\6,8,-2)) < 1e-15
kova: A = (0\0); i_xtgm_get_mu_and_V(A, 2, 3, (9\1\0), (9\0\0), (0\0), "logistic", .); A == (1\-1)
* the kernel y*eta - B(eta), less half the penalty
kova: y = (1\0\2); off = (.1\.2\.3); XB = (.5,1\-.5,.2\0,.3); M = (1,0\.5,2); u = (1\-1)
kova: reldif(i_xtgm_get_G(y, off, XB, u, 1, 3, 2, 1, M, "", .), -0.42500000000000004) < 1e-15
kova: reldif(i_xtgm_get_G(y, off, XB, u, 1, 3, 2, 2, M, "poisson", .), -7.704988642821583) < 1e-14
kova: reldif(i_xtgm_get_G(y, off, XB, u, 1, 3, 2, 2, M, "logistic", .), -3.490785351447795) < 1e-14
kova: reldif(i_xtgm_get_G(y, off, XB, u, 1, 3, 2, 2, M, "logistic", (2\3\4)), -9.675943263940933) < 1e-14
kova: reldif(i_xtgm_get_G(y, off, XB, u, 2, 3, 2, 2, M, "", .), -3.7519562184264688) < 1e-14
kova: i_xtgm_get_G(y, off, XB, u, 3, 2, 2, 2, M, "", .) == -1.625, i_xtgm_get_G(y, off, XB, u, 3, 2, 2, 2, J(0,0,.), "", .) == 0
* Z times gamma: a plain product, or by terms with a factor's levels
kova: W = J(3,2,9); Z = (1,2,3\4,1,5\7,3,6)
kova: i_xtgm_update_Zgamma(W, 2, Z, 1, 3, 2, 0, 1, 0, (.5\2)); W == (9,7\9,10.5\9,13.5)
kova: i_xtgm_update_Zgamma(W, 1, Z, 1, 3, 1, 0, (1,3), 1, (10\1\2\3)); W[.,1] == (12\41\73)
* the random effects of one level
kova: F1 = (2,0\1,3\9,9); v1 = (1\2); F2 = (4,1,2); v2 = 5
kova: i_xtgm_get_gamma((10\20\30), 1, 2, 1, &v1, 2, &F1) == (12\27\30)
kova: i_xtgm_get_gamma(1, (1,1), (2,1), 2, (&v1\&v2), (2,1), (&F1\&F2)) == -35
* argument kinds, in argument order
kova: i_xtgm_cpyin(A, "2", B, C)
kova: i_xtgm_cpyin(A, I(2), B, C)
kova: i_xtgm_increment_index(idx, 2, 2, nv, &wv, T)
kova: i_xtgm_bbsetup(o', (2,1), (&T2\&T1), (3,2), 2, 1)
kova: i_xtgm_get_G(y, off, XB, u, 1, 3, 2, 1, "M", "", .)
kova: i_xtgm_get_gamma(1, (1,1), (2,1), 2, (&v1\NULL), (2,1), (&F1\&F2))
* null cells of the levels below k: V's after that level's product, E's
* before it
kova: i_xtgm_get_gamma(1, (1,1), (2,1), 2, (NULL\&v2), (2,1), (&F1\&F2))
kova: i_xtgm_get_gamma(1, (1,1), (2,1), 2, (&v1\&v2), (2,1), (NULL\&F2))
* one past every bound: nothing is written
kova: A = J(3,3,0); B = (1,2\3,4); C = (5\6); P = J(4,3,0); W = J(3,2,9); o = J(1,3,0); idx = (1,1)
expect 3300 i_xtgm_cpyin(A, 0, B, C)
expect 3300 i_xtgm_cpyin(A, 4, B, C)
expect 3200 i_xtgm_cpyin(A, 3, B, C)
expect 3200 i_xtgm_cpyin(J(3,2,0), 1, B, C)
expect 3200 i_xtgm_cpyin(A, 1, B, (5))
expect 3300 i_xtgm_finishZaug(L, R, P, (1,2\3,4), (1,1), -1, 3)
expect 3300 i_xtgm_finishZaug(L, R, P, (1,2\3,4), (1,1), 1, 4)
expect 3300 i_xtgm_finishZaug(L, R, P, (1,2\3,4), (1,1), 1, 0)
expect 3200 i_xtgm_finishZaug(L, R, P, (1,2\3,4), (1,1), 3, 3)
expect 3200 i_xtgm_finishZaug(L, R, P, (1,2\3,4), 1, 1, 3)
expect 3200 i_xtgm_finishZaug(L, R, P, J(1,4,1), J(1,4,1), 0, 3)
expect 3002 i_xtgm_finishZaug(P, R, P, (1,2\3,4), (1,1), 1, 3)
expect 3300 i_xtgm_setZaugZb(Za, Zb, 1, 2, 0, 2, Z, b)
expect 3300 i_xtgm_setZaugZb(Za, Zb, 1, 2, 2, 4, Z, b)
expect 3300 i_xtgm_setZaugZb(Za, Zb, -1, 2, 1, 2, Z, b)
expect 3300 i_xtgm_setZaugZb(Za, Zb, 1, 2, 3, 1, Z, b)
expect 3200 i_xtgm_setZaugZb(Za, Zb, 1, 1, 1, 2, Z, b)
expect 3200 i_xtgm_setZaugZb(Za, Zb, 1, 2, 1, 2, Z, 1)
expect 3253 i_xtgm_setZaugZb(Za, "Zb", 1, 2, 1, 2, Z, b)
expect 3300 i_xtgm_bbsetup(o, (2,1), (&T2\&T1), (3,2), 3, 1)
expect 3300 i_xtgm_bbsetup(o, (2,1), (&T2\&T1), (3,2), 2, 2)
expect 3300 i_xtgm_bbsetup(o, (2,1), (&T2\&T1), (4,2), 2, 1)
expect 3300 i_xtgm_bbsetup(o, (2,1), (&T2\&T1), (3,3), 2, 1)
expect 3200 i_xtgm_bbsetup(o, (3,1), (&T2\&T1), (3,2), 2, 1)
expect 3200 i_xtgm_bbsetup(o, (2,2), (&T2\&T1), (3,2), 2, 1)
expect 3010 i_xtgm_bbsetup(o, (2,1), (&T2\NULL), (3,2), 2, 1)
expect 3300 i_xtgm_increment_index(idx, 3, 2, &nv, &wv, T)
expect 3300 i_xtgm_increment_index((1,2), 2, 3, &nv, &wv, T)
expect 3200 i_xtgm_increment_index(idx, 2, 2, &nv, &wv, T[.,1])
expect 3300 i_xtgm_increment_index((1,-1), 2, 2, &nv, &wv, T)
expect 3200 i_xtgm_increment_index(idx, 2, 2, &(1), &wv, T)
expect 3010 i_xtgm_increment_index(idx, 2, 2, NULL, &wv, T)
expect 3300 i_xtgm_get_mu_and_V(A, 0, 2, (1\0), (0\0), (0\0), "logistic", .)
expect 3300 i_xtgm_get_mu_and_V(A, 2, 3, (1\0), (0\0\0), (0\0), "logistic", .)
expect 3200 i_xtgm_get_mu_and_V(J(1,3,0), 1, 2, (1\0), (0\0), (0\0), "logistic", .)
expect 3200 i_xtgm_get_mu_and_V(A, 1, 2, (1\0), (0\0), 0, "logistic", .)
expect 3200 i_xtgm_get_mu_and_V(A, 1, 2, (1\0), (0\0), (0\0), "logistic", 2)
expect 3300 i_xtgm_get_G(y, off, XB, u, 0, 3, 2, 1, M, "", .)
expect 3300 i_xtgm_get_G(y, off, XB, u, 1, 4, 2, 1, M, "", .)
expect 3300 i_xtgm_get_G(y, off, XB, u, 1, 3, 2, 3, M, "", .)
expect 3300 i_xtgm_get_G(y, off, XB, u, 1, 3, 3, 3, M, "", .)
expect 3200 i_xtgm_get_G(y, off, XB, 1, 1, 3, 2, 1, M, "", .)
expect 3200 i_xtgm_get_G(y, off, XB, u, 1, 3, 2, 1, (1,0), "", .)
expect 3200 i_xtgm_get_G(y, off, XB, u, 1, 3, 2, 2, M, "logistic", (2\3))
expect 3300 i_xtgm_update_Zgamma(W, 3, Z, 1, 3, 2, 0, 1, 0, (.5\2))
expect 3300 i_xtgm_update_Zgamma(W, 2, Z, 1, 4, 2, 0, 1, 0, (.5\2))
expect 3300 i_xtgm_update_Zgamma(W, 2, Z, 1, 3, 3, 0, 1, 0, (.5\2))
expect 3300 i_xtgm_update_Zgamma(W, 1, Z, 1, 3, 1, 0, (1,2), 1, (10\1\2\3))
expect 3300 i_xtgm_update_Zgamma(W, 1, Z, 1, 3, 1, 0, (1,3), 1, (10\1\2))
expect 3300 i_xtgm_update_Zgamma(W, 1, Z, 1, 3, 2, 0, (1,3), 1, (10\1\2\3))
expect 3300 i_xtgm_get_gamma(1, (1,1), (2,1), 3, (&v1\&v2), (2,1), (&F1\&F2))
expect 3300 i_xtgm_get_gamma(1, (1,1), (2,2), 2, (&v1\&v2), (2,1), (&F1\&F2))
expect 3200 i_xtgm_get_gamma(1, (1,1), (2,1), 2, (&v1\&v2), (2,1), (&F1\&(4,1)))
expect 3200 i_xtgm_get_gamma(1, (1,1), (2,1), 2, (&(1)\&v2), (2,1), (&F1\&F2))
expect 3300 i_xtgm_get_gamma(1, (3,1), (2,1), 2, (&v1\&v2), (2,1), (&F1\&F2))
expect 3200 i_xtgm_get_gamma((10\20\30), 1, 1, 1, &v1, 2, &F1)
expect 3200 i_xtgm_get_gamma(10, 1, 2, 1, &v1, 2, &F1)
kova: A == J(3,3,0), P == J(4,3,0), W == J(3,2,9), o == J(1,3,0), idx == (1,1)
