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
