* anova and manova give the same numbers bit for bit on one and four
* processors: a 10 x 10 design with a covariate (122 columns) is large
* enough for the estimable functions, the term hypotheses, the term test
* and the manova products to be shared among threads.
clear
quietly set obs 1200
generate int a = mod(_n * 7, 10) + 1
generate int b = mod(int(_n / 10) * 3 + _n, 10) + 1
generate double x = mod(_n * 37, 101) / 101
generate double y = a / 10 + b / 20 + (a == b) * 0.3 + mod(_n * 7927, 1009) / 1009
generate double y2 = y * x + mod(_n * 13, 17) / 17
generate double y3 = mod(_n * 101, 43) / 43 - a / 7
* "4" is as many processors as the machine has when it has fewer
foreach p in 1 4 {
  quietly set processors `=min(`p', c(processors_max))'
  quietly anova y a b a*b x, continuous(x)
  matrix b`p' = e(b)
  matrix V`p' = e(V)
  forvalues k = 1/4 {
    scalar ss`p'_`k' = e(ss_`k')
    scalar F`p'_`k' = e(F_`k')
  }
  quietly test a*b
  scalar t`p' = r(ss)
  quietly test a / a*b
  scalar te`p' = r(F)
  quietly manova y y2 y3 = a b a*b x, continuous(x)
  matrix mb`p' = e(b)
  matrix E`p' = e(E)
  forvalues k = 1/4 {
    matrix st`p'_`k' = e(stat_`k')
  }
  quietly manovatest a*b / a
  matrix mt`p' = r(stat)
}
display colsof(b1) " " e(df_m)
assert mreldif(b1, b4) == 0 & mreldif(V1, V4) == 0
forvalues k = 1/4 {
  assert ss1_`k' == ss4_`k' & F1_`k' == F4_`k'
  assert mreldif(st1_`k', st4_`k') == 0
}
assert t1 == t4 & te1 == te4
assert mreldif(mb1, mb4) == 0 & mreldif(E1, E4) == 0
assert mreldif(mt1, mt4) == 0
