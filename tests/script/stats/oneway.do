* One-way analysis of variance: the table, Bartlett's test and its note,
* degenerate groups, the comparisons and their blocks.
input y g
 3 1
 5 1
 4 1
 8 2
 6 2
 9 2
 7 2
12 3
10 3
15 3
end
oneway y g
display r(N), r(df_m), r(df_r), r(chi2bart), r(df_bart)
oneway y g, tabulate
* a group of constant values is left out of Bartlett's test
set obs 12
replace y = 5 in 11/12
replace g = 4 in 11/12
oneway y g
* one group: no F
oneway y g if g == 1
display r(df_m), r(F)
* groups of one observation each: no F and no Bartlett line
oneway y g if inlist(_n, 1, 4, 8)
display r(df_r), r(F)
oneway y g, noanova bonferroni
display r(F), r(mss)
oneway y g, noanova scheffe sidak bonferroni
oneway y
* a 70-character label takes a title line of its own; every title line is
* centred on its text
label variable y "response measured in the second laboratory run of the main study (v02)"
oneway y g if g < 3, noanova bonferroni
* no observation is an error, as for an estimation, and a by-group without
* one is skipped; a one-way table of summaries only says so
generate am = .
capture noisily oneway y am
assert _rc == 2000
capture noisily tabulate g am, summarize(y)
assert _rc == 2000
tabulate am, summarize(y)
generate h = g == 4
generate k = cond(h, ., 1)
sort h
by h: tabulate h k
by h: oneway y k, noanova
