* k-means and k-medians: the example of R's kmeans(c(1,2,10,11),
* centers = c(0,21), algorithm = "Lloyd") (groups 1 1 2 2, centres 1.5 and
* 10.5), medians of a group of two, binary centres, the iteration limit,
* the tie rule, and the repair of an empty group.
clear
input double x
1
2
10
11
0
21
end
_cluster x if _n <= 4, L2 kmeans(2) generate(g) means
list, noobs
replace x = 0 in 5
replace x = 21 in 6
_cluster x if _n <= 4, L1 kmeans(2) generate(m) medians
assert x[5] == 1.5 & x[6] == 10.5 & m == g
* medians: 3 and 8 give 5.5; k = 1 takes the median of all
clear
input double x
3
8
0
end
_cluster x if _n <= 2, L2 kmeans(1) generate(m) medians
assert x[3] == 5.5 & m == cond(_n <= 2, 1, .)
* one pass only: the first centres stay where the first update put them
clear
input double x
0
1
9
10
4
4.5
-1
20
end
_cluster x if _n <= 6, L2 kmeans(2) generate(g) means iterate(1)
list, noobs
* two identical starting centres that no observation equals: all join the
* first, and the empty second group takes the first's farthest member (10)
replace x = .5 in 7
replace x = .5 in 8
_cluster x if _n <= 6, L2 kmeans(2) generate(g2) means
assert g2 == cond(_n == 3 | _n == 4, 2, cond(_n <= 6, 1, .))
assert x[7] == 2.375 & x[8] == 9.5
* an observation equal to two identical centres joins the higher-numbered
replace x = 0 in 7
replace x = 0 in 8
_cluster x if _n <= 6, L2 kmeans(2) generate(g3) means iterate(1)
assert g3 == cond(_n == 1, 2, cond(_n <= 6, 1, .))
* two variables, the observations four at a time: in the second pass (2,0)
* lies midway between the centres (0,0) and (4,0) and keeps its own group 2
clear
input double(x y)
0 0
0 0
2 0
6 0
0 0
2.5 0
end
_cluster x y if _n <= 4, L2 kmeans(2) generate(g) means
assert g == cond(_n <= 2, 1, cond(_n <= 4, 2, .))
assert x[5] == 0 & x[6] == 4 & y[6] == 0
* identical observations cannot fill two groups
clear
input double x
5
5
5
0
1
end
_cluster x if _n <= 3, L2 kmeans(2) generate(g) means
* binary measures: proportions, and binary medians (0, 0.5 or 1)
clear
input double(a b c)
1 1 0
1 0 0
0 1 1
0 1 1
1 1 0
0 1 1
end
_cluster a b c if _n <= 4, Jaccard kmeans(2) generate(g) means
list, noobs
replace a = 1 in 5
replace b = 1 in 5
replace c = 0 in 5
replace a = 0 in 6
replace b = 1 in 6
replace c = 1 in 6
_cluster a b c if _n <= 4, matching kmeans(2) generate(h) medians
list, noobs
