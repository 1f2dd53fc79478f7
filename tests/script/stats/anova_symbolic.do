* test, symbolic after anova: each coefficient's combination of the free
* parameters r# (r# standing alone at coefficient # of e(b), counted from 0,
* the constant first). With no term, the general estimable function: the
* kept coefficients free, each dropped one the combination the fit expresses
* it by (a one-way a: a[3] = r0 - r1 - r2; with an interaction every cell's
* function sums, over the levels of b, to the function of the level of a,
* over a to the one of b, and over both to the constant's). A term's form
* is the hypothesis its test tests: the levels of a sum to zero, the
* interaction's cells carry half of their level of a (two levels of b);
* the interaction's cells sum to zero over each factor.
clear
input y a b
10 1 1
12 1 2
11 2 1
15 2 2
13 3 1
18 3 2
9 1 1
14 2 2
16 3 2
12 3 1
end
quietly anova y a
test, symbolic
test a, symbolic
quietly anova y a b a*b
test, symbolic
test a, symbolic
test a*b, s
* refusals: an error term, a name that is not in the model, no anova
capture noisily test a / b, symbolic
di _rc
capture noisily test c, symbolic
di _rc
quietly regress y a
capture noisily test, symbolic
di _rc
