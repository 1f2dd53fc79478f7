* anova refusals and samples: repeated terms and variables, long terms,
* misplaced "/", the classes, the repeated-measures options, no or one
* observation (alone and under by), weights, replay, and term tests.
quietly insheet using fixtures/anova_bad.csv, clear
anova y a a
anova y a*b b*a
anova y a*a
anova y a*b*t*w*x*age*agent*y*a
anova y / a
anova y a b x, category(a) continuous(x)
anova y a, category(x)
anova y a x, category(a) continuous(a)
anova y a t, repeated(w)
anova y a t, repeated(t) bse(a b)
anova y a t, bse(a)
anova y a t [aw=w], repeated(t)
anova y a t [w=w], repeated(t)
anova y a if 0
anova y a in 1
by b, sort: anova y a if 0
display _rc
quietly anova y a if w == 2 & a == 1 [fw=w]
display e(N)
quietly anova y a*a, continuous(a)
display e(df_m)
anova y a in 1/2 [aw=t], noanova
quietly regress y x
anova
quietly anova y age agent
test ag
test age*agent
test b
test / age
test age*
