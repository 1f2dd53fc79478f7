* Repeated-measures anova: the failures (each leaves no estimation
* results), and the cases that the corrections must get right: spherical
* data, frequency weights counted as repeated subjects, the options that
* name the error term, the unit and the groups, and a combination of
* repeated variables that no term tests.
quietly insheet using fixtures/anova_rep.csv, clear double
quietly keep if case == "grp"
* subject 1 of group 1: its third observation repeats the second's time;
* its weight differs at its first time
quietly generate t2 = cond(_n == 3, 2, time)
quietly generate f2 = cond(_n == 1, 2, 1)
local c1 "y group subj time, repeated(time)"
local c2 "y group / subj|group t2 group*t2, repeated(t2)"
local c3 "y group / subj|group time group*time [fw=f2], repeated(time)"
forvalues i = 1/3 {
  quietly anova y group / subj|group time group*time, repeated(time)
  capture noisily anova `c`i''
  display "r(" _rc ") [`e(cmd)'] [" e(N) "] [" e(gg1) "]"
}
* the options give what the defaults find
quietly anova y group / subj|group time group*time, repeated(time)
scalar gg = e(gg1)
scalar hf = e(hf1)
quietly anova y group / subj|group time group*time, repeated(time) bse(subj|group) bseunit(subj) grouping(group)
assert e(gg1) == gg & e(hf1) == hf & e(N_bse) == 12 & e(df_bse) == 9
* pooled over one group instead of three, the covariance differs; a unit
* or groups of text are refused
quietly generate sid = subj + 4 * group
quietly generate one = 1
quietly anova y group / sid|group time group*time, repeated(time) grouping(one)
assert reldif(e(gg1), gg) > 1e-3
capture anova y group / sid|group time group*time, repeated(time) grouping(case)
assert _rc == 109
* a subject with frequency weight 2 counts as two subjects
quietly insheet using fixtures/anova_rep.csv, clear double
quietly keep if case == "one"
quietly generate w = 1 + (subj == 3)
quietly anova y subj time [fw=w], repeated(time)
matrix Sw = e(Srep)
scalar ggw = e(gg1)
quietly expand w
quietly replace subj = 9 in 33/l
quietly anova y subj time, repeated(time)
assert mreldif(Sw, e(Srep)) < 1e-12 & reldif(ggw, e(gg1)) < 1e-12
* spherical data: Greenhouse-Geisser's epsilon is 1
clear
quietly set obs 32
generate subj = ceil(_n / 4)
generate time = mod(_n - 1, 4) + 1
generate double y = subj / 7 + time * 2 + cond(time == ceil(subj / 2), cond(mod(subj, 2), 1, -1), 0)
quietly anova y subj time, repeated(time)
assert e(gg1) == 1 & e(box1) == 1/3 & reldif(e(hf1), 22/12) < 1e-12
* {a} is tested by no term: {b} and {a b} are numbered 1 and 2
quietly insheet using fixtures/anova_rep.csv, clear double
quietly keep if case == "two"
quietly anova y subj b / subj*b a*b, repeated(a b)
display "[`e(repvar1)'] [`e(repvar2)'] [`e(repvar3)'] " e(box1) " " e(box2)
