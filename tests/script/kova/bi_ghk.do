* One variable: Phi(x / sqrt(V)) and its derivatives, without simulation
kova: r = _ghk(1.5, 4, 1); *r[1] == (normal(.75), 0) && *r[4] == 1
kova: d = normalden(.75) / 2; mreldif((*r[5], *r[6]), (d, -.75 * d)) < 1e-15
* Two independent variables at 0: .25 from every draw of every method
kova: r = _ghk((0,0), I(2), (0,2,1000)); *r[1]
kova: r = _ghk((0,0), I(2), (0,3,10)); *r[1] == (.25, 10)
kova: r = _ghk((0,0), I(2), (0,1,10,0,1)); *r[1] == (.25, 20)
* The caller's uniforms
kova: r = _ghk((0,0), (1,.5\.5,1), (0,4), J(3,1,.25)); (*r[1])[2]
kova: p = .5 * normal(-.5 * invnormal(.125) / sqrt(.75))
kova: reldif((*r[1])[1], p) < 1e-15
* A uniform of 0 sends the next limit to +infinity, whatever the sign of L
kova: r = _ghk((0,0), (1,.5 \ .5,1), (0,4), (0 \ 0)); *r[1] == (.5, 2)
kova: r = _ghk((0,0), (1,-.5 \ -.5,1), (0,4), (0 \ 0)); (*r[1])[1] < 1e-190
* The uniforms used: Halton with antithetic copies, Hammersley, start index
kova: r = _ghk((0,0,0), I(3), (2,1,3,0,1)); cols(r)
kova: u = (.5,1/3 \ .5,2/3 \ .25,2/3 \ .75,1/3 \ .75,1/9 \ .25,8/9)
kova: mreldif(*r[7], u) < 1e-15
kova: r = _ghk((0,0,0), I(3), (2,2,4)); *r[7] == (1,4\3,2\5,6\7,1) :/ 8
kova: r = _ghk((0,0), I(2), (2,1,1,-1)); *r[7]
* A missing limit: dropped with rank reduction, else a missing probability
kova: x = (.4, ., -.1); V = (1, .3, .2 \ .3, 1, .5 \ .2, .5, 2)
kova: r = _ghk(x, V, (0,2,500,0,0,2)); k = (1,3)
kova: q = _ghk(x[k], V[k,k], (0,2,500)); mreldif(*r[1], *q[1]) < 1e-13
kova: *r[4] == 2 && (*r[3])[3] == 2
kova: r = _ghk(x, V, (1,2,500,0,0,1)); (*r[1])[1] == . && *r[4] == 0
kova: (*r[5])[1] == . && (*r[6])[1] == .
kova: r = _ghk((.,.), I(2), (0,2,10,0,0,2)); *r[1] == (1, 0) && *r[4] == 0
* A limit 60 standard deviations below the mean
kova: r = _ghk((-60,0), I(2), (0)); *r[1] == (0, 0) && *r[4] == 0
* Two equal columns: one variable less with rank reduction, missing without
kova: x = (.5, .5, .2); V = (1,1,0 \ 1,1,0 \ 0,0,1)
kova: r = _ghk(x, V, (0,2,100,0,0,2)); *r[4]
kova: reldif((*r[1])[1], normal(.5) * normal(.2)) < 1e-14
kova: r = _ghk(x, V, (0,2,100,0,0,1)); (*r[1])[1]
* Refusals
kova: r = _ghk(J(1,21,0), I(21), (0,2,10))
kova: r = _ghk((0,0), I(2), (1,5))
kova: r = _ghk((0,0), I(2), (3))
kova: r = _ghk((0,0), I(2), (1,2,0))
kova: r = _ghk((0,0,0), I(3), (0,4), J(5,1,.5))
kova: r = _ghk((0,0), I(2), (2,4), J(5,1,.5))
kova: r = _ghk((0,0), I(2), (0,4))
kova: r = _ghk((0,0 \ 0,0), I(2), 0)
kova: r = _ghk((0,0), J(2,3,0), 0)
kova: r = _ghk((0,0,0), I(2), 0)
kova: r = _ghk((0,0), I(2) * 1i, 0)
