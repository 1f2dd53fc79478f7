* var, varforecast and varfevd on a VAR(2) of two growth rates; the
* expected values come from tests/oracles/var_macro.py (statsmodels' VAR,
* its forecasts with parameter uncertainty, and a central-difference delta
* method over its decomposition).
insheet using fixtures/var_macro.csv, double clear
var y1 y2
tsset t
quietly var y1 y2, lags(1/2)
assert e(N) == 78 & "`e(cmd)'" == "var"
* coefficients, equation y1 then y2: L.y1 L.y2 L2.y1 L2.y2 _cons
matrix want = (-.10738403203764255, .4653809860950973, -.1055791726105947, .4236315906452088, .2732817502571278, .10536767713345824, .09669564158116065, -.01641273319745414, .17734039931419104, .6233942294181849)
matrix have = e(b)
assert mreldif(have, want) < 1e-10
matrix S = e(Sigma)
assert reldif(S[1,1], .8787512221632477) < 1e-10 & reldif(S[2,1], .43020174260006067) < 1e-10
assert reldif(S[2,2], .5526065678119458) < 1e-10 & S[1,2] == S[2,1]
* e(V) is Sigma_u (x) inv(Z'Z): the standard error of y1's constant
quietly matrix accum ZZ = L.y1 L.y2 L2.y1 L2.y2 if e(sample)
matrix Zi = syminv(ZZ)
matrix V = e(V)
assert reldif(V[5,5], S[1,1] * Zi[5,5]) < 1e-12 & reldif(V[10,5], S[2,1] * Zi[5,5]) < 1e-12
varforecast f, step(3)
assert _N == 83 & t[83] == 83
assert f_y1 == . & f_y1_se == . in 1/80
assert reldif(f_y1[81], .6910396378200081) < 1e-9 & reldif(f_y1[82], .7720728493970554) < 1e-9
assert reldif(f_y1[83], .8615333622796068) < 1e-9 & reldif(f_y2[83], .9204046560390348) < 1e-9
assert reldif(f_y1_se[81], .9669960851586598) < 1e-9 & reldif(f_y2_se[82], .7758368591559212) < 1e-9
assert reldif(f_y1_se[83], 1.03954309273573) < 1e-9 & reldif(f_y2_se[83], .7890972717062905) < 1e-9
varforecast f, step(3)
varfevd, step(1)
quietly varfevd, step(4)
matrix F = r(fevd)
matrix Fse = r(fevd_se)
assert rowsof(F) == 4 & colsof(F) == 4
assert reldif(F[4,1], .8719071358821251) < 1e-12 & reldif(F[4,2], .1280928641178747) < 1e-12
assert reldif(F[4,3], .3977409034004198) < 1e-12 & reldif(F[4,4], .6022590965995802) < 1e-12
assert abs(Fse[4,1] - .07567483710665) < 1e-6 & abs(Fse[4,2] - .0756748370716) < 1e-6
assert abs(Fse[4,3] - .0918041615069) < 1e-6 & abs(Fse[4,4] - .09180416148418) < 1e-6
quietly var y1 y2 if t <= 80, lags(1/2) noconstant
matrix want = (-.1170999040851017, .5749278307899006, -.1091096989487647, .5309270232492023, .08320440218936434, .3465874501979341, -.02446636189367518, .4220964193020745)
matrix have = e(b)
assert colsof(have) == 8
assert mreldif(have, want) < 1e-10
matrix S = e(Sigma)
assert reldif(S[1,1], .8873415836403059) < 1e-10 & reldif(S[2,2], .6516326479554223) < 1e-10
varforecast g, step(1)
assert reldif(g_y1[81], (-.1170999040851017) * y1[80] + .5749278307899006 * y2[80] + (-.1091096989487647) * y1[79] + .5309270232492023 * y2[79]) < 1e-12
