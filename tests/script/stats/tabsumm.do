* Tables of summary statistics: the columns asked for, weights, empty cells
* of two-way tables, the stub of a wide string row variable, refusals.
input g h x w
1 1 2 1
1 1 4 3
1 2 6 2
2 1 3 1
2 1 5 1
2 1 7 2
3 2 9 4
end
tabulate g, summarize(x)
tabulate g, summarize(x) obs
tabulate g, summarize(x) means
tabulate g, summarize(x) nomeans
tabulate g [fw=w], summarize(x)
tabulate g [aw=w], summarize(x)
tabulate g h, summarize(x)
tabulate g h, summarize(x) means
generate str80 s = "group " + string(g)
tabulate s, summarize(x)
tabulate g h, summarize(x) bonferroni
tabulate g, summarize(nosuch)
replace w = 2.5 in 1
tabulate g [fw=w], summarize(x)
tabulate g if x > 100, summarize(x)
clear
quietly set obs 376
generate g = _n
generate x = _n
tabulate g, summarize(x)
