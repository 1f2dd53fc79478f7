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
test age / agent, symbolic
* eight variables make a term; under by, one usable observation skips each
* group; analytic weights 2 and 6 sum to 8
quietly insheet using fixtures/anova_bad.csv, clear
generate z = x
quietly anova y a*b*t*w*x*age*agent*z
display e(term_1) " " e(df_m) " " e(properties)
by b, sort: anova y a if _n == 1
display _rc
generate w26 = cond(_n == 1, 2, 6)
anova y a in 1/2 [aw=w26], noanova
* more model or dependent variables than matsize holds
local ms = c(matsize)
quietly set matsize 10
forvalues i = 1/11 {
  quietly generate v`i' = mod(_n, 2)
}
anova y v1 v2 v3 v4 v5 v6 v7 v8 v9 v10 v11
manova v1 v2 v3 v4 v5 v6 v7 v8 v9 v10 v11 = a
quietly set matsize `ms'
