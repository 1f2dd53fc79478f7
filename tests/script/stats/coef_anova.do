* _b[], _se[] and _coef[] of terms with levels after anova and manova,
* against lm with treatment contrasts on the last level (the columns the
* sweep drops; tests/oracles/anova_coef.R)
program define near
  args got want
  if abs((`got') - (`want')) > 1e-10 * max(1, abs(`want')) {
    di as error "`got' is not `want'"
    exit 9
  }
end
quietly insheet using fixtures/anova.csv, clear double
quietly anova y a b a*b
near _b[_cons] 9.640687499999995
near _b[a[1]] -2.2243208333333331
near _b[a[2]] -1.5305056818181815
near _b[b[1]] -1.3044652777777692
near _b[b[3]] -0.47899519230769022
near _b[a[2]*b[1]] 1.91711679292929
near _b[a[1]*b[3]] 0.025909775641024525
near _se[_cons] 0.42796177162161386
near _se[a[2]*b[2]] 0.81382100080072395
assert _b[a[3]] == 0 & _b[b[4]] == 0
assert _b[a[3]*b[2]] == 0 & _b[a[1]*b[4]] == 0
assert _b[b[1]*a[2]] == _b[a[2]*b[1]]
assert _coef[_cons] == _b[_cons] & _coef[a[2]*b[1]] == _b[a[2]*b[1]]
* the column of e(b): _cons, a 1-3, b 1-4, then a*b in level order
matrix b = e(b)
assert _b[a[2]*b[1]] == b[1, 13] & _b[b[3]] == b[1, 7]
display _b[a[2]*_cons]
display _b[a[x]]
display _b[a[9]]
display _b[z[1]]
display _b[a[1234567890]]
display _b[a[123456789]]
display [#2]_b[a[1]]
* a covariate: its coefficient has no level
quietly anova y a x, continuous(x)
near _b[x] 0.28243653925749046
near _se[x] 0.038705584760455228
near _b[a[1]] -1.5819785971372093
near _b[_cons] 7.3790052107282431
* no constant: every level has its coefficient, _cons is no name
quietly anova y a, noconstant
near _b[a[1]] 7.1393793103448262
near _b[a[3]] 8.7631964285714279
near _se[a[2]] 0.23238665193651609
display _b[_cons]
* manova: one equation per dependent variable
quietly insheet using fixtures/manova_small.csv, clear double
quietly manova y1 y2 = a b a*b
near _b[_cons] 10.5
near [y2]_b[_cons] 5.5
near _b[a[1]] -3
near [#2]_b[b[2]] -2.5
near [y2]_b[a[1]*b[1]] -1
near _b[b[1]*a[1]] 4.5
near _se[a[1]] 1.2909944487358043
near [y2]_se[a[1]*b[2]] 1.2247448713915876
assert [y2]_b[a[2]] == 0 & _coef[b[3]] == 0
display [#3]_b[a[1]]
