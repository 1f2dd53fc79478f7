* Hierarchical linkage of a 5 x 5 dissimilarity matrix by the seven methods:
* the order and heights of single and complete linkage, and the sorted
* heights of every method as R's hclust gives them (single, complete,
* average, mcquitty, median, centroid, ward.D); then the small cases.
clear
set obs 5
gen byte keep = 1
matrix D = (0,2,6,10,9 \ 2,0,5,9,8 \ 6,5,0,4,5 \ 10,9,4,0,3 \ 9,8,5,3,0)
_clustermat, dmatrix(D) single idvar(id) ordvar(ord) hgtvar(h) phtvar(ph)
list id ord h ph, noobs
drop id ord h ph
_clustermat, dmatrix(D) complete idvar(id) ordvar(ord) hgtvar(h) phtvar(ph)
assert ord == _n & ph == .
assert h == cond(_n == 1, 2, cond(_n == 2, 10, cond(_n == 3, 5, cond(_n == 4, 3, .))))
drop id ord h ph
local single 2 3 4 5
local complete 2 3 5 10
local average 2 3 4.5 `=47/6'
local waverage 2 3 4.5 7.25
local median 2 3 3.75 5.4375
local centroid 2 3 3.75 6
local wards 2 3 5 14.4
foreach m in single complete average waverage median centroid wards {
	_clustermat, dmatrix(D) `m' idvar(id) ordvar(ord) hgtvar(h) phtvar(ph)
	sort h
	forvalues k = 1/4 {
		assert reldif(h[`k'], `: word `k' of ``m''') < 1e-14
	}
	sort id
	drop id ord h ph
}
* centroid linkage whose heights fall records the merge numbers
clear
input x y
0 0
2 0
1 1.8
end
_cluster x y, L2 centroid idvar(id) ordvar(ord) hgtvar(h) phtvar(ph)
list, noobs
* all dissimilarities equal: objects join cluster 1 in turn, at that height
matrix E = J(4, 4, 1) - I(4)
clear
set obs 6
_clustermat in 2/5, dmatrix(E) complete idvar(id) ordvar(ord) hgtvar(h) phtvar(ph)
list, noobs
* nothing selected, one object, two objects
gen x = _n^2
_cluster x if 0, L1 average idvar(id0) ordvar(ord0) hgtvar(h0) phtvar(ph0)
assert id0 == . & ord0 == . & h0 == . & ph0 == .
_cluster x if 0, L1 single idvar(id5) ordvar(ord5) hgtvar(h5) pivar(pi5) lamvar(lam5)
assert id5 == . & ord5 == . & h5 == . & pi5 == . & lam5 == .
_cluster x in 3, L1 average idvar(id1) ordvar(ord1) hgtvar(h1) phtvar(ph1)
_cluster x in 3/4, L1 average idvar(id2) ordvar(ord2) hgtvar(h2) phtvar(ph2)
list id1-ph2 in 3/4, noobs
* a similarity measure: the heights are similarities, largest first
clear
input a b c d
1 1 0 0
1 1 0 1
0 0 1 1
0 1 1 1
end
_cluster a b c d, matching average idvar(id) ordvar(ord) hgtvar(h) phtvar(ph)
list id ord h, noobs
* the same heights from the forced general engine and from single linkage
_cluster a b c d, Jaccard single forcelinkclus idvar(id3) ordvar(ord3) hgtvar(h3) phtvar(ph3)
_cluster a b c d, Jaccard single idvar(id4) ordvar(ord4) hgtvar(h4) pivar(pi4) lamvar(lam4)
assert ord3 == ord4 & reldif(h3, h4) < 1e-15 | h3 == h4
