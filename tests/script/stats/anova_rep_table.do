* The repeated-measures tables: the between-subjects block, a table per
* combination of repeated variables, the replay in sequential sums of
* squares, a Huynh-Feldt epsilon above 1 reset for its p-value,
* missing epsilons when no group has two complete subjects, and two
* repeated variables with their error terms.
quietly insheet using fixtures/anova_rep.csv, clear double
preserve
quietly keep if case == "grp"
anova y group / subj|group time group*time, repeated(time)
anova, sequential
restore
quietly keep if case == "one"
anova y subj time, repeated(time)
anova y subj time if !(subj > 1 & time == 4), repeated(time)
display e(gg1) " " e(hf1) " " e(box1)
quietly insheet using fixtures/anova_rep.csv, clear double
quietly keep if case == "two"
anova y subj a / subj*a b / subj*b a*b, repeated(a b)
