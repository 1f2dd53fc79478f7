* manova refusals: no term, no dependent variable, collinear dependent
* variables, no residual degrees of freedom to spare, an error term with
* too few degrees of freedom (each leaves no results), replay after
* another command; manovatest refusals and showorder.
quietly insheet using fixtures/manova_small.csv, clear
generate y1c = y1
manova y1 y2 =
manova = a
manova y1 y2 a
manova y1 y2 = / a
manova y1 y1c = a
assert "`e(cmd)'" == ""
manova y1 y2 = a*b in 1/5
manova y1 y2 = a / b|a in 1/8
assert "`e(cmd)'" == ""
quietly anova y1 a
manova
manova y1 y2 = a if 0
manova y1 y2 = a in 1
quietly manova y1 y2 = a b a*b
manovatest a / a*b
manovatest a /
manovatest a / b / a
manovatest c
matrix C = (0,1,-1)
manovatest, showorder test(C)
manovatest, showorder
manovatest, ytransform(C)
manovatest a, ytransform(C)
manovatest, test(D)
quietly manova y1 y2 = a b
manovatest a*b
quietly anova y1 a
manovatest a
