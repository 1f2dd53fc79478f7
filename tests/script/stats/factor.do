* factor_cmd8: the tables of a two-variable principal-factor solution,
* replay, eight components in two blocks, constant and collinear
* variables, and the refusals.
clear
quietly input x y c1 c2
0 0 5 7
1 2 5 7
2 1 5 7
end
factor_cmd8 x y
display r(N) " " r(k_f) " " r(lambda1) " " r(lambda2)
factor_cmd8
factor_cmd8, pc
factor_cmd8 x y c1
factor_cmd8 c1 c2
quietly gen z = x
factor_cmd8 x y z, factors(1)
factor_cmd8 x y, ipf citerate(-2)
factor_cmd8 x y, ml
factor_cmd8 x
ereturn clear
factor_cmd8
clear
quietly set obs 40
forvalues j = 1/8 {
  quietly gen v`j' = mod(_n * (`j' + 3) * 7919, 101) / 101 + (`j' > 4) * mod(_n * 13, 7) / 7
}
quietly factor_cmd8 v1-v8, pc
display r(k_f)
factor_cmd8
