* The refusals of _cluster and _clustermat and of their engines; after each
* refused command the dataset keeps only x, y and z.
clear
input x y z
0 1 0
10 2 1
1 0 1
11.5 3 0
3 1 1
end
* a method word is needed, and exactly one measure
_cluster x y, L2
_cluster x y, single
_cluster x y, L2 L1 single
_cluster x y, L2 Euclidean single idvar(a) ordvar(b) hgtvar(c) pivar(d) lamvar(e)
_cluster x y, L2 Single
_cluster x y, l2sq single
_cluster x, correlation single
_cluster x, Jaccard single
_cluster x y, L(0) single
_cluster x y, Lpower(-2) single
_clustermat, dmatrix(D)
_clustermat x, dmatrix(D) single
_cluster x y, L2 complete forcelinkclus idvar(a) ordvar(b) hgtvar(c) phtvar(d)
_cluster x y, L2 single complete idvar(a) ordvar(b) hgtvar(c) pivar(d) lamvar(e)
* the engines' options
_cluster x, L1 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi)
_cluster x, L1 complete idvar(id) ordvar(ord) hgtvar(hgt)
_cluster x, L1 complete idvar(id) ordvar(ord) hgtvar(hgt) phtvar(x)
_cluster x, L1 computemeasures generate(d)
_cluster x, L1 computemeasures compare(1)
_cluster x, L1 computemeasures compare(7) generate(d)
_cluster x y, Gower computemeasures compare(1) generate(d)
_cluster x y, L(0.5) computemeasures compare(1) generate(d)
_cluster x y, L2 computemeasures compare(2) generate(d) propcompares
_cluster y z, L2 computemeasures compare(3) generate(d) propvars
* k-means: the last k observations hold the centres and may not be selected
_cluster x, L2 kmeans(2) generate(g) means
_cluster x if _n <= 3, L2 kmeans(2) means
_cluster x if _n <= 3, L2 kmeans(2) generate(g)
_cluster x if _n <= 3, L2 kmeans(2) generate(g) means medians
_cluster x if _n <= 3, L2 kmeans(2) generate(g) means iterate(0)
_cluster x if _n <= 3, L2 kmeans(-1) generate(g) means
cluster kmeans x, k(0)
cluster kmedians x, k(-2)
_cluster x if _n <= 1, L2 kmeans(2) generate(g) means
_cluster x if _n <= 3, L2 kmeans(9) generate(g) means
* single linkage and k-means refuse missing values in the data; linkage
* refuses a matrix without a pair below missing; a user matrix needs N
* columns, no more columns than rows and no missing value below the diagonal
replace y = . in 2
_cluster x y, L1 single idvar(id) ordvar(ord) hgtvar(hgt) pivar(pi) lamvar(lam)
_cluster y if _n <= 3, L2 kmeans(1) generate(g) means
replace x = . in 5
_cluster x if _n <= 3, L2 kmeans(2) generate(g) means
_cluster x y, L1 complete idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
matrix D = (0, 1 \ 2, 0 \ 3, 4)
_clustermat in 1/2, dmatrix(D) single idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
list id ord hgt pht in 1/3
drop id ord hgt pht
matrix D = (0, 1, 2 \ 1, 0, 3)
_clustermat in 1/3, dmatrix(D) single idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
matrix D = (0, ., . \ 1, ., 3 \ 2, ., 0)
_clustermat in 1/3, dmatrix(D) single idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
_clustermat in 1/3, dmatrix(nosuch) single idvar(id) ordvar(ord) hgtvar(hgt) phtvar(pht)
display c(k)
