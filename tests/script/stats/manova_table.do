* The manova table: the model block before several terms, one term
* alone, a term tested against a nested error term; the displays of
* manovatest.
quietly insheet using fixtures/manova_small.csv, clear
manova y1 y2 = a b a*b
manova y1 y2 = a
manova y1 y2 = a / b|a
display e(term_1) " " e(errorterm_1) " " e(df_2) " " e(cmd)
quietly manova y1 y2 = a
matrix C = (0,1,-1\0,1,-1)
manovatest, test(C)
display r(df) " " r(df_r)
quietly manova y1 y2 = b, noconstant
matrix C = (1,-1,2.5)
manovatest, test(C)
quietly manova y1 y2 = a b a*b
matrix T = (1,-1\1,1)
manovatest a, ytransform(T)
manovatest b*a
* The stacked coefficients: two equations of the twelve design columns;
* the columns dropped as collinear (a[2], b[3] and four cells of a*b) are
* zero in the inverse, in B and in every block of the variance, and leave
* six used columns (df_m 5).
quietly manova y1 y2 = a b a*b
matrix b = e(b)
matrix V = e(V)
matrix G = e(xpxinv)
matrix B = e(B)
matrix E = e(E)
display colsof(b) " " rowsof(V) " " colsof(V) " " e(df_m)
local names : colfullnames e(b)
tokenize "`names'"
display "`1' `12' `13' `24'"
display G[3,3] " " B[3,1] " " B[3,2] " " V[3,3] " " V[15,15] " " V[3,15]
assert reldif(V[14,17], E[2,2] / 6 * G[2,5]) < 1e-14
assert reldif(V[4,17], E[1,2] / 6 * G[4,5]) < 1e-14
quietly manovatest a
assert mreldif(r(stat), e(stat_1)) < 1e-12
assert mreldif(r(H), e(H_1)) < 1e-12
assert mreldif(r(E), e(E)) < 1e-12
assert mreldif(r(aux), e(aux_1)) < 1e-12
assert mreldif(r(eigvals), e(eigvals_1)) < 1e-12
display r(df) " " r(df_r)
* The factor-level report of manova ends with a rule.
manova y1 y2 = a b, detail nomanova
