* The anova table: partial and sequential sums of squares, replay in the
* other kind, a term tested against a nested error term, the term test,
* the factor-level report.
quietly insheet using fixtures/anova_small.csv, clear
anova y a b a*b
anova, sequential
display e(sstype) " " e(term_3) " " e(cmd)
test a*b
assert reldif(r(ss), 43/9) < 1e-9 & r(df) == 2 & r(rss) == 7 & r(df_r) == 3
assert reldif(r(p), 0.4581967730837679) < 1e-9
anova y a / b|a /
display e(errorterm_1) " " e(dfdenom_1)
anova y a / b|a
test a / b|a
assert reldif(r(F), (301/9/2)/(31/3/3)) < 1e-9 & r(df_r) == 3
assert reldif(r(p), 0.1146779946943771) < 1e-9
quietly insheet using fixtures/anova_levels.csv, clear
anova y a b, detail noanova
anova y c, detail noanova
* a term whose columns are all dropped: df 0 with ss and F missing in e(),
* its row a zero sum of squares and nothing after the df, in either kind
quietly insheet using fixtures/anova_small.csv, clear
generate c = a
anova y a c
display e(ss_2) " " e(df_2) " " e(F_2)
anova, sequential
test c
* one letter is partial, two are sequential, both partial; no output means
* no table and no level report either
quietly anova y a b, p
display e(sstype)
quietly anova y a b, se
display e(sstype)
quietly anova y a b, p se
display e(sstype)
anova y a b, nooutput detail
